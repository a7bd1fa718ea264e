// Rules shared by the files of the editor model (toolkit/wtkedit_model.h).
#pragma once

#include "toolkit/wtkedit_model.h"

// Nothing to draw, keep editing.
WtkEditChange wtk_edit_model_nothing(void);
// Writes the buffer back and asks for the whole field; scrolled as given.
WtkEditChange wtk_edit_model_redraw(WtkEditModel *m, int scrolled);
// Line `row` changed from `column` on; it was old_length long.
WtkEditChange wtk_edit_model_line_changed(const WtkEditModel *m, int column, int old_length);
// The first column the cursor may take: after the prefix, within the line.
int wtk_edit_model_line_start(const WtkEditModel *m);
// Line `row` becomes the buffer and the restore copy.
void wtk_edit_model_enter_line(WtkEditModel *m);
// Moves the view so that the cursor's cell is visible; 1 when it moved.
int wtk_edit_model_reveal(WtkEditModel *m);
// The first visible column that shows a cursor at the end of the line.
int wtk_edit_model_end_view(const WtkEditModel *m);
// Types one character: refused when 0, not allowed, or the line is full.
WtkEditChange wtk_edit_model_type(WtkEditModel *m, int c);
