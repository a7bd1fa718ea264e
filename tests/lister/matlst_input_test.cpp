// Input lines and input files of the material lister: the tokenizer, the
// plain and refdes line parsers, drawing-id lines, automatic widths and the
// reading of the input files.
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/lister/matlst_read_support.h"

namespace {

using ml_test::EntryView;
using ml_test::ReportCapture;
using ml_test::texts_of;

// The helpers parse one line on a fresh entry and copy the result out before releasing it.
// Drawing-id lines, column widths and keywords live in the global g_ml instead, so they carry over
// from one call to the next within a test; several tests below rely on that.
class MlInput : public ml_test::ReadingTest {
protected:
    // The fields of a line as the plain parser splits it.
    static std::vector<std::string> fields_of(const char *line, char *skip_out = nullptr)
    {
        MlEntry *entry = nullptr;
        EXPECT_EQ(0, ml_entry_create(&entry));
        char skip = 0;
        ml_parse_line(entry, line, &skip);
        std::vector<std::string> fields = texts_of(entry->lfields);
        if (skip_out != nullptr)
            *skip_out = skip;
        ml_entry_release(&entry);
        return fields;
    }
    static long long quantity_of(const char *line)
    {
        MlEntry *entry = nullptr;
        EXPECT_EQ(0, ml_entry_create(&entry));
        char skip = 0;
        ml_parse_line(entry, line, &skip);
        long long quantity = entry->quantity;
        ml_entry_release(&entry);
        return quantity;
    }
    static std::vector<std::string> drawid_lines()
    {
        return std::vector<std::string>(std::begin(g_ml.drawid_lines), std::end(g_ml.drawid_lines));
    }
    // Parses a refdes-mode line; its entry view and skip flag.
    static EntryView refdes_line(const char *text, bool *skip)
    {
        char line[ML_TEXT_SIZE];
        STR_COPY(line, text);
        MlEntry *entry = nullptr;
        EXPECT_EQ(0, ml_entry_create(&entry));
        ml_parse_line_refdes(entry, line, skip);
        EntryView view = ml_test::view_of(entry);
        ml_entry_release(&entry);
        return view;
    }
};

struct TokenCase {
    const char *line;
    std::vector<std::string> fields;
};

// The reader parses plain lines into one reused fields record: each line
// gives what the entry parser gives, whatever came before it.
TEST_F(MlInput, LineFieldsMatchTheEntryParserFromLineToLine)
{
    g_ml.format.qty_field = 2;
    // The order matters: a short line after a longer one, such as "a" after three fields and ""
    // after "a", would show texts, a count or a quantity left over in the reused record.
    const char *const lines[] = {
        "R1;4;long description text of a part",
        "a",
        "",
        "x;;y;z;w",
        "b;REF 7;c",
        "d;xrEfy;e",
        "e;re;f",
        "DRAWID;first;second;third",
        "q;DWG;one;two",
        "c;-3",
        " padded ; 12x ;  ",
        ";;",
        "last;2;done",
    };
    // Declared outside the loop on purpose. A new record for each line would hide leftovers from
    // the line before.
    MlLineFields fields;
    for (const char *line : lines) {
        char expected_skip = 0;
        MlEntry *entry = nullptr;
        ASSERT_EQ(0, ml_entry_create(&entry));
        ml_parse_line(entry, line, &expected_skip);
        // Copied before the second parse, because both parsers store drawing-id lines in the same
        // g_ml.drawid_lines.
        std::vector<std::string> expected_drawid = drawid_lines();
        char skip = 0;
        ml_parse_line_fields(&fields, line, &skip);
        EXPECT_EQ(expected_skip, skip) << line;
        EXPECT_EQ(entry->quantity, fields.quantity) << line;
        std::vector<std::string> texts;
        // Fields are numbered from 1 up to and including count.
        for (int n = 1; n <= fields.count; n++)
            texts.emplace_back(fields.text(n));
        EXPECT_EQ(texts_of(entry->lfields), texts) << line;
        EXPECT_EQ(expected_drawid, drawid_lines()) << line;
        MlEntry *made = nullptr;
        // An entry built from the record must equal the directly parsed one, and this is checked
        // for skipped lines too.
        ASSERT_EQ(0, ml_entry_from_line(&made, fields));
        EXPECT_EQ(ml_test::view_of(entry), ml_test::view_of(made)) << line;
        ml_entry_release(&made);
        ml_entry_release(&entry);
    }
}

// A line given by its length ends there: the bytes after it are never
// read, and it need not end in a NUL.
TEST_F(MlInput, SizedLineEndsAtItsLength)
{
    g_ml.format.qty_field = 2;
    const char bytes[] = {'R', '1', ';', '4', ';', 'x', ';', 'y', 'z'};
    MlLineFields sized;
    char skip = 0;
    // Seven of the nine bytes reach just past the third separator, giving "R1;4;x;". The y and z
    // behind it must not turn up as a fourth field, and the closing separator opens none either,
    // so the count matches that of the NUL-terminated text below.
    ml_parse_line_head_sized(&sized, bytes, 7, 1, &skip);
    EXPECT_EQ(0, skip);
    ml_parse_line_rest(&sized, &skip);
    EXPECT_EQ(0, skip);
    MlLineFields whole;
    char whole_skip = 0;
    ml_parse_line_fields(&whole, "R1;4;x;", &whole_skip);
    ASSERT_EQ(whole.count, sized.count);
    for (int n = 1; n <= whole.count; n++)
        EXPECT_EQ(whole.text(n), sized.text(n)) << n;
    EXPECT_EQ(4, sized.quantity);
    EXPECT_EQ("x", sized.text(3));
    // Length 0 acts as an empty line: it is skipped, and the count drops to 0 although the same
    // record held fields a moment ago.
    ml_parse_line_head_sized(&sized, bytes, 0, 1, &skip);
    EXPECT_EQ(1, skip);
    EXPECT_EQ(0, sized.count);
}

TEST_F(MlInput, SeparatorsGiveTheFieldsTrimmed)
{
    // A separator ends a field rather than opening one, so "A;B;" has two fields and ";" has a
    // single empty one, while an empty field before or between separators is kept. Tabs and
    // carriage returns are trimmed like blanks.
    const TokenCase cases[] = {
        {"A;;B", {"A", "", "B"}},
        {"A;B;", {"A", "B"}},
        {";A", {"", "A"}},
        {" A ; B ", {"A", "B"}},
        {"A\t;\tB\r", {"A", "B"}},
        {";", {""}},
        {"A", {"A"}},
    };
    for (const TokenCase &c : cases)
        EXPECT_EQ(c.fields, fields_of(c.line)) << c.line;
}

TEST_F(MlInput, TokenizerStopsAtTheEndAndKeepsThePosition)
{
    char token[ML_TEXT_SIZE];
    // Positions count from 1. In "ab;c" the separator is at 3, so the next token starts at 4;
    // after "c" the position is 5, one past the end, and stays there on further calls.
    int pos = 1;
    ml_next_token(token, &pos, "ab;c");
    EXPECT_STREQ("ab", token);
    EXPECT_EQ(4, pos);
    ml_next_token(token, &pos, "ab;c");
    EXPECT_STREQ("c", token);
    EXPECT_EQ(5, pos);
    // Old text is put in first, to prove that a call at the end clears the token instead of
    // leaving it as it was.
    STR_COPY(token, "old");
    ml_next_token(token, &pos, "ab;c");
    EXPECT_STREQ("", token);
    EXPECT_EQ(5, pos);
}

TEST_F(MlInput, AnEmptyLmdcMakesTheWholeLineOneField)
{
    // With no separator text nothing splits the line. The outer blank is still trimmed, but the
    // blanks around the inner semicolon stay.
    set_keyword(g_ml.lmdc, "");
    EXPECT_EQ(std::vector<std::string>({"A;B ; C"}), fields_of(" A;B ; C"));
}

TEST_F(MlInput, TokenLongerThanItsBufferIsRefusedWithTheOverflowReport)
{
    std::string line(40, 'x');
    char small[16];
    int pos = 1;
    testing::internal::CaptureStdout();
    ml_next_token(small, &pos, line.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ("", small);
    // The position moves past the refused token, 40 characters plus 1, so a caller that loops over
    // tokens still advances.
    EXPECT_EQ(41, pos);
    EXPECT_FALSE(out.empty());
}

struct QuantityCase {
    const char *line;
    long long quantity;
};

TEST_F(MlInput, QuantityFieldIsReadAsADecimalNumberIn64Bits)
{
    g_ml.format.qty_field = 2;
    // A present field without a number counts as 1, be it letters, a lone sign or empty, whereas a
    // missing field leaves 0. Digits are read up to the first other character. The ref text gives
    // 0 in either case of letters and anywhere in the field, even after digits, as in "12REF".
    // Numbers beyond 64 bits stop at the limit instead of wrapping, and 6000000000 would not fit
    // in 32 bits.
    const QuantityCase cases[] = {
        {"X;5", 5},
        {"X;5pcs", 5},
        {"X;-2", -2},
        {"X;+7", 7},
        {"X;abc", 1},
        {"X;;Y", 1},
        {"X;-", 1},
        {"X", 0},
        {"X;ref", 0},
        {"X;12REF", 0},
        {"X;12 Ref.", 0},
        {"X;6000000000", 6000000000LL},
        {"X;99999999999999999999999", LLONG_MAX},
        {"X;-99999999999999999999999", LLONG_MIN},
    };
    for (const QuantityCase &c : cases)
        EXPECT_EQ(c.quantity, quantity_of(c.line)) << c.line;
}

TEST_F(MlInput, AnEmptyRefTextNeverZeroesAQuantity)
{
    g_ml.format.qty_field = 2;
    // An empty text is contained in every string, so an unguarded search would zero all
    // quantities. Here "ref" is just a field without a number and counts as 1.
    set_keyword(g_ml.ref, "");
    EXPECT_EQ(1, quantity_of("X;ref"));
    EXPECT_EQ(3, quantity_of("X;3"));
}

TEST_F(MlInput, WithoutAQuantityFieldTheQuantityStaysZero)
{
    EXPECT_EQ(0, quantity_of("X;5"));
}

TEST_F(MlInput, DrawingIdLineByItsFirstField)
{
    char skip = 0;
    // The entry keeps the marker as its sole field; the five fields after it go to the drawing-id
    // lines.
    EXPECT_EQ(std::vector<std::string>({"DRAWID"}), fields_of("DRAWID;D1;D2;D3;D4;D5", &skip));
    EXPECT_EQ(1, skip);
    EXPECT_EQ(std::vector<std::string>({"D1", "D2", "D3", "D4", "D5"}), drawid_lines());
}

TEST_F(MlInput, DrawingIdLineWithBothMarkersTakesTheFiveAfterTheSecond)
{
    char skip = 0;
    // If the second marker were not recognised after the first, "dwg" would become the first
    // drawing-id line and E5 would drop off the end. The lower-case line also shows that the case
    // of the input does not matter.
    fields_of("drawid;dwg;E1;E2;E3;E4;E5", &skip);
    EXPECT_EQ(1, skip);
    EXPECT_EQ(std::vector<std::string>({"E1", "E2", "E3", "E4", "E5"}), drawid_lines());
}

TEST_F(MlInput, DrawingIdLineBySecondFieldAndMissingFieldsGiveEmptyLines)
{
    char skip = 0;
    // This fills all five lines first, so that the shorter line below has to clear the last three
    // rather than leave D3 to D5 standing.
    fields_of("DRAWID;D1;D2;D3;D4;D5", &skip);
    EXPECT_EQ(std::vector<std::string>({"A", "Dwg"}), fields_of("A;Dwg;e1;e2", &skip));
    EXPECT_EQ(1, skip);
    EXPECT_EQ(std::vector<std::string>({"e1", "e2", "", "", ""}), drawid_lines());
}

TEST_F(MlInput, DrawingIdMarkersMatchOnlyInUpperCase)
{
    // The field is compared in upper case but the keyword is taken as it stands, so a lower-case
    // keyword does not match even a line spelled the same way.
    set_keyword(g_ml.drawid1, "drawid");
    char skip = 0;
    fields_of("drawid;D1", &skip);
    EXPECT_EQ(0, skip);
    EXPECT_EQ("", drawid_lines()[0]);
}

TEST_F(MlInput, EmptyMarkersMakeEmptyFieldsDrawingIdLines)
{
    char skip = 0;
    set_keyword(g_ml.drawid2, "");
    // An empty marker equals an empty field: the second field of "A;;B" matches it, that of "A;B"
    // does not.
    fields_of("A;;B", &skip);
    EXPECT_EQ(1, skip);
    EXPECT_EQ("B", drawid_lines()[0]);
    fields_of("A;B", &skip);
    EXPECT_EQ(0, skip);

    // The second marker is put back so that the next match can come from the empty first marker
    // alone.
    set_keyword(g_ml.drawid2, "DWG");
    set_keyword(g_ml.drawid1, "");
    fields_of(";x;y", &skip);
    EXPECT_EQ(1, skip);
    EXPECT_EQ((std::vector<std::string>{"x", "y", "", "", ""}), drawid_lines());
}

TEST_F(MlInput, AnEmptyLineIsSkipped)
{
    char skip = 0;
    EXPECT_TRUE(fields_of("", &skip).empty());
    EXPECT_EQ(1, skip);
}

TEST_F(MlInput, AutomaticWidthComesFromTheFirstValueLongerThanOne)
{
    // A width of -1 asks for an automatic width, and the length found is stored negated. A value
    // of length 1 would give -1 again, so "a" leaves the column open and "abcde" on the next line
    // sets -5; "abc" then changes nothing. The fixed width 4, field number 0 and the P column are
    // left alone by input lines.
    add_column(ML_KIND_L, 1, -1);
    add_column(ML_KIND_L, 1, 4);
    add_column(ML_KIND_L, 0, -1);
    add_column(ML_KIND_L, 2, -1);
    add_column(ML_KIND_P, 1, -1);
    for (const char *line : {"a;b", "abcde;1234567", "abc;x"})
        fields_of(line);
    EXPECT_EQ(-5, g_ml.format.columns[0].width);
    EXPECT_EQ(4, g_ml.format.columns[1].width);
    EXPECT_EQ(-1, g_ml.format.columns[2].width);
    EXPECT_EQ(-7, g_ml.format.columns[3].width);
    EXPECT_EQ(-1, g_ml.format.columns[4].width);
}

TEST_F(MlInput, SkippedLinesSetNoWidthAfterTheSkip)
{
    add_column(ML_KIND_L, 1, -1);
    add_column(ML_KIND_L, 2, -1);
    add_column(ML_KIND_L, 3, -1);
    fields_of("LONGFIELD;DWG;abc;def;ghi;jkl;mno;pqrs");
    // The first field is measured before the marker in the second is seen, hence -9 for its nine
    // letters. Neither "DWG" nor the fields behind it touch a width.
    EXPECT_EQ(-9, g_ml.format.columns[0].width);
    EXPECT_EQ(-1, g_ml.format.columns[1].width);
    EXPECT_EQ(-1, g_ml.format.columns[2].width);
}

TEST_F(MlInput, RefdesLineTakesAValidDesignator)
{
    set_refdes_mode(1);
    g_ml.format.qty_field = 2;
    // The flag starts with the opposite of the expected value, so the check fails if the parser
    // does not write it.
    bool skip = true;
    EntryView view = refdes_line("R12;anything;part", &skip);
    EXPECT_FALSE(skip);
    EXPECT_EQ(1, view.quantity);
    EXPECT_EQ(std::vector<std::string>({"R12"}), view.refdes);
    EXPECT_EQ(std::vector<std::string>({"R12", "anything", "part"}), view.lfields);
}

TEST_F(MlInput, RefdesLineWithoutAQuantityFieldCountsZero)
{
    set_refdes_mode(1);
    bool skip = true;
    // The designator is accepted here, yet the quantity is 0 because the format names no quantity
    // field.
    EXPECT_EQ(0, refdes_line("U1A;x", &skip).quantity);
    EXPECT_FALSE(skip);
}

struct BadDesignatorCase {
    const char *line;
    const char *report;
};

TEST_F(MlInput, InvalidDesignatorIsReportedWithM1720AndSkipped)
{
    set_refdes_mode(2);
    g_ml.format.qty_field = 3;
    // Mode 2 takes the designator from the second field. It is refused when it starts with a
    // digit, is empty, has no number or consists of other signs; an empty one is reported as a
    // blank. The 5 in the quantity field must not reach the refused entry.
    const BadDesignatorCase cases[] = {
        {"part;1R;5", "M1720 <1R>"},
        {"part;;5", "M1720 < >"},
        {"part;R;5", "M1720 <R>"},
        {"part;##;5", "M1720 <##>"},
    };
    for (const BadDesignatorCase &c : cases) {
        // A new capture for each case keeps its report apart from those of the cases before.
        ReportCapture capture;
        bool skip = false;
        EntryView view = refdes_line(c.line, &skip);
        EXPECT_TRUE(skip) << c.line;
        EXPECT_EQ(0, view.quantity) << c.line;
        EXPECT_TRUE(view.refdes.empty()) << c.line;
        EXPECT_EQ(std::vector<std::string>({c.report}), capture.lines()) << c.line;
    }
}

TEST_F(MlInput, DesignatorInTheSkipListDropsTheLineSilently)
{
    set_refdes_mode(1);
    for (const char *line : {"TP1;x", "P1;x", "TP2;x"}) {
        ReportCapture capture;
        bool skip = false;
        refdes_line(line, &skip);
        EXPECT_TRUE(skip) << line;
        EXPECT_TRUE(capture.lines().empty()) << line;
    }
    bool skip = true;
    // TP3 gets through, so listing TP1 and TP2 does not shut out everything that starts with TP.
    refdes_line("TP3;x", &skip);
    EXPECT_FALSE(skip);
}

TEST_F(MlInput, PlaceholderIsAcceptedOnlyAsItsOneCharacter)
{
    set_refdes_mode(1);
    bool skip = true;
    EXPECT_EQ(std::vector<std::string>({"#"}), refdes_line("#;x", &skip).refdes);
    EXPECT_FALSE(skip);
    // A placeholder of two characters is not recognised, so the same text falls through to the
    // designator check and is reported.
    set_keyword(g_ml.defrefdes, "##");
    ReportCapture capture;
    refdes_line("##;x", &skip);
    EXPECT_TRUE(skip);
    EXPECT_EQ(std::vector<std::string>({"M1720 <##>"}), capture.lines());
}

TEST_F(MlInput, RefdesDrawingIdLineMakesNoEntry)
{
    // The designator would be the third field, but parsing stops at the marker in the second, so
    // d1 goes to the drawing-id lines.
    set_refdes_mode(3);
    bool skip = false;
    EntryView view = refdes_line("x;DWG;d1;d2;d3;d4;d5", &skip);
    EXPECT_TRUE(skip);
    EXPECT_EQ(std::vector<std::string>({"x", "DWG"}), view.lfields);
    EXPECT_EQ("d5", drawid_lines()[4]);
}

TEST_F(MlInput, ReadsEveryLineOfEveryFileAndTheLastWithoutLineFeed)
{
    g_ml.format.qty_field = 2;
    set_merge_keys({{ML_KIND_L, 1}});
    // The bare line feed and the line of two blanks make no entry, nor does the empty second file.
    // A occurs in the first and last files and merges on its first field: 1 + 4 = 5, while the
    // entry keeps the fields of its first line.
    add_input("a_m", "A;1\r\n\n  \nB;2\n");
    add_input("b_m", "");
    add_input("c_m", "C;3\nA;4");
    ReportCapture capture;
    ASSERT_EQ(0, ml_read_inputs());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(std::vector<std::string>({"A", "1"}), entries[0].lfields);
    EXPECT_EQ(5, entries[0].quantity);
    EXPECT_EQ(2, entries[1].quantity);
    EXPECT_EQ(3, entries[2].quantity);
    EXPECT_EQ(3, g_ml.unresolved);
    EXPECT_EQ(std::vector<std::string>({"M1710"}), capture.lines());
}

// A NUL ends a line's text; the bytes after it up to the line feed are
// dropped, whether the file holds one NUL or several.
TEST_F(MlInput, ANulEndsTheTextOfItsLine)
{
    g_ml.format.qty_field = 2;
    set_merge_keys({{ML_KIND_L, 1}});
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps the embedded NULs; a plain literal would end at
    // the first. A digit placed directly after \0 would be read as part of the octal escape. The
    // line starting with a NUL counts as empty, so C ends up with 3, not 10, and the last A;4
    // brings A to 5.
    add_input("a_m", "A;1\0;9\nB;2\n\0C;7\nC;3\0\nD;5\0x\0y\nA;4"s);
    add_input("b_m", "E;6\n"s);
    ASSERT_EQ(0, ml_read_inputs());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ(std::vector<std::string>({"A", "1"}), entries[0].lfields);
    EXPECT_EQ(5, entries[0].quantity);
    EXPECT_EQ(std::vector<std::string>({"B", "2"}), entries[1].lfields);
    EXPECT_EQ(std::vector<std::string>({"C", "3"}), entries[2].lfields);
    EXPECT_EQ(3, entries[2].quantity);
    EXPECT_EQ(std::vector<std::string>({"D", "5"}), entries[3].lfields);
    EXPECT_EQ(std::vector<std::string>({"E", "6"}), entries[4].lfields);
}

TEST_F(MlInput, ALongLineArrivesInPiecesOf255Characters)
{
    // Without a separator text each piece stays one field, so the two entries show exactly where
    // the 259-character line was cut. Their first fields differ, so they do not merge.
    set_keyword(g_ml.lmdc, "");
    set_merge_keys({{ML_KIND_L, 1}});
    std::string first(255, 'a');
    add_input("long_m", first + "bbbb\n");
    ASSERT_EQ(0, ml_read_inputs());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(std::vector<std::string>({first}), entries[0].lfields);
    EXPECT_EQ(std::vector<std::string>({"bbbb"}), entries[1].lfields);
}

TEST_F(MlInput, AnInputFileThatCannotBeOpenedEndsTheReadingWithM1730)
{
    add_input("one_m", "A\n");
    std::string missing = dir_.file("missing_m");
    add_input_path(missing);
    add_input("three_m", "C\n");
    // The parts file holds a record for A and the key field is set, so a lookup would find it.
    // That no entry is found shows that the failed reading ends before the lookup, and C is absent
    // because the files after the missing one are not read.
    add_parts_file("p_pf", ml_test::parts_file({"Part"}, {1}, {{"A"}}));
    ml_open_parts_files();
    g_ml.format.key_fields[0] = 1;
    ReportCapture capture;
    EXPECT_NE(0, ml_read_inputs());
    EXPECT_EQ(std::vector<std::string>({"M1710", "M1730 <" + missing + ">"}), capture.lines());
    for (const EntryView &entry : ml_test::listed_entries()) {
        EXPECT_FALSE(entry.found);
        EXPECT_NE(std::vector<std::string>({"C"}), entry.lfields);
    }
}

TEST_F(MlInput, ADirectoryAsInputFileIsReportedWithM1730)
{
    std::string sub = dir_.file("sub_m");
    // On Linux, fopen can open a directory for reading and only the read fails, so a successful
    // open alone does not prove a usable input file.
    ASSERT_EQ(0, mkdir(sub.c_str(), 0700));
    add_input_path(sub);
    set_refdes_mode(1);
    ReportCapture capture;
    EXPECT_NE(0, ml_read_inputs_refdes());
    EXPECT_EQ(std::vector<std::string>({"M1710", "M1730 <" + sub + ">"}), capture.lines());
    // The global stream must be null again after the failure, not left pointing at the directory.
    EXPECT_EQ(nullptr, g_ml.input_fp);
}

TEST_F(MlInput, LookupRunsAfterReadingWhenAPartsFileIsSelected)
{
    g_ml.format.key_fields[0] = 1;
    set_merge_keys({{ML_KIND_L, 1}});
    add_input("in_m", "R100;x\nC9;y\n");
    add_parts_file("p_pf", ml_test::parts_file({"Part", "Text"}, {1}, {{"R100", "Resistor"}}));
    // Opened before the capture starts, so the captured list holds just the reports of the reading
    // and the lookup.
    ml_open_parts_files();
    ReportCapture capture;
    ASSERT_EQ(0, ml_read_inputs());
    EXPECT_EQ(std::vector<std::string>({"M1710", "M0030"}), capture.lines());
    std::vector<EntryView> entries = ml_test::listed_entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(std::vector<std::string>({"R100", "Resistor"}), entries[0].pfields);
    EXPECT_FALSE(entries[1].found);
    // Two entries start out unresolved; finding R100 lowers the count to 1, and C9 stays listed
    // without a record.
    EXPECT_EQ(1, g_ml.unresolved);
}

TEST_F(MlInput, WithoutASelectedPartsFileNoLookupIsMade)
{
    // The key field is set on purpose: the missing M0030 is then due to there being no parts file,
    // not to the format.
    g_ml.format.key_fields[0] = 1;
    add_input("in_m", "R100\n");
    ReportCapture capture;
    ASSERT_EQ(0, ml_read_inputs());
    EXPECT_EQ(std::vector<std::string>({"M1710"}), capture.lines());
}

}  // namespace
