// Module wtktool: the application window (wtktool), button bars
// (wtktool_bar) and the standard boxes with the help-topic selector
// (wtktool_boxes); calls in toolkit/wtk.h. Here the parts they share.
#pragma once

#include "toolkit/wtkint.h"

// The module's state.
struct WtkToolState {
    int help_box;
    int question_box;
    int help_selector;
    int ready;  // both standard boxes exist
    unsigned long fg;
    unsigned long bg;
};
extern WtkToolState g_wtk_tool;
void wtk_tool_reset(void);

// Where a bar button goes: at the left edge, right-aligned, or 10 pixels
// right of the previous button.
enum { WTK_BAR_FIRST, WTK_BAR_LAST, WTK_BAR_MIDDLE };

// A bar button of the given kind and place; inset is the distance kept
// from the bar's right and bottom edges.
int wtk_bar_button(Window bar, int kind, const char *label, int place, int bevel, int margin, int inset,
                   int previous);
