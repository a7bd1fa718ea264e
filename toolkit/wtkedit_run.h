// Module wtkedit, the editing loop: one run of wtk_edit_run on the editor
// model, and the drawing it does in the field (wtkedit_run_draw).
#pragma once

#include "toolkit/wtkedit.h"
#include "toolkit/wtkedit_model.h"

// One editing run. The field is named by its window and looked up again
// after anything that may change the object table.
struct WtkEditRun {
    Window field;
    int modal;
    int no_click;      // presses in the field leave the cursor (wtk_edit_get_text)
    int font_before;   // made current again when the run ends
    WtkEditModel model;
    int cursor_shown;  // the XOR cursor is on the screen at (cursor_x, cursor_y)
    int cursor_x;
    int cursor_y;
    int has_press;     // a press in another window ended editing
    XEvent press;
    int has_resize;    // the main window changed while editing: its last
    XEvent resize;     // configure event, for the layout once editing ends
};


// The field's index, -1 when it is gone.
int wtk_edit_field_index(Window field);
// Takes the cursor off the screen / puts it at the model's cursor cell.
void wtk_edit_cursor_hide(WtkEditRun *run);
void wtk_edit_cursor_show(WtkEditRun *run);
// The changed line of a DRAW_LINE change, within the visible columns.
void wtk_edit_draw_line(WtkEditRun *run, const WtkEditChange &change);
// Clears the inside of the field and sets its text at (x, y) (wtk_text_set).
void wtk_edit_draw_field(WtkEditRun *run, const char *text, int x, int y);
// The whole field from the model's lines at the scrolled origin.
void wtk_edit_draw_model(WtkEditRun *run);

WtkEditDrawCounts wtk_edit_draw_counts(void);
void wtk_edit_draw_counts_reset(void);
