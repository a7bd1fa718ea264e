// Editing in place: blanks, slashes, tabs, padding, insertion, repetition,
// suffixes and quotes.
#include <climits>
#include <cstring>
#include <functional>

#include "support/libkvs.h"
#include "support/string.h"

// Edits texts inside the caller's buffer: removal copies the kept characters forward, while left
// padding and insertion shift text towards the end to make room. Routines that can lengthen a text
// work out the final length and pass it through result_fits before their first write, so a refused
// call changes nothing. Removal and replacement take no capacity because the text cannot grow. A
// blank is a space or a tab here, never a line end.
static bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Number of characters a length argument covers: n <= 0 the whole text,
// otherwise the first n characters, never past the text's end.
static std::size_t covered_length(const char *text, int n)
{
    if (n <= 0)
        return std::strlen(text);
    return strnlen(text, static_cast<std::size_t>(n));
}

// With a partial n the result counts the kept characters at the front, and the text is not closed
// up behind them: "a b c" with n 3 gives 2 and leaves "abb c".
int str_remove_blanks(char *text, int n)
{
    if (text == nullptr || n < 0)
        return 0;
    std::size_t len = std::strlen(text);
    std::size_t scan = covered_length(text, n);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scan; i++) {
        // kept never runs ahead of i, so no character is overwritten before it has been read.
        if (!is_blank(text[i]))
            text[kept++] = text[i];
    }
    // Covering the whole text re-terminates it; a part leaves the rest alone.
    if (scan == len)
        text[kept] = '\0';
    return static_cast<int>(kept);
}

int str_remove_chars(char *text, const char *set)
{
    if (text == nullptr)
        return 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; text[i] != '\0'; i++) {
        // The loop condition keeps NUL away from strchr, which would find it at the end of any
        // set. A null set removes nothing.
        if (set == nullptr || std::strchr(set, text[i]) == nullptr)
            text[kept++] = text[i];
    }
    text[kept] = '\0';
    return static_cast<int>(kept);
}

int str_find_blank(const char *text, int n)
{
    if (text == nullptr || n < 0)
        return -1;
    std::size_t scan = covered_length(text, n);
    for (std::size_t i = 0; i < scan; i++) {
        if (is_blank(text[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// An empty text and one made of blanks alone both give -1.
int str_find_nonblank(const char *text, int n)
{
    if (text == nullptr || n < 0)
        return -1;
    std::size_t scan = covered_length(text, n);
    for (std::size_t i = 0; i < scan; i++) {
        if (!is_blank(text[i]))
            return static_cast<int>(i);
    }
    return -1;
}

int str_length_trimmed(const char *text, int n)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    // The empty text has been turned away, so the length is at least 1 and the subtraction cannot
    // wrap. "ab  " starts at index 3, stops at 1 and gives 2; a text of three blanks gives 1.
    std::size_t i = covered_length(text, n) - 1;
    // The first character always counts.
    while (i > 0 && is_blank(text[i]))
        i--;
    return static_cast<int>(i + 1);
}

static int replace_char(char *text, char from, char to)
{
    if (text == nullptr)
        return 0;
    int count = 0;
    // strchr also finds the terminator when asked for NUL, so the test of from stops the loop
    // before it could write there or search beyond the end.
    for (char *p = std::strchr(text, from); from != '\0' && p != nullptr; p = std::strchr(p + 1, from)) {
        *p = to;
        count++;
    }
    return count;
}

int str_to_slashes(char *text)
{
    return replace_char(text, '\\', '/');
}

int str_to_backslashes(char *text)
{
    return replace_char(text, '/', '\\');
}

char *str_tabs_to_blanks(char *text)
{
    replace_char(text, '\t', ' ');
    return text;
}

// True when a text of result_len characters and its NUL fit the capacity;
// otherwise the overflow is reported with the caller's place.
static bool result_fits(std::size_t result_len, std::size_t capacity, const char *file, int line)
{
    // The strict comparison keeps a byte for the NUL: 7 characters fit a capacity of 8, 8 do not.
    if (result_len < capacity)
        return true;
    // Clamped because a size above LONG_MAX has no matching long value.
    long reported = result_len > static_cast<std::size_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(result_len);
    kvs_report_overflow(KVS_OVERFLOW_COPY, reported, file, line);
    return false;
}

char *str_pad_left(char *text, int width, std::size_t capacity, const char *file, int line)
{
    if (text == nullptr)
        return nullptr;
    std::size_t len = std::strlen(text);
    // A text that is already wide enough comes back uncut, and capacity is not looked at.
    if (width <= 0 || static_cast<std::size_t>(width) <= len)
        return text;
    std::size_t wide = static_cast<std::size_t>(width);
    if (!result_fits(wide, capacity, file, line))
        return nullptr;
    std::size_t blanks = wide - len;
    // The text has to move before the blanks are written over its old place. For "ab" and width 5,
    // three bytes with the NUL go to index 3, then three blanks fill the front.
    std::memmove(text + blanks, text, len + 1);
    std::memset(text, ' ', blanks);
    return text;
}

char *str_pad_right(char *text, int width, std::size_t capacity, const char *file, int line)
{
    if (text == nullptr)
        return nullptr;
    std::size_t len = std::strlen(text);
    if (width <= 0 || static_cast<std::size_t>(width) <= len)
        return text;
    std::size_t wide = static_cast<std::size_t>(width);
    if (!result_fits(wide, capacity, file, line))
        return nullptr;
    // The fill begins on the old NUL, hence the new one below.
    std::memset(text + len, ' ', wide - len);
    text[wide] = '\0';
    return text;
}

char *str_center(char *text, int width, std::size_t capacity, const char *file, int line)
{
    if (text == nullptr)
        return nullptr;
    std::size_t len = std::strlen(text);
    if (width <= 0 || static_cast<std::size_t>(width) <= len)
        return text;
    // Checked once for the final width so that an overflow changes nothing.
    if (!result_fits(static_cast<std::size_t>(width), capacity, file, line))
        return nullptr;
    // For "abc" and width 8 this is (8 + 3) / 2 = 5, so two blanks go in front and three behind;
    // an odd blank lands on the right. Adding as size_t avoids int overflow for large widths.
    int left = static_cast<int>((static_cast<std::size_t>(width) + len) / 2);
    // The result can be ignored: left never exceeds width, which has already been found to fit.
    str_pad_left(text, left, capacity, file, line);
    return str_pad_right(text, width, capacity, file, line);
}

char *str_insert(const char *src, char *dst, int pos, std::size_t capacity, const char *file, int line)
{
    if (dst == nullptr)
        return nullptr;
    if (src == nullptr || pos < 0)
        return dst;
    std::size_t len = std::strlen(dst);
    std::size_t add = std::strlen(src);
    if (!result_fits(len + add, capacity, file, line))
        return nullptr;
    // A position behind the end appends.
    std::size_t at = static_cast<std::size_t>(pos) < len ? static_cast<std::size_t>(pos) : len;
    char *gap = dst + at;
    // src may be a part of dst's own text: its bytes at or behind the gap
    // are read from where the shift has moved them.
    std::less<const char *> before;
    // std::less orders pointers into unrelated buffers too, which a plain < does not guarantee.
    bool inside = !before(src, dst) && !before(dst + len, src);
    std::memmove(gap + add, gap, len - at + 1);
    for (std::size_t i = 0; i < add; i++) {
        const char *from = src + i;
        // With dst "abcd", src at its "bcd" and pos 2, the tail "cd" first moves to index 5. Then
        // 'b' is read in place, while 'c' and 'd' are read 3 bytes further on, giving "abbcdcd".
        gap[i] = inside && !before(from, gap) ? from[add] : *from;
    }
    return dst;
}

char *str_repeat(char *dst, const char *src, int n, std::size_t capacity, const char *file, int line)
{
    if (dst == nullptr)
        return nullptr;
    if (n <= 0)
        return dst;
    std::size_t unit = src != nullptr ? std::strlen(src) : 0;
    std::size_t count = static_cast<std::size_t>(n);
    // Dividing first detects a product too large for size_t. The largest value then stands in for
    // it, and since no capacity exceeds that, result_fits refuses.
    std::size_t total = unit > static_cast<std::size_t>(-1) / count ? static_cast<std::size_t>(-1) : unit * count;
    if (!result_fits(total, capacity, file, line))
        return nullptr;
    // The first copy may overlap src; the others copy from that first one.
    if (unit > 0) {
        std::memmove(dst, src, unit);
        for (std::size_t i = 1; i < count; i++)
            std::memcpy(dst + i * unit, dst, unit);
    }
    // With a null or empty src and a positive n, total is 0 and dst becomes empty; n of 0 or less
    // has already returned with dst unchanged.
    dst[total] = '\0';
    return dst;
}

static char underscore_dot_twin(char c)
{
    return c == '_' ? '.' : c == '.' ? '_' : c;
}

int str_strip_suffix(char *name, const char *suffix)
{
    if (name == nullptr || suffix == nullptr || suffix[0] == '\0')
        return 0;
    std::size_t len = std::strlen(name);
    std::size_t cut = std::strlen(suffix);
    if (cut > len)
        return 0;
    char *tail = name + len - cut;
    // Only the first character of the suffix may differ by its twin; the rest must be equal. ".c"
    // therefore cuts "data_c" to "data".
    bool same_rest = std::strcmp(tail + 1, suffix + 1) == 0;
    if (same_rest && (tail[0] == suffix[0] || underscore_dot_twin(tail[0]) == suffix[0])) {
        tail[0] = '\0';
        return 1;
    }
    return 0;
}

char str_pick_quote(const char *text)
{
    if (text == nullptr || std::strchr(text, '"') == nullptr)
        return '"';
    if (std::strchr(text, '\'') == nullptr)
        return '\'';
    // The backquote is the last choice and is given without searching the text for it.
    return '`';
}
