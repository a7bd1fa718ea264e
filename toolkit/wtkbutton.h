// Module wtkbutton: containers, buttons, and message boxes with a row of
// buttons; the operations on a button's pressed state.
#pragma once

#include "toolkit/wtkint.h"

extern double g_wtk_line_spacing;

// Adds the child index to the container's child list, which grows by five.
void wtk_container_append_child(int container, int child);
// Paints a box: frame, message (a negative text width: the current one),
// buttons and the groove above them.
void wtk_draw_title_panel(Window box, int text_width, const char *message);
// Draws the etched line above a box's button row.
int wtk_separator_callback(void *box);
