// Module wtkedit: text fields. This part creates a field and holds the
// entry point of the editing loop, which the event loop calls.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/wtkint.h"

struct WtkEditSpec {
    int parent;
    int frame_style;
    int text_x;
    int text_y;
    const char *text;
    const WtkLabel *prompt;
};

enum { WTK_EDIT_MAX_LENGTH = 2047 };

// The field's window; -1 when the parent is no container.
int wtk_edit_create(WtkEditSpec spec);
// Edits the field the event arrived in: the field's callbacks run at the
// end. -27 after Escape, else the last callback's result (0 without any).
int wtk_edit_run(int index, XEvent *event, int modal);
