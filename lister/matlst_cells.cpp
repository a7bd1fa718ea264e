// Cells of the list: column widths, padding, wrapping long values over
// several lines and filling the designator cell.
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "support/libkvs.h"
#include "support/string.h"

namespace {

// A cell's text is at most this long; wrap positions run up to it plus 1.
constexpr int k_text_end = ML_TEXT_SIZE;

// Columns count from 1 while the array starts at 0, so column 1 is element 0. The test is against
// the array size, not column_count: a slot that the format leaves unused still gives a pointer,
// and numbers outside 1 to 15 give NULL.
MlColumn *column_at(int column)
{
    if (column < 1 || column > ML_MAX_COLUMNS)
        return nullptr;
    return &g_ml.format.columns[column - 1];
}

// The column's next piece of the value in cell, padded to its width.
void wrap_and_pad(char *cell, std::size_t capacity, int column)
{
    // The order matters. Wrapping needs the whole value to find the piece at the wrap position;
    // padding first would cut the value to the column width and lose the text meant for later
    // lines.
    ml_wrap_cell(cell, capacity, column);
    ml_pad(cell, capacity, ml_column_width(column));
}

// Whether [from, to) holds nothing but white space.
bool blank_range(const char *from, const char *to)
{
    // An empty range counts as blank, which is what makes ml_next_piece report the last piece once
    // the text is used up. The cast keeps bytes above 127 from reaching isspace as negative
    // numbers.
    for (; from < to; from++)
        if (!std::isspace(static_cast<unsigned char>(*from)))
            return false;
    return true;
}

}  // namespace

int ml_column_width(int column)
{
    const MlColumn *col = column_at(column);
    if (col == nullptr)
        return 0;
    // The sign only marks an automatic width, so -12 prints 12 wide and 300 prints 255 wide.
    // Widening before the negation keeps the lowest int from overflowing.
    long long width = col->width < 0 ? -static_cast<long long>(col->width) : col->width;
    return width > ML_MAX_CELL ? ML_MAX_CELL : static_cast<int>(width);
}

void ml_pad(char *text, std::size_t capacity, int width)
{
    if (text == nullptr || capacity == 0)
        return;
    if (width < 0)
        width = 0;
    // The width must leave a byte for the NUL. A width of 300 in a 256-byte buffer is reported and
    // becomes 255.
    if (static_cast<std::size_t>(width) >= capacity) {
        kvs_report_overflow(KVS_OVERFLOW_FORMAT, width, __FILE__, __LINE__);
        width = static_cast<int>(capacity - 1);
    }
    // A text already longer than width skips the loop, and the NUL stored at width cuts it. A
    // shorter one has its old NUL overwritten by the first blank, so the new NUL is needed there
    // too.
    std::size_t length = std::strlen(text);
    for (std::size_t i = length; i < static_cast<std::size_t>(width); i++)
        text[i] = ' ';
    text[width] = '\0';
}

// Example with "RES 10K 1W" in a column 8 wide, starting at position 1: the 8-character window
// ends before "1W", so the search goes back to the blank at offset 7. The piece is "RES 10K" and
// the position becomes 8. The next call starts on that blank, finds nothing beyond its window and
// gives "1W" with last set.
MlPiece ml_next_piece(const char *text, std::size_t length, int column)
{
    MlColumn *col = column_at(column);
    if (text == nullptr || col == nullptr)
        return MlPiece{0, 0, true};
    int p = col->wrap_position < 1 ? 1 : col->wrap_position;
    if (p >= k_text_end)
        return MlPiece{0, 0, true};
    int width = ml_column_width(column);
    // The window is also limited by the end of the longest cell text, so the position never
    // advances beyond 256. From there on the test above gives empty last pieces.
    std::size_t m = static_cast<std::size_t>(width < k_text_end - p ? width : k_text_end - p);
    std::size_t start = static_cast<std::size_t>(p - 1);
    // The text need not end in a NUL: offsets at or past length read as one instead of touching
    // memory.
    auto char_at = [text, length](std::size_t i) { return i < length ? text[i] : '\0'; };
    std::size_t piece = m;
    bool last = blank_range(text + (start + m < length ? start + m : length), text + length);
    // The character looked at is the one just after the piece, so a word that exactly fills the
    // window stays whole when a blank follows it.
    if (!last) {
        // Back to a blank; a hard break when there is none in reach.
        while (piece > 0 && char_at(start + piece) != ' ')
            piece--;
        if (piece == 0)
            piece = m;
    }
    // The position advances by the untrimmed piece. Counting only the trimmed length would make
    // the next call read some of the same text again.
    col->wrap_position = p + static_cast<int>(piece);
    // Start can lie past the text when an earlier piece was already the last, so both ends are
    // held to length before the trim.
    std::size_t from = start < length ? start : length;
    std::size_t to = start + piece < length ? start + piece : length;
    str_trim_range(text, &from, &to);
    return MlPiece{from, to - from, last};
}

// The cell is cut in place while the wrap position counts from the start of the whole value. The
// caller must therefore put the full value into the cell again before each call.
void ml_wrap_cell(char *cell, std::size_t capacity, int column)
{
    if (cell == nullptr || capacity == 0 || column_at(column) == nullptr)
        return;
    MlPiece piece = ml_next_piece(cell, std::strlen(cell), column);
    // Source and target overlap whenever the piece does not start at 0, which memmove allows and
    // memcpy does not.
    std::memmove(cell, cell + piece.start, piece.length);
    cell[piece.length] = '\0';
}

std::size_t ml_quantity_text(char (&buf)[ML_QUANTITY_SIZE], std::int64_t quantity)
{
    // Digits from the end; the magnitude as unsigned, so the lowest value
    // has one too.
    char digits[ML_QUANTITY_SIZE];
    std::size_t n = 0;
    std::uint64_t magnitude = quantity < 0 ? 0 - static_cast<std::uint64_t>(quantity) : static_cast<std::uint64_t>(quantity);
    // The loop runs at least once so that 0 gives "0". For -120 it collects 0, 2, 1, and the copy
    // below writes "-" and then the digits in reverse.
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (quantity < 0)
        buf[length++] = '-';
    while (n > 0)
        buf[length++] = digits[--n];
    buf[length] = '\0';
    return length;
}

// The result points into scratch, into the entry's own text or to a literal, so it must be used
// before scratch or the field changes. The wrap position is not touched; cutting the text into
// pieces is left to ml_next_piece.
const char *ml_cell_text(MlEntry *entry, int column, char (&scratch)[ML_QUANTITY_SIZE], std::size_t *length)
{
    const MlColumn *col = column_at(column);
    *length = 0;
    if (col == nullptr)
        return "";
    if (col->kind == ML_KIND_L && col->field == 0) {
        *length = ml_quantity_text(scratch, entry != nullptr ? entry->quantity : 0);
        return scratch;
    }
    const char *text =
        col->kind == ML_KIND_L ? ml_entry_lfield_text(entry, col->field) : ml_entry_pfield_text(entry, col->field);
    *length = std::strlen(text);
    if (*length >= ML_TEXT_SIZE) {  // as the copy into a cell refuses it
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(*length), __FILE__, __LINE__);
        *length = 0;
        return "";
    }
    return text;
}

// Each call writes the value anew and keeps only the piece at the wrap position, so repeated calls
// give the successive lines of one cell. The capacity must suit the whole value, not just the
// column width.
void ml_lcell(char *cell, std::size_t capacity, MlEntry *entry, int column)
{
    const MlColumn *col = column_at(column);
    if (cell == nullptr || capacity == 0 || col == nullptr)
        return;
    if (col->field == 0)
        str_format_sized(__FILE__, __LINE__, capacity, cell, "%" PRId64, entry != nullptr ? entry->quantity : 0);
    else
        ml_entry_lfield(cell, capacity, entry, col->field);
    wrap_and_pad(cell, capacity, column);
}

void ml_pcell(char *cell, std::size_t capacity, MlEntry *entry, int column)
{
    const MlColumn *col = column_at(column);
    if (cell == nullptr || capacity == 0 || col == nullptr)
        return;
    ml_entry_pfield(cell, capacity, entry, col->field);
    wrap_and_pad(cell, capacity, column);
}

// Designators are taken out of the entry's list as they are printed, so each call continues where
// the last one stopped and the list is used up. With width 10, a "," as delim1 and C1, C2, C10,
// C11, the cell becomes "C1,C2,C10," and C11 stays for the next call. The cell is not padded here.
void ml_fit_refdes(char *cell, std::size_t capacity, MlEntry *entry, int column)
{
    if (cell == nullptr || capacity == 0)
        return;
    cell[0] = '\0';
    if (entry == nullptr || entry->refdes == nullptr)
        return;
    std::size_t width = static_cast<std::size_t>(ml_column_width(column));
    CList *items = entry->refdes;
    StrObj *item = nullptr;
    if (clist_next(items, &item) != 1)
        return;
    // A copy is needed because strobj_set below replaces the text of the same item.
    std::string text = strobj_text(item);
    // A first designator as wide as the column or wider is split: with width 4, "R1001" prints
    // "R100" and "1" goes back into the list for the next line.
    if (text.size() >= width) {
        str_copy_sized(cell, text.substr(0, width).c_str(), capacity, __FILE__, __LINE__);
        strobj_set(item, text.substr(width).c_str());
        strobj_release(&item);
        return;
    }
    str_copy_sized(cell, text.c_str(), capacity, __FILE__, __LINE__);
    clist_remove(items, &item, 0);
    // After each removal, item holds the designator to try next. The delimiter is added before the
    // room is checked, so a line that stops here ends in it and shows that more follow.
    while (item != nullptr) {
        str_cat_sized(cell, g_ml.delim1, capacity, __FILE__, __LINE__);
        std::size_t length = std::strlen(cell);
        if (length >= width || length + std::strlen(strobj_text(item)) >= width)
            break;
        str_cat_sized(cell, strobj_text(item), capacity, __FILE__, __LINE__);
        clist_remove(items, &item, 0);
    }
    strobj_release(&item);
}

char ml_pick_quote(const char *line)
{
    const char *text = line != nullptr ? line : "";
    if (std::strchr(text, '\'') == nullptr)
        return '\'';
    if (std::strchr(text, '"') == nullptr)
        return '"';
    if (std::strchr(text, '`') == nullptr)
        return '`';
    return '\'';
}
