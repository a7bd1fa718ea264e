// The writing of the list (cells wrapped and padded, the NFM cells, the
// end of an entry, sums) against a reference that follows the rules step
// by step on std::string, on seeded random columns and entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/settings.h"
#include "support/string.h"

namespace {

// The P fields are filled only for entries that were found.
struct RandomEntry {
    std::vector<std::string> lfields;
    long long quantity = 0;
    bool found = false;
    std::vector<std::string> pfields;
};

// Plain values in place of the lister's own column type, so the reference shares no state with the
// code it checks. The width is a fixed positive number here, never an automatic one.
struct RandomColumn {
    int kind;
    int field;
    int width;
    bool sum;
    std::string header;
};

bool white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// As in the lister, a vertical tab or form feed is removed from the front but stays at the end.
std::string trim_text(const std::string &text)
{
    std::size_t start = 0;
    while (start < text.size() && white(text[start]))
        start++;
    std::size_t end = text.size();
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n'))
        end--;
    return text.substr(start, end - start);
}

std::string padded(const std::string &text, int width)
{
    std::string cell = text.substr(0, static_cast<std::size_t>(width));
    return cell + std::string(static_cast<std::size_t>(width) - cell.size(), ' ');
}

// The next piece of a cell's text from the 1-based position *p.
std::string next_piece(const std::string &text, int *p, int w)
{
    // A cell's text has at most 255 characters, so from position 256 on there is nothing left.
    if (*p >= 256)
        return "";
    // Keeps the piece within those 255 characters: from position 201 a width of 100 takes just 55.
    int m = std::min(w, 256 - *p);
    // The position moves on by the width even past a short text, and substr would throw for a
    // start beyond the end.
    std::size_t from = std::min(text.size(), static_cast<std::size_t>(*p - 1));
    std::string piece = text.substr(from, static_cast<std::size_t>(m));
    int next = *p + m;
    std::string rest = from + piece.size() < text.size() ? text.substr(from + piece.size()) : "";
    // A soft break is looked for only if something visible follows; otherwise the piece is the end
    // of the text and stays whole.
    if (!trim_text(rest).empty()) {
        std::string soft = piece;
        int soft_next = next;
        // Shortens the piece until the character after it is a blank. That blank is not skipped
        // but begins the next piece and takes one of its places. "ab cd ef" at width 4 gives "ab",
        // then " cd" and " ef", both trimmed.
        while (!soft.empty() && text[from + soft.size()] != ' ') {
            soft.pop_back();
            soft_next--;
        }
        // If no blank was found, or just one at the very front, the piece would be empty and the
        // position would not move. The full width is then cut hard, which also makes the wrapping
        // end.
        if (!soft.empty()) {
            piece = soft;
            next = soft_next;
        }
    }
    *p = next;
    return trim_text(piece);
}

// Characters of a decimal number at the start of text; 0 for none.
std::size_t number_length(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && white(text[i]))
        i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        i++;
    std::size_t digits = 0;
    auto digit = [&text](std::size_t j) { return j < text.size() && text[j] >= '0' && text[j] <= '9'; };
    for (; digit(i); i++)
        digits++;
    if (i < text.size() && text[i] == '.')
        for (i++; digit(i); i++)
            digits++;
    // A sign or a point alone is no number. "7." and ".5" both are, since one digit on either side
    // is enough.
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts only with a digit behind it: "1e3" has length 3, but "1e" and "1e+"
        // have length 1.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            j++;
        if (digit(j)) {
            while (digit(j))
                j++;
            i = j;
        }
    }
    return i;
}

std::string total_of(double total)
{
    char text[64];
    // The range is checked before the cast, because converting a double outside the int range is
    // undefined. So 9 prints as "9", 9.5 as "9.5000000000000E+00", and a whole number above
    // INT_MAX also with an exponent.
    if (std::isfinite(total) && total >= INT_MIN && total <= INT_MAX && total == std::trunc(total))
        std::snprintf(text, sizeof text, "%d", static_cast<int>(total));
    else
        std::snprintf(text, sizeof text, "%.13E", total);
    return text;
}

// The callback chooses the columns that get dashes: all of them under the header, the summed ones
// above the totals. The others are filled with blanks so that the columns stay in line.
std::string rule(const std::vector<RandomColumn> &columns, bool (*drawn)(const RandomColumn &))
{
    std::string line;
    for (const RandomColumn &column : columns)
        line += std::string(static_cast<std::size_t>(column.width), drawn(column) ? '-' : ' ') + " ";
    return line + "\n";
}

// The whole list of an unpaged forward text run, the entries in order.
std::string reference_list(const std::vector<RandomColumn> &columns, const std::vector<RandomEntry> &entries,
                           const std::string &nfm)
{
    std::string out;
    for (const RandomColumn &column : columns)
        out += padded(column.header, column.width) + " ";
    out += "\n" + rule(columns, [](const RandomColumn &) { return true; }) + " \n";
    std::vector<double> sums(columns.size(), 0.0);
    for (const RandomEntry &entry : entries) {
        // Each entry starts afresh: every column has its own position in its text, the digits
        // collected so far, and a mark that its number has ended.
        std::vector<int> positions(columns.size(), 1);
        std::vector<std::string> collected(columns.size());
        std::vector<bool> stopped(columns.size(), false);
        // Each pass builds one line of the entry. The first line without a visible cell ends the
        // entry and is thrown away, so an entry with nothing to show writes no line at all.
        for (bool first = true;; first = false) {
            std::string line;
            bool empty = true;
            for (std::size_t c = 0; c < columns.size(); c++) {
                const RandomColumn &column = columns[c];
                std::string cell;
                // This cell does not clear the empty flag, so the NFM text cannot keep a line
                // alive by itself. On later lines the column of such an entry falls through to an
                // empty text.
                if (column.kind == ML_KIND_P && first && !entry.found) {
                    cell = padded(nfm, column.width);
                } else {
                    std::string text;
                    // L field 0 is the quantity. A field number beyond those the entry has gives
                    // an empty text.
                    if (column.kind == ML_KIND_L && column.field == 0)
                        text = std::to_string(entry.quantity);
                    else if (column.kind == ML_KIND_L && column.field <= static_cast<int>(entry.lfields.size()))
                        text = entry.lfields[static_cast<std::size_t>(column.field - 1)];
                    else if (column.kind == ML_KIND_P && entry.found &&
                             column.field <= static_cast<int>(entry.pfields.size()))
                        text = entry.pfields[static_cast<std::size_t>(column.field - 1)];
                    cell = padded(next_piece(text, &positions[c], column.width), column.width);
                    if (cell.find_first_not_of(" \t\n\v\f\r") != std::string::npos)
                        empty = false;
                }
                line += cell + " ";
                if (column.sum && !stopped[c]) {
                    // A number goes on in the next line only if it fills its whole cell. At width
                    // 3, "123" and "45 " are joined to 12345, and the padding after 45 ends it. A
                    // cell that does not begin a number, such as "e" at width 1, ends it too.
                    std::size_t length = number_length(cell);
                    stopped[c] = length < cell.size();
                    collected[c] += cell.substr(0, length);
                }
            }
            if (empty)
                break;
            out += line + "\n";
        }
        for (std::size_t c = 0; c < columns.size(); c++) {
            // The joined pieces are measured again, because two pieces that are numbers by
            // themselves need not form one together: "7." and ".5" join to "7..5", which counts as
            // 7.
            std::size_t length = number_length(collected[c]);
            if (columns[c].sum && length > 0)
                sums[c] += std::strtod(collected[c].substr(0, length).c_str(), nullptr);
        }
    }
    // Without a summed column, or without entries, the list ends after its last line and has no
    // sum block.
    bool any_sum = std::any_of(columns.begin(), columns.end(), [](const RandomColumn &c) { return c.sum; });
    if (!any_sum || entries.empty())
        return out;
    out += " \n \n" + rule(columns, [](const RandomColumn &c) { return c.sum; });
    std::vector<std::string> texts(columns.size());
    for (std::size_t c = 0; c < columns.size(); c++)
        if (columns[c].sum)
            texts[c] = total_of(sums[c]);
    // Totals are cut hard at the column width, with no search for blanks, until the longest is
    // used up: 12346 at width 3 gives "123" and "46". Columns that finish earlier are padded with
    // blanks.
    for (bool remaining = true; remaining;) {
        remaining = false;
        std::string line;
        for (std::size_t c = 0; c < columns.size(); c++) {
            std::size_t width = static_cast<std::size_t>(columns[c].width);
            line += padded(texts[c].substr(0, width), columns[c].width) + " ";
            texts[c] = texts[c].size() > width ? texts[c].substr(width) : "";
            remaining = remaining || !texts[c].empty();
        }
        out += line + "\n";
    }
    return out;
}

std::string random_text(std::mt19937 *rng)
{
    // The words are chosen to meet the edge cases: numbers in several forms, a lone sign,
    // beginnings of the NFM text, a word longer than any column, and white space that is trimmed
    // at one end or both.
    static const char *const words[] = {"", "a", "ab cd", "abcdefghijklmnop", " ", "  x  ", "12", "3.5", "-4",
                                        "1e3", "2E+1", "7.", "NOT", "N", "\t", "\v", "x\ty", "+"};
    std::uniform_int_distribution<int> count(0, 6);
    std::uniform_int_distribution<int> word(0, sizeof words / sizeof words[0] - 1);
    std::string text;
    for (int i = count(*rng); i > 0; i--)
        text += std::string(text.empty() ? "" : " ") + words[word(*rng)];
    return text.substr(0, ML_MAX_CELL);
}

std::vector<RandomColumn> random_columns(std::mt19937 *rng)
{
    std::uniform_int_distribution<int> count(1, 6);
    std::uniform_int_distribution<int> field(0, 4);
    std::uniform_int_distribution<int> width(1, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    std::vector<RandomColumn> columns;
    // Field 1, the sort key, is unique; in a column of its own it makes
    // every entry's first line.
    if (coin(*rng) < 2)
        columns.push_back({ML_KIND_L, 1, width(*rng), false, "Key"});
    for (int i = count(*rng); i > 0; i--) {
        int kind = coin(*rng) < 2 ? ML_KIND_L : ML_KIND_P;
        int f = field(*rng);
        // P has no field 0, and L field 1 is kept for the key column, so both are moved on to the
        // next field.
        if (kind == ML_KIND_P && f == 0)
            f = 1;
        if (kind == ML_KIND_L && f == 1)
            f = 2;
        // The header is cut to six characters but may still be wider than its column, so the
        // cutting of headers is covered as well.
        columns.push_back({kind, f, width(*rng), coin(*rng) == 0, random_text(rng).substr(0, 6)});
    }
    return columns;
}

std::vector<RandomEntry> random_entries(std::mt19937 *rng)
{
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<int> fields(0, 3);
    std::uniform_int_distribution<long long> quantity(-20, 2000000);
    std::uniform_int_distribution<int> coin(0, 1);
    std::vector<RandomEntry> entries(static_cast<std::size_t>(count(*rng)));
    for (std::size_t i = 0; i < entries.size(); i++) {
        RandomEntry &entry = entries[i];
        // The zero in front keeps the text order equal to the index order, with k09 before k10, so
        // the reference can take the entries as they come.
        entry.lfields.push_back((i < 10 ? "k0" : "k") + std::to_string(i));
        for (int f = fields(*rng); f > 0; f--)
            entry.lfields.push_back(random_text(rng));
        // About half of the entries get the lowest long long or the one above it. These take 20
        // characters, more than the widest column, so they wrap.
        entry.quantity = coin(*rng) != 0 ? quantity(*rng) : std::numeric_limits<long long>::min() + coin(*rng);
        entry.found = coin(*rng) != 0;
        if (entry.found)
            for (int f = fields(*rng) + 1; f > 0; f--)
                entry.pfields.push_back(random_text(rng));
    }
    return entries;
}

class MlRandomWriter : public testing::Test {
protected:
    void TearDown() override
    {
        clist_release(&g_ml.entries);
        g_ml.output_fp = nullptr;
        // The columns set here live in the global g_ml and would otherwise reach the tests that
        // run afterwards.
        ml_reset_format();
    }

    // The list that ml_write_list writes for the columns and entries, the
    // entries given in reverse, so that the sort puts them in order.
    static std::string written(const std::vector<RandomColumn> &columns, const std::vector<RandomEntry> &entries,
                               const char *nfm)
    {
        ml_reset_format();
        MlFormat &f = g_ml.format;
        for (const RandomColumn &c : columns) {
            // The count is raised only with the sum flag below, so the column and its flag share
            // one index.
            MlColumn &column = f.columns[f.column_count];
            column.kind = c.kind;
            column.field = c.field;
            column.width = c.width;
            strobj_set(column.header, c.header.c_str());
            f.sum_flags[f.column_count++] = c.sum ? 1 : 0;
        }
        // Sorting by the unique first L field undoes the reversed order in which the entries are
        // added.
        f.sort_keys[0] = MlKey{ML_KIND_L, 1};
        STR_COPY(g_ml.nfm, nfm);
        // The name is not that of a terminal and the page length is 0, so no page headers or
        // breaks come into the list, which the reference does not write.
        STR_COPY(g_ml.output_name, "list");
        g_lines_per_page = 0;
        g_sort_mode = ML_SORT_FORWARD;
        clist_release(&g_ml.entries);
        EXPECT_EQ(0, clist_create(&g_ml.entries, ml_entry_release, ml_entry_share));
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            MlEntry *entry = nullptr;
            EXPECT_EQ(0, ml_entry_create(&entry));
            for (const std::string &text : it->lfields)
                ml_entry_add_lfield(entry, text.c_str());
            for (const std::string &text : it->pfields)
                ml_entry_add_pfield(entry, text.c_str());
            entry->quantity = it->quantity;
            entry->found = it->found ? 1 : 0;
            clist_append(g_ml.entries, entry);
            ml_entry_release(&entry);
        }
        char *bytes = nullptr;
        std::size_t size = 0;
        FILE *fp = open_memstream(&bytes, &size);
        EXPECT_NE(nullptr, fp);
        g_ml.output_fp = fp;
        EXPECT_EQ(0, ml_write_list());
        // open_memstream sets the pointer and the size for good only when the stream is flushed or
        // closed, so the bytes are read after this. The buffer belongs to the caller and is freed
        // below.
        std::fclose(fp);
        g_ml.output_fp = nullptr;
        std::string list(bytes, size);
        std::free(bytes);
        return list;
    }
};

TEST_F(MlRandomWriter, ListLinesMatchTheReferenceOnRandomEntries)
{
    std::mt19937 rng(3052026);
    static const char *const nfms[] = {"NOT FOUND", "", "N", "NOT"};
    int wrapped = 0;
    for (int round = 0; round < 600; round++) {
        std::vector<RandomColumn> columns = random_columns(&rng);
        std::vector<RandomEntry> entries = random_entries(&rng);
        // Each of the four NFM texts is used in 150 of the 600 rounds. "N" and "NOT" are also
        // words in the entries, so a found value can equal the NFM text.
        const char *nfm = nfms[round % 4];
        std::string expected = reference_list(columns, entries, nfm);
        // The first round that differs ends the test, and with the fixed seed its number is enough
        // to find it again.
        ASSERT_EQ(expected, written(columns, entries, nfm)) << "round " << round;
        std::size_t lines = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
        // The header takes three lines, so a list with more than that plus one line per entry is
        // counted.
        wrapped += lines > entries.size() + 3 ? 1 : 0;
    }
    // Cells were wrapped over several lines in most rounds.
    EXPECT_GT(wrapped, 300);
}

}  // namespace
