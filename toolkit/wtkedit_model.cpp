// Editor model: the start of a run, the line list and its buffer, the view,
// typing, clicks and the pending paste.
#include "toolkit/wtkedit_model.h"

#include <algorithm>
#include <cstring>

#include "toolkit/wtk.h"
#include "toolkit/wtkedit_model_int.h"

// Lines cut at line feeds; a final line feed adds no line, no text gives
// one empty line. Lines keep their whole length.
static std::vector<std::string> split_text(const char *text)
{
    std::vector<std::string> lines;
    for (const char *start = text; start != nullptr && *start != '\0';) {
        const char *end = std::strchr(start, '\n');
        if (end == nullptr) {
            lines.emplace_back(start);
            break;
        }
        lines.emplace_back(start, static_cast<std::size_t>(end - start));
        start = end + 1;
    }
    // The list must hold at least one line, because place_cursor and wtk_edit_model_enter_line
    // index it without a check for an empty one.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

WtkEditChange wtk_edit_model_nothing(void)
{
    return {WTK_EDIT_GO_ON, WTK_EDIT_DRAW_NONE, 0, 0, 0, 0};
}

WtkEditChange wtk_edit_model_redraw(WtkEditModel *m, int scrolled)
{
    wtk_edit_model_write_back(m);
    return {WTK_EDIT_GO_ON, WTK_EDIT_DRAW_ALL, m->row, 0, 0, scrolled};
}

WtkEditChange wtk_edit_model_line_changed(const WtkEditModel *m, int column, int old_length)
{
    return {WTK_EDIT_GO_ON, WTK_EDIT_DRAW_LINE, m->row, column, old_length, 0};
}

int wtk_edit_model_line_start(const WtkEditModel *m)
{
    // A line shorter than the prefix starts at its own end: prefix 5 on a line of 3 characters
    // gives 3.
    return std::min(m->prefix, static_cast<int>(m->buffer.size()));
}

void wtk_edit_model_enter_line(WtkEditModel *m)
{
    // Typing changes the buffer, not the line list. A caller leaving an edited line must write it
    // back first, or this assignment loses the edit; restore keeps the line as it was on entry.
    m->buffer = m->lines[static_cast<std::size_t>(m->row)];
    m->restore = m->buffer;
}

int wtk_edit_model_end_view(const WtkEditModel *m)
{
    int length = static_cast<int>(m->buffer.size());
    // With 20 columns and a step of 10, a line of 25 characters is viewed from column 15, and one
    // of 19 from column 0.
    return length >= m->cols ? length - m->cols + m->step : 0;
}

int wtk_edit_model_reveal(WtkEditModel *m)
{
    int first_column = m->first_column, first_row = m->first_row;
    // With 20 columns and a step of 10, a cursor at column 25 moves the view to start at 15, which
    // leaves room to type on its right.
    if (m->column < m->first_column || m->column > m->first_column + m->cols - 1)
        m->first_column = m->column >= m->cols ? m->column - m->cols + m->step : 0;
    if (m->row < m->first_row)
        m->first_row = m->row;
    // rows counts the rows below the top one, so first_row + rows is still visible. With rows 5, a
    // cursor in row 7 gives first_row 2.
    if (m->row > m->first_row + m->rows)
        m->first_row = m->row - m->rows;
    return first_column != m->first_column || first_row != m->first_row;
}

static void take_settings(WtkEditModel *m, const WtkEditSettings &settings)
{
    m->mode = settings.mode;
    m->multi = settings.mode == WTK_EDIT_MULTI;
    m->prefix = settings.mode == WTK_EDIT_PREFIXED ? std::max(settings.prefix_length, 0) : 0;
    m->max_length = settings.max_length >= 1 ? settings.max_length : WTK_EDIT_MAX_LENGTH;
    m->allowed = settings.allowed_chars != nullptr ? settings.allowed_chars : "";
}

// Visible columns and rows, and a scroll step of at least one column.
static void take_geometry(WtkEditModel *m, const WtkEditGeometry &geometry)
{
    WtkEditGeometry &g = m->geometry;
    g = geometry;
    if (g.x0 > 1280)
        g.x0 = 10;
    // Both are divisors below and in the click arithmetic, so neither may be 0.
    g.char_width = std::max(g.char_width, 1);
    g.line_height = std::max(g.line_height, 1);
    // A width of 200 with x0 10, bevel 2 and characters 8 wide gives 186 / 8 = 23 columns and a
    // step of 11. The step stays between 1 and 15.
    m->cols = std::max((g.width - g.x0 - 2 * g.bevel) / g.char_width, 1);
    m->rows = std::max((g.height - g.y0 - 2 * g.bevel) / g.line_height, 0);
    m->step = std::clamp(m->cols / 2, 1, 15);
}

// The cursor at (column, row), limited to the text and kept off the prefix.
static void place_cursor(WtkEditModel *m, int column, int row)
{
    int last = static_cast<int>(m->lines.size()) - 1;
    row = std::clamp(row, 0, last);
    // The line is loaded just when the row changes; loading the current row again would throw away
    // unsaved typing in the buffer.
    if (row != m->row) {
        m->row = row;
        wtk_edit_model_enter_line(m);
    }
    // The line start is at most the buffer's length, which keeps the bounds in the order
    // std::clamp requires.
    m->column = std::clamp(column, wtk_edit_model_line_start(m), static_cast<int>(m->buffer.size()));
}

WtkEditChange wtk_edit_model_start(WtkEditModel *m, const char *text, const WtkEditSettings &settings,
                                   const WtkEditGeometry &geometry, int x, int y, int start_at_end)
{
    take_settings(m, settings);
    take_geometry(m, geometry);
    m->lines = split_text(text);
    if (!m->multi)
        m->lines.resize(1);
    // The first row is loaded before place_cursor, which compares the wanted row with m->row and
    // loads nothing when they are equal.
    m->row = 0;
    wtk_edit_model_enter_line(m);
    m->first_column = m->first_row = 0;
    m->insert = 0;
    m->code_state = WTK_EDIT_CODE_OFF;
    m->code_digits.clear();
    const WtkEditGeometry &g = m->geometry;
    int row = m->multi ? y / g.line_height : 0;
    place_cursor(m, (x - g.x0) / g.char_width, row);
    // Starting at the end applies to one-line fields; a multi-line field keeps the clicked
    // position.
    if (!m->multi && start_at_end)
        m->column = static_cast<int>(m->buffer.size());
    return wtk_edit_model_reveal(m) ? wtk_edit_model_redraw(m, 1) : wtk_edit_model_nothing();
}

WtkEditChange wtk_edit_model_click(WtkEditModel *m, int x, int y)
{
    // Saves the current line before place_cursor may load another one into the buffer.
    wtk_edit_model_write_back(m);
    const WtkEditGeometry &g = m->geometry;
    int column = (x - g.x0) / g.char_width + m->first_column;
    // With y0 24, a line height of 16 and no scrolling, y 29 falls in row 0 and y 30 in row 1.
    // Rows outside the text are clamped by place_cursor.
    int row = (y - g.y0 + g.line_height - 6) / g.line_height + m->first_row;
    place_cursor(m, column, row);
    return wtk_edit_model_reveal(m) ? wtk_edit_model_redraw(m, 1) : wtk_edit_model_nothing();
}

WtkEditChange wtk_edit_model_reload(WtkEditModel *m, const char *text)
{
    if (m->multi)
        m->lines = split_text(text);
    else
        m->lines.assign(1, text != nullptr ? text : "");
    // After a reload the cursor stands at the end of the last line, and the whole field is redrawn
    // even if the view did not move.
    m->row = static_cast<int>(m->lines.size()) - 1;
    wtk_edit_model_enter_line(m);
    m->column = static_cast<int>(m->buffer.size());
    return wtk_edit_model_redraw(m, wtk_edit_model_reveal(m));
}

WtkEditChange wtk_edit_model_type(WtkEditModel *m, int c)
{
    if (c <= 0 || c > 255)
        return wtk_edit_model_nothing();
    char character = static_cast<char>(c);
    if (!m->allowed.empty() && m->allowed.find(character) == std::string::npos)
        return wtk_edit_model_nothing();
    int length = static_cast<int>(m->buffer.size());
    // The limit applies to the current line and is tested before the insert mode, so a full line
    // refuses overwriting too.
    if (length >= m->max_length)
        return wtk_edit_model_nothing();
    int at = m->column;
    // Typing X at column 1 of "abc" gives "aXbc" when inserting and "aXc" when overwriting; at the
    // end of the line both append.
    if (m->insert || at == length)
        m->buffer.insert(static_cast<std::size_t>(at), 1, character);
    else
        m->buffer[static_cast<std::size_t>(at)] = character;
    m->column++;
    // Scrolls as the cursor reaches the last visible column: with 20 columns and a step of 10,
    // column 19 moves the view to 10.
    if (m->column >= m->first_column + m->cols - 1) {
        m->first_column += m->step;
        return wtk_edit_model_redraw(m, 1);
    }
    return wtk_edit_model_line_changed(m, at, length);
}

void wtk_edit_model_write_back(WtkEditModel *m)
{
    if (m->row >= 0 && m->row < static_cast<int>(m->lines.size()))
        m->lines[static_cast<std::size_t>(m->row)] = m->buffer;
}

std::string wtk_edit_model_text(const WtkEditModel *m)
{
    // Reads the line list, not the buffer, so the current line's typing is included once it has
    // been written back.
    if (!m->multi)
        return m->lines.empty() ? std::string() : m->lines[0];
    std::string text;
    for (const std::string &line : m->lines) {
        text += line;
        text += '\n';
    }
    return text;
}

const std::string &wtk_edit_model_line(const WtkEditModel *m, int row)
{
    static const std::string empty;
    // The current row comes from the buffer, which may be newer than its entry in the list.
    if (row == m->row)
        return m->buffer;
    if (row < 0 || row >= static_cast<int>(m->lines.size()))
        return empty;
    return m->lines[static_cast<std::size_t>(row)];
}

void wtk_edit_model_cursor_cell(const WtkEditModel *m, int *cell_column, int *cell_row)
{
    *cell_column = m->column - m->first_column;
    *cell_row = m->row - m->first_row;
}

// Gives the position of column 0, row 0, which may lie outside the window: x0 10, first column 15
// and characters 8 wide give x -110.
void wtk_edit_model_origin(const WtkEditModel *m, int *x, int *y)
{
    *x = m->geometry.x0 - m->first_column * m->geometry.char_width;
    *y = m->geometry.y0 - m->first_row * m->geometry.line_height;
}

int wtk_edit_model_next_paste(const WtkEditModel *m, WtkEditPaste *paste)
{
    // The paste waits while a character code is being entered, so its characters do not mix with
    // the digits.
    if (m->code_state != WTK_EDIT_CODE_OFF || !wtk_edit_paste_pending(paste))
        return -1;
    // The unsigned cast keeps bytes above 127 positive; as negative values they would be dropped
    // by wtk_edit_model_type or taken for the -1 of an empty paste.
    int c = static_cast<unsigned char>(paste->text[paste->next++]);
    if (!wtk_edit_paste_pending(paste))
        wtk_edit_paste_set(paste, nullptr, 0);
    return c;
}

void wtk_edit_paste_set(WtkEditPaste *paste, const char *bytes, int length)
{
    if (bytes != nullptr && length > 0)
        paste->text.assign(bytes, static_cast<std::size_t>(length));
    else
        paste->text.clear();
    // The read position belongs to the old text and must restart with the new one; after clearing,
    // 0 is not below size 0, so nothing is pending.
    paste->next = 0;
}

int wtk_edit_paste_pending(const WtkEditPaste *paste)
{
    return paste->next < paste->text.size();
}
