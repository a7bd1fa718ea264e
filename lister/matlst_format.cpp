// The format specification: reading it from the message table, blank
// removal, the reports and the statements F, G, K, Q, R, S and U (L and P
// are in matlst_column.cpp).
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

// Follow-up report that quotes the whole statement. ml_report_fault compares keys with it, so a
// fault reported under this very key quotes the statement once, not twice.
const char k_statement_report[] = "M1220";

MlFormat &format()
{
    return g_ml.format;
}

// Keys that are reported without the statement after them.
bool stands_alone(const char *key)
{
    return std::strcmp(key, "M1250") == 0 || std::strcmp(key, "M1360") == 0 || std::strcmp(key, "M1370") == 0 ||
           std::strcmp(key, "M1380") == 0;
}

std::string first_char(const char *statement)
{
    return std::string(statement, 1);
}

// F, Q and R: a digit must follow the letter; the number starting there.
bool read_single_number(const char *statement, char *error, int *value)
{
    // For a bare "F" statement[1] is the closing NUL, which is no digit, so no read goes past the
    // end. A sign is refused as well, so the value is never negative.
    if (!ml_is_digit(statement[1])) {
        ml_report_fault("M1230", first_char(statement), "", statement, error);
        return false;
    }
    const char *end = nullptr;
    *value = ml_read_number(statement + 1, &end);
    return true;
}

// S and U: the key list into keys[ML_MAX_SORT_KEYS]; excess_key reports
// text after the last key.
void read_key_list(const char *statement, char *error, MlKey *keys, const char *excess_key)
{
    // Cleared before anything is read, so a new S or U replaces the earlier list instead of adding
    // to it. After a fault the keys read up to that point stay stored.
    for (int i = 0; i < ML_MAX_SORT_KEYS; i++)
        keys[i] = MlKey{ML_KIND_NONE, 0};
    const char *p = statement + 1;
    // The first key is required, later ones need a "," before them, and the statement may end
    // after any key. "SL3,p2" gives L 3 and P 2, with the remaining slots ML_KIND_NONE.
    for (int count = 0; count < ML_MAX_SORT_KEYS; count++) {
        if (count > 0) {
            if (*p == '\0')
                return;
            if (*p != ',') {
                ml_report_fault("M1240", ml_text_before(statement, p), "", statement, error);
                return;
            }
            p++;
        }
        char letter = str_char_upper(static_cast<unsigned char>(*p));
        if (letter != 'L' && letter != 'P') {
            ml_report_fault("M1350", ml_text_before(statement, p), "", statement, error);
            return;
        }
        p++;
        if (!ml_is_digit(*p)) {
            ml_report_fault("M1230", ml_text_before(statement, p), "", statement, error);
            return;
        }
        keys[count].kind = letter == 'L' ? ML_KIND_L : ML_KIND_P;
        keys[count].field = ml_read_number(p, &p);
    }
    // Reached only with every slot filled, since a shorter list returns inside the loop. Even a
    // lone "," left here counts as excess.
    if (*p != '\0')
        ml_report_fault(excess_key, "10", "", statement, error);
}

// One value of G from text; false (reported) when the statement ends right
// after it or no "," follows. check_height applies the height rule.
bool read_graphic_value(const char *statement, const char **p, char *error, double *value, bool check_height)
{
    // Without a number strtod returns 0 and leaves end at the start, so an omitted value, as x in
    // "G,20,...", reads as 0.
    char *end = nullptr;
    *value = std::strtod(*p, &end);
    if (*end == '\0') {
        ml_report_fault("M1320", statement, "", statement, error);
        return false;
    }
    // Written as a negated comparison so that NaN, which strtod can return, is refused together
    // with zero and negative heights.
    if (check_height && !(*value > 0)) {
        char limit[32];
        STR_FORMAT(limit, "%*.*f", 0, 3, 0.0);
        ml_report_fault("M1330", limit, "", statement, error);
        return false;
    }
    if (*end != ',') {
        ml_report_fault("M1240", ml_text_before(statement, end), "", statement, error);
        return false;
    }
    *p = end + 1;
    return true;
}

// Applies one statement (blanks removed, not empty).
void apply_statement(const char *statement, char *error)
{
    // Only the choice of the handler ignores case; the statement is passed on as written, so
    // reports quote it unchanged.
    switch (str_char_upper(static_cast<unsigned char>(statement[0]))) {
    case 'F': ml_stmt_filter(statement, error); break;
    case 'G': ml_stmt_graphic(statement, error); break;
    case 'K': ml_stmt_keys(statement, error); break;
    case 'L':
    case 'P': ml_stmt_column(statement, error); break;
    case 'Q': ml_stmt_qty(statement, error); break;
    case 'R': ml_stmt_refdes(statement, error); break;
    case 'S': ml_stmt_sort(statement, error); break;
    case 'U': ml_stmt_unify(statement, error); break;
    default:
        pdx_report("M1390", "", "");
        ml_report_fault(k_statement_report, statement, "", statement, error);
        break;
    }
}

}  // namespace

bool ml_is_quote(char c)
{
    return c == '`' || c == '"' || c == '\'';
}

bool ml_is_blank_text(const char *text)
{
    // An empty text counts as blank. The cast matters because isspace is undefined for negative
    // char values.
    for (const char *p = text; *p != '\0'; p++)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

std::string ml_text_before(const char *statement, const char *pos)
{
    // pos must point into statement, at its start or later; an earlier position would turn into a
    // huge length.
    return std::string(statement, static_cast<std::size_t>(pos - statement));
}

int ml_read_number(const char *text, const char **end)
{
    char *stop = nullptr;
    // Where long is wider than int, the checks below clamp the value; where it is not, strtol
    // itself stops at the same limits. Without digits the result is 0 and *end equals text.
    long value = std::strtol(text, &stop, 10);
    *end = stop;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void ml_report_fault(const char *key, const std::string &arg1, const std::string &arg2, const char *statement,
                     char *error)
{
    // *error is only ever set here, never cleared, so the caller has to start it at 0.
    pdx_report(key, arg1.c_str(), arg2.c_str());
    if (std::strcmp(key, k_statement_report) != 0 && !stands_alone(key))
        pdx_report(k_statement_report, statement, "");
    *error = 1;
}

void ml_reset_format(void)
{
    MlFormat &f = format();
    f.filter_field = 0;
    f.graphic = 0;
    f.graphic_x = f.graphic_y = f.graphic_pitch = f.graphic_height = 0;
    f.graphic_number = 0;
    for (int &key : f.key_fields)
        key = 0;
    f.qty_field = 0;
    f.refdes_field = 0;
    f.refdes_mode = 0;
    for (int i = 0; i < ML_MAX_SORT_KEYS; i++)
        f.sort_keys[i] = MlKey{ML_KIND_NONE, 0};
    for (int i = 0; i < ML_MAX_MERGE_KEYS; i++)
        f.merge_keys[i] = MlKey{ML_KIND_NONE, 0};
    // Goes over all ML_MAX_COLUMNS slots, not just column_count, so no header, width or sum of an
    // earlier format survives. The old header is released before its pointer is given a new one.
    // The sums must start at 0 because ml_write_entry adds to them entry by entry.
    for (int i = 0; i < ML_MAX_COLUMNS; i++) {
        MlColumn &column = f.columns[i];
        strobj_release(&column.header);
        strobj_create(&column.header, "");
        column.kind = ML_KIND_NONE;
        column.width = 0;
        column.field = 0;
        column.wrap_position = 1;
        f.sum_flags[i] = 0;
        f.sums[i] = 0;
    }
    f.column_count = 0;
}

void ml_strip_blanks(char *text)
{
    if (text == nullptr)
        return;
    // Works in place: out never gets ahead of in. The quote marks themselves are kept, and only
    // the mark that opened a quotation closes it, so L 5 "Part No" becomes L5"Part No". An
    // unclosed quotation keeps its blanks up to the end of the text.
    char quote = '\0';
    char *out = text;
    for (const char *in = text; *in != '\0'; in++) {
        if (quote != '\0') {
            if (*in == quote)
                quote = '\0';
        } else if (ml_is_quote(*in)) {
            quote = *in;
        } else if (*in == ' ') {
            // Only the space character is dropped; tabs stay.
            continue;
        }
        *out++ = *in;
    }
    *out = '\0';
}

void ml_parse_format(char *error)
{
    ml_reset_format();
    for (int n = 1;; n++) {
        char line[ML_TEXT_SIZE];
        int status = 0;
        if (msg_get_line(g_format_key, n, &status, line, sizeof line) == MSG_KEY_ABSENT) {
            // No such format: nothing can be listed.
            pdx_report("M0300", g_msg_file, "");
            *error = 1;
            return;
        }
        // Status -1 ends the reading without using the line, whereas status 1 is tested after the
        // statement is applied, so that last line still counts.
        if (status == -1)
            return;
        ml_strip_blanks(line);
        if (line[0] != '\0') {
            // A flag of its own for each line, so an *error already set by the caller does not
            // stop the reading. The first faulty statement does, and what earlier ones stored
            // remains.
            char fault = 0;
            apply_statement(line, &fault);
            if (fault) {
                *error = 1;
                return;
            }
        }
        if (status == 1)
            return;
    }
}

void ml_stmt_filter(const char *statement, char *error)
{
    int field = 0;
    if (read_single_number(statement, error, &field))
        format().filter_field = field;
}

void ml_stmt_qty(const char *statement, char *error)
{
    int field = 0;
    if (read_single_number(statement, error, &field))
        format().qty_field = field;
}

void ml_stmt_refdes(const char *statement, char *error)
{
    int field = 0;
    if (!read_single_number(statement, error, &field))
        return;
    // Refdes mode is switched on only once the number has been read, so a faulty R leaves the mode
    // as it was.
    format().refdes_field = field;
    format().refdes_mode = 1;
}

void ml_stmt_keys(const char *statement, char *error)
{
    // 0 marks an unused slot, which the lookup skips. Clearing comes before the digit check, so a
    // faulty K also drops the keys of an earlier one.
    int *keys = format().key_fields;
    for (int i = 0; i < ML_MAX_KEY_FIELDS; i++)
        keys[i] = 0;
    if (!ml_is_digit(statement[1])) {
        ml_report_fault("M1230", first_char(statement), "", statement, error);
        return;
    }
    const char *p = statement + 1;
    keys[0] = ml_read_number(p, &p);
    // "K2,5" stores 2 and 5 and leaves the other slots 0. Text still left after the loop means
    // that all slots are taken; the keys read so far are kept.
    for (int count = 1; count < ML_MAX_KEY_FIELDS && *p != '\0'; count++) {
        if (*p != ',') {
            ml_report_fault("M1240", ml_text_before(statement, p), "", statement, error);
            return;
        }
        p++;
        if (!ml_is_digit(*p)) {
            ml_report_fault("M1230", ml_text_before(statement, p), "", statement, error);
            return;
        }
        keys[count] = ml_read_number(p, &p);
    }
    if (*p != '\0')
        ml_report_fault("M1370", "5", "", statement, error);
}

void ml_stmt_sort(const char *statement, char *error)
{
    read_key_list(statement, error, format().sort_keys, "M1360");
}

void ml_stmt_unify(const char *statement, char *error)
{
    read_key_list(statement, error, format().merge_keys, "M1380");
}

void ml_stmt_graphic(const char *statement, char *error)
{
    const char *p = statement + 1;
    // Read into locals first, so a fault in any value leaves the graphic settings of the format
    // untouched.
    double x = 0, y = 0, pitch = 0, height = 0;
    // The order of the calls is the order of the values, as each moves p past its ","; the first
    // failure skips the rest. "G10,20,-5,2.5,7" gives x 10, y 20, pitch 5, height 2.5 and number
    // 7.
    if (!read_graphic_value(statement, &p, error, &x, false) ||
        !read_graphic_value(statement, &p, error, &y, false) ||
        !read_graphic_value(statement, &p, error, &pitch, false) ||
        !read_graphic_value(statement, &p, error, &height, true))
        return;
    const char *end = nullptr;
    // An oversized number arrives clamped rather than wrapped round, so it cannot slip into the
    // permitted range.
    int number = ml_read_number(p, &end);
    if (number < ML_MIN_GRAPHIC_NUMBER || number > ML_MAX_GRAPHIC_NUMBER) {
        ml_report_fault("M1340", "1", "2047", statement, error);
        return;
    }
    MlFormat &f = format();
    f.graphic = 1;
    f.graphic_x = x;
    f.graphic_y = y;
    // The sign of the pitch is dropped here, so readers of the format get a value of 0 or more.
    f.graphic_pitch = std::fabs(pitch);
    f.graphic_height = height;
    f.graphic_number = number;
}
