// The readers of numbered message and help files and prog_init.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/libkvs.h"
#include "support/msg.h"
#include "support/program.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

// The shared input files are read from here; files that a test makes up itself go into dir_.
const std::string kDir = std::string(TORVIK_FIXTURES) + "/msg/numbered";

using Entries = std::vector<std::pair<int, std::string>>;

// Keeps the order of the list and its repeated numbers, so a comparison also checks where an entry
// was appended. A NULL head gives an empty result.
Entries entries_of(const MsgEntry *head)
{
    Entries result;
    for (; head != nullptr; head = head->next)
        result.emplace_back(head->number, head->text);
    return result;
}

// Gives every test empty tables and lists. The tables, the error text and the banner flag are
// globals, so one test's load would otherwise be seen by the next.
class Numbered : public testing::Test {
protected:
    void SetUp() override
    {
        prog_exit();
        // prog_init can set this flag even when it fails, so it is put back by hand.
        g_msg_banner_off = 0;
        g_msg_error[0] = '\0';
    }
    void TearDown() override
    {
        prog_exit();
        msg_free_numbered(&lists_);
        g_msg_banner_off = 0;
    }
    // Must start zeroed: the reader appends to the heads it finds here, and TearDown frees them.
    MsgLists lists_ = {};
    TempDir dir_;
};

// ---- List reader ----

TEST_F(Numbered, ListReaderSortsLinesIntoThreeRanges)
{
    // The numbers sit on both edges of each range: 0 and 99, 100 and 4999, 5000 and 50000, then
    // 50001 and -1 just outside. A doubled quote is stored as it stands, and comment and blank
    // lines leave no entry.
    const char *lines[] = {
        "12 'It''s done'",        // first to last quote
        "  7 ''  ",               // stored empty
        "$$ 8 'a comment'",       "   ",
        "0 'zero'",               "99 'top of the low range'",
        "100 'middle'",           "4999 'middle end' what follows is ignored",
        "5000 'high'",            "50000 'high end'",
        "50001 'refused'",        "-1 'refused'",
        "3 'one quote",           "no quotes at all",
        "12345678901 'field too long reads as 0'",
    };
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // A refused line returns the same lists too, so the return value does not tell whether an
    // entry was added.
    for (const char *line : lines)
        ASSERT_EQ(msg_parse_numbered_line(line, &lists_), &lists_) << line;
    std::string reports = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();

    // Entries stay in the order of the lines, 12 before 7, and a number may occur twice: the field
    // that was too long adds a second 0 behind the real one.
    EXPECT_EQ(entries_of(lists_.heads[MSG_RANGE_LOW]),
              (Entries{{12, "It''s done"}, {7, ""}, {0, "zero"}, {99, "top of the low range"},
                       {0, "field too long reads as 0"}}));
    EXPECT_EQ(entries_of(lists_.heads[MSG_RANGE_MIDDLE]), (Entries{{100, "middle"}, {4999, "middle end"}}));
    EXPECT_EQ(entries_of(lists_.heads[MSG_RANGE_HIGH]), (Entries{{5000, "high"}, {50000, "high end"}}));
    // Two numbers out of range, then the line with a single quote and the line with none.
    EXPECT_EQ(err, "message index [ 50001 ] out of range [ 0 - 50000 ] !\n"
                   "message index [ -1 ] out of range [ 0 - 50000 ] !\n"
                   "syntax error in message file. Please correct it !\n"
                   "syntax error in message file. Please correct it !\n");
    // The field 12345678901 has 11 characters; its copy is refused with this report on standard
    // output, and the number then reads as 0.
    EXPECT_NE(reports.find("Function strcpy: source string with length 11"), std::string::npos);

    // The empty text of 7 is never found.
    EXPECT_EQ(msg_find_numbered(lists_.heads[MSG_RANGE_LOW], 7), nullptr);
    const MsgEntry *found = msg_find_numbered(lists_.heads[MSG_RANGE_LOW], 12);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->text, "It''s done");
}

TEST_F(Numbered, ListReaderLoadsTheFileAndAppends)
{
    testing::internal::CaptureStderr();
    ASSERT_EQ(msg_load_numbered(&lists_, kDir.c_str(), "tool"), &lists_);
    // Only the part after the last "/" names the file, so this reads the same file again and
    // appends all its entries a second time.
    ASSERT_EQ(msg_load_numbered(&lists_, kDir.c_str(), "/any/where/tool"), &lists_);
    // Done while stderr is captured, because the failed lookup prints the report that is checked
    // below.
    EXPECT_EQ(msg_find_numbered(lists_.heads[MSG_RANGE_LOW], 55), nullptr);
    std::string err = testing::internal::GetCapturedStderr();

    Entries low = {{1, "first"}, {12, "It''s done"}, {7, ""}, {99, "%s and %d stay"}};
    Entries twice = low;
    twice.insert(twice.end(), low.begin(), low.end());
    EXPECT_EQ(entries_of(lists_.heads[MSG_RANGE_LOW]), twice);
    // 4464 is 70000 - 65536. A number cut to 16 bits would show up here as a further entry, but
    // 70000 is refused instead.
    EXPECT_EQ(entries_of(lists_.heads[MSG_RANGE_MIDDLE]), (Entries{{4464, "not 70000"}, {4464, "not 70000"}}));
    // The last line has no line feed and is read all the same.
    EXPECT_EQ(entries_of(lists_.heads[MSG_RANGE_HIGH]),
              (Entries{{5000, "last line without line feed"}, {5000, "last line without line feed"}}));
    EXPECT_NE(err.find("message index [ 70000 ] out of range"), std::string::npos);
    EXPECT_NE(err.find("couldn't find message number [ 55 ]\n"), std::string::npos);

    testing::internal::CaptureStderr();
    // NULL reports the missing file; the lists filled so far stay in lists_ and are freed by
    // TearDown.
    EXPECT_EQ(msg_load_numbered(&lists_, dir_.path().c_str(), "tool"), nullptr);
    testing::internal::GetCapturedStderr();
}

// ---- Table reader ----

TEST_F(Numbered, TableHoldsIntNumbersAndTextsAsTheyAre)
{
    // Unlike the list reader, the table accepts numbers outside 0 to 50000, such as 70000 and -3.
    ASSERT_EQ(msg_load_table("tool", MSG_KIND_MESSAGES, kDir.c_str()), 1) << g_msg_error;
    const struct {
        int number;
        const char *text;
    } cases[] = {
        {1, "first"},
        {12, "It''s done"},
        {7, ""},
        {99, "%s and %d stay"},            // a text is never a format
        {70000, "beyond 16 bits"},
        {4464, "not 70000"},               // 70000 in 16 bits would be 4464
        {-3, "negative"},
        {5000, "last line without line feed"},
        {9, "Message number 9 is not defined !!!"},
        {INT_MIN, "Message number -2147483648 is not defined !!!"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(msg_text(c.number), c.text) << c.number;
        // An undefined number is recognised by the "M" that starts its replacement text, so no
        // defined text in these cases may begin with that letter. Number 7 has an empty text and
        // still counts as defined.
        EXPECT_EQ(msg_has_number(c.number), c.text[0] != 'M' ? 1 : 0) << c.number;
    }

    testing::internal::CaptureStdout();
    msg_dump_table(MSG_KIND_MESSAGES);
    // The dump follows the order of the file, not of the numbers, and pads each number to six
    // columns.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "     1. [ first ]\n    12. [ It''s done ]\n     7. [  ]\n    99. [ %s and %d stay ]\n"
              " 70000. [ beyond 16 bits ]\n    -3. [ negative ]\n  4464. [ not 70000 ]\n"
              "  5000. [ last line without line feed ]\n");

    // The same file as help table; the slot of a missing number ends it.
    msg_free_table(MSG_KIND_HELP);
    // Without a help table there is no slot at all, which differs from the slot of a missing
    // number below.
    EXPECT_EQ(msg_find_help_slot(12), nullptr);
    dir_.write("tool_he", "3 'three'\n70000 'big'\n");
    ASSERT_EQ(msg_load_table("tool", MSG_KIND_HELP, dir_.path().c_str()), 1) << g_msg_error;
    MsgRecord **slot = msg_find_help_slot(70000);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(*slot, nullptr);
    EXPECT_STREQ((*slot)->text, "big");
    // 4464 is not in this file, so the search stops at the closing slot: the slot pointer is valid
    // and what it points to is NULL. Callers have to test both.
    slot = msg_find_help_slot(4464);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, nullptr);
    // The message table loaded above is still there and has no number 3.
    EXPECT_EQ(msg_has_number(3), 0); // the help table is not the message table
}

TEST_F(Numbered, TableLoadErrors)
{
    ASSERT_EQ(msg_load_table("tool", MSG_KIND_MESSAGES, kDir.c_str()), 1);
    const std::string faulty = dir_.write("bad_ms", "$$ comment\n\n1 'one'\n2 'two\n3 'three'\n");
    EXPECT_EQ(msg_load_table("bad", MSG_KIND_MESSAGES, dir_.path().c_str()), 0);
    EXPECT_EQ(std::string(g_msg_error), "syntax error in file [ " + faulty + " ] at line [ 4 ] !\n");
    // A faulty file must not cost the caller the table already in use, although its first line was
    // readable.
    EXPECT_STREQ(msg_text(1), "first"); // the previous table stays

    EXPECT_EQ(msg_load_table("missing", MSG_KIND_HELP, dir_.path().c_str()), 0);
    EXPECT_STREQ(g_msg_error, "Couldn't find any help-file for program missing !\n\n");
    // A kind that is neither messages nor help is refused by both calls, even though the directory
    // holds a file for the program.
    EXPECT_EQ(msg_load_table("tool", 3, kDir.c_str()), 0);
    EXPECT_EQ(msg_open_table_file("tool", 3, kDir.c_str()), 0);

    // A replacing load that succeeds drops the old table.
    dir_.write("new_ms", "1 'new'");
    ASSERT_EQ(msg_load_table("new", MSG_KIND_MESSAGES, dir_.path().c_str()), 1);
    EXPECT_STREQ(msg_text(1), "new");
    // 12 came from the first table, so finding it would mean that the two tables were merged.
    EXPECT_EQ(msg_has_number(12), 0);
}

TEST_F(Numbered, VerboseLoadAndTracedTexts)
{
    dir_.write("v_ms", "5 'five'\n$$\n6 'six'\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(msg_load_table_verbose("v", MSG_KIND_MESSAGES, dir_.path().c_str()), 1);
    // The index counts stored entries from 0; the comment line between them takes none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "index 0\nindex 1\n");

    // Numbers below 0 and from 9999 up are looked up but never traced.
    const struct {
        // The order of the rows matters, because a number is traced on its first lookup and not
        // again: 5 prints once and then nothing. 0 and 9998 are traced although the file does not
        // define them.
        int number;
        const char *traced;
    } cases[] = {
        {5, "5\n"}, {5, ""}, {0, "0\n"}, {9998, "9998\n"}, {9998, ""},
        {-1, ""},   {9999, ""}, {10000, ""}, {INT_MIN, ""}, {INT_MAX, ""},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        // Both calls run within the capture, so the plain lookup must print nothing either.
        EXPECT_STREQ(msg_text_traced(c.number), msg_text(c.number));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.traced) << c.number;
    }
    EXPECT_STREQ(msg_text_traced(6), "six");
}

// ---- Help reader ----

TEST_F(Numbered, HelpReaderSkipsFaultyLinesAndAppends)
{
    dir_.write("tool_he", "1 'one'\nbroken\n\n$$ note\n70000 'big ''quoted'' text'\n 2 'two' and more");
    testing::internal::CaptureStderr();
    MsgHelpRecord **help = msg_load_help(nullptr, dir_.path().c_str(), "tool");
    // The earlier result is handed in to be extended, and the returned array takes its place.
    help = msg_load_help(help, dir_.path().c_str(), "tool");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(help, nullptr);
    Entries got;
    // The array has no count; a NULL slot ends it.
    for (MsgHelpRecord **slot = help; *slot != nullptr; slot++)
        got.emplace_back((*slot)->number, (*slot)->text);
    Entries once = {{1, "one"}, {70000, "big ''quoted'' text"}, {2, "two"}};
    Entries twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(got, twice);
    EXPECT_EQ(err, "syntax error at line [ 2 ] in help-file !\nsyntax error at line [ 2 ] in help-file !\n");
    msg_free_help(help);

    testing::internal::CaptureStderr();
    EXPECT_EQ(msg_load_help(nullptr, dir_.path().c_str(), "none"), nullptr);
    testing::internal::GetCapturedStderr();
}

// ---- prog_init ----

TEST_F(Numbered, ProgInitLoadsInOrderAndStopsAtTheFirstFailure)
{
    // A missing name is refused before anything else happens, so even the banner flag keeps its
    // value.
    EXPECT_EQ(prog_init(nullptr, 7, kDir.c_str()), 0);
    EXPECT_STREQ(g_msg_error, "Need name of program for initialization process !\n");
    EXPECT_EQ(g_msg_banner_off, 0);

    // No help file: the message table is loaded and banners are off.
    EXPECT_EQ(prog_init("tool", 7, kDir.c_str()), 0);
    EXPECT_STREQ(g_msg_error, "Couldn't find any help-file for program tool !\n\n");
    EXPECT_STREQ(msg_text(1), "first");
    EXPECT_EQ(g_msg_banner_off, 1);
    const char *lines[] = {"line\n", nullptr};
    testing::internal::CaptureStdout();
    // Prints nothing, because the failed prog_init has switched banners off.
    kvs_print_banner(lines);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Both files define number 1 with different texts, so a mix-up of the two tables would be
    // seen.
    dir_.write("both_ms", "1 'message'\n");
    dir_.write("both_he", "1 'help'\n");
    ASSERT_EQ(prog_init_verbose("both", PROG_LOAD_MESSAGES | PROG_LOAD_HELP, dir_.path().c_str()), 1);
    EXPECT_STREQ(msg_text(1), "message");
    ASSERT_NE(msg_find_help_slot(1), nullptr);
    EXPECT_STREQ((*msg_find_help_slot(1))->text, "help");
    // Drops both tables, which a lookup in either one must show.
    prog_exit();
    EXPECT_EQ(msg_has_number(1), 0);
    EXPECT_EQ(msg_find_help_slot(1), nullptr);
}

} // namespace
