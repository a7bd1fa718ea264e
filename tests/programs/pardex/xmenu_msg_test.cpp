// Message texts of pardex's dialogues: whole and single-line modes, label
// defaults, appending, and texts that look like formats.
#include <gtest/gtest.h>

#include <string>

#include "programs/pardex/xmenu.h"
#include "support/msg.h"
#include "support/string.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

// Each test loads its own small message file. The loaded texts are global, so they are freed after
// every test to keep keys from leaking into the next one.
class XmMsgText : public ::testing::Test {
protected:
    // Replaces the loaded texts by those in content, where an entry is KEY^D^ followed by its
    // text. Freeing first lets one test call this several times without keys of the earlier load
    // remaining.
    void load(const std::string &content)
    {
        msg_free_texts();
        ASSERT_EQ(msg_load_texts(dir_.write("test_ms", content).c_str()), 0);
    }
    void TearDown() override { msg_free_texts(); }

    TempDir dir_;
};

TEST_F(XmMsgText, ModesOnATwoLineText)
{
    load("TWO^D^ab\ncd\n");
    struct Case {
        int n;
        const char *expected;
    };
    // Single-line mode joins the lines, so the text counts as "abcd" and the line break uses up
    // none of the n characters: n = 3 gives "abc". Zero, a negative n other than -1, and an n
    // beyond the length all give the whole joined line.
    const Case cases[] = {{3, "abc"}, {0, "abcd"}, {-5, "abcd"}, {1, "a"}, {9, "abcd"}};
    for (const Case &c : cases) {
        char dflt[32] = "default";
        EXPECT_STREQ(xm_msg_text("TWO", dflt, c.n), c.expected) << "n = " << c.n;
        EXPECT_STREQ(dflt, "default") << "the caller's buffer is kept in single-line mode";
    }
    // Only -1 selects whole mode: the caller's buffer is overwritten, line breaks are kept, and
    // the buffer itself is returned. It therefore has to be large enough for a whole text.
    char whole[64] = "old";
    EXPECT_EQ(xm_msg_text("TWO", whole, -1), whole);
    EXPECT_STREQ(whole, "ab\ncd\n");
}

TEST_F(XmMsgText, AbsentKeyGivesTheDefaultOrTheEmptyText)
{
    load("EMPTY^D^\nOTHER^D^x\n");
    char dflt[32] = "Default";
    // In single-line mode a missing key and an empty text are treated alike: the result is the
    // caller's own pointer, not a copy.
    EXPECT_EQ(xm_msg_text("MISSING", dflt, 0), dflt);
    EXPECT_EQ(xm_msg_text("EMPTY", dflt, 0), dflt);
    EXPECT_STREQ(dflt, "Default");
    // Whole mode has no default. The old content is cleared, so a caller cannot show a stale text
    // by mistake.
    char whole[64] = "old text";
    EXPECT_STREQ(xm_msg_text("MISSING", whole, -1), "");
}

TEST_F(XmMsgText, SingleLineCutsALongLineWithTheReport)
{
    // The line of 300 characters is cut to 255, and the cut is reported on standard output with
    // the source file that noticed it.
    load("LONG^D^" + std::string(300, 'x') + "\n");
    char dflt[8] = "d";
    testing::internal::CaptureStdout();
    std::string text = xm_msg_text("LONG", dflt, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, std::string(255, 'x'));
    EXPECT_NE(out.find("source file programs/pardex/xmenu_msg.cpp line"), std::string::npos) << out;
}

TEST_F(XmMsgText, WholeTextKeepsLongLinesUpToItsBuffer)
{
    // The 255-character limit of single-line mode does not hold here: a line of 3000 characters
    // comes through unchanged.
    std::string line(3000, 'h');
    load("PAGE^D^first\n" + line + "\nlast\n");
    static char whole[XM_TEXT_BUF_SIZE];
    EXPECT_EQ(std::string(xm_msg_text("PAGE", whole, -1)), "first\n" + line + "\nlast\n");

    // A text beyond the buffer keeps the lines that fit and reports.
    std::string many;
    // Each line has 3001 characters with its newline. Two make 6002 and are kept; a third would
    // make 9003 and is dropped whole, not cut in the middle.
    for (int i = 0; i < 4; i++)
        many += line + "\n";
    load("BIG^D^" + many);
    testing::internal::CaptureStdout();
    std::string text = xm_msg_text("BIG", whole, -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, line + "\n" + line + "\n");
    EXPECT_NE(out.find("Because of this error"), std::string::npos) << out;
}

TEST_F(XmMsgText, AppendingKeepsWhatTheBufferHolds)
{
    load("FIELD_TOO_LONG^D^Too long:\nfield\n");
    char buf[128] = "earlier\n";
    xm_append_msg_text("FIELD_TOO_LONG", buf);
    xm_append_msg_text("FIELD_TOO_LONG", buf);
    EXPECT_STREQ(buf, "earlier\nToo long:\nfield\nToo long:\nfield\n");
    // A missing key leaves the buffer as it is, unlike whole mode, which would empty it.
    xm_append_msg_text("MISSING", buf);
    EXPECT_STREQ(buf, "earlier\nToo long:\nfield\nToo long:\nfield\n");
}

TEST_F(XmMsgText, FormatCharactersAreText)
{
    // If the text were ever used as a printf format, %s and %d would read arguments that do not
    // exist and %n would write to memory.
    load("PERCENT^D^100% %s %d %n\n");
    char label[80];
    xm_label_text("PERCENT", "d", " ", label);
    EXPECT_STREQ(label, "100% %s %d %n ");
    xm_msg_text("PERCENT", g_text_buf, -1);
    EXPECT_STREQ(g_text_buf, "100% %s %d %n\n");
}

// A label buffer holds 80 bytes, so 79 characters and the terminator fill it exactly. A text of
// that size is kept and merely loses the appended blank; one of 100 characters is replaced by the
// default instead of being cut.
TEST_F(XmMsgText, LabelsTakeTheDefaultWhenTheTextDoesNotFit)
{
    load("MAIN_HELP^D^\nWIDE^D^" + std::string(79, 'w') + "\n");
    struct Case {
        const char *key;
        const char *dflt;
        const char *append;
        std::string expected;
    };
    const Case cases[] = {
        {"MAIN_HELP", "", " ", " "},                 // an empty text: the default and its blank
        {"MISSING", " Exit ", " ", " Exit  "},      // absent: the default as stored
        {"WIDE", "short", nullptr, std::string(79, 'w')},
        {"WIDE", "short", " ", std::string(79, 'w')},  // the blank does not fit: left out
    };
    for (const Case &c : cases) {
        char label[80];
        // Anything printed for these cases is caught and dropped, since only the label counts
        // here.
        testing::internal::CaptureStdout();
        xm_label_text(c.key, c.dflt, c.append, label);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(label), c.expected) << c.key;
    }
    load("WIDER^D^" + std::string(100, 'w') + "\n");
    char label[80];
    testing::internal::CaptureStdout();
    xm_label_text("WIDER", "fallback", nullptr, label);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(label, "fallback");
    EXPECT_NE(out.find("Because of this error"), std::string::npos);
}

TEST(PfeRows, TablesGrowWithTheFieldCount)
{
    pfe_rows_reset(37);
    EXPECT_EQ(g_pfe_rows.name_fields.size(), 37u);
    EXPECT_EQ(g_pfe_rows.legal_captions.size(), 37u);
    // Writes the last of the 37 slots, which exists only if the table really grew with the field
    // count.
    g_pfe_rows.length_fields[36] = 5;
    pfe_rows_reset(2);
    EXPECT_EQ(g_pfe_rows.length_fields.size(), 2u);
    EXPECT_EQ(g_pfe_rows.length_fields[1], 0);
    pfe_rows_reset(0);
    EXPECT_TRUE(g_pfe_rows.name_captions.empty());
}

TEST(PfeOperation, AnUnfinishedOperationIsShownInsteadOfANewOne)
{
    EXPECT_EQ(pfe_may_start_operation(), 1);
    // Any window number other than 0 marks an operation as unfinished and blocks a new one.
    pfe_set_unfinished_window(4711);
    EXPECT_EQ(pfe_unfinished_window(), 4711);
    EXPECT_EQ(pfe_may_start_operation(), 0);
    // The number is kept outside the test, so going back to 0 also keeps later tests from finding
    // an operation in progress.
    pfe_set_unfinished_window(0);
    EXPECT_EQ(pfe_may_start_operation(), 1);
}

}  // namespace
