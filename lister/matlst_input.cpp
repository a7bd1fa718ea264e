// Input lines: the tokenizer, the plain and the refdes line parsers,
// drawing-id lines and the automatic widths of "L" columns.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "lister/pdx_report.h"
#include "support/libkvs.h"
#include "support/string.h"

namespace {

// Whether c in capitals may be m: a to z differ from their capitals in
// bit 0x20 alone, and only bytes from 0x80 map otherwise.
bool may_be_upper_of(char c, char m)
{
    return c == m || (c ^ 0x20) == m || static_cast<unsigned char>(c) >= 0x80;
}

// Whether the first byte allows the length bytes of text to be the marker.
bool may_equal_upper(const char *text, std::size_t length, const char *marker)
{
    return length == 0 ? marker[0] == '\0' : may_be_upper_of(text[0], marker[0]);
}

// Whether the length bytes of text, in capitals, are the marker as stored.
bool upper_equals(const char *text, std::size_t length, const char *marker)
{
    if (!may_equal_upper(text, length, marker))
        return false;
    for (std::size_t i = 0; i < length; i++)
        if (str_char_upper(text[i]) != marker[i])
            return false;
    return marker[length] == '\0';
}

// White space as str_trim_range removes it at the start and at the end.
bool is_white(char c)
{
    return c <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r');
}

bool is_trailing_white(char c)
{
    return c <= ' ' && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
}

// A field too long for a token, reported as its copy into one reports it;
// out of line, so that the splitting stays short.
[[gnu::noinline]] void report_long_field(const char *text, std::size_t length)
{
    char token[ML_TEXT_SIZE] = "";
    str_copy_sized(token, std::string(text, length).c_str(), sizeof token, __FILE__, __LINE__);
}

// The fields of a line as ranges, split as ml_next_token splits them.
class LineSplit {
public:
    LineSplit(const char *line, std::size_t len, std::size_t at = 0) : line_(line), len_(len), at_(at) {}
    bool done() const { return at_ >= len_; }
    std::size_t at() const { return at_; }
    const char *line() const { return line_; }

    // The next field, trimmed: its start in *start, its length the
    // result. At the end of the line an empty field, and nothing moves. A
    // field too long for a token reads as empty, with the overflow report.
    std::size_t next(std::size_t *start)
    {
        *start = at_;
        if (at_ >= len_)
            return 0;
        std::size_t from = at_;
        const void *separator = std::memchr(line_ + from, g_ml.separator, len_ - from);
        std::size_t end = separator != nullptr ? static_cast<std::size_t>(static_cast<const char *>(separator) - line_) : len_;
        at_ = end < len_ ? end + 1 : end;
        if (end - from >= ML_TEXT_SIZE) {
            report_long_field(line_ + from, end - from);
            return 0;
        }
        while (from < end && is_white(line_[from]))
            from++;
        while (end > from && is_trailing_white(line_[end - 1]))
            end--;
        *start = from;
        return end - from;
    }

    // The same into a token of ML_TEXT_SIZE bytes.
    std::size_t next(char (&token)[ML_TEXT_SIZE])
    {
        std::size_t start = 0;
        std::size_t length = next(&start);
        std::memcpy(token, line_ + start, length);
        token[length] = '\0';
        return length;
    }

private:
    const char *line_;
    std::size_t len_;
    std::size_t at_;
};

// The drawing-id lines: first (when given) as line 1, the rest from the
// line's next fields.
void take_drawid_lines(const char *first, LineSplit *split)
{
    int n = 0;
    if (first != nullptr) {
        STR_COPY(g_ml.drawid_lines[0], first);
        n = 1;
    }
    for (; n < ML_DRAWID_LINES; n++)
        split->next(g_ml.drawid_lines[n]);
}

// A drawing-id line is recognised by its field n (text, length); true
// when it was one (its fields are then consumed).
bool read_drawid_line(int n, const char *text, std::size_t length, LineSplit *split)
{
    if (n == 1 && upper_equals(text, length, g_ml.drawid1)) {
        char next[ML_TEXT_SIZE];
        std::size_t next_length = split->next(next);
        take_drawid_lines(upper_equals(next, next_length, g_ml.drawid2) ? nullptr : next, split);
        return true;
    }
    if (n == 2 && upper_equals(text, length, g_ml.drawid2)) {
        take_drawid_lines(nullptr, split);
        return true;
    }
    return false;
}

// The fields whose "L" columns still wait for an automatic width, so that
// a line asks ml_auto_lcol_width only for those.
class PendingWidths {
public:
    PendingWidths() { refresh(); }

    // The last field that waits, INT_MAX for one beyond the bits.
    int last_field() const
    {
        if (high_)
            return INT_MAX;
        return fields_ == 0 ? 0 : k_bits - 1 - __builtin_clzll(fields_);
    }

    void note(int n, std::size_t length)
    {
        if (length <= 1 || !(n < k_bits ? (fields_ >> n) & 1 : high_))
            return;
        ml_auto_lcol_width(n, static_cast<int>(length));
        refresh();
    }

private:
    static constexpr int k_bits = 64;

    void refresh()
    {
        // Kept in locals, so that the loop reads the format once.
        std::uint64_t fields = 0;
        bool high = false;
        const MlFormat &f = g_ml.format;
        int count = std::min(f.column_count, static_cast<int>(ML_MAX_COLUMNS));
        for (int i = 0; i < count; i++) {
            const MlColumn &column = f.columns[i];
            if (column.kind != ML_KIND_L || column.width != -1 || column.field <= 0)
                continue;
            if (column.field < k_bits)
                fields |= std::uint64_t{1} << column.field;
            else
                high = true;
        }
        fields_ = fields;
        high_ = high;
    }

    std::uint64_t fields_ = 0;  // bit n: field n
    bool high_ = false;         // a field of k_bits or more
};

bool is_designator(const char *token)
{
    char work[ML_TEXT_SIZE];
    char head[ML_TEXT_SIZE];
    char tail[ML_TEXT_SIZE];
    int first_digit = 0;
    return STR_COPY(work, token) != nullptr && kvs_split_code(work, head, tail, &first_digit) == 1;
}

// The refdes field of a line: its designator joins the entry, or the line
// is skipped (silently for one in the LCCS list).
void take_designator(MlEntry *entry, const char *token, bool *skip)
{
    if (str_find_nth(token, g_ml.lccs, 0, 1) >= 0) {
        *skip = true;
        return;
    }
    bool placeholder = std::strlen(token) == 1 && std::strcmp(token, g_ml.defrefdes) == 0;
    if (is_designator(token) || placeholder) {
        StrObj *item = nullptr;
        if (strobj_create(&item, token) == 0) {
            clist_append(entry->refdes, item);
            strobj_release(&item);
        }
        return;
    }
    *skip = true;
    pdx_report("M1720", token[0] != '\0' ? token : " ", "");
}

}  // namespace

void ml_next_token(char *token, std::size_t capacity, int *pos, const char *line)
{
    if (token == nullptr || capacity == 0)
        return;
    token[0] = '\0';
    if (pos == nullptr || line == nullptr || *pos < 1)
        return;
    std::size_t len = std::strlen(line);
    std::size_t start = static_cast<std::size_t>(*pos) - 1;
    if (start >= len)
        return;
    const void *sep = std::memchr(line + start, g_ml.separator, len - start);
    std::size_t end = sep != nullptr ? static_cast<std::size_t>(static_cast<const char *>(sep) - line) : len;
    *pos = static_cast<int>(end) + 1;
    if (end < len)
        (*pos)++;
    if (end - start >= capacity) {  // reported, the token stays empty
        str_copy_sized(token, std::string(line + start, end - start).c_str(), capacity, __FILE__, __LINE__);
        return;
    }
    str_trim_range(line, &start, &end);
    std::memcpy(token, line + start, end - start);
    token[end - start] = '\0';
}

void ml_auto_lcol_width(int n, int length)
{
    if (n <= 0 || length <= 1)
        return;
    MlFormat *f = &g_ml.format;
    for (int i = 0; i < f->column_count && i < ML_MAX_COLUMNS; i++) {
        MlColumn *column = &f->columns[i];
        if (column->kind == ML_KIND_L && column->field == n && column->width == -1)
            column->width = -length;
    }
}

namespace {

// Where the plain parser puts a line's fields and quantity.
struct EntrySink {
    MlEntry *entry;
    void add(const char *text, std::size_t length) { ml_entry_add_lfield_sized(entry, text, length); }
    std::int64_t &quantity() { return entry->quantity; }
};

struct FieldsSink {
    MlLineFields *fields;
    void add(const char *text, std::size_t length)
    {
        MlLineFields::Range range{static_cast<std::uint32_t>(text - fields->line),
                                  static_cast<std::uint32_t>(length)};
        std::vector<MlLineFields::Range> &ranges = fields->ranges;
        if (static_cast<std::size_t>(fields->count) < ranges.size())
            ranges[fields->count] = range;
        else
            ranges.push_back(range);
        fields->count++;
    }
    std::int64_t &quantity() { return fields->quantity; }
};

// Each field is split once and kept as a range of the line; the
// drawing-id markers are tested on fields 1 and 2 alone. Fields are read
// while *n is below upto (or what the line's quantity, markers and
// automatic widths ask for), and to the end of a line to skip.
template <class Sink>
void parse_plain(Sink sink, LineSplit *split, int *n, int upto, char *skip)
{
    const char *line = split->line();
    PendingWidths widths;
    const int qty_field = g_ml.format.qty_field;
    if (upto < INT_MAX)
        upto = std::max(std::max(upto, 2), std::max(qty_field, widths.last_field()));
    // The count and the skip flag in locals, written back at the end.
    int count = *n;
    bool skipping = *skip != 0;
    while (!split->done() && (count < upto || skipping)) {
        std::size_t start = 0;
        std::size_t length = split->next(&start);
        const char *text = line + start;
        ++count;
        sink.add(text, length);
        if (count == qty_field)
            sink.quantity() = ml_field_quantity(text, length);
        if (count <= 2 && may_equal_upper(text, length, count == 1 ? g_ml.drawid1 : g_ml.drawid2) &&
            read_drawid_line(count, text, length, split))
            skipping = true;
        if (skipping)
            sink.quantity() = 0;
        else
            widths.note(count, length);
    }
    *n = count;
    if (skipping)
        *skip = 1;
}

}  // namespace

void ml_parse_line(MlEntry *entry, const char *line, char *skip)
{
    *skip = 0;
    if (entry == nullptr || line == nullptr || line[0] == '\0') {
        *skip = 1;
        return;
    }
    LineSplit split(line, std::strlen(line));
    int n = 0;
    parse_plain(EntrySink{entry}, &split, &n, INT_MAX, skip);
}

void ml_parse_line_head(MlLineFields *fields, const char *line, int upto, char *skip)
{
    ml_parse_line_head_sized(fields, line, line != nullptr ? std::strlen(line) : 0, upto, skip);
}

void ml_parse_line_head_sized(MlLineFields *fields, const char *line, std::size_t length, int upto, char *skip)
{
    *skip = 0;
    fields->line = line;
    fields->count = 0;
    fields->quantity = 0;
    fields->length = 0;
    fields->at = 0;
    fields->complete = true;
    if (line == nullptr || length == 0) {
        *skip = 1;
        return;
    }
    fields->length = length;
    LineSplit split(line, fields->length);
    int n = 0;
    parse_plain(FieldsSink{fields}, &split, &n, upto, skip);
    fields->at = split.at();
    fields->complete = split.done();
}

void ml_parse_line_rest(MlLineFields *fields, char *skip)
{
    if (fields->complete || fields->line == nullptr)
        return;
    LineSplit split(fields->line, fields->length, fields->at);
    int n = fields->count;
    parse_plain(FieldsSink{fields}, &split, &n, INT_MAX, skip);
    fields->at = split.at();
    fields->complete = true;
}

void ml_parse_line_fields(MlLineFields *fields, const char *line, char *skip)
{
    ml_parse_line_head(fields, line, INT_MAX, skip);
}

void ml_parse_line_refdes(MlEntry *entry, char *line, bool *skip)
{
    *skip = false;
    if (entry == nullptr || line == nullptr || line[0] == '\0') {
        *skip = true;
        return;
    }
    LineSplit split(line, std::strlen(line));
    PendingWidths widths;
    int n = 0;
    while (!split.done()) {
        char token[ML_TEXT_SIZE];
        std::size_t length = split.next(token);
        n++;
        ml_entry_add_lfield_sized(entry, token, length);
        if (n == g_ml.format.refdes_field)
            take_designator(entry, token, skip);
        if (n == g_ml.format.qty_field)
            entry->quantity = 1;
        if (n <= 2 && read_drawid_line(n, token, length, &split))
            *skip = true;
        if (*skip)
            entry->quantity = 0;
        else
            widths.note(n, length);
    }
}
