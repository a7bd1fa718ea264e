// Sorting and writing the list: cells and wrapping, the designator cell,
// the NFM rule, sums, the filter, page headers and breaks, backward order,
// graphic commands and write errors. Entries are made here directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/settings.h"
#include "tests/lister/matlst_report_capture.h"

namespace {

using ml_test::MessageTable;

// The member order matters: the tests fill this positionally, as L fields, quantity, found, P
// fields, designators. The defaults let a short {{"a"}} stand for an entry that was not found,
// with quantity 0 and no designators.
struct EntrySpec {
    std::vector<std::string> lfields;
    std::int64_t quantity = 0;
    bool found = false;
    std::vector<std::string> pfields = {};
    std::vector<std::string> refdes = {};
};

// Works on the global g_ml, so a test calls use_format first, then add for each entry, then write.
// The entry list stays in place after write, which lets a test write the same entries twice, as
// the backward test does.
class MlOutput : public testing::Test {
protected:
    void TearDown() override
    {
        // g_ml outlives the fixture, so the list and the stream pointer are dropped here;
        // otherwise the next test would start with this one's entries.
        clist_release(&g_ml.entries);
        g_ml.output_fp = nullptr;
        setenv("TZ", "UTC", 1);
    }

    // Loads the format and the keywords, and an empty entry list.
    void use_format(const std::string &spec, const std::map<std::string, std::string> &keywords =
                                                 ml_test::default_keywords())
    {
        // Held in a member because write() asks the table for its output path later in the test.
        table_ = std::make_unique<MessageTable>(std::map<std::string, std::string>{{"FORMATT", spec}}, keywords);
        ml_test::reset_run_settings("FORMATT");
        ml_read_keywords();
        char error = 0;
        ml_parse_format(&error);
        // A failed ASSERT leaves this helper but not the test that called it, so the test body
        // still runs on. The spec is printed to tell which format was refused.
        ASSERT_EQ(error, 0) << spec;
        clist_release(&g_ml.entries);
        ASSERT_EQ(clist_create(&g_ml.entries, ml_entry_release, ml_entry_share), 0);
        // The page header prints the drawing lines that are set, so lines left by an earlier test
        // would show up in the expected pages.
        for (char *line : g_ml.drawid_lines)
            line[0] = '\0';
        output_name_ = table_->file("list");
    }

    // Returns a borrowed pointer. It stays good until the list is released, which happens in the
    // next use_format, in TearDown or in a test that rebuilds the list, so callers must not
    // release it.
    MlEntry *add(const EntrySpec &spec)
    {
        MlEntry *entry = nullptr;
        EXPECT_EQ(ml_entry_create(&entry), 0);
        for (const std::string &text : spec.lfields)
            ml_entry_add_lfield(entry, text.c_str());
        for (const std::string &text : spec.pfields)
            ml_entry_add_pfield(entry, text.c_str());
        for (const std::string &text : spec.refdes) {
            // The item is released right after the append; the designator list holds its own
            // share, as the entry list does with the entry below.
            StrObj *item = nullptr;
            strobj_create(&item, text.c_str());
            clist_append(entry->refdes, item);
            strobj_release(&item);
        }
        entry->quantity = spec.quantity;
        entry->found = spec.found ? 1 : 0;
        clist_append(g_ml.entries, entry);
        // ml_entry_release takes the address of the pointer, so the value to return is copied
        // before the call.
        MlEntry *listed = entry;  // the list keeps it
        ml_entry_release(&entry);
        return listed;
    }

    // Writes the list to a file; its bytes.
    std::string write(int *result = nullptr, const char *name = nullptr)
    {
        // The bytes go to this file whatever name is given; the name parameter changes just
        // g_ml.output_name. That lets a test pass "/dev/tty" to get the terminal's page rule and
        // still read the output back.
        std::string path = table_->file("list");
        FILE *fp = std::fopen(path.c_str(), "w");
        EXPECT_NE(fp, nullptr);
        g_ml.output_fp = fp;
        STR_COPY(g_ml.output_name, name != nullptr ? name : path.c_str());
        int r = ml_write_list();
        if (result != nullptr)
            *result = r;
        // Closing flushes the stream, so this has to come before the file is read.
        std::fclose(fp);
        g_ml.output_fp = nullptr;
        return ml_test::read_file(path);
    }

    std::unique_ptr<MessageTable> table_;
    std::string output_name_;
};

// One list line: each cell padded to its width and followed by a blank.
std::string row(const std::vector<std::pair<std::string, int>> &cells)
{
    std::string line;
    for (const auto &[text, width] : cells) {
        // Text longer than the column is cut, as the lister cuts it, so {"NOT FOUND", 5} would
        // give "NOT F" and a blank.
        std::string cell = text.substr(0, static_cast<std::size_t>(width));
        line += cell + std::string(static_cast<std::size_t>(width) - cell.size(), ' ') + " ";
    }
    return line + "\n";
}

// Header block of an unpaged text list: headers, underline, blank line.
std::string plain_header(const std::vector<std::pair<std::string, int>> &headers)
{
    // The underline is drawn for the full width of each column, even one with an empty header, and
    // the blank line after it holds one space.
    std::vector<std::pair<std::string, int>> rule;
    for (const auto &[text, width] : headers)
        rule.emplace_back(std::string(static_cast<std::size_t>(width), '-'), width);
    return row(headers) + row(rule) + " \n";
}

// ---- Cells ----

TEST_F(MlOutput, PadCutsOrFills)
{
    char text[ML_TEXT_SIZE] = "abc";
    ml_pad(text, 5);
    EXPECT_STREQ(text, "abc  ");
    ml_pad(text, 2);
    EXPECT_STREQ(text, "ab");
    ml_pad(text, 0);
    EXPECT_STREQ(text, "");
    // The array has room for three characters and the terminator. Asked for width 10, the padding
    // stops at "ab " and a message goes to standard output, which is why the capture starts before
    // the call.
    char small[4] = "ab";
    testing::internal::CaptureStdout();
    ml_pad(small, 10);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("internal error"), std::string::npos);
    EXPECT_STREQ(small, "ab ");
}

TEST_F(MlOutput, PickQuote)
{
    // The quotes are tried in the order ' then " then `, and the first that the text does not
    // contain is taken. When the text holds all three, the choice falls back to '.
    EXPECT_EQ(ml_pick_quote("plain"), '\'');
    EXPECT_EQ(ml_pick_quote("it's"), '"');
    EXPECT_EQ(ml_pick_quote("it's \"x\""), '`');
    EXPECT_EQ(ml_pick_quote("'\"`"), '\'');
}

TEST_F(MlOutput, WrapBreaksAtBlanksOrHard)
{
    use_format("L1(5)");
    add({{"ab cdefgh ij"}});
    // Width 5 first takes "ab cd" and goes back to the blank after "ab". That blank begins the
    // next piece and uses one of its five places, so " cdef" prints as "cdef". It has no later
    // blank to break at and is cut hard, which leaves "gh ij" for the last line.
    EXPECT_EQ(write(), plain_header({{"LM1", 5}}) + row({{"ab", 5}}) + row({{"cdef", 5}}) + row({{"gh ij", 5}}));
}

TEST_F(MlOutput, WrapOfAFullLengthValueInANarrowColumn)
{
    use_format("L1(100)");
    // A value of 255 characters without a blank is cut hard into 100, 100 and 55.
    std::string value(255, 'v');
    add({{value}});
    std::string out = write();
    EXPECT_EQ(out, plain_header({{"LM1", 100}}) + row({{std::string(100, 'v'), 100}}) +
                       row({{std::string(100, 'v'), 100}}) + row({{std::string(55, 'v'), 100}}));
}

TEST_F(MlOutput, WideColumnsKeepEveryCell)
{
    // 15 columns of width 300 print 255 wide each; no cell is dropped.
    std::string spec;
    for (int i = 1; i <= ML_MAX_COLUMNS; i++)
        spec += "L" + std::to_string(i) + "(300)\n";
    use_format(spec);
    std::vector<std::string> fields;
    for (int i = 1; i <= ML_MAX_COLUMNS; i++)
        fields.push_back(std::string(255, static_cast<char>('a' + i - 1)));
    // Each field is filled with its own letter, so a missing, doubled or swapped cell changes the
    // line. The search text begins and ends with a newline, so the 15 cells must make up one whole
    // line.
    add({fields});
    std::string out = write();
    std::string line;
    for (const std::string &field : fields)
        line += field + " ";
    EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos);
    EXPECT_EQ(ml_column_width(1), ML_MAX_CELL);
}

TEST_F(MlOutput, AutomaticWidthStillUnknownPrintsOneWide)
{
    use_format("L0('Q')\nL1");
    // An automatic width is kept as a negative number, so -4 prints four wide, as if a field of
    // four characters had been read. The first column's width stays unknown, and the quantity 7
    // fits in its single place.
    g_ml.format.columns[1].width = -4;
    add({{"abcd"}, 7});
    EXPECT_EQ(write(), plain_header({{"Q", 1}, {"LM1", 4}}) + row({{"7", 1}, {"abcd", 4}}));
}

TEST_F(MlOutput, RefdesCellEndsWithTheDelimiterWhenMoreFollow)
{
    use_format("R2\nL2(6)");
    // R2 makes the second L field the designator cell, so the column shows the entry's designator
    // list and not the field text "R1". "R1,R2," fills the six places exactly, with the delimiter
    // telling that R3 follows.
    add({{"x", "R1"}, 0, false, {}, {"R1", "R2", "R3"}});
    EXPECT_EQ(write(), plain_header({{"LM2", 6}}) + row({{"R1,R2,", 6}}) + row({{"R3", 6}}));
}

TEST_F(MlOutput, RefdesItemLongerThanTheColumnGoesOnInTheNextLine)
{
    use_format("R2\nL2(4)");
    // The item of seven characters is cut after four. Its rest and the delimiter, "R-T,", fill the
    // next line, so C5 starts a third.
    add({{"x", "U1P"}, 0, false, {}, {"U1P/R-T", "C5"}});
    EXPECT_EQ(write(), plain_header({{"LM2", 4}}) + row({{"U1P/", 4}}) + row({{"R-T,", 4}}) + row({{"C5", 4}}));
}

// ---- NFM rule ----

TEST_F(MlOutput, NotFoundEntryWithNothingElseIsNotWritten)
{
    use_format("L2(4)\nP1(5)");
    // The first entry's only listed L field is empty, and the NFM text alone does not make a line
    // worth writing. The second has "b" to show and is written, with the NFM text cut to five
    // characters.
    add({{"A", ""}});
    add({{"B", "b"}});
    EXPECT_EQ(write(), plain_header({{"LM2", 4}, {"", 5}}) + row({{"b", 4}, {"NOT F", 5}}));
}

TEST_F(MlOutput, FoundValueThatIsAPrefixOfTheNfmTextStays)
{
    use_format("L1(4)\nP1(5)");
    // Both entries are found and have an empty P1, so their lines rest on the L1 cell alone. "NOT"
    // and "N" begin like the NFM text, which must not make them count as empty.
    add({{"NOT"}, 0, true, {""}});
    add({{"N"}, 0, true, {""}});
    std::string out = write();
    EXPECT_NE(out.find(row({{"NOT", 4}, {"", 5}})), std::string::npos) << out;
    EXPECT_NE(out.find("\n" + row({{"N", 4}, {"", 5}})), std::string::npos) << out;
}

TEST_F(MlOutput, NotFoundEntryShowsNfmOnItsFirstLineOnly)
{
    use_format("L1(3)\nP1(12)");
    // The value wraps to "abc" and "de", so the entry takes two lines and the P cell of the second
    // one is blank.
    add({{"abc de"}});
    EXPECT_EQ(write(), plain_header({{"LM1", 3}, {"", 12}}) + row({{"abc", 3}, {"NOT FOUND", 12}}) +
                           row({{"de", 3}, {"", 12}}));
}

// ---- Sums ----

TEST_F(MlOutput, SumsPrintAsIntegerOrExponent)
{
    use_format("L1A(20)\nL2A(20)");
    // The first column adds up to 2 + 3.5 + 4 = 9.5, which is no whole number and prints with an
    // exponent; the second gives 2 + 3 + 4 = 9 and prints as an integer.
    add({{"2", "2"}});
    add({{"3.5", "3"}});
    add({{"4", "4"}});
    std::string out = write();
    std::string tail = " \n \n" + row({{std::string(20, '-'), 20}, {std::string(20, '-'), 20}}) +
                       row({{"9.5000000000000E+00", 20}, {"9", 20}});
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(MlOutput, QuantitiesAndTotalsBeyondTheIntRange)
{
    use_format("L0A(20)");
    // The quantity prints in full in its own cell. The total 3000000001 is whole but above the int
    // limit of 2147483647, so it takes the exponent form.
    add({{"a"}, 3000000000LL});
    add({{"b"}, 1});
    std::string out = write();
    EXPECT_NE(out.find("3000000000 "), std::string::npos);
    EXPECT_NE(out.find("3.0000000010000E+09 "), std::string::npos);
}

TEST_F(MlOutput, NumberBrokenOverFullCellsIsJoined)
{
    // The sort key L2 puts "x" before "y", so 12345 is listed first although it was added last.
    // The total 12346 is itself broken over two lines of the sum block, and the unsummed second
    // column gets blanks there instead of a rule.
    use_format("S L2\nL1A(3)\nL2('',1)");
    add({{"1 2", "y"}});
    add({{"12345", "x"}});
    // 12345 + 1: the second value ends at its first padded piece.
    EXPECT_EQ(write(), plain_header({{"LM1", 3}, {"", 1}}) + row({{"123", 3}, {"x", 1}}) +
                           row({{"45", 3}, {"", 1}}) + row({{"1 2", 3}, {"y", 1}}) + " \n \n" +
                           row({{"---", 3}, {"", 1}}) + row({{"123", 3}, {"", 1}}) + row({{"46", 3}, {"", 1}}));
}

TEST_F(MlOutput, NoSumBlockWhenEveryEntryIsFilteredOut)
{
    use_format("F2\nL0A\nP2");
    // The entry is found and its second P field holds NO, so the filter drops it. The output must
    // then end after the header, with no rule and no zero total for the summed quantity.
    add({{"a"}, 4, true, {"p", "NO"}});
    std::string out = write();
    EXPECT_EQ(out, plain_header({{"Qty", 3}, {"", 1}}));
}

// ---- Filter and order ----

TEST_F(MlOutput, FilterKeepsYesAndEntriesNotFound)
{
    // The filter looks at the second P field and finds the word inside "is yes" regardless of the
    // value's case. Entry "a" was not found and has no P field to test, so it passes; "c" is
    // dropped.
    use_format("F2\nS L1\nL1(3)\nP2(6)");
    add({{"c"}, 0, true, {"p", "no"}});
    add({{"b"}, 0, true, {"p", "is yes"}});
    add({{"a"}});
    EXPECT_EQ(write(), plain_header({{"LM1", 3}, {"", 6}}) + row({{"a", 3}, {"NOT FOUND", 6}}) +
                           row({{"b", 3}, {"is yes", 6}}));
}

TEST_F(MlOutput, LowerCaseYesNeverMatches)
{
    auto keywords = ml_test::default_keywords();
    // The keyword is compared as written while the value's case is folded, so even an entry
    // holding the very same text does not match and just the header remains.
    keywords["YES"] = "yes";
    use_format("F1\nL1(3)", keywords);
    add({{"a"}, 0, true, {"yes"}});
    EXPECT_EQ(write(), plain_header({{"LM1", 3}}));
}

TEST_F(MlOutput, EntryCompareByKeys)
{
    // The result 1 means that the first entry belongs after the second, 2 that it belongs before
    // it, and 0 that all keys are equal. The keys are tried from left to right, so L2 matters only
    // once L0 and P1 agree.
    use_format("S L0,P1,L2\nR2\nL1");
    MlEntry *a = add({{"x", "R10"}, 1, true, {"b"}});
    MlEntry *b = add({{"x", "R9"}, 1, true, {"b"}});
    MlEntry *c = add({{"x", "R1"}, 1, true, {"a"}});
    MlEntry *d = add({{"x", "R1"}, 1});
    EXPECT_EQ(ml_entry_compare(a, b), 1);  // natural order on the R field
    EXPECT_EQ(ml_entry_compare(b, a), 2);
    EXPECT_EQ(ml_entry_compare(c, a), 2);  // P1 decides first
    EXPECT_EQ(ml_entry_compare(d, c), 2);  // not found: empty P1
    EXPECT_EQ(ml_entry_compare(a, a), 0);
}

// The ids (input field 3) of the listed entries in list order.
std::vector<std::string> listed_ids()
{
    std::vector<std::string> ids;
    // The walk starts from a null entry and moves on from the one found last, until clist_next no
    // longer returns 1.
    for (MlEntry *entry = nullptr; clist_next(g_ml.entries, &entry) == 1;)
        ids.push_back(ml_entry_lfield_text(entry, 3));
    return ids;
}

TEST_F(MlOutput, SortGivesTheOrderOfClistSortEqualKeysIncluded)
{
    // Three letters, seven designators and three states of P1 (p, q or not found) give at most 63
    // key combinations for 400 entries, so many entries tie. The third field is no sort key and
    // shows in which order the ties came out.
    use_format("S L1,P1,L2\nR2\nL1");
    std::vector<EntrySpec> specs;
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        // A small generator with a fixed seed gives the same entries in each run; the unsigned
        // arithmetic wraps by definition. The upper bits are used because the low bits of such a
        // generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    const char *designators[] = {"R1", "R01", "R10", "C2", "-", "x", "R1A"};
    for (int i = 0; i < 400; i++) {
        bool found = next(3) != 0;
        // Values inside braces are evaluated from left to right, so the order of the draws is
        // fixed.
        specs.push_back({{std::string(1, static_cast<char>('a' + next(3))), designators[next(7)], std::to_string(i)},
                         0,
                         found,
                         {std::string(1, static_cast<char>('p' + next(2)))}});
    }
    for (const EntrySpec &spec : specs)
        add(spec);
    ml_sort_entries();
    std::vector<std::string> sorted = listed_ids();
    // ml_sort_entries has changed the list in place. It is rebuilt in the original order, since
    // entries with equal keys could otherwise start from different places and the comparison would
    // mean nothing.
    clist_release(&g_ml.entries);
    ASSERT_EQ(clist_create(&g_ml.entries, ml_entry_release, ml_entry_share), 0);
    for (const EntrySpec &spec : specs)
        add(spec);
    clist_sort(g_ml.entries, ml_entry_compare);
    EXPECT_EQ(sorted, listed_ids());
    // Two empty lists would also be equal, so the count is checked as well.
    EXPECT_EQ(sorted.size(), specs.size());
}

TEST_F(MlOutput, BackwardWritesTheHeaderAfterTheEntries)
{
    use_format("S L1\nL1('LM',2)");
    add({{"b"}});
    add({{"a"}});
    add({{"c"}});
    // Read from the end of the file upwards, the backward output has the header first and then a,
    // b, c.
    g_sort_mode = ML_SORT_BACKWARD;
    EXPECT_EQ(write(), row({{"c", 2}}) + row({{"b", 2}}) + row({{"a", 2}}) + plain_header({{"LM", 2}}));
    g_sort_mode = ML_SORT_FORWARD;
    EXPECT_EQ(write(), plain_header({{"LM", 2}}) + row({{"a", 2}}) + row({{"b", 2}}) + row({{"c", 2}}));
}

// ---- Pages ----

// Date and time lines replaced by fixed marks.
std::string mask_clock(const std::string &text)
{
    static const std::regex date(R"(\d\d/\d\d/\d\d\n)");
    // The time is masked only where 60 blanks and the page label follow, so a time in the list
    // itself would stay. The captured part is put back, which leaves the page number to be
    // compared.
    static const std::regex time(R"(\d\d:\d\d:\d\d( {60}Page  ))");
    return std::regex_replace(std::regex_replace(text, date, "DATE\n"), time, "TIME$1");
}

// Five lines: title, blank, date, time with page number, blank. The clock marks match only text
// that has been through mask_clock.
std::string title_block(int page)
{
    char number[8];
    std::snprintf(number, sizeof number, "%4d", page);
    return std::string(29, ' ') + "TORVIK MATERIAL LIST\n \nDATE\nTIME" + std::string(60, ' ') + "Page  " + number +
           "\n \n";
}

TEST_F(MlOutput, PagedListRepeatsTheHeaderAfterAFullPage)
{
    setenv("TZ", "UTC", 1);
    use_format("S L1\nL1('LM',2)");
    for (const char *name : {"a", "b", "c"})
        add({{name}});
    STR_COPY(g_ml.drawid_lines[1], "drawing 7");
    STR_COPY(g_header_line, "extra");
    // 12 header lines: after the second entry the page is full.
    g_lines_per_page = 14;
    std::string header_rest = "drawing 7\n \nextra\n \n" + plain_header({{"LM", 2}});
    std::string expected = title_block(1) + header_rest + row({{"a", 2}}) + row({{"b", 2}}) + "\f" +
                           title_block(2) + header_rest + row({{"c", 2}});
    EXPECT_EQ(mask_clock(write()), expected);
}

TEST_F(MlOutput, TtyRuleBreaksAfterTwentyOneLines)
{
    use_format("L1('LM',2)\nS L1");
    // Each entry is two lines: its value wraps.
    for (int i = 0; i < 12; i++)
        add({{std::string(1, static_cast<char>('a' + i)) + " z"}});
    std::string out = write(nullptr, "/dev/tty");
    std::string header = plain_header({{"LM", 2}});
    std::string expected = header;
    // The column header counts three lines. Nine entries of two lines bring the count to 21, which
    // is still allowed; the tenth makes 23 and causes the break. The check comes after a whole
    // entry, so an entry is not split between pages.
    int lines = 3;
    for (int i = 0; i < 12; i++) {
        expected += row({{std::string(1, static_cast<char>('a' + i)), 2}}) + row({{"z", 2}});
        lines += 2;
        if (lines > 21) {
            expected += " \n\f" + header;
            // The new page starts from 4, one more than the three header lines.
            lines = 1 + 3;
        }
    }
    expected += " \n";
    EXPECT_EQ(out, expected);
}

// ---- Graphic output ----

TEST_F(MlOutput, GraphicCommandsWithQuotesAndTheWrapLine)
{
    use_format("G10,100,5,2,7\nS L1\nL1(6)");
    add({{"a'b"}});
    add({{"c'd\"e"}});
    add({{"f'g\"`"}});
    std::string out = write();
    std::string expected =
        "ADD N7 :F2.0000000000'LM1    '10.0000000000,100.0000000000;\n"
        "ADD N7 :F2.0000000000' '10.0000000000,95.0000000000;\n"
        "ADD N7 :F2.0000000000\"a'b    \"10.0000000000,90.0000000000;\n"
        "ADD N7 :F2.0000000000`c'd\"e  `10.0000000000,85.0000000000;\n"
        "ADD N7 :F2.0000000000'f'g\"`  '10.0000000000,80.0000000000;\n"
        "WRAP 10.0000000000,100.0000000000 6.0000000000,104.0000000000 610.0000000000,71.0000000000;\n";
    EXPECT_EQ(out, expected);
}

TEST_F(MlOutput, GraphicTextNeverActsAsAFormat)
{
    use_format("G0,0,1,1,1\nL1(10)");
    // If the cell were passed to printf as the format, these conversions would read missing
    // arguments. Six characters, four of padding and the blank after the cell make the eleven
    // between the quotes.
    add({{"%s%n%d"}});
    std::string out = write();
    EXPECT_NE(out.find("'%s%n%d     '"), std::string::npos) << out;
}

// ---- Write errors ----

TEST_F(MlOutput, WriteErrorIsTold)
{
    use_format("L1");
    add({{"a"}});
    // Writing to /dev/full fails for lack of space, but so short a list stays in the stdio buffer
    // until it is flushed. The -1 therefore shows that the error is noticed before ml_write_list
    // returns and not at fclose.
    FILE *fp = std::fopen("/dev/full", "w");
    ASSERT_NE(fp, nullptr);
    g_ml.output_fp = fp;
    STR_COPY(g_ml.output_name, "/dev/full");
    EXPECT_EQ(ml_write_list(), -1);
    std::fclose(fp);
    g_ml.output_fp = nullptr;
    // Starts at 1 so that the 0 must come from the call. The second write also shows that the
    // earlier error is not carried over.
    int result = 1;
    write(&result);
    EXPECT_EQ(result, 0);
}

}  // namespace
