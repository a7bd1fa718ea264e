// The column statements L and P of the format specification.
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "support/string.h"

namespace {

// The header a column gets when the statement names none.
std::string default_header(int kind, int field)
{
    // A P column starts with an empty header, L0 gives "Qty" and L3 gives "LM3".
    if (kind == ML_KIND_P)
        return "";
    if (field == 0)
        return "Qty";
    return "LM" + std::to_string(field);
}

int default_width(int kind, int field)
{
    // The quantity column gets a fixed width of 3, just enough for "Qty". Other columns start at
    // -1, to be widened later.
    return kind == ML_KIND_L && field == 0 ? 3 : -1;
}

void set_header(MlColumn &column, const std::string &header)
{
    strobj_set(column.header, header.c_str());
}

// Takes the last column back after a fault.
void drop_column(int index)
{
    // The index must be that of the last column, because column_count is set back to it and would
    // cut off later ones.
    MlFormat &f = g_ml.format;
    MlColumn &column = f.columns[index];
    set_header(column, "");
    column.kind = ML_KIND_NONE;
    column.width = 0;
    column.field = 0;
    column.wrap_position = 1;
    // ml_stmt_column sets this flag but never clears it, so a flag left here would pass to the
    // next column that takes the slot.
    f.sum_flags[index] = 0;
    f.column_count = index;
}

// The width after "," or "(" at p, then the closing ")". The header is
// checked against the width. True when the column is complete; on a fault
// *keep tells whether the column stays (header cut to the width).
bool read_width(const char *statement, const char *p, MlColumn &column, const std::string &header, char *error,
                bool *keep)
{
    *keep = false;
    // Checking for a digit first means that ml_read_number starts on a number and that a missing
    // width is told apart from a width of 0.
    if (!ml_is_digit(*p)) {
        ml_report_fault("M1230", ml_text_before(statement, p), "", statement, error);
        return false;
    }
    const char *end = nullptr;
    int width = ml_read_number(p, &end);
    if (width == 0) {
        ml_report_fault("M1230", ml_text_before(statement, end), "", statement, error);
        return false;
    }
    column.width = width;
    // The length check applies to default headers too: L12(3) has the header "LM12", which is cut
    // to "LM1". The fault is reported with the full header, yet the column stays; the closing
    // parenthesis is not checked on this path.
    if (header.size() > static_cast<std::size_t>(width)) {
        set_header(column, header.substr(0, static_cast<std::size_t>(width)));
        ml_report_fault("M1300", header, "", statement, error);
        *keep = true;
        return false;
    }
    set_header(column, header);
    if (*end != ')') {
        ml_report_fault("M1310", ml_text_before(statement, end), "", statement, error);
        return false;
    }
    return true;
}

// The part in parentheses starting at "(" at p. True when it is good.
bool read_parenthesis(const char *statement, const char *p, MlColumn &column, char *error, bool *keep)
{
    *keep = false;
    p++;
    // A number directly after the parenthesis is the width, as in L3(20), and the header is then
    // the default one. It depends on kind and field, which the caller must have set already.
    if (ml_is_digit(*p))
        return read_width(statement, p, column, default_header(column.kind, column.field), error, keep);
    if (!ml_is_quote(*p)) {
        ml_report_fault("M1270", ml_text_before(statement, p), "", statement, error);
        return false;
    }
    // Only the same quote character ends the header, so the other kinds may stand inside it, as in
    // "Maker's no".
    const char *close = std::strchr(p + 1, *p);
    if (close == nullptr) {
        ml_report_fault("M1280", statement, "", statement, error);
        return false;
    }
    std::string header(p + 1, static_cast<std::size_t>(close - p - 1));
    p = close + 1;
    if (*p == ',')
        return read_width(statement, p + 1, column, header, error, keep);
    // A header without a width makes the column automatic, even for the quantity, whose default is
    // otherwise fixed.
    if (*p == ')') {
        set_header(column, header);
        column.width = -1;
        return true;
    }
    ml_report_fault("M1290", *p == '\0' ? std::string(statement) : ml_text_before(statement, p), "", statement,
                    error);
    return false;
}

}  // namespace

void ml_stmt_column(const char *statement, char *error)
{
    MlFormat &f = g_ml.format;
    if (f.column_count >= ML_MAX_COLUMNS) {
        ml_report_fault("M1250", "15", "", statement, error);
        return;
    }
    // The slot is claimed before the statement is parsed, so each fault from here on must go
    // through drop_column, unless the column is meant to stay.
    int index = f.column_count++;
    MlColumn &column = f.columns[index];
    column.kind = str_char_upper(static_cast<unsigned char>(statement[0])) == 'P' ? ML_KIND_P : ML_KIND_L;
    column.wrap_position = 1;
    if (!ml_is_digit(statement[1])) {
        ml_report_fault("M1230", std::string(statement, 1), "", statement, error);
        drop_column(index);
        return;
    }
    const char *p = nullptr;
    column.field = ml_read_number(statement + 1, &p);
    // Field 0 means the quantity, which belongs to the list and not to a parts record, so L0 is
    // accepted and P0 is not.
    if (column.kind == ML_KIND_P && column.field == 0) {
        ml_report_fault("M1230", std::string(statement, 1), "", statement, error);
        drop_column(index);
        return;
    }
    // The sum mark stands between the field number and the parenthesis, as in L0A(5).
    if (*p == 'A' || *p == 'a') {
        f.sum_flags[index] = 1;
        p++;
    }
    if (*p == '\0') {
        set_header(column, default_header(column.kind, column.field));
        column.width = default_width(column.kind, column.field);
        return;
    }
    if (*p != '(') {
        ml_report_fault("M1260", ml_text_before(statement, p), "", statement, error);
        drop_column(index);
        return;
    }
    bool keep = false;
    // There are three outcomes: a good column stays, a column whose header was too long stays with
    // the header cut, and any other fault removes it.
    if (!read_parenthesis(statement, p, column, error, &keep) && !keep)
        drop_column(index);
}
