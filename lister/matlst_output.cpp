// Writing the sorted list: the entries' lines, page breaks and headers, the
// sum block, and the ADD and WRAP commands of graphic output.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "lister/settings.h"
#include "support/getx.h"
#include "support/string.h"

namespace {

// Writes the sorted list in one pass and reports whether the output took it. ml_write_list resets
// the writer state, sorts, then walks the entries, dropping those the filter rejects and testing
// for a page break after each one written; the sum block and, in graphic mode, the WRAP command
// come last. Lines of text go through ml_emit_line or ml_emit_line_sized, which also keep the line
// count that the page breaks rely on. Functions here take 1-based column numbers, while the
// format's arrays are 0-based.
const char k_tty[] = "/dev/tty";
// The test is "more than", so a terminal page breaks once its count has reached 22.
const int k_tty_page_lines = 21;
const char k_form_feed = 12;

struct Writer {
    int page;
    int lines_on_page;
    double current_y;
};

// Outlives a single list, so ml_write_list sets every field afresh before it writes.
Writer s_writer;

MlFormat &format()
{
    return g_ml.format;
}

// Goes by the output's name; the stream itself is not asked whether it is a terminal.
bool to_tty()
{
    return std::strcmp(g_ml.output_name, k_tty) == 0;
}

// Bypasses ml_emit_line, so a form feed does not count as a line.
void write_form_feed()
{
    if (g_ml.output_fp != nullptr)
        std::fputc(k_form_feed, g_ml.output_fp);
}

// A line of |width| repeated characters per column, each with its blank.
void emit_rule_line(bool (*drawn)(int column), char mark)
{
    char line[ML_LINE_SIZE] = "";
    for (int c = 1; c <= format().column_count; c++) {
        char cell[ML_TEXT_SIZE] = "";
        // Padding comes first because the mark fills just the padded length; a column that is not
        // drawn stays blank and keeps later columns in place.
        ml_pad(cell, ml_column_width(c));
        if (drawn(c))
            std::memset(cell, mark, std::strlen(cell));
        STR_CAT(line, cell);
        STR_CAT(line, " ");
    }
    ml_emit_line(line);
}

bool any_column(int)
{
    return true;
}

bool sum_column(int column)
{
    return format().sum_flags[column - 1] != 0;
}

bool has_sum_column()
{
    for (int c = 1; c <= format().column_count; c++)
        if (sum_column(c))
            return true;
    return false;
}

bool passes_filter(MlEntry *entry)
{
    int field = format().filter_field;
    // Without a filter field every entry passes, and so does one with no parts record found, as it
    // has no value to test.
    if (field == 0 || !entry->found)
        return true;
    char value[ML_TEXT_SIZE];
    ml_entry_pfield(value, entry, field);
    str_to_upper(value, 0);
    // strstr finds an empty text in any value, so an empty g_ml.yes is ruled out first and rejects
    // the entry.
    return g_ml.yes[0] != '\0' && std::strstr(value, g_ml.yes) != nullptr;
}

// Page breaks, between entries only.
void break_pages()
{
    if (to_tty() && s_writer.lines_on_page > k_tty_page_lines) {
        // Count and page number change before the header is written, because the header may print
        // the number and its own lines belong to the new page.
        s_writer.lines_on_page = 0;
        s_writer.page++;
        ml_emit_line(" ");
        write_form_feed();
        ml_write_page_header();
    }
    if (g_lines_per_page > 0 && s_writer.lines_on_page >= g_lines_per_page) {
        s_writer.lines_on_page = 0;
        s_writer.page++;
        write_form_feed();
        ml_write_page_header();
    }
}

// A column's total as text: an integer when it is one in the int range.
std::string total_text(double total)
{
    char text[64];
    // The range is tested before the cast, which is undefined for a double outside int. So 12.0
    // gives "12", while 2.5 gives "2.5000000000000E+00" and 3e9 gives "3.0000000000000E+09".
    if (std::isfinite(total) && total >= INT_MIN && total <= INT_MAX && total == std::trunc(total))
        STR_FORMAT(text, "%d", static_cast<int>(total));
    else
        STR_FORMAT(text, "%.13E", total);
    str_remove_chars(text, " ");
    return text;
}

void write_sum_block()
{
    const MlFormat &f = format();
    ml_emit_line(" ");
    ml_emit_line(" ");
    emit_rule_line(sum_column, '-');
    std::string texts[ML_MAX_COLUMNS];
    for (int c = 0; c < f.column_count; c++)
        if (f.sum_flags[c])
            texts[c] = total_text(f.sums[c]);
    // Each column's text goes on in the next line by its own width.
    bool remaining = true;
    // Runs until each text is used up. In a column of width 8, "2.5000000000000E+00" takes three
    // lines: "2.500000", "0000000E" and "+00".
    while (remaining) {
        remaining = false;
        char line[ML_LINE_SIZE] = "";
        for (int c = 1; c <= f.column_count; c++) {
            std::size_t width = static_cast<std::size_t>(ml_column_width(c));
            std::string &text = texts[c - 1];
            char cell[ML_TEXT_SIZE] = "";
            STR_COPY(cell, text.substr(0, width).c_str());
            ml_pad(cell, ml_column_width(c));
            STR_CAT(line, cell);
            STR_CAT(line, " ");
            // A column of width 0 drops its text at once; otherwise the text would never shorten
            // and the loop would not end.
            text = width > 0 && text.size() > width ? text.substr(width) : std::string();
            remaining = remaining || !text.empty();
        }
        ml_emit_line(line);
    }
}

void write_wrap_line()
{
    const MlFormat &f = format();
    if (g_ml.output_fp == nullptr)
        return;
    // The points are offset in units of the text height. With height 2 and start (10, 100), the
    // second is (6, 104) and the third (610, current_y - 4), so this must follow the last line.
    double h = f.graphic_height;
    std::fprintf(g_ml.output_fp, "WRAP %10.10f,%10.10f %10.10f,%10.10f %10.10f,%10.10f;\n", f.graphic_x,
                 f.graphic_y, f.graphic_x - 2 * h, f.graphic_y + 2 * h, f.graphic_x + 300 * h,
                 s_writer.current_y - 2 * h);
}

}  // namespace

void ml_emit_line(const char *line)
{
    const MlFormat &f = format();
    FILE *fp = g_ml.output_fp;
    const char *text = line != nullptr ? line : "";
    if (f.graphic) {
        char quote = ml_pick_quote(text);
        if (fp != nullptr)
            std::fprintf(fp, "ADD N%d :F%10.10f%c%s%c%10.10f,%10.10f;\n", f.graphic_number, f.graphic_height, quote,
                         text, quote, f.graphic_x, s_writer.current_y);
        // current_y is thus the place of the next line, and it moves even when there is no stream.
        s_writer.current_y -= f.graphic_pitch;
    } else if (fp != nullptr) {
        std::fprintf(fp, "%s\n", text);
    }
    s_writer.lines_on_page++;
}

void ml_emit_line_sized(const char *line, std::size_t length)
{
    // Graphic output prints the text with %s, so line must end in a NUL there although its length
    // is given.
    if (format().graphic || g_ml.output_fp == nullptr) {
        ml_emit_line(line);
        return;
    }
    std::fwrite(line, 1, length, g_ml.output_fp);
    std::fputc('\n', g_ml.output_fp);
    s_writer.lines_on_page++;
}

void ml_write_page_header(void)
{
    const MlFormat &f = format();
    if (g_lines_per_page > 0) {
        ml_emit_line("                             TORVIK MATERIAL LIST");
        ml_emit_line(" ");
        // The buffer goes in holding the strftime format and is printed after the call.
        char date[ML_TEXT_SIZE] = "%x";
        getx_strftime(date);
        ml_emit_line(date);
        char time[ML_TEXT_SIZE] = "%X";
        getx_strftime(time);
        char line[ML_TEXT_SIZE];
        STR_FORMAT(line, "%s%60s%s%4d", time, "", "Page  ", s_writer.page);
        ml_emit_line(line);
        ml_emit_line(" ");
        bool any = false;
        for (const char *drawid : g_ml.drawid_lines) {
            if (drawid[0] != '\0') {
                ml_emit_line(drawid);
                any = true;
            }
        }
        if (any)
            ml_emit_line(" ");
        if (g_header_line[0] != '\0') {
            ml_emit_line(g_header_line);
            ml_emit_line(" ");
        }
    }
    char headers[ML_LINE_SIZE] = "";
    for (int c = 1; c <= f.column_count; c++) {
        char cell[ML_TEXT_SIZE] = "";
        STR_COPY(cell, strobj_text(f.columns[c - 1].header));
        ml_pad(cell, ml_column_width(c));
        STR_CAT(headers, cell);
        STR_CAT(headers, " ");
    }
    ml_emit_line(headers);
    if (!f.graphic)
        emit_rule_line(any_column, '-');
    ml_emit_line(" ");
}

int ml_write_list(void)
{
    const MlFormat &f = format();
    bool backward = g_sort_mode == ML_SORT_BACKWARD;
    // Only graphic output uses the position; each line then lowers it from the format's start.
    s_writer.current_y = f.graphic ? f.graphic_y : 0;
    s_writer.page = 1;
    s_writer.lines_on_page = 0;
    ml_sort_entries();
    if (!backward)
        ml_write_page_header();
    bool listed = false;
    MlEntry *entry = nullptr;
    while (ml_next_entry(&g_ml.entries, &entry)) {
        if (!passes_filter(entry))
            continue;
        listed = true;
        ml_write_entry(entry);
        break_pages();
    }
    // Without a listed entry there is no sum block, even when columns are marked for summing.
    if (listed && has_sum_column())
        write_sum_block();
    // Backward output puts this header after the entries and sums, in place of the one at the top.
    if (backward)
        ml_write_page_header();
    if (!f.graphic && to_tty())
        ml_emit_line(" ");
    if (f.graphic)
        write_wrap_line();
    if (g_ml.output_fp == nullptr)
        return -1;
    // Buffered text may fail only when flushed, while ferror still shows a failure of an earlier
    // write.
    if (std::fflush(g_ml.output_fp) != 0 || std::ferror(g_ml.output_fp))
        return -1;
    return 0;
}
