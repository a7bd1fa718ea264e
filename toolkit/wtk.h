// The X toolkit: everything a program uses.
#pragma once

#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkkeys.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtksel.h"
#include "toolkit/wtktool.h"
