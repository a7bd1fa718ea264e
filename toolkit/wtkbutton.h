// Module wtkbutton: containers, buttons, and message boxes with a row of
// buttons; the operations on a button's pressed state.
#pragma once

#include "toolkit/wtkint.h"

enum { WTK_MAX_FRAMES = 16 };

// The module's state.
struct WtkButtonState {
    double line_spacing = 1.1;  // a button's height in lines of text
    int frames[WTK_MAX_FRAMES] = {};  // the window variables a framed window's title bar reads
    int frame_count = 0;
};
extern WtkButtonState g_wtk_button;

void wtk_button_reset(void);

// Adds the child index to the container's child list, which grows by five.
void wtk_container_append_child(int container, int child);
// Paints a box: frame, message (a negative text width: the current one),
// buttons and the groove above them.
void wtk_draw_title_panel(Window box, int text_width, const char *message);
// Draws the etched line above a box's button row.
int wtk_separator_callback(void *box);
