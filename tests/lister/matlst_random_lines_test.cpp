// The plain-mode line parsers against a reference that follows the
// rules step by step on std::string, on seeded random lines, keywords
// and columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/settings.h"
#include "support/string.h"
#include "tests/lister/matlst_read_support.h"

namespace {

using ml_test::texts_of;

// ---- The line parser, written out plainly ----

char upper(char c)
{
    // A plain char may be signed, and then 0xCC would be negative and never equal to the constants
    // below. Apart from a to z, just these three bytes are mapped, whatever the locale.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 'a' + 'A');
    if (b == 0xCC)
        return static_cast<char>(0xD8);
    if (b == 0xCE)
        return static_cast<char>(0xDA);
    if (b == 0xCF)
        return static_cast<char>(0xDB);
    return c;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = upper(c);
    return text;
}

// The two ends differ: a vertical tab or form feed is removed at the front but kept at the back,
// so "\va\v" becomes "a\v". Text of nothing but white space becomes empty.
std::string trimmed(const std::string &text)
{
    std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos)
        return "";
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end + 1 - start);
}

// The defaulted comparison covers the fields, the quantity and the skip flag together, so one
// EXPECT_EQ checks them all.
struct ParsedLine {
    std::vector<std::string> fields;
    long long quantity = 0;
    bool skip = false;
    bool operator==(const ParsedLine &) const = default;
};

// Good for one call of parse, since the position only moves forward. It writes to g_ml, so the
// caller has to save and restore that state around it.
class ReferenceParser {
public:
    ReferenceParser(const std::string &line, char separator) : line_(line), separator_(separator) {}

    // Fills the drawing-id lines and the automatic widths in g_ml as the
    // parser must.
    ParsedLine parse()
    {
        ParsedLine parsed;
        parsed.skip = line_.empty();
        int n = 0;
        // The loop ends with the text, so a separator at the very end opens no further field: "a;"
        // gives one field, while "a;;b" gives three with an empty one in the middle.
        while (pos_ < line_.size()) {
            std::string token = next();
            n++;
            parsed.fields.push_back(token);
            // Fields count from 1, so a quantity field of 0 matches none and the quantity stays 0.
            if (n == g_ml.format.qty_field)
                parsed.quantity = quantity(token);
            if (n == 1 && upper(token) == g_ml.drawid1) {
                std::string second = next();
                if (upper(second) == g_ml.drawid2) {
                    take_drawid(0);
                } else {
                    STR_COPY(g_ml.drawid_lines[0], second.c_str());
                    take_drawid(1);
                }
                parsed.skip = true;
            } else if (n == 2 && upper(token) == g_ml.drawid2) {
                take_drawid(0);
                parsed.skip = true;
            }
            // This also clears a quantity taken from an earlier field of the same line. A width
            // set by field 1 is kept when field 2 turns out to be the keyword.
            if (parsed.skip)
                parsed.quantity = 0;
            else
                auto_width(n, token.size());
        }
        return parsed;
    }

private:
    std::string next()
    {
        // At the end of the line this returns an empty string and stays there, so drawing lines
        // without a token are emptied.
        std::string token;
        while (pos_ < line_.size() && line_[pos_] != separator_)
            token += line_[pos_++];
        if (pos_ < line_.size())
            pos_++;
        return trimmed(token);
    }
    void take_drawid(int from)
    {
        for (int i = from; i < ML_DRAWID_LINES; i++)
            STR_COPY(g_ml.drawid_lines[i], next().c_str());
    }
    static long long quantity(const std::string &token)
    {
        std::string ref = upper(std::string(g_ml.ref));
        // An empty keyword would be found in every token and make all quantities 0, so it is ruled
        // out first.
        if (!ref.empty() && upper(token).find(ref) != std::string::npos)
            return 0;
        const char *start = token.c_str();
        char *end = nullptr;
        long long value = std::strtoll(start, &end, 10);
        // With no digits to read the quantity is 1, so "a" and an empty token count as one piece.
        // "12pcs" gives 12, and a number too large for long long is held at the limit by strtoll.
        return end == start ? 1 : value;
    }
    static void auto_width(int n, std::size_t length)
    {
        for (int i = 0; i < g_ml.format.column_count; i++) {
            MlColumn &column = g_ml.format.columns[i];
            // Just a width still at -1 is replaced, so the first field longer than one character
            // decides and a longer one later changes nothing. Lengths 0 and 1 leave the column
            // unknown.
            if (length > 1 && column.kind == ML_KIND_L && column.field == n && column.width == -1)
                column.width = -static_cast<int>(length);
        }
    }

    std::string line_;
    char separator_;
    std::size_t pos_ = 0;
};

std::string random_line(std::mt19937 *rng)
{
    // Repeated pieces raise their odds. The separator stands here three times so that most lines
    // have several fields, and pieces that meet without one join into new tokens.
    static const char *const pieces[] = {
        "", " ", "\t", "\v", "\r", ";", ";", ";", ",", "a", "Zq", "R12", "1", "42", "-3", "+7", "12pcs",
        "007", "99999999999999999999", "123456789012345678", "ref", "REF", "xReFy", "drawid", "DRAWID", "dwg",
        "DWG", "\xcc", "\xd8", "\xee", "1 2", "  pad  ", "e", "E",
    };
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<int> piece(0, sizeof pieces / sizeof pieces[0] - 1);
    std::string line;
    for (int i = count(*rng); i > 0; i--)
        line += pieces[piece(*rng)];
    // As the reader hands lines over: at most 255 characters, trimmed.
    return trimmed(line.substr(0, ML_MAX_CELL));
}

// Draws one element with equal chance for each position, so a value listed twice comes up twice as
// often.
template <class T, std::size_t N>
const T &pick(std::mt19937 *rng, const T (&values)[N])
{
    return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(*rng)];
}

class MlRandomLines : public ml_test::ReadingTest {
protected:
    // Besides the usual words there are empty keywords and short ones such as "1" or "A", which
    // ordinary tokens can match by chance.
    void random_keywords(std::mt19937 *rng)
    {
        static const char *const refs[] = {"REF", "REF", "", "1", "12", "\xd8"};
        static const char *const drawid1s[] = {"DRAWID", "DRAWID", "", "A", "\xd8"};
        static const char *const drawid2s[] = {"DWG", "DWG", "", "1", "E"};
        static const char *const separators[] = {";", ";", ";", ",", ""};
        set_keyword(g_ml.ref, pick(rng, refs));
        set_keyword(g_ml.drawid1, pick(rng, drawid1s));
        set_keyword(g_ml.drawid2, pick(rng, drawid2s));
        set_keyword(g_ml.lmdc, pick(rng, separators));
    }
    void random_columns(std::mt19937 *rng)
    {
        ml_reset_format();
        std::uniform_int_distribution<int> field(0, 6);
        std::uniform_int_distribution<int> columns(0, 5);
        // The field numbers start at 0, so some rounds have no quantity field. The widths are
        // either -1, still to be set by a line, or a fixed 5 that must stay.
        g_ml.format.qty_field = field(*rng);
        for (int i = columns(*rng); i > 0; i--)
            add_column(field(*rng) % 2 == 0 ? ML_KIND_L : ML_KIND_P, field(*rng), field(*rng) < 4 ? -1 : 5);
    }
    static std::vector<int> widths()
    {
        std::vector<int> result;
        for (int i = 0; i < g_ml.format.column_count; i++)
            result.push_back(g_ml.format.columns[i].width);
        return result;
    }
    static std::vector<std::string> drawid_lines()
    {
        return std::vector<std::string>(std::begin(g_ml.drawid_lines), std::end(g_ml.drawid_lines));
    }
    // Puts back what widths() returned. The column count must not have changed in between, as the
    // values are matched by position.
    static void set_widths(const std::vector<int> &values)
    {
        for (std::size_t i = 0; i < values.size(); i++)
            g_ml.format.columns[i].width = values[i];
    }
    static void set_drawid_lines(const std::vector<std::string> &values)
    {
        for (std::size_t i = 0; i < values.size(); i++)
            STR_COPY(g_ml.drawid_lines[i], values[i].c_str());
    }
};

// Each line through the reference, then through the entry parser and the
// fields parser from the same state: the same fields, quantity, skip,
// drawing-id lines and automatic widths.
TEST_F(MlRandomLines, ParsersMatchTheReferenceOnRandomLines)
{
    // A fixed seed makes a failure come back on the next run. There are 400 rounds of 50 lines,
    // with keywords and columns renewed for each round.
    std::mt19937 rng(20261218);
    int skipped = 0;
    int quantities = 0;
    // One object serves all the lines, so anything left over from the line before would show as a
    // difference.
    MlLineFields fields;
    for (int round = 0; round < 400; round++) {
        random_keywords(&rng);
        random_columns(&rng);
        for (int i = 0; i < 50; i++) {
            std::string line = random_line(&rng);
            // The reference and both parsers change the widths and drawing lines in g_ml. Each of
            // the three has to start from this saved state, or a width already set would hide a
            // parser that fails to set it.
            std::vector<int> widths_before = widths();
            std::vector<std::string> drawid_before = drawid_lines();
            ParsedLine expected = ReferenceParser(line, g_ml.separator).parse();
            std::vector<int> widths_after = widths();
            std::vector<std::string> drawid_after = drawid_lines();
            skipped += expected.skip ? 1 : 0;
            // Values above 1 are counted because 1 is also the answer for text without a number.
            quantities += expected.quantity > 1 ? 1 : 0;

            set_widths(widths_before);
            set_drawid_lines(drawid_before);
            MlEntry *entry = nullptr;
            ASSERT_EQ(0, ml_entry_create(&entry));
            char skip = 0;
            ml_parse_line(entry, line.c_str(), &skip);
            ParsedLine by_entry{texts_of(entry->lfields), static_cast<long long>(entry->quantity), skip != 0};
            ml_entry_release(&entry);
            EXPECT_EQ(expected, by_entry) << "[" << line << "]";
            EXPECT_EQ(widths_after, widths()) << "[" << line << "]";
            EXPECT_EQ(drawid_after, drawid_lines()) << "[" << line << "]";

            // The entry parser has just changed the same globals, so they are put back once more.
            set_widths(widths_before);
            set_drawid_lines(drawid_before);
            ml_parse_line_fields(&fields, line.c_str(), &skip);
            ParsedLine by_fields{{}, static_cast<long long>(fields.quantity), skip != 0};
            for (int n = 1; n <= fields.count; n++)
                by_fields.fields.emplace_back(fields.text(n));
            EXPECT_EQ(expected, by_fields) << "[" << line << "]";
            EXPECT_EQ(widths_after, widths()) << "[" << line << "]";
            EXPECT_EQ(drawid_after, drawid_lines()) << "[" << line << "]";
            // Stops at the first line that differs, so that one mistake does not print thousands
            // of messages.
            if (HasFailure())
                return;
        }
    }
    // Drawing-id lines and numbers came up often enough to count.
    EXPECT_GT(skipped, 1000);
    EXPECT_GT(quantities, 300);
}

}  // namespace
