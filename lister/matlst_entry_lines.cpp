// The lines of one entry of the list: its cells written straight into a
// line buffer, wrapped and padded, and the numbers of its sum columns.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "support/libkvs.h"
#include "support/string.h"

namespace {

// Sum collection of one column while an entry is written.
struct SumCollect {
    char text[ML_TEXT_SIZE];
    bool stopped;
};

// Characters of a decimal number at the start of text (leading white
// space, sign, digits with a point, exponent); 0 when there is none.
std::size_t number_prefix(const char *text)
{
    std::size_t i = 0;
    while (std::isspace(static_cast<unsigned char>(text[i])))
        i++;
    if (text[i] == '+' || text[i] == '-')
        i++;
    std::size_t length = kvs_decimal_length(text + i);
    return length == 0 ? 0 : i + length;
}

void collect_sum(SumCollect &sum, const char *cell)
{
    if (sum.stopped)
        return;
    std::size_t length = number_prefix(cell);
    if (length == 0) {
        sum.stopped = true;
        return;
    }
    std::string number(cell, length);
    if (length < std::strlen(cell))
        sum.stopped = true;
    STR_CAT(sum.text, number.c_str());
}

double sum_value(const char *text)
{
    std::size_t length = number_prefix(text);
    return length == 0 ? 0.0 : std::strtod(std::string(text, length).c_str(), nullptr);
}

// A line of cells written straight into its buffer: each cell padded to
// its width and followed by one blank.
class LineBuilder {
public:
    explicit LineBuilder(char (&line)[ML_LINE_SIZE]) : line_(line) { line_[0] = '\0'; }

    // The length bytes of text, cut or padded to width, then the blank; a
    // cell that would not fit is left out with the overflow report.
    void cell(const char *text, std::size_t length, std::size_t width)
    {
        if (length_ + width + 1 >= ML_LINE_SIZE) {
            kvs_report_overflow(KVS_OVERFLOW_CAT, static_cast<long>(length_ + width + 1), __FILE__, __LINE__);
            return;
        }
        if (length > width)
            length = width;
        std::memcpy(line_ + length_, text, length);
        std::memset(line_ + length_ + length, ' ', width - length);
        length_ += width;
        line_[length_++] = ' ';
        line_[length_] = '\0';
    }
    // The cell just written, as a text of its own.
    void last_cell(char (&cell)[ML_TEXT_SIZE], std::size_t width) const
    {
        std::size_t n = width < length_ ? width : 0;
        std::memcpy(cell, line_ + length_ - 1 - n, n);
        cell[n] = '\0';
    }
    std::size_t length() const { return length_; }

private:
    char *line_;
    std::size_t length_ = 0;
};

// One line of the entry's cells into line, its length in *length. True
// when it counts as empty: every cell is blank or the "NFM" cell of an
// entry not found. *more is false when the next line is sure to be empty.
bool build_entry_line(MlEntry *entry, bool first_line, char (&line)[ML_LINE_SIZE], std::size_t *length,
                      SumCollect *sums, bool *more)
{
    const MlFormat &f = g_ml.format;
    LineBuilder builder(line);
    bool empty = true;
    *more = false;
    for (int c = 1; c <= f.column_count; c++) {
        const MlColumn &column = f.columns[c - 1];
        std::size_t width = static_cast<std::size_t>(ml_column_width(c));
        if (column.kind == ML_KIND_L && f.refdes_mode && column.field == f.refdes_field) {
            char cell[ML_TEXT_SIZE] = "";
            ml_fit_refdes(cell, sizeof cell, entry, c);
            ml_pad(cell, ml_column_width(c));
            builder.cell(cell, std::strlen(cell), width);
            if (!ml_is_blank_text(cell))
                empty = false;
            *more = *more || clist_count(entry->refdes) > 0;
        } else if (column.kind != ML_KIND_L && first_line && !entry->found) {
            builder.cell(g_ml.nfm, std::strlen(g_ml.nfm), width);
        } else {
            char scratch[ML_QUANTITY_SIZE];
            std::size_t text_length = 0;
            const char *text = ml_cell_text(entry, c, scratch, &text_length);
            MlPiece piece = ml_next_piece(text, text_length, c);
            builder.cell(text + piece.start, piece.length, width);
            // A trimmed piece is blank only when it is empty.
            if (piece.length > 0)
                empty = false;
            *more = *more || !piece.last;
        }
        if (f.sum_flags[c - 1]) {
            char cell[ML_TEXT_SIZE];
            builder.last_cell(cell, width);
            collect_sum(sums[c - 1], cell);
        }
    }
    *length = builder.length();
    return empty;
}

}  // namespace

void ml_write_entry(MlEntry *entry)
{
    MlFormat &f = g_ml.format;
    SumCollect sums[ML_MAX_COLUMNS];
    for (int c = 0; c < f.column_count; c++) {
        f.columns[c].wrap_position = 1;
        sums[c].text[0] = '\0';
        sums[c].stopped = false;
    }
    char line[ML_LINE_SIZE];
    for (bool first = true;; first = false) {
        std::size_t length = 0;
        bool more = false;
        if (build_entry_line(entry, first, line, &length, sums, &more))
            break;
        ml_emit_line_sized(line, length);
        // An empty line would end the entry; its blank cells add no sum.
        if (!more)
            break;
    }
    for (int c = 0; c < f.column_count; c++)
        if (f.sum_flags[c])
            f.sums[c] += sum_value(sums[c].text);
}

