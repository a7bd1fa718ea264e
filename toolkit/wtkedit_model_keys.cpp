// Editor model: the key table. Cursor keys, Insert and Delete, the control
// characters and decimal code entry.
#include <algorithm>

#include "toolkit/wtkedit_model.h"
#include "toolkit/wtkedit_model_int.h"
#include "toolkit/wtkkeys.h"

// These codes pass through two switches: control_character acts on them during normal editing,
// while code_key gives CTRL_A, LINE_FEED and ESCAPE a different meaning during code entry.
enum {
    CTRL_A = 1, CTRL_C = 3, CTRL_D = 4, BACKSPACE = 8, TAB = 9, LINE_FEED = 10, CTRL_O = 15,
    CTRL_U = 21, CTRL_V = 22, CTRL_X = 24, CTRL_Y = 25, ESCAPE = 27,
};

// Measures the buffer, not the copy in the list, so characters not yet written back count.
static int length_of(const WtkEditModel *m)
{
    return static_cast<int>(m->buffer.size());
}

static int line_count(const WtkEditModel *m)
{
    return static_cast<int>(m->lines.size());
}

static WtkEditChange action(int what)
{
    WtkEditChange change = wtk_edit_model_nothing();
    change.action = what;
    return change;
}

// The redraw is unconditional; comparing with the old view only decides the scrolled flag. Callers
// must save first_column and first_row before they change them, and the buffer is written back on
// the way.
static WtkEditChange redraw_if_moved(WtkEditModel *m, int first_column, int first_row)
{
    return wtk_edit_model_redraw(m, first_column != m->first_column || first_row != m->first_row);
}

// The column after the cursor moved to another line: kept when the line is
// long enough, else the line's end, shown.
static void fit_column(WtkEditModel *m)
{
    // The length is that of the new line, so enter_line has to run before this. With the cursor at
    // column 12, a line of 5 characters puts it at 5.
    if (m->column <= length_of(m))
        return;
    m->column = length_of(m);
    if (m->first_column != 0)
        m->first_column = wtk_edit_model_end_view(m);
}

static void erase_at(WtkEditModel *m, int column)
{
    m->buffer.erase(static_cast<std::size_t>(column), 1);
}

// Callers make sure another line remains, because the list must keep at least one. The buffer
// still holds the removed line until enter_line loads the new one.
static void remove_line(WtkEditModel *m, int row)
{
    m->lines.erase(m->lines.begin() + row);
}

// A row equal to the line count appends; otherwise the lines from that row on move down by one.
static void insert_line(WtkEditModel *m, int row, const std::string &text)
{
    m->lines.insert(m->lines.begin() + row, text);
}

// ---- Cursor keys ----

static WtkEditChange home(WtkEditModel *m)
{
    int first_column = m->first_column;
    m->column = wtk_edit_model_line_start(m);
    m->first_column = 0;
    return redraw_if_moved(m, first_column, m->first_row);
}

static WtkEditChange end(WtkEditModel *m)
{
    int first_column = m->first_column;
    m->column = length_of(m);
    m->first_column = wtk_edit_model_end_view(m);
    return redraw_if_moved(m, first_column, m->first_row);
}

static WtkEditChange left(WtkEditModel *m)
{
    if (m->column <= wtk_edit_model_line_start(m))
        return wtk_edit_model_nothing();
    m->column--;
    if (m->column >= m->first_column)
        return wtk_edit_model_nothing();
    // The view moves by a whole step, so not every further Left redraws. With first_column 20 and
    // step 15, moving to column 19 makes the view start at 5.
    m->first_column = std::max(m->first_column - m->step, 0);
    return wtk_edit_model_redraw(m, 1);
}

static WtkEditChange right(WtkEditModel *m)
{
    if (m->column >= length_of(m))
        return wtk_edit_model_nothing();
    m->column++;
    // Scrolling starts once the cursor reaches the last visible cell, not beyond it: with 20
    // columns from 0, column 19 already moves the view.
    if (m->column < m->first_column + m->cols - 1)
        return wtk_edit_model_nothing();
    m->first_column += m->step;
    return wtk_edit_model_redraw(m, 1);
}

// Up (-1) or Down (+1): a redraw when the view moved, else the text is
// stored in the field.
static WtkEditChange vertical(WtkEditModel *m, int direction)
{
    int row = m->row + direction;
    if (row < 0 || row >= line_count(m))
        return wtk_edit_model_nothing();
    int first_column = m->first_column, first_row = m->first_row;
    // Must come before the row changes: write_back stores the buffer under m->row, and enter_line
    // then overwrites the buffer.
    wtk_edit_model_write_back(m);
    m->row = row;
    if (row < m->first_row)
        m->first_row--;
    // rows counts the lines below the first visible one, so first_row + rows is still on screen. A
    // single step is enough because the cursor moved by one line.
    if (row > m->first_row + m->rows)
        m->first_row++;
    wtk_edit_model_enter_line(m);
    fit_column(m);
    if (first_column != m->first_column || first_row != m->first_row)
        return wtk_edit_model_redraw(m, 1);
    return action(WTK_EDIT_STORE);
}

// Control with Up (first line) or Down (last line).
static WtkEditChange first_or_last_line(WtkEditModel *m, int last)
{
    int first_column = m->first_column, first_row = m->first_row;
    wtk_edit_model_write_back(m);
    int count = line_count(m);
    m->row = last ? count - 1 : 0;
    m->first_row = last && m->rows < count ? count - m->rows - 1 : 0;
    wtk_edit_model_enter_line(m);
    m->column = std::min(m->column, length_of(m));
    wtk_edit_model_reveal(m);
    return redraw_if_moved(m, first_column, first_row);
}

// ---- Deleting and joining ----

// BackSpace at the start of a line of a multi-line field: an empty line
// goes, a non-empty one joins the previous line.
static WtkEditChange backspace_at_line_start(WtkEditModel *m)
{
    int first_column = m->first_column, first_row = m->first_row;
    if (m->row == 0) {
        if (!m->buffer.empty() || line_count(m) < 2)
            return wtk_edit_model_nothing();
        remove_line(m, 0);
    } else if (m->buffer.empty()) {
        remove_line(m, m->row);
        // Removing the last line leaves row one past the end; otherwise the following line has
        // moved into this row.
        if (m->row >= line_count(m))
            m->row--;
    } else {
        std::string &previous = m->lines[static_cast<std::size_t>(m->row - 1)];
        int join_at = static_cast<int>(previous.size());
        // Joins the buffer rather than the list's copy, so unwritten edits survive. The cursor
        // lands at the seam: "abc" and "de" give "abcde" with the cursor at 3. max_length is not
        // checked here.
        previous += m->buffer;
        remove_line(m, m->row);
        m->row--;
        m->column = join_at;
    }
    wtk_edit_model_enter_line(m);
    wtk_edit_model_reveal(m);
    return redraw_if_moved(m, first_column, first_row);
}

static WtkEditChange backspace(WtkEditModel *m)
{
    // The limit is the line start, not 0, which keeps the prefix of a mode 2 field from being
    // erased.
    if (m->column > wtk_edit_model_line_start(m)) {
        int old_length = length_of(m);
        m->column--;
        erase_at(m, m->column);
        if (m->column < m->first_column) {
            m->first_column = std::max(m->first_column - m->step, 0);
            return wtk_edit_model_redraw(m, 1);
        }
        // line_changed only describes the drawing, so the list is brought up to date here; the
        // scrolling branch leaves that to the redraw.
        wtk_edit_model_write_back(m);
        return wtk_edit_model_line_changed(m, m->column, old_length);
    }
    if (!m->multi || m->column != 0)
        return wtk_edit_model_nothing();
    return backspace_at_line_start(m);
}

static WtkEditChange delete_key(WtkEditModel *m)
{
    int old_length = length_of(m);
    if (m->column < old_length) {
        erase_at(m, m->column);
        wtk_edit_model_write_back(m);
        return wtk_edit_model_line_changed(m, m->column, old_length);
    }
    // At the end of a line there is nothing under the cursor: a multi-line field then treats the
    // key as BackSpace, a one-line field ignores it.
    return m->multi ? backspace(m) : wtk_edit_model_nothing();
}

// Control matters only for the four arrows; the other keys act the same with or without it.
static WtkEditChange function_key(WtkEditModel *m, int key, int control)
{
    switch (key) {
    case WTK_KEY_INSERT:
        m->insert = !m->insert;
        return wtk_edit_model_nothing();
    case WTK_KEY_DELETE:
    case WTK_KEY_SHIFT_DELETE:
        return delete_key(m);
    case WTK_KEY_HOME:
        return home(m);
    case WTK_KEY_END:
    case WTK_KEY_SHIFT_END:
        return end(m);
    case WTK_KEY_LEFT:
    case WTK_KEY_SHIFT_LEFT:
        return control ? home(m) : left(m);
    case WTK_KEY_RIGHT:
    case WTK_KEY_SHIFT_RIGHT:
        return control ? end(m) : right(m);
    case WTK_KEY_UP:
        return control ? first_or_last_line(m, 0) : vertical(m, -1);
    case WTK_KEY_DOWN:
        return control ? first_or_last_line(m, 1) : vertical(m, 1);
    default:
        return wtk_edit_model_nothing();  // Next, Prior and keys the editor has no use for
    }
}

// ---- Control characters ----

// ^C: one empty line. The restore copy stays when the cursor was on line 0.
static WtkEditChange clear_field(WtkEditModel *m)
{
    int first_column = m->first_column, first_row = m->first_row;
    std::string restore = m->row == 0 ? m->restore : std::string();
    m->lines.assign(1, std::string());
    m->row = m->column = m->first_column = m->first_row = 0;
    wtk_edit_model_enter_line(m);
    m->restore = restore;
    return redraw_if_moved(m, first_column, first_row);
}

// ^D: the line keeps its prefix; what was last written back can be restored.
static WtkEditChange cut_line(WtkEditModel *m)
{
    int first_column = m->first_column;
    // Has to precede the redraw, which writes the shortened buffer over this list entry.
    m->restore = m->lines[static_cast<std::size_t>(m->row)];
    m->buffer.resize(static_cast<std::size_t>(wtk_edit_model_line_start(m)));
    m->column = length_of(m);
    wtk_edit_model_reveal(m);
    return redraw_if_moved(m, first_column, m->first_row);
}

// ^U: the line under the cursor as the cursor found it.
static WtkEditChange restore_line(WtkEditModel *m)
{
    int first_column = m->first_column;
    // The restore copy itself is left alone, so ^U can be repeated after further edits.
    m->buffer = m->restore;
    m->column = wtk_edit_model_line_start(m);
    m->first_column = 0;
    return redraw_if_moved(m, first_column, m->first_row);
}

static WtkEditChange tab(WtkEditModel *m)
{
    // Tab stops lie every 8 columns after the prefix: prefix 3 and column 6 give offset 3 and n 5,
    // so the cursor goes to 11. The second modulo handles a cursor left of the prefix in a short
    // line, where the difference is negative.
    int offset = ((m->column - m->prefix) % 8 + 8) % 8;
    int n = 8 - offset;
    int length = length_of(m);
    // All or nothing: a tab that does not fit inserts no spaces at all. The test is the same in
    // both typing modes.
    if (length + n >= m->max_length)
        return wtk_edit_model_nothing();
    auto at = static_cast<std::size_t>(m->column);
    if (m->insert) {
        m->buffer.insert(at, static_cast<std::size_t>(n), ' ');
    } else {
        // Overwriting near the end lengthens the line: at column 5 of 6 characters, n is 3 and the
        // line grows to 8.
        if (m->column + n > length)
            m->buffer.resize(at + static_cast<std::size_t>(n), ' ');
        m->buffer.replace(at, static_cast<std::size_t>(n), static_cast<std::size_t>(n), ' ');
    }
    m->column += n;
    int first_column = m->first_column;
    // A loop, since a tab can cross up to 8 columns while the step may be as small as 1.
    while (m->column > m->first_column + m->cols - 1)
        m->first_column += m->step;
    return redraw_if_moved(m, first_column, m->first_row);
}

// The cursor to the start of line `row`, shown; a redraw.
static WtkEditChange line_start_of(WtkEditModel *m, int row, int first_column, int first_row)
{
    m->row = row;
    wtk_edit_model_enter_line(m);
    m->column = m->first_column = 0;
    wtk_edit_model_reveal(m);
    return redraw_if_moved(m, first_column, first_row);
}

// Line feed: ends a one-line field; splits the line of a multi-line one.
static WtkEditChange line_feed(WtkEditModel *m)
{
    wtk_edit_model_write_back(m);
    if (!m->multi)
        return action(WTK_EDIT_DONE);
    int first_column = m->first_column, first_row = m->first_row;
    auto at = static_cast<std::size_t>(m->column);
    std::string rest = m->buffer.substr(at);
    m->buffer.resize(at);
    // The shortened first half must be in the list before line_start_of loads the new row into the
    // buffer. "abcdef" split at 2 leaves "ab" and puts "cdef" on the next line.
    wtk_edit_model_write_back(m);
    insert_line(m, m->row + 1, rest);
    return line_start_of(m, m->row + 1, first_column, first_row);
}

// ^O: an empty line above the cursor's at column 0, else below it.
static WtkEditChange open_line(WtkEditModel *m)
{
    if (!m->multi)
        return wtk_edit_model_nothing();
    int first_column = m->first_column, first_row = m->first_row;
    wtk_edit_model_write_back(m);
    // At column 0 the new line takes this row and pushes the current one down; either way the
    // cursor ends on the empty line.
    int row = m->column == 0 ? m->row : m->row + 1;
    insert_line(m, row, std::string());
    return line_start_of(m, row, first_column, first_row);
}

// ^Y: the cursor's line goes in a field of two lines or more, else ^D.
static WtkEditChange delete_line(WtkEditModel *m)
{
    if (!m->multi || line_count(m) < 2)
        return cut_line(m);
    int first_column = m->first_column, first_row = m->first_row;
    // No write-back comes first, as the buffer's edits go with the line. Deleting the last of 5
    // lines moves the cursor from row 4 to row 3.
    remove_line(m, m->row);
    m->row = std::min(m->row, line_count(m) - 1);
    wtk_edit_model_enter_line(m);
    m->column = std::min(m->column, length_of(m));
    wtk_edit_model_reveal(m);
    return redraw_if_moved(m, first_column, first_row);
}

static WtkEditChange control_character(WtkEditModel *m, int c)
{
    switch (c) {
    case CTRL_A:
        return wtk_edit_model_redraw(m, 0);
    case CTRL_C:
        // A prefixed field takes the ^D path so that its prefix survives.
        return m->multi || m->prefix == 0 ? clear_field(m) : cut_line(m);
    case CTRL_D:
        return cut_line(m);
    case BACKSPACE:
        return backspace(m);
    case TAB:
        return tab(m);
    case LINE_FEED:
        return line_feed(m);
    case CTRL_O:
        return open_line(m);
    case CTRL_U:
        return restore_line(m);
    case CTRL_V:
        return action(WTK_EDIT_PASTE);
    case CTRL_X:
        // From the next key on, wtk_edit_model_key sends everything to code_key until the state is
        // off again.
        m->code_state = WTK_EDIT_CODE_WAITING;
        m->code_digits.clear();
        return wtk_edit_model_nothing();
    case CTRL_Y:
        return delete_line(m);
    case ESCAPE:
        return action(WTK_EDIT_CANCEL);
    default:
        return wtk_edit_model_type(m, c);
    }
}

// ---- Decimal code entry ----

// The collected code typed as one character; nothing when never armed,
// without digits, or for a control character (0 to 31 and 127).
static WtkEditChange finish_code(WtkEditModel *m)
{
    int armed = m->code_state == WTK_EDIT_CODE_ARMED;
    m->code_state = WTK_EDIT_CODE_OFF;
    if (!armed || m->code_digits.empty())
        return wtk_edit_model_nothing();
    // The digits are not empty and number at most three, so stoi neither throws nor overflows. 321
    // wraps to 65 and types "A".
    int value = std::stoi(m->code_digits) % 256;
    if (value < 32 || value == 127)
        return wtk_edit_model_nothing();
    return wtk_edit_model_type(m, value);
}

static WtkEditChange code_key(WtkEditModel *m, int key)
{
    // ^A also restarts a code already begun. Escape leaves only code entry here, and a line feed
    // completes the code instead of ending the field or splitting the line.
    if (key == CTRL_A) {
        m->code_state = WTK_EDIT_CODE_ARMED;
        m->code_digits.clear();
    } else if (key == ESCAPE) {
        m->code_state = WTK_EDIT_CODE_OFF;
    } else if (key == LINE_FEED) {
        return finish_code(m);
    } else if (m->code_state == WTK_EDIT_CODE_ARMED && key >= '0' && key <= '9') {
        // A fourth digit acts as the end mark and is itself dropped: 0, 6, 5, 9 types character
        // 65.
        if (m->code_digits.size() == 3)
            return finish_code(m);
        m->code_digits += static_cast<char>(key);
    }
    return wtk_edit_model_nothing();
}

WtkEditChange wtk_edit_model_key(WtkEditModel *m, int key, int control)
{
    // Checked before anything else, so that digits, Escape and line feed reach code entry rather
    // than their usual actions.
    if (m->code_state != WTK_EDIT_CODE_OFF)
        return code_key(m, key);
    if (key >= 1 && key <= 255)
        return control_character(m, key);
    return function_key(m, key, control);
}
