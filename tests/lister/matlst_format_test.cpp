// The format specification language: every faulty statement with its
// exact reports, the settings of good statements, blank removal, and that a
// faulty format ends the run before anything is opened or written.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "lister/matlst.h"
#include "lister/settings.h"
#include "tests/lister/matlst_report_capture.h"

namespace {

using ml_test::MessageTable;
using ml_test::Report;
using Entries = std::map<std::string, std::string>;

// Parses the format g_format_key names; the error flag.
char parse()
{
    // The parser only ever sets the flag, so it must start at 0. The captured lines are cleared as
    // well, so that the reports compared afterwards come from this parse alone.
    char error = 0;
    ml_test::captured_lines().clear();
    ml_parse_format(&error);
    return error;
}

// One statement that must fail, used as the whole format.
struct Fault {
    const char *statement;
    // Compared as a whole, so the order matters and an extra report fails the test too.
    std::vector<Report> reports;
    // Usually 0, as the faulty column is dropped. It is 1 where only the header is longer than the
    // width: that column is kept although the error is raised.
    int columns_left;  // columns after the parse
};

std::vector<Fault> faults()
{
    // The closing report, which quotes the whole statement. It usually follows a report that
    // quotes the text read up to the fault: for L1('a'x the first one shows L1('a' and this one
    // the full text. Too many keys give a single report with the limit and no closing one.
    const char *s = "M1220";
    return {
        {"T1", {{"M1390", "", ""}, {s, "T1", ""}}, 0},
        {"F", {{"M1230", "F", ""}, {s, "F", ""}}, 0},
        {"fx", {{"M1230", "f", ""}, {s, "fx", ""}}, 0},
        {"Q-1", {{"M1230", "Q", ""}, {s, "Q-1", ""}}, 0},
        {"R", {{"M1230", "R", ""}, {s, "R", ""}}, 0},
        {"K", {{"M1230", "K", ""}, {s, "K", ""}}, 0},
        {"K1;2", {{"M1240", "K1", ""}, {s, "K1;2", ""}}, 0},
        {"K1,x", {{"M1230", "K1,", ""}, {s, "K1,x", ""}}, 0},
        {"K1,2,3,4,5,6", {{"M1370", "5", ""}}, 0},
        {"L", {{"M1230", "L", ""}, {s, "L", ""}}, 0},
        {"LA", {{"M1230", "L", ""}, {s, "LA", ""}}, 0},
        {"P0", {{"M1230", "P", ""}, {s, "P0", ""}}, 0},
        {"p0", {{"M1230", "p", ""}, {s, "p0", ""}}, 0},
        {"L1x", {{"M1260", "L1", ""}, {s, "L1x", ""}}, 0},
        {"L1Ax", {{"M1260", "L1A", ""}, {s, "L1Ax", ""}}, 0},
        {"L1(x)", {{"M1270", "L1(", ""}, {s, "L1(x)", ""}}, 0},
        {"L1()", {{"M1270", "L1(", ""}, {s, "L1()", ""}}, 0},
        {"L1('abc", {{"M1280", "L1('abc", ""}, {s, "L1('abc", ""}}, 0},
        {"L1('a\"", {{"M1280", "L1('a\"", ""}, {s, "L1('a\"", ""}}, 0},
        {"L1('a'x", {{"M1290", "L1('a'", ""}, {s, "L1('a'x", ""}}, 0},
        {"L1('a'", {{"M1290", "L1('a'", ""}, {s, "L1('a'", ""}}, 0},
        {"L1('a',x)", {{"M1230", "L1('a',", ""}, {s, "L1('a',x)", ""}}, 0},
        {"L1('a',0)", {{"M1230", "L1('a',0", ""}, {s, "L1('a',0)", ""}}, 0},
        {"L1(0)", {{"M1230", "L1(0", ""}, {s, "L1(0)", ""}}, 0},
        {"L1(000)", {{"M1230", "L1(000", ""}, {s, "L1(000)", ""}}, 0},
        {"L1('abc',2)", {{"M1300", "abc", ""}, {s, "L1('abc',2)", ""}}, 1},
        {"L1(2)", {{"M1300", "LM1", ""}, {s, "L1(2)", ""}}, 1},
        {"L0(2)", {{"M1300", "Qty", ""}, {s, "L0(2)", ""}}, 1},
        {"L1('a',5", {{"M1310", "L1('a',5", ""}, {s, "L1('a',5", ""}}, 0},
        {"L1(5x", {{"M1310", "L1(5", ""}, {s, "L1(5x", ""}}, 0},
        {"P1(5", {{"M1310", "P1(5", ""}, {s, "P1(5", ""}}, 0},
        {"G", {{"M1320", "G", ""}, {s, "G", ""}}, 0},
        {"G1", {{"M1320", "G1", ""}, {s, "G1", ""}}, 0},
        {"G10,20,5,2.5", {{"M1320", "G10,20,5,2.5", ""}, {s, "G10,20,5,2.5", ""}}, 0},
        {"G10;20", {{"M1240", "G10", ""}, {s, "G10;20", ""}}, 0},
        {"G10,20,5,2.5x", {{"M1240", "G10,20,5,2.5", ""}, {s, "G10,20,5,2.5x", ""}}, 0},
        {"G10,20,5,0,7", {{"M1330", "0.000", ""}, {s, "G10,20,5,0,7", ""}}, 0},
        {"G10,20,5,-1,7", {{"M1330", "0.000", ""}, {s, "G10,20,5,-1,7", ""}}, 0},
        {"G10,20,5,2.5,2048", {{"M1340", "1", "2047"}, {s, "G10,20,5,2.5,2048", ""}}, 0},
        {"G10,20,5,2.5,0", {{"M1340", "1", "2047"}, {s, "G10,20,5,2.5,0", ""}}, 0},
        {"G10,20,5,2.5,", {{"M1340", "1", "2047"}, {s, "G10,20,5,2.5,", ""}}, 0},
        {"S", {{"M1350", "S", ""}, {s, "S", ""}}, 0},
        {"SX1", {{"M1350", "S", ""}, {s, "SX1", ""}}, 0},
        {"SL", {{"M1230", "SL", ""}, {s, "SL", ""}}, 0},
        {"Sp", {{"M1230", "Sp", ""}, {s, "Sp", ""}}, 0},
        {"SL1;P2", {{"M1240", "SL1", ""}, {s, "SL1;P2", ""}}, 0},
        {"SL1,X2", {{"M1350", "SL1,", ""}, {s, "SL1,X2", ""}}, 0},
        {"SL1,P", {{"M1230", "SL1,P", ""}, {s, "SL1,P", ""}}, 0},
        {"SL1,L2,L3,L4,L5,L6,L7,L8,L9,L10,L11", {{"M1360", "10", ""}}, 0},
        {"U", {{"M1350", "U", ""}, {s, "U", ""}}, 0},
        {"UL1,x", {{"M1350", "UL1,", ""}, {s, "UL1,x", ""}}, 0},
        {"UL1,P", {{"M1230", "UL1,P", ""}, {s, "UL1,P", ""}}, 0},
        {"UL1,L2,L3,L4,L5,L6,L7,L8,L9,L10,P1", {{"M1380", "10", ""}}, 0},
        // Blanks outside quotes are gone before the statement is read.
        {"L1 ( 'a b' , 5 x", {{"M1310", "L1('a b',5", ""}, {s, "L1('a b',5x", ""}}, 0},
    };
}

TEST(MlFormatFaults, EveryFaultyStatementReportsExactlyItsKeys)
{
    for (const Fault &fault : faults()) {
        MessageTable table(Entries{{"FORMATT", fault.statement}});
        // Clears what the statement before has left, so each fault is judged by itself.
        ml_test::reset_run_settings("FORMATT");
        char error = parse();
        EXPECT_EQ(error, 1) << fault.statement;
        EXPECT_EQ(ml_test::reports(), fault.reports) << fault.statement;
        EXPECT_EQ(g_ml.format.column_count, fault.columns_left) << fault.statement;
        // Holds for the faulty G statements as well: the graphic flag stays 0 even when the fault
        // is in the last number.
        EXPECT_EQ(g_ml.format.graphic, 0) << fault.statement;
    }
}

TEST(MlFormatFaults, HeaderLongerThanWidthStaysCut)
{
    MessageTable table(Entries{{"FORMATT", "L1A('abc',2)"}});
    ml_test::reset_run_settings("FORMATT");
    parse();
    ASSERT_EQ(g_ml.format.column_count, 1);
    // Three characters do not fit into width 2, so the header is cut to its first two. The width
    // stays as written, and the A still sets the sum flag.
    EXPECT_STREQ(strobj_text(g_ml.format.columns[0].header), "ab");
    EXPECT_EQ(g_ml.format.columns[0].width, 2);
    EXPECT_EQ(g_ml.format.sum_flags[0], 1);
}

TEST(MlFormatFaults, DroppedColumnTakesItsSumFlagAlong)
{
    // The second statement has already passed its A when the parenthesis turns out to be wrong.
    MessageTable table(Entries{{"FORMATT", "L0\nL1A(x"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 1);
    ASSERT_EQ(g_ml.format.column_count, 1);
    // Index 1 is the slot of the dropped column. It must be clean again, or a column that took the
    // slot later would be summed without asking for it.
    EXPECT_EQ(g_ml.format.sum_flags[1], 0);
    EXPECT_STREQ(strobj_text(g_ml.format.columns[1].header), "");
}

TEST(MlFormatFaults, SixteenthColumnIsRefused)
{
    std::string spec;
    // L0 to L14 fill all 15 columns, so P1 is the first one too many.
    for (int i = 0; i < 15; i++)
        spec += "L" + std::to_string(i) + "\n";
    spec += "P1\nL2";
    MessageTable table(Entries{{"FORMATT", spec}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 1);
    // One report and no more: the parse ends at P1, and L2 does not raise the same report again.
    EXPECT_EQ(ml_test::reports(), (std::vector<Report>{{"M1250", "15", ""}}));
    EXPECT_EQ(g_ml.format.column_count, 15);
    EXPECT_EQ(g_ml.format.columns[14].field, 14);
}

TEST(MlFormatFaults, FirstFaultStopsTheParseAndEarlierSettingsStay)
{
    MessageTable table(Entries{{"FORMATT", "L0\nT\nL1\nQ3"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 1);
    // The parse ends at the lone T. L0 before it is kept, while L1 and Q3 after it are never read,
    // which the column count and the quantity field confirm.
    EXPECT_EQ(ml_test::reports(), (std::vector<Report>{{"M1390", "", ""}, {"M1220", "T", ""}}));
    EXPECT_EQ(g_ml.format.column_count, 1);
    EXPECT_EQ(g_ml.format.qty_field, 0);
}

TEST(MlFormatFaults, MissingFormatKeyIsAFault)
{
    MessageTable table(Entries{});
    ml_test::reset_run_settings("FORMATNONE");
    EXPECT_EQ(parse(), 1);
    // The report names the message file that was searched.
    EXPECT_EQ(ml_test::reports(), (std::vector<Report>{{"M0300", table.path(), ""}}));
}

TEST(MlFormatFaults, ErrorFlagIsNeverCleared)
{
    MessageTable table(Entries{{"FORMATT", "L0"}});
    ml_test::reset_run_settings("FORMATT");
    // Set before the call to show that a good format does not reset it. A caller that wants to
    // judge one parse must clear the flag first.
    char error = 1;
    ml_parse_format(&error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(g_ml.format.column_count, 1);
}

TEST(MlFormatFaults, OverlongLineIsCutWithTheOverflowReport)
{
    // Cut at 255 characters, the width is gone and the column is automatic.
    MessageTable table(Entries{{"FORMATT", "L1" + std::string(300, ' ') + "(5)\nL2"}});
    ml_test::reset_run_settings("FORMATT");
    // The overflow report goes to standard output and not through the captured messages. The line
    // has 305 characters, and the first 255 are L1 and blanks, so the (5) at its end is lost.
    testing::internal::CaptureStdout();
    char error = parse();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("internal error"), std::string::npos);
    // Cutting a line is not a format fault: the parse goes on, and the next line is read as usual.
    EXPECT_EQ(error, 0);
    ASSERT_EQ(g_ml.format.column_count, 2);
    EXPECT_EQ(g_ml.format.columns[0].width, -1);
    EXPECT_EQ(g_ml.format.columns[1].field, 2);
}

// ---- Good statements ----

TEST(MlFormat, ColumnsHeadersWidthsAndSortKey)
{
    MessageTable table(Entries{{"FORMATT", "L0\nL1('Part number',20)\nP2A\nS L1"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    EXPECT_TRUE(ml_test::reports().empty());
    const MlFormat &f = g_ml.format;
    ASSERT_EQ(f.column_count, 3);
    EXPECT_STREQ(strobj_text(f.columns[0].header), "Qty");
    EXPECT_EQ(f.columns[0].kind, ML_KIND_L);
    // L0 without a width of its own gets 3, the length of its header Qty. Other columns without a
    // width get -1, which means automatic.
    EXPECT_EQ(f.columns[0].width, 3);
    EXPECT_EQ(f.columns[0].field, 0);
    EXPECT_STREQ(strobj_text(f.columns[1].header), "Part number");
    EXPECT_EQ(f.columns[1].width, 20);
    EXPECT_EQ(f.columns[1].field, 1);
    EXPECT_STREQ(strobj_text(f.columns[2].header), "");
    EXPECT_EQ(f.columns[2].kind, ML_KIND_P);
    EXPECT_EQ(f.columns[2].width, -1);
    EXPECT_EQ(f.columns[2].field, 2);
    EXPECT_EQ(f.sum_flags[0], 0);
    EXPECT_EQ(f.sum_flags[2], 1);
    EXPECT_EQ(f.sort_keys[0].kind, ML_KIND_L);
    EXPECT_EQ(f.sort_keys[0].field, 1);
    // The entry after the last key has the kind ML_KIND_NONE, which marks the end of the list.
    EXPECT_EQ(f.sort_keys[1].kind, ML_KIND_NONE);
}

TEST(MlFormat, LowerCaseColumnWithWidthOnly)
{
    // Lower case letters mean the same as upper case ones, for the column and for the sum mark. A
    // number alone in the parentheses is the width, and the header is then LM and the field
    // number.
    MessageTable table(Entries{{"FORMATT", "l2a(8)\nl12"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    const MlFormat &f = g_ml.format;
    ASSERT_EQ(f.column_count, 2);
    EXPECT_STREQ(strobj_text(f.columns[0].header), "LM2");
    EXPECT_EQ(f.columns[0].width, 8);
    // Flags are indexed by the column's place in the format and not by its field: field 2 is
    // column 0 here.
    EXPECT_EQ(f.sum_flags[0], 1);
    EXPECT_STREQ(strobj_text(f.columns[1].header), "LM12");
    EXPECT_EQ(f.columns[1].width, -1);
}

TEST(MlFormat, QuotedHeadersKeepBlanksAndOtherQuotes)
{
    // Three quote characters are accepted. A header ends only at the one it began with, so the
    // other two are plain text inside it.
    MessageTable table(Entries{{"FORMATT", "L0('Q')\nL1(\"it's\",6)\nP1(`a \"b\"`)\nP2('')"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    const MlFormat &f = g_ml.format;
    ASSERT_EQ(f.column_count, 4);
    EXPECT_STREQ(strobj_text(f.columns[0].header), "Q");
    // With a header of its own, L0 loses its fixed width of 3 and becomes automatic like the
    // others.
    EXPECT_EQ(f.columns[0].width, -1);
    EXPECT_STREQ(strobj_text(f.columns[1].header), "it's");
    EXPECT_EQ(f.columns[1].width, 6);
    EXPECT_STREQ(strobj_text(f.columns[2].header), "a \"b\"");
    EXPECT_STREQ(strobj_text(f.columns[3].header), "");
    EXPECT_EQ(f.columns[3].width, -1);
}

TEST(MlFormat, TextAfterTheClosingParenthesisIsIgnored)
{
    // Nothing is read past the closing parenthesis, nor past the number of F and Q. A column
    // without parentheses is stricter: L1x is a fault.
    MessageTable table(Entries{{"FORMATT", "L1(5)whatever\nF2 rest\nQ3x"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(g_ml.format.columns[0].width, 5);
    EXPECT_EQ(g_ml.format.filter_field, 2);
    EXPECT_EQ(g_ml.format.qty_field, 3);
}

TEST(MlFormat, SingleNumberStatementsAndRepeats)
{
    // A repeated statement replaces the earlier one: F0 undoes F5, and K4 clears all of K1,0,3 and
    // not just its first field.
    MessageTable table(Entries{{"FORMATT", "F5\nF0\nQ2\nR0\nK1,0,3\nK4\nS P2,l1\nU L1,P3"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    const MlFormat &f = g_ml.format;
    EXPECT_EQ(f.filter_field, 0);
    EXPECT_EQ(f.qty_field, 2);
    EXPECT_EQ(f.refdes_field, 0);
    // Tells R0 from a format without an R statement, since the field is 0 in both cases.
    EXPECT_EQ(f.refdes_mode, 1);
    EXPECT_EQ(f.key_fields[0], 4);
    EXPECT_EQ(f.key_fields[1], 0);
    EXPECT_EQ(f.key_fields[2], 0);
    EXPECT_EQ(f.sort_keys[0].kind, ML_KIND_P);
    EXPECT_EQ(f.sort_keys[0].field, 2);
    EXPECT_EQ(f.sort_keys[1].kind, ML_KIND_L);
    EXPECT_EQ(f.sort_keys[1].field, 1);
    EXPECT_EQ(f.merge_keys[0].kind, ML_KIND_L);
    EXPECT_EQ(f.merge_keys[1].kind, ML_KIND_P);
    EXPECT_EQ(f.merge_keys[1].field, 3);
    EXPECT_EQ(f.merge_keys[2].kind, ML_KIND_NONE);
}

TEST(MlFormat, TenKeysAreAccepted)
{
    // Both lists are filled exactly to their limits, ten sort keys and five key fields. One more
    // of either is a reported fault.
    MessageTable table(Entries{{"FORMATT", "SL1,L2,L3,L4,L5,L6,L7,L8,L9,P10\nK1,2,3,4,5"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(g_ml.format.sort_keys[9].kind, ML_KIND_P);
    EXPECT_EQ(g_ml.format.sort_keys[9].field, 10);
    EXPECT_EQ(g_ml.format.key_fields[4], 5);
}

struct GraphicCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    const char *statement;
    // The expected values, which can differ from the written ones: a pitch of -5 is stored as 5.
    double x, y, pitch, height;
    // Allowed from 1 to 2047.
    int number;
};

// Found by GoogleTest through its name. Without it a failure would show the case as raw bytes.
void PrintTo(const GraphicCase &c, std::ostream *os)
{
    *os << c.name;
}

class MlFormatGraphic : public testing::TestWithParam<GraphicCase> {};

TEST_P(MlFormatGraphic, SetsTheGraphicValues)
{
    const GraphicCase &c = GetParam();
    MessageTable table(Entries{{"FORMATT", c.statement}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    const MlFormat &f = g_ml.format;
    EXPECT_EQ(f.graphic, 1);
    EXPECT_DOUBLE_EQ(f.graphic_x, c.x);
    EXPECT_DOUBLE_EQ(f.graphic_y, c.y);
    EXPECT_DOUBLE_EQ(f.graphic_pitch, c.pitch);
    EXPECT_DOUBLE_EQ(f.graphic_height, c.height);
    EXPECT_EQ(f.graphic_number, c.number);
}

// The second case takes the limits of a G statement: both coordinates are left out and read as 0,
// the number is the largest allowed, and the text after it is ignored. Height and number cannot be
// left at 0 in this way, as both are reported as faults then.
INSTANTIATE_TEST_SUITE_P(
    Statements, MlFormatGraphic,
    testing::Values(GraphicCase{"GraphicValues", "G10,20,-5,2.5,7", 10, 20, 5, 2.5, 7},
                    GraphicCase{"EmptyGraphicValuesReadAsZero", "G,,1,1,2047rest", 0, 0, 1, 1, 2047}),
    [](const testing::TestParamInfo<GraphicCase> &info) { return std::string(info.param.name); });

TEST(MlFormat, EveryParseStartsFromTheReset)
{
    // The first format sets every kind of value and the second a single column, so anything that
    // survives from the first shows up below.
    MessageTable table(Entries{{"FORMATG", "G1,2,3,4,5\nL0\nF3\nQ2\nR4\nK1\nS L1\nU L1"}, {"FORMATP", "L1"}});
    ml_test::reset_run_settings("FORMATG");
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(g_ml.format.graphic, 1);
    // Stands for a total left by an earlier run, because parsing alone adds nothing up.
    g_ml.format.sums[0] = 12;
    ml_test::reset_run_settings("FORMATP");
    EXPECT_EQ(parse(), 0);
    const MlFormat &f = g_ml.format;
    EXPECT_EQ(f.graphic, 0);
    EXPECT_EQ(f.filter_field, 0);
    EXPECT_EQ(f.qty_field, 0);
    EXPECT_EQ(f.refdes_mode, 0);
    EXPECT_EQ(f.key_fields[0], 0);
    EXPECT_EQ(f.sort_keys[0].kind, ML_KIND_NONE);
    EXPECT_EQ(f.merge_keys[0].kind, ML_KIND_NONE);
    EXPECT_EQ(f.column_count, 1);
    EXPECT_DOUBLE_EQ(f.sums[0], 0);
    EXPECT_STREQ(strobj_text(f.columns[0].header), "LM1");
}

TEST(MlFormat, EmptyAndBlankLinesAreSkipped)
{
    // The line of blanks is empty once its blanks are removed, so it is skipped like the others.
    // The line break at the end starts no further statement.
    MessageTable table(Entries{{"FORMATT", "\nL0\n     \n\nL1\n"}});
    ml_test::reset_run_settings("FORMATT");
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(g_ml.format.column_count, 2);
}

// ---- Blank removal ----

TEST(MlStripBlanks, BlanksGoOutsideQuotesOnly)
{
    // Covers each kind of quote, a quote inside another kind, and a quote that is never closed,
    // after which all blanks are kept. Only the space character is removed: a tab stays.
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {" L 1 ( 'a b' , 5 ) ", "L1('a b',5)"},
        {"P2(\"x 'y' z\")", "P2(\"x 'y' z\")"},
        {"a `b \" c` d", "a`b \" c`d"},
        {"x 'open quote  stays", "x'open quote  stays"},
        {"tab\there stays", "tab\therestays"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case &c : cases) {
        // The blanks are removed in place, so the text needs a writable buffer and cannot be
        // passed as a literal.
        char text[ML_TEXT_SIZE];
        STR_COPY(text, c.in);
        ml_strip_blanks(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

// ---- The run ----

class MlRunFormat : public testing::Test {
protected:
    void SetUp() override { make_table(ml_test::default_keywords()); }

    void make_table(const std::map<std::string, std::string> &keywords)
    {
        // Destroys the old table before the new one is built. The assignment alone would do it the
        // other way round, and the old table's cleanup would run after the new one's setup.
        table_.reset();
        table_ = std::make_unique<MessageTable>(Entries{{"FORMATBAD", "L0\nL1(x"}, {"FORMATGOOD", "Q2\nL0\nL1"}},
                                                keywords);
        // Exists but has no valid header, so a run that opens it gives itself away by a report.
        bad_pf_ = table_->write("bad_pf", "not a parts file\n");
        input_ = table_->write("in_m", "A;2\nB;3\n");
        out_ = table_->file("out");
    }

    // Runs ml_run on the small input with the faulty parts file selected. Returns its result, or
    // -1 when the output cannot be opened. Passing keywords rebuilds the table and its files
    // first, so the paths are taken from the members only afterwards.
    int run(const char *format_key, const std::map<std::string, std::string> *keywords = nullptr)
    {
        if (keywords != nullptr)
            make_table(*keywords);
        ml_test::reset_run_settings(format_key);
        ml_add_parts_file(bad_pf_.c_str());
        g_parts_files[0].selected = 1;
        STR_COPY(g_ml_inputs[0], input_.c_str());
        g_ml_input_count = 1;
        STR_COPY(g_ml_output_file, out_.c_str());
        // Opening with "w" empties the file, so the text of an earlier run cannot pass for the
        // output of this one.
        FILE *fp = std::fopen(out_.c_str(), "w");
        if (fp == nullptr)
            return -1;
        g_ml_output_fp = fp;
        // Cleared right before the run, so that reports from the setup are not counted.
        ml_test::captured_lines().clear();
        int result = ml_run();
        // The test opened the file and closes it. The global is reset first so that it never
        // points to a closed file.
        g_ml_output_fp = nullptr;
        std::fclose(fp);
        return result;
    }

    bool reported(const std::string &key)
    {
        for (const Report &r : ml_test::reports())
            if (std::get<0>(r) == key)
                return true;
        return false;
    }

    std::unique_ptr<MessageTable> table_;
    std::string bad_pf_;
    std::string input_;
    std::string out_;
};

TEST_F(MlRunFormat, FaultyFormatOpensNoPartsFileReadsNothingWritesNothing)
{
    EXPECT_EQ(run("FORMATBAD"), ML_RUN_BAD_FORMAT);
    EXPECT_EQ(ml_test::read_file(out_), "");
    EXPECT_TRUE(reported("M1270"));
    EXPECT_FALSE(reported("M1110"));
    EXPECT_FALSE(reported("M0120"));  // the bad header was never read
    EXPECT_FALSE(reported("M1710"));
    // Still selected and without a handle: the run gave up before it came to the parts files. A
    // good format clears the selection.
    EXPECT_EQ(g_parts_files[0].selected, 1);
    EXPECT_EQ(g_parts_files[0].handle, nullptr);
    EXPECT_EQ(g_ml.entries, nullptr);
}

TEST_F(MlRunFormat, GoodFormatOpensTheSelectedFiles)
{
    EXPECT_EQ(run("FORMATGOOD"), ML_RUN_WRITTEN);
    EXPECT_TRUE(reported("M1110"));
    // The parts file is opened and its header refused, yet the run goes on and writes its list.
    EXPECT_TRUE(reported("M0120"));
    EXPECT_EQ(g_parts_files[0].selected, 0);
    EXPECT_EQ(g_parts_files[0].handle, nullptr);
    // The input lines A;2 and B;3 come out as one quantity, 2 + 3 = 5, beside the A of the first
    // line.
    EXPECT_NE(ml_test::read_file(out_).find("5   A"), std::string::npos);
}

TEST_F(MlRunFormat, MissingKeywordIsReportedAtEveryRunAndTheRunGoesOn)
{
    auto keywords = ml_test::default_keywords();
    keywords.erase("REF");
    // Put there by hand to show that a missing keyword leaves the earlier text in place instead of
    // clearing it.
    STR_COPY(g_ml.ref, "earlier");
    // The second round proves that the report is made at each run and not just the first time.
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(run("FORMATGOOD", &keywords), ML_RUN_WRITTEN);
        std::vector<Report> got = ml_test::reports();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], (Report{"M0300", table_->path(), ""}));
        EXPECT_STREQ(g_ml.ref, "earlier");
        EXPECT_NE(ml_test::read_file(out_).find("5   A"), std::string::npos);
    }
}

TEST_F(MlRunFormat, OverlongKeywordIsCutWithTheOverflowReport)
{
    auto keywords = ml_test::default_keywords();
    keywords["NFM"] = std::string(300, 'n');
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("FORMATGOOD", &keywords), ML_RUN_WRITTEN);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("internal error"), std::string::npos);
    // Cut to 255 characters, the same limit as for a format line. The run still succeeds.
    EXPECT_EQ(std::string(g_ml.nfm), std::string(255, 'n'));
}

TEST_F(MlRunFormat, MissingSeparatorKeywordFallsBackToSemicolon)
{
    auto keywords = ml_test::default_keywords();
    keywords.erase("LMDC");
    // A missing keyword keeps its earlier text, so a separator left by another run has to be
    // removed before the fallback can show.
    g_ml.lmdc[0] = '\0';
    EXPECT_EQ(run("FORMATGOOD", &keywords), ML_RUN_WRITTEN);
    EXPECT_EQ(g_ml.separator, ';');
    keywords["LMDC"] = "";
    EXPECT_EQ(run("FORMATGOOD", &keywords), ML_RUN_WRITTEN);
    EXPECT_EQ(g_ml.separator, '\0');
}

}  // namespace
