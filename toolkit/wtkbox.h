// Module wtkbutton, the parts that message and form boxes share.
#pragma once

#include <string>

#include "toolkit/wtkint.h"

// A box record in the parent and its window, a top-level window marked
// transient for the main window: edge codes 1 to 8 of the first attribute
// record dropped (mark adds code 13), an X border of 2 x margin in the
// box's foreground. Its index, or -1.
int wtk_box_create(int parent, int frame_style, int mark);
// Adds up to five callbacks to the window (nothing for window -1).
void wtk_box_add_callbacks(int window, int count, const WtkCallback *fns, void *const *data);
// The y of the groove above the box's button row.
int wtk_box_separator_y(const WtkObject &box);
// The text with every line longer than max_chars characters broken into
// lines: at the last blank that fits (the blank dropped), or where the
// line is full when no blank fits.
std::string wtk_wrap_text(const char *text, int max_chars);
// What wtk_show_box does to a box short of showing it: the box takes the
// message (sized to it unless fixed-size) and its buttons their places;
// nothing is mapped or painted.
void wtk_box_take_message(int box, const char *message);
