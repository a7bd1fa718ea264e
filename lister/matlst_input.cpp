// Input lines: the tokenizer, the plain and the refdes line parsers,
// drawing-id lines and the automatic widths of "L" columns.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "support/libkvs.h"
#include "support/string.h"

namespace {

std::string upper_copy(const char *text)
{
    char buf[ML_TEXT_SIZE];
    if (STR_COPY(buf, text) == nullptr)
        return std::string();
    str_to_upper(buf, 0);
    return buf;
}

bool upper_equals(const char *token, const char *marker)
{
    if (strnlen(token, ML_TEXT_SIZE) == ML_TEXT_SIZE)
        return upper_copy(token) == marker;
    std::size_t i = 0;
    for (; token[i] != '\0'; i++)
        if (str_char_upper(token[i]) != marker[i])
            return false;
    return marker[i] == '\0';
}

// The drawing-id lines: first (when given) as line 1, the rest from the
// line's next tokens.
void take_drawid_lines(const char *first, int *pos, const char *line)
{
    int n = 0;
    if (first != nullptr) {
        STR_COPY(g_ml.drawid_lines[0], first);
        n = 1;
    }
    for (; n < ML_DRAWID_LINES; n++)
        ml_next_token(g_ml.drawid_lines[n], pos, line);
}

// A drawing-id line is recognised by token n; true when it was one (its
// tokens are then consumed).
bool read_drawid_line(int n, const char *token, int *pos, const char *line)
{
    if (n == 1 && upper_equals(token, g_ml.drawid1)) {
        char next[ML_TEXT_SIZE];
        ml_next_token(next, pos, line);
        take_drawid_lines(upper_equals(next, g_ml.drawid2) ? nullptr : next, pos, line);
        return true;
    }
    if (n == 2 && upper_equals(token, g_ml.drawid2)) {
        take_drawid_lines(nullptr, pos, line);
        return true;
    }
    return false;
}

// Whether needle occurs in text, both taken in capitals.
bool contains_in_capitals(const char *text, const char *needle)
{
    if (strnlen(text, ML_TEXT_SIZE) == ML_TEXT_SIZE || strnlen(needle, ML_TEXT_SIZE) == ML_TEXT_SIZE)
        return str_find_nth(upper_copy(needle).c_str(), upper_copy(text).c_str(), 0, 1) >= 0;
    std::size_t m = std::strlen(needle);
    std::size_t len = std::strlen(text);
    if (m == 0)
        return false;
    for (std::size_t j = 0; j + m <= len; j++) {
        std::size_t i = 0;
        while (i < m && str_char_upper(text[j + i]) == str_char_upper(needle[i]))
            i++;
        if (i == m)
            return true;
    }
    return false;
}

// The quantity of a plain-mode quantity field.
std::int64_t field_quantity(const char *token)
{
    if (contains_in_capitals(token, g_ml.ref))
        return 0;
    char *end = nullptr;
    long long value = std::strtoll(token, &end, 10);
    return end == token ? 1 : value;
}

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

namespace {

// ml_next_token on a line of len bytes; the token's length.
std::size_t next_token_in(char *token, std::size_t capacity, int *pos, const char *line, std::size_t len)
{
    token[0] = '\0';
    if (*pos < 1)
        return 0;
    std::size_t start = static_cast<std::size_t>(*pos) - 1;
    if (start >= len)
        return 0;
    const void *sep = std::memchr(line + start, g_ml.separator, len - start);
    std::size_t end = sep != nullptr ? static_cast<std::size_t>(static_cast<const char *>(sep) - line) : len;
    *pos = static_cast<int>(end) + 1;
    if (end < len)
        (*pos)++;
    std::size_t length = end - start;
    if (length >= capacity) {  // reported, the token stays empty
        str_copy_sized(token, std::string(line + start, length).c_str(), capacity, __FILE__, __LINE__);
        return std::strlen(token);
    }
    str_trim_range(line, &start, &end);
    std::memcpy(token, line + start, end - start);
    token[end - start] = '\0';
    return end - start;
}

}  // namespace

void ml_next_token(char *token, std::size_t capacity, int *pos, const char *line)
{
    if (token == nullptr || capacity == 0)
        return;
    token[0] = '\0';
    if (pos == nullptr || line == nullptr || *pos < 1)
        return;
    next_token_in(token, capacity, pos, line, std::strlen(line));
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
    void add(const char *text, std::size_t) { ml_entry_add_lfield(entry, text); }
    std::int64_t &quantity() { return entry->quantity; }
};

struct FieldsSink {
    MlLineFields *fields;
    void add(const char *text, std::size_t length)
    {
        std::vector<std::string> &texts = fields->texts;
        if (static_cast<std::size_t>(fields->count) < texts.size())
            texts[fields->count].assign(text, length);
        else
            texts.emplace_back(text, length);
        fields->count++;
    }
    std::int64_t &quantity() { return fields->quantity; }
};

template <class Sink>
void parse_plain(Sink sink, const char *line, char *skip)
{
    std::size_t len = std::strlen(line);
    int pos = 1;
    int n = 0;
    while (static_cast<std::size_t>(pos) <= len) {
        char token[ML_TEXT_SIZE];
        std::size_t length = next_token_in(token, sizeof token, &pos, line, len);
        n++;
        sink.add(token, length);
        if (n == g_ml.format.qty_field)
            sink.quantity() = field_quantity(token);
        if (read_drawid_line(n, token, &pos, line))
            *skip = 1;
        if (*skip)
            sink.quantity() = 0;
        else
            ml_auto_lcol_width(n, static_cast<int>(std::strlen(token)));
    }
}

}  // namespace

void ml_parse_line(MlEntry *entry, const char *line, char *skip)
{
    *skip = 0;
    if (entry == nullptr || line == nullptr || line[0] == '\0') {
        *skip = 1;
        return;
    }
    parse_plain(EntrySink{entry}, line, skip);
}

void ml_parse_line_fields(MlLineFields *fields, const char *line, char *skip)
{
    *skip = 0;
    fields->count = 0;
    fields->quantity = 0;
    if (line == nullptr || line[0] == '\0') {
        *skip = 1;
        return;
    }
    parse_plain(FieldsSink{fields}, line, skip);
}

void ml_parse_line_refdes(MlEntry *entry, char *line, bool *skip)
{
    *skip = false;
    if (entry == nullptr || line == nullptr || line[0] == '\0') {
        *skip = true;
        return;
    }
    std::size_t len = std::strlen(line);
    int pos = 1;
    int n = 0;
    while (static_cast<std::size_t>(pos) <= len) {
        char token[ML_TEXT_SIZE];
        next_token_in(token, sizeof token, &pos, line, len);
        n++;
        ml_entry_add_lfield(entry, token);
        if (n == g_ml.format.refdes_field)
            take_designator(entry, token, skip);
        if (n == g_ml.format.qty_field)
            entry->quantity = 1;
        if (read_drawid_line(n, token, &pos, line))
            *skip = true;
        if (*skip)
            entry->quantity = 0;
        else
            ml_auto_lcol_width(n, static_cast<int>(std::strlen(token)));
    }
}
