// Every toolkit header, for the toolkit's own tests, scenes and benches,
// which look into the object table and the modules' state.
#pragma once

#include "toolkit/wtk.h"
#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkbox.h"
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
