// Module wtkedit, editor model: the editing rules of a text field without a
// display. It holds the lines of one editing run, the line buffer of the
// line under the cursor, its restore copy, the cursor, the view and the
// typing mode, and applies one key, click or pasted character at a time.
// Each call reports what changed on the screen and whether editing ends;
// the caller (the editing loop) reads X events, draws and stores the text.
//
// How the editing loop drives it:
//   1. wtk_edit_model_start with the field's text, settings and geometry and
//      the pointer position of the starting event; draw the cursor.
//   2. Each turn: c = wtk_edit_model_next_paste(...); c >= 0 is handled as a
//      typed character; otherwise read an event. A key press: translate it
//      with wtk_translate_key (toolkit key codes, characters 1 to 255, a
//      carriage return already a line feed), offer it to the key bindings,
//      then call wtk_edit_model_key with the code and g_wtk_keys.control.
//      A press in the field: wtk_edit_model_click with its x and y.
//      An exposure: wtk_edit_model_write_back, then redraw everything.
//   3. Act on the returned WtkEditChange (see there), then draw the cursor
//      at wtk_edit_model_cursor_cell when it moved.
//   4. At the end: wtk_edit_model_write_back unless the run was cancelled,
//      store wtk_edit_model_text in the field, run the callbacks; a callback
//      result below 0 resumes editing with the model as it stands.
//
// Left to the loop, which knows the display and the object table:
//   - Key bindings first (wtk_edit_dispatch_key, with the keysym for keys
//     without a character, the character otherwise, pasted ones included).
//     Result 0 ends editing at once without storing or callbacks; the field
//     may be gone then, so look it up by window before giving back its
//     border and font. Result 1: wtk_edit_model_reload with the stored text.
//   - WTK_EDIT_PASTE fetches cut buffer 0 into the pending paste only when
//     none is pending; Shift with button 2 in the field fetches always.
//   - A press in another window ends editing like DONE; with modal set
//     presses are ignored; a press inside the field is a click.
//   - Drawing: typed text in place, the XOR cursor, the whole field on
//     DRAW_ALL, and putting the text back at (x0, y0) when editing ends.
//
// Lines have no length limit: the buffer and restore copy grow, so a stored
// line of any length comes back whole. max_length only refuses typing.
// Character 0 is never typed; code entry types no control character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The field's settings, read once at the start (modes as WTK_EDIT_SINGLE,
// WTK_EDIT_MULTI, WTK_EDIT_PREFIXED of toolkit/wtk.h).
struct WtkEditSettings {
    int mode;
    int prefix_length;          // mode 2: characters the cursor cannot enter
    int max_length;             // longest line typing may make; below 1: 2047
    const char *allowed_chars;  // NULL or empty: every character
};

// Pixel geometry of the field at the start of editing.
struct WtkEditGeometry {
    int x0;  // text origin: left edge of the first character (above 1280: 10)
    int y0;  // baseline of the first line
    int width;
    int height;
    int bevel;
    int char_width;
    int line_height;
};

// The result of an editing run that Escape ended.
enum { WTK_EDIT_RESULT_ESCAPE = -27 };

// What to do after one call.
enum WtkEditAction {
    WTK_EDIT_GO_ON = 0,   // keep editing
    WTK_EDIT_DONE = 1,    // editing ends (line feed in a one-line field); written back
    WTK_EDIT_CANCEL = 2,  // Escape: editing ends without writing back; result -27
    WTK_EDIT_STORE = 3,   // Up or Down moved without scrolling: store the text in
                          // the field now (no callbacks) and keep editing
    WTK_EDIT_PASTE = 4,   // ^V: unless a paste is pending, fetch cut buffer 0 into it
};

enum WtkEditRedraw {
    WTK_EDIT_DRAW_NONE = 0,
    WTK_EDIT_DRAW_LINE = 1,  // one line, from a column on
    WTK_EDIT_DRAW_ALL = 2,   // the whole field at the scrolled origin
};

// The screen work a call leaves. DRAW_LINE: draw line `row` (its shown
// text, wtk_edit_model_line) from column `column` to its end and blank the
// cells from its end up to `old_length`. DRAW_ALL: the list is written back;
// clear the field and draw every line from wtk_edit_model_origin.
struct WtkEditChange {
    int action;    // WtkEditAction
    int redraw;    // WtkEditRedraw
    int row;       // DRAW_LINE only
    int column;    // DRAW_LINE only
    int old_length;
    int scrolled;  // the first visible column or row moved (DRAW_ALL with it)
};

// Decimal code entry (^X): off, waiting for ^A, collecting digits.
enum { WTK_EDIT_CODE_OFF = 0, WTK_EDIT_CODE_WAITING = 1, WTK_EDIT_CODE_ARMED = 2 };

// One editing run. Read the fields freely; change them only through the
// calls below.
struct WtkEditModel {
    int mode;
    int multi;          // mode 1
    int prefix;         // mode 2: prefix_length, else 0
    int max_length;
    std::string allowed;
    std::vector<std::string> lines;  // the list as last written back
    std::string buffer;              // line `row` as edited
    std::string restore;             // line `row` as the cursor found it
    int row;
    int column;         // index of the character at the cursor in its line
    int first_column;   // view
    int first_row;
    int cols;           // visible columns, at least 1
    int rows;           // visible rows below the first, at least 0
    int step;           // horizontal scroll step, 1 to 15
    int insert;         // 0 overwrite (every run starts so), 1 insert
    WtkEditGeometry geometry;
    int code_state;     // WTK_EDIT_CODE_*
    std::string code_digits;
};

// Characters of a paste not yet fed to an editor; they outlive a run and
// go to the next field edited.
struct WtkEditPaste {
    std::string text;
    std::size_t next = 0;
};

// Starts a run on `text` (NULL: empty). (x, y): the pointer in the field
// when editing started (0, 0 for none); start_at_end puts the cursor of a
// one-line field at the end of its text. A one-line field keeps only the
// first line. The cursor never starts inside the prefix and is shown: the
// result is DRAW_ALL when the view had to move.
WtkEditChange wtk_edit_model_start(WtkEditModel *m, const char *text, const WtkEditSettings &settings,
                                   const WtkEditGeometry &geometry, int x, int y, int start_at_end);
// Applies one toolkit key code (a character 1 to 255 or a WTK_KEY_* code);
// control: Control is held (Home/End/first/last line with the arrows).
// Shift+Left, Shift+Right and Shift+Delete act as the plain keys, code 273
// (Shift+End) as End; the caller feeds nothing for the Clear key. During
// code entry every key goes to it.
WtkEditChange wtk_edit_model_key(WtkEditModel *m, int key, int control);
// A press at (x, y) in the field: the cursor goes to the cell under it,
// limited to the text and never into the prefix.
WtkEditChange wtk_edit_model_click(WtkEditModel *m, int x, int y);
// A key binding changed the field's text: it becomes the lines again, the
// cursor goes to its end (binding result 1).
WtkEditChange wtk_edit_model_reload(WtkEditModel *m, const char *text);
// The line buffer replaces line `row` of the list.
void wtk_edit_model_write_back(WtkEditModel *m);
// The list joined: line 0 alone in modes 0 and 2, every line and a line
// feed in mode 1 (the buffer counts only once written back).
std::string wtk_edit_model_text(const WtkEditModel *m);
// Line `row` as shown: the buffer for the cursor's line; "" out of range.
const std::string &wtk_edit_model_line(const WtkEditModel *m, int row);
// The cursor's cell counted from the field's first visible cell.
void wtk_edit_model_cursor_cell(const WtkEditModel *m, int *cell_column, int *cell_row);
// The origin for drawing the whole text: x0, y0 moved by the view.
void wtk_edit_model_origin(const WtkEditModel *m, int *x, int *y);
// The next pasted character to handle as typed, or -1: none pending, or
// code entry is reading the keyboard (the paste waits for it).
int wtk_edit_model_next_paste(const WtkEditModel *m, WtkEditPaste *paste);

// The paste becomes `length` bytes of `bytes` (the cut buffer's content).
void wtk_edit_paste_set(WtkEditPaste *paste, const char *bytes, int length);
int wtk_edit_paste_pending(const WtkEditPaste *paste);
