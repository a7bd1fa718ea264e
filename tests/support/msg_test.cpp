/*
 * Checks the reader of keyed text files, whose entries start with a key and the marker ^D^ and run
 * on over the following lines. A test writes a file or takes a fixture, loads it into a tree and
 * reads the texts back with the find, get and line calls. Two global tables are shared by all
 * tests, so the fixture frees them before and after each one; other trees belong to the test that
 * loaded them. The later tests use KeyedTree and also ask whether a text lies in the buffer of its
 * file or is a copy, which decides whether it may be freed. The last test compares random files
 * with a separate reference reader.
 */
#include "support/msg.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/memory.h"
#include "support/string.h"
#include "tests/tools/captured_stdout.h"
#include "tests/tools/msg_reference.h"
#include "tests/tools/temp_dir.h"

namespace {

const std::string kFixtures = std::string(TORVIK_FIXTURES) + "/msg/";

using test_files::TempDir;

// Returns the keys in the order the tree gives them, which is ascending.
std::vector<std::string> table_keys(const MsgTable &table)
{
    char **keys = nullptr;
    char **values = nullptr;
    int n = tree_collect(table.header, table.sentinel, &keys, &values);
    std::vector<std::string> result(keys, keys + n);
    // Just the two arrays are released. The strings they point to still belong to the tree.
    mem_free(&keys);
    mem_free(&values);
    return result;
}

// Every test starts and ends without tables.
class Msg : public testing::Test {
protected:
    void SetUp() override
    {
        msg_free_texts();
        msg_free_texts2();
    }
    void TearDown() override
    {
        msg_free_texts();
        msg_free_texts2();
    }
    TempDir dir_;
};

TEST_F(Msg, CornerCaseFileFollowsTheKeyedFileRules)
{
    ASSERT_EQ(msg_load_texts((kFixtures + "corner.txt").c_str()), 0);

    struct Expected {
        const char *key;
        std::string text;
    };
    // With "LONG^D^" in front, 7 + 504 = 511 characters come before the "$$". A reader that split
    // lines there would take the rest for a comment and lose it.
    const std::string long_text = std::string(504, 'x') + "$$ and KEY^D^ inside a long line " + std::string(100, 'z') +
                                  "\nmore\n";
    const Expected cases[] = {
        {"A", "one\n two\n"},
        {"B", "three\ny\n"},                 // trailing blank of the key cut, "\tx^D^" continues
        {"TABS", "a b\n c\n"},               // trailing tab and blank of the key cut, tabs become blanks
        {"CRLF", "first\r\nsecond\r\n"},
        {"DOLLARS", "cost $$5\n $$ blank-led, so part of the text\n\n"},
        {"LONG", long_text},                 // the long line whole, not split after 511 characters
        {"EMPTYTEXT", "\n"},
        {"AFTER", "after the empty key\n"},
        {"LAST", "no line feed"},
    };
    for (const Expected &c : cases) {
        const char *text = msg_find_text(c.key);
        ASSERT_NE(text, nullptr) << c.key;
        EXPECT_EQ(c.text, text) << c.key;
    }
    // Nothing else: no text before the first entry, no entry with an empty key.
    std::vector<std::string> expected_keys = {"A", "AFTER", "B", "CRLF", "DOLLARS", "EMPTYTEXT", "LAST", "LONG", "TABS"};
    // Comparing the whole list also catches entries that should not exist, which lookups of known
    // keys would miss.
    EXPECT_EQ(table_keys(g_text_table), expected_keys);
    // A line that starts with a blank opens no entry, so the key must be absent both with the
    // blank and without it.
    EXPECT_EQ(msg_find_text(" BLANKLED"), nullptr);
    EXPECT_EQ(msg_find_text("BLANKLED"), nullptr);
    EXPECT_EQ(msg_find_text("KEY"), nullptr);
}

TEST_F(Msg, SecondFileReplacesKeysAndKeepsTheRest)
{
    ASSERT_EQ(msg_load_texts((kFixtures + "corner.txt").c_str()), 0);
    BintreeNode *header = g_text_table.header;
    ASSERT_EQ(msg_load_texts((kFixtures + "replace.txt").c_str()), 0);
    // The second load extends the same tree, so a header that a caller has kept stays valid.
    EXPECT_EQ(g_text_table.header, header);
    EXPECT_STREQ(msg_find_text("A"), "replaced\n");
    EXPECT_STREQ(msg_find_text("B"), "three\ny\n");
    EXPECT_STREQ(msg_find_text("NEW"), "new entry\n");
    // Nine keys from the first file and NEW; the replaced A adds none.
    EXPECT_EQ(table_keys(g_text_table).size(), 10u);
}

TEST_F(Msg, KeyDefinedTwiceInOneFileKeepsTheLaterText)
{
    std::string file = dir_.write("twice", "K^D^first\nK^D^second\n");
    ASSERT_EQ(msg_load_texts(file.c_str()), 0);
    EXPECT_STREQ(msg_find_text("K"), "second\n");
}

TEST_F(Msg, MissingFileOrDirectoryCreatesNoTable)
{
    EXPECT_EQ(msg_load_texts((dir_.path() + "/absent").c_str()), -1);
    EXPECT_EQ(g_text_table.header, nullptr);
    // A directory can be opened for reading on Linux, but it holds no texts and is refused like a
    // missing file.
    EXPECT_EQ(msg_load_texts(dir_.path().c_str()), -1);
    EXPECT_EQ(g_text_table.header, nullptr);
    EXPECT_EQ(msg_load_texts(nullptr), -1);
    EXPECT_EQ(msg_find_text("A"), nullptr);
    // Without a table the get call still gives an empty string, where the find call gives NULL.
    EXPECT_STREQ(msg_get_text("A"), "");
}

TEST_F(Msg, FifoOrDeviceIsRefusedWithoutWaiting)
{
    // Opening a FIFO without a writer would wait for one.
    std::string fifo = dir_.file("fifo_he");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(20);  // a hang ends the test program
    EXPECT_EQ(msg_load_texts(fifo.c_str()), -1);
    // This device never reaches an end of file, so reading it to the end would not return.
    EXPECT_EQ(msg_load_texts("/dev/zero"), -1);
    BintreeNode *header = nullptr;
    BintreeNode *sentinel = nullptr;
    EXPECT_EQ(msg_load_keyed(fifo.c_str(), &header, &sentinel), -1);
    alarm(0);
    // A refused load leaves the caller's two pointers as they were.
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(g_text_table.header, nullptr);
}

TEST_F(Msg, ReadErrorGivesMinusTwo)
{
    // Reading this process's memory from address 0 fails with an I/O error.
    FILE *probe = std::fopen("/proc/self/mem", "r");
    if (probe == nullptr)
        GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    std::fclose(probe);
    // The file opens but cannot be read, which is told apart from the -1 of a file that cannot be
    // opened.
    EXPECT_EQ(msg_load_texts("/proc/self/mem"), -2);
}

TEST_F(Msg, SecondTableAndCallerTreesAreSeparate)
{
    // Both files define K with different texts, so a lookup in the wrong tree is noticed.
    std::string first = dir_.write("first", "K^D^one\n");
    std::string second = dir_.write("second", "K^D^two\nOTHER^D^x\n");
    ASSERT_EQ(msg_load_texts(first.c_str()), 0);
    ASSERT_EQ(msg_load_texts2(second.c_str()), 0);
    BintreeNode *header = nullptr;
    BintreeNode *sentinel = nullptr;
    ASSERT_EQ(msg_load_keyed(first.c_str(), &header, &sentinel), 0);
    ASSERT_NE(header, nullptr);

    EXPECT_STREQ(msg_find_text("K"), "one\n");
    EXPECT_STREQ(msg_find_text2("K"), "two\n");
    EXPECT_EQ(msg_find_text("OTHER"), nullptr);
    EXPECT_STREQ(msg_get_text2("OTHER"), "x");
    EXPECT_STREQ(msg_find_keyed("K", header, sentinel), "one\n");
    EXPECT_STREQ(msg_get_keyed("K", header, sentinel), "one");

    // Every keyed load makes a new tree.
    BintreeNode *header2 = nullptr;
    BintreeNode *sentinel2 = nullptr;
    ASSERT_EQ(msg_load_keyed(second.c_str(), &header2, &sentinel2), 0);
    // In contrast to the global tables, a second load does not extend the first tree.
    EXPECT_NE(header2, header);
    EXPECT_EQ(msg_find_keyed("OTHER", header, sentinel), nullptr);
    EXPECT_STREQ(msg_find_keyed("OTHER", header2, sentinel2), "x\n");

    EXPECT_EQ(msg_load_keyed((dir_.path() + "/absent").c_str(), &header2, &sentinel2), -1);
    EXPECT_NE(header2, nullptr); // untouched
    // Takes the addresses of both pointers and sets them to NULL, as checked below.
    msg_free_keyed(&header, &sentinel);
    msg_free_keyed(&header2, &sentinel2);
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(sentinel, nullptr);

    msg_free_texts();
    EXPECT_EQ(g_text_table.header, nullptr);
    EXPECT_EQ(msg_find_text("K"), nullptr);
    // Loading works again after the table was freed. K now comes from the second file, with
    // nothing left of the first.
    ASSERT_EQ(msg_load_texts(second.c_str()), 0); // a new table
    EXPECT_STREQ(msg_find_text("K"), "two\n");
}

TEST_F(Msg, FindAndGetTextOfNullOrEmptyKey)
{
    ASSERT_EQ(msg_load_texts((kFixtures + "corner.txt").c_str()), 0);
    EXPECT_EQ(msg_find_text(nullptr), nullptr);
    EXPECT_EQ(msg_find_text(""), nullptr);
    // A key that is NULL or empty gives NULL, while a proper key that is not found gives an empty
    // string. A caller that prints the result has to know the difference.
    EXPECT_EQ(msg_get_text(nullptr), nullptr);
    EXPECT_EQ(msg_get_text(""), nullptr);
    EXPECT_STREQ(msg_get_text("ABSENT"), "");
}

TEST_F(Msg, GetTextStripsOneTrailingLineBreak)
{
    ASSERT_EQ(msg_load_texts((kFixtures + "corner.txt").c_str()), 0);
    EXPECT_STREQ(msg_get_text("A"), "one\n two");
    // A carriage return with its line feed counts as one break and goes as a whole; the one inside
    // the text stays.
    EXPECT_STREQ(msg_get_text("CRLF"), "first\r\nsecond");
    // The text ends in two line feeds, and one of them remains.
    EXPECT_STREQ(msg_get_text("DOLLARS"), "cost $$5\n $$ blank-led, so part of the text\n");
    EXPECT_STREQ(msg_get_text("EMPTYTEXT"), "");
    EXPECT_STREQ(msg_get_text("LAST"), "no line feed");
    // The stored text stays as it was.
    EXPECT_STREQ(msg_find_text("A"), "one\n two\n");
}

TEST_F(Msg, GetTextOfATextThatDoesNotFitGivesTheEmptyText)
{
    // Leaves room for the line feed and the closing NUL: 8190 + 1 + 1 = 8192 bytes, the full
    // buffer.
    const std::string fits(MSG_TEXT_BUF_SIZE - 2, 'f'); // with its line feed 8191
    const std::string too_long(MSG_TEXT_BUF_SIZE, 'L');
    std::string file = dir_.write("big", "SHORT^D^short\nFITS^D^" + fits + "\nHUGE^D^" + too_long + "\n");
    ASSERT_EQ(msg_load_texts(file.c_str()), 0);

    EXPECT_EQ(msg_get_text("FITS"), fits);
    // Leaves "short" behind as the previous result, which the failing call below must not return
    // again.
    EXPECT_STREQ(msg_get_text("SHORT"), "short");
    testing::internal::CaptureStdout();
    const char *text = msg_get_text("HUGE");
    std::string out = captured_stdout_after_flush();
    EXPECT_STREQ(text, ""); // not the previous key's text
    // The length counts the line feed, 8192 + 1.
    EXPECT_NE(out.find("Function strcpy: source string with length 8193 "), std::string::npos) << out;
    // The limit applies to the get call's buffer. The stored text is complete and can be reached
    // with the find call.
    EXPECT_EQ(std::strlen(msg_find_text("HUGE")), too_long.size() + 1);
}

// One call of msg_get_line with what it must return.
struct LineCase {
    const char *key;
    // Lines count from 1, and smaller values also mean the first line.
    int n;
    int result;
    // 0 when more lines follow, 1 for the last line and -1 when n lies behind the end. A key that
    // is not found gives 1 together with the error result.
    int status;
    const char *line; // NULL: dst untouched
};

class MsgGetLine : public Msg, public testing::WithParamInterface<LineCase> {};

TEST_P(MsgGetLine, GivesTheLineAndStatus)
{
    ASSERT_EQ(msg_load_texts((kFixtures + "corner.txt").c_str()), 0);
    const LineCase &c = GetParam();
    char dst[64] = "untouched";
    // A value the call does not produce, so a status that was never written is noticed.
    int status = 99;
    EXPECT_EQ(msg_get_line(c.key, c.n, &status, dst, sizeof dst), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_STREQ(dst, c.line != nullptr ? c.line : "untouched");
}

INSTANTIATE_TEST_SUITE_P(Cases, MsgGetLine,
                         testing::Values(LineCase{"A", 0, 0, 0, "one"},
                                         LineCase{"A", 1, 0, 0, "one"},
                                         LineCase{"A", -4, 0, 0, "one"},
                                         LineCase{"A", 2, 0, 1, " two"},
                                         LineCase{"A", 3, 0, -1, nullptr},
                                         LineCase{"CRLF", 1, 0, 0, "first"},
                                         LineCase{"CRLF", 2, 0, 1, "second"},
                                         LineCase{"DOLLARS", 3, 0, 1, ""},
                                         LineCase{"DOLLARS", 4, 0, -1, nullptr},
                                         LineCase{"EMPTYTEXT", 1, 0, 1, ""},
                                         LineCase{"EMPTYTEXT", 2, 0, -1, nullptr},
                                         LineCase{"LAST", 1, 0, 1, "no line feed"},
                                         LineCase{"LAST", 2, 0, -1, nullptr},
                                         LineCase{"ABSENT", 1, 107, 1, nullptr},
                                         LineCase{"", 1, 107, 1, nullptr},
                                         LineCase{nullptr, 1, 107, 1, nullptr}));

TEST_F(Msg, GetLineCutsAnOverlongLineToTheCapacityAndReports)
{
    std::string file = dir_.write("lines", "K^D^abcdefghij\r\nxy\n");
    ASSERT_EQ(msg_load_texts(file.c_str()), 0);
    // Room for four characters and the NUL, so "abcdefghij" is cut to "abcd". The cut is reported,
    // but the call still returns 0.
    char dst[5];
    int status = 99;
    testing::internal::CaptureStdout();
    EXPECT_EQ(msg_get_line("K", 1, &status, dst, sizeof dst), 0);
    std::string out = captured_stdout_after_flush();
    EXPECT_STREQ(dst, "abcd");
    EXPECT_EQ(status, 0);
    // The report names the source file of the caller, which is this test.
    EXPECT_NE(out.find("msg_test.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("source string with length 10 "), std::string::npos) << out;

    // A line that just fits (its carriage return is not counted).
    char exact[11];
    testing::internal::CaptureStdout();
    EXPECT_EQ(msg_get_line("K", 1, &status, exact, sizeof exact), 0);
    EXPECT_EQ(captured_stdout_after_flush(), "");
    EXPECT_STREQ(exact, "abcdefghij");
}

TEST_F(Msg, ManyContinuationLinesMakeOneText)
{
    std::string content = "BIG^D^first\n";
    for (int i = 0; i < 50000; i++)
        content += "line\n";
    content += "NEXT^D^n\n";
    std::string file = dir_.write("many", content);
    ASSERT_EQ(msg_load_texts(file.c_str()), 0);
    const char *text = msg_find_text("BIG");
    ASSERT_NE(text, nullptr);
    // "first" with its line feed has 6 characters, and each of the 50000 lines adds 5, which makes
    // 250006.
    EXPECT_EQ(std::strlen(text), 6 + 50000 * 5u);
    EXPECT_STREQ(msg_find_text("NEXT"), "n\n");
}

TEST_F(Msg, NulByteEndsTheLineText)
{
    // The length is given because the NUL would end the string early: 10 bytes for the first line
    // and 5 for the second.
    std::string file = dir_.write("nul", std::string("K^D^ab\0cd\nmore\n", 15));
    ASSERT_EQ(msg_load_texts(file.c_str()), 0);
    // What follows the NUL is lost up to and including the line feed, so the next line joins on
    // directly.
    EXPECT_STREQ(msg_find_text("K"), "abmore\n");
}

// ---- Texts as ranges of the file's buffer, or copies of their own ----

// A caller tree loaded from content, freed at the end.
class KeyedTree {
public:
    // The file name is fixed, so a second tree in the same test overwrites the file of the first.
    // Loaded texts do not depend on the file any more.
    KeyedTree(TempDir &dir, const std::string &content) : path_(dir.write("keyed_he", content))
    {
        result_ = msg_load_keyed(path_.c_str(), &header_, &sentinel_);
    }
    // Frees the tree together with the file's buffer, so pointers from text() must not be used
    // after it.
    ~KeyedTree() { msg_free_keyed(&header_, &sentinel_); }
    int result() const { return result_; }
    const std::string &path() const { return path_; }
    BintreeNode *header() const { return header_; }
    char *text(const char *key) const { return msg_find_keyed(key, header_, sentinel_); }
    // A pointer comparison against the buffers of this tree; the content of the text plays no
    // part.
    bool in_buffer(const char *key) const { return msg_text_in_file_buffer(header_, text(key)); }
    // Copies all keys and texts, so the result can be compared as a whole and outlives the tree.
    std::map<std::string, std::string> all() const
    {
        char **keys = nullptr;
        char **values = nullptr;
        int n = tree_collect(header_, sentinel_, &keys, &values);
        std::map<std::string, std::string> texts;
        for (int i = 0; i < n; i++)
            texts[keys[i]] = values[i];
        // As in table_keys, the arrays are the caller's and the strings are not.
        mem_free(&keys);
        mem_free(&values);
        return texts;
    }

private:
    std::string path_;
    BintreeNode *header_ = nullptr;
    BintreeNode *sentinel_ = nullptr;
    // Stays at the failure value until the load has returned.
    int result_ = -1;
};

// A loaded text: its key, the text, and whether it is a range of the file's
// buffer (else a copy of its own).
struct Held {
    const char *key;
    const char *text;
    bool range;
};

// Checks content and storage together, since a text can read correctly and still be held in the
// wrong way.
static void expect_held(const KeyedTree &tree, std::initializer_list<Held> rows)
{
    for (const Held &row : rows) {
        EXPECT_STREQ(tree.text(row.key), row.text) << row.key;
        EXPECT_EQ(tree.in_buffer(row.key), row.range) << row.key;
    }
}

TEST_F(Msg, TextsWhoseLinesFollowOneAnotherAreRangesOfTheFilesBuffer)
{
    // "intro" stands before the first entry and is dropped. The blank after B is cut from the key,
    // which is why the lookup uses "B".
    KeyedTree tree(dir_, "intro\nA^D^one\ntwo\n\nB ^D^three\nLAST^D^end");
    ASSERT_EQ(tree.result(), 0);
    // LAST: the last entry without a final line feed.
    expect_held(tree, {{"A", "one\ntwo\n\n", true}, {"B", "three\n", true}, {"LAST", "end", true}});
    // Each text ends in the buffer where the next key began, and the keys
    // are copies of their own.
    EXPECT_EQ(tree.all(), (std::map<std::string, std::string>{{"A", "one\ntwo\n\n"}, {"B", "three\n"}, {"LAST", "end"}}));
}

TEST_F(Msg, ACommentLineOrAMarkerBetweenPiecesMakesACopyAndTheRestStayRanges)
{
    // A has a comment between its lines. In B the second line starts with a blank, so it opens no
    // entry, but the part up to its marker is dropped and "four" remains. In both cases the pieces
    // do not touch in the buffer and have to be joined in a copy.
    KeyedTree tree(dir_, "A^D^one\n$$ a comment\ntwo\n"
                         "B^D^three\n more^D^four\n"
                         "C^D^five\n$$ a comment after the text\n"
                         "D^D^six\n");
    ASSERT_EQ(tree.result(), 0);
    // C ends on the comment's first byte.
    expect_held(tree, {{"A", "one\ntwo\n", false},
                       {"B", "three\nfour\n", false},
                       {"C", "five\n", true},
                       {"D", "six\n", true}});
}

TEST_F(Msg, TabsBecomeBlanksInTheBufferAndNotInTheFile)
{
    // Tabs stand in the key, between words, at the start of a line and at its end. The one in the
    // key is cut and the others turn into blanks.
    const std::string content = "T\t^D^a\tb\n\tc\t\nU^D^x\n";
    KeyedTree tree(dir_, content);
    ASSERT_EQ(tree.result(), 0);
    EXPECT_STREQ(tree.text("T"), "a b\n c \n");
    // A blank takes the same single byte as a tab, so the change needs no copy.
    EXPECT_TRUE(tree.in_buffer("T"));
    // The change is made in memory; the file on disk keeps its tabs.
    EXPECT_EQ(test_files::read_file(tree.path()), content);
}

TEST_F(Msg, ALongLineStaysWholeAndARange)
{
    // A line read in pieces of 511 characters: a later
    // piece is no line of its own here, so the text is the line whole.
    const std::string line = std::string(511, 'a') + "$$" + std::string(509, 'b') + "K^D^" + std::string(1500, 'c');
    KeyedTree tree(dir_, "LONG^D^" + line + "\nNEXT^D^n\n");
    ASSERT_EQ(tree.result(), 0);
    EXPECT_EQ(tree.text("LONG"), line + "\n");
    EXPECT_TRUE(tree.in_buffer("LONG"));
    EXPECT_EQ(tree.text("K"), nullptr);
}

TEST_F(Msg, ANulByteEndsARangeOrBreaksIt)
{
    // The 29 bytes include two NULs. K has nothing after its NUL line, so the range simply ends
    // early. L goes on with "more", which no longer touches "ef", so it needs a copy.
    KeyedTree tree(dir_, std::string("K^D^ab\0cd\nL^D^ef\0\nmore\nM^D^x\n", 29));
    ASSERT_EQ(tree.result(), 0);
    expect_held(tree, {{"K", "ab", true}, {"L", "efmore\n", false}});
    EXPECT_STREQ(tree.text("M"), "x\n");
}

TEST_F(Msg, AnEntryWithAnEmptyKeyEndsTheTextBeforeIt)
{
    // "lost" belongs to no key: it is neither stored nor added to the text of A.
    KeyedTree tree(dir_, "A^D^one\n^D^lost\nB^D^two\n");
    ASSERT_EQ(tree.result(), 0);
    EXPECT_EQ(tree.all(), (std::map<std::string, std::string>{{"A", "one\n"}, {"B", "two\n"}}));
}

TEST_F(Msg, ARepeatedKeyReplacesRangesAndCopiesAlike)
{
    // Range by range, copy by range, range by copy: each replaced copy is
    // freed (the sanitizers' leak check sees it), a range stays in its buffer.
    KeyedTree tree(dir_, "K^D^first\nK^D^second\n"
                         "C^D^a\n$$\nb\nC^D^range\n"
                         "R^D^range\nR^D^c\n$$\nd\n");
    ASSERT_EQ(tree.result(), 0);
    expect_held(tree, {{"K", "second\n", true}, {"C", "range\n", true}, {"R", "c\nd\n", false}});
}

TEST_F(Msg, AFileRewrittenAfterTheLoadChangesNothingLoaded)
{
    KeyedTree tree(dir_, "A^D^one\nB^D^two\nthree\n");
    ASSERT_EQ(tree.result(), 0);
    // In place: the same file, shorter, then longer.
    for (const std::string &content : {std::string("A^D^x\n"), std::string(100000, 'z')}) {
        // This mode keeps the same file instead of replacing it. Texts held in a mapping of the
        // file would change with it, or fault once it is shorter, so they must lie in memory of
        // their own.
        FILE *fp = std::fopen(tree.path().c_str(), "r+");
        ASSERT_NE(fp, nullptr);
        ASSERT_EQ(ftruncate(fileno(fp), 0), 0);
        ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), fp), content.size());
        ASSERT_EQ(std::fclose(fp), 0);
        EXPECT_STREQ(tree.text("A"), "one\n");
        EXPECT_STREQ(tree.text("B"), "two\nthree\n");
    }
}

TEST_F(Msg, ATextMayBeWrittenWithinItsLength)
{
    // As docview's messages are trimmed in place: the next text stays.
    KeyedTree tree(dir_, "A^D^one\n\nB^D^two\n");
    char *a = tree.text("A");
    ASSERT_NE(a, nullptr);
    // Index 3 is the first of the two line feeds after "one". The write stays within A's own
    // bytes, so B, which follows in the same buffer, is not touched.
    a[3] = '\0';
    EXPECT_STREQ(tree.text("A"), "one");
    EXPECT_STREQ(tree.text("B"), "two\n");
}

TEST_F(Msg, EveryFileLoadedIntoTheMessageTableKeepsItsTexts)
{
    std::string first = dir_.write("first", "A^D^one\nB^D^two\n");
    std::string second = dir_.write("second", "A^D^replaced\nC^D^three\n");
    ASSERT_EQ(msg_load_texts(first.c_str()), 0);
    ASSERT_EQ(msg_load_texts(second.c_str()), 0);
    EXPECT_STREQ(msg_find_text("A"), "replaced\n");
    // B still points into the buffer of the first file, so the second load must not release that
    // buffer although A was replaced.
    EXPECT_STREQ(msg_find_text("B"), "two\n");
    EXPECT_STREQ(msg_find_text("C"), "three\n");
    EXPECT_TRUE(msg_text_in_file_buffer(g_text_table.header, msg_find_text("B")));
    EXPECT_TRUE(msg_text_in_file_buffer(g_text_table.header, msg_find_text("C")));
    // Another tree's buffer is not this one's.
    EXPECT_FALSE(msg_text_in_file_buffer(g_text_table2.header, msg_find_text("B")));
}

TEST_F(Msg, ACallersReplacedTextIsReleasedOnlyWhenItIsACopy)
{
    std::string file = dir_.write("texts", "A^D^one\n");
    ASSERT_EQ(msg_load_texts(file.c_str()), 0);
    // The insert returns the text it replaced and hands it to the caller. The new text must come
    // from the heap, because the table frees it later.
    char *old = tree_insert(g_text_table.header, g_text_table.sentinel, "A", str_dup("mine\n"));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(msg_text_in_file_buffer(g_text_table.header, old));
    // A range cannot be freed by itself, since it is part of a larger block; the call recognises
    // this and does nothing.
    msg_release_text(g_text_table.header, old); // stays in the buffer
    old = tree_insert(g_text_table.header, g_text_table.sentinel, "A", str_dup("again\n"));
    // This old text is the caller's "mine", a heap block outside the buffer, so releasing it has
    // to free it.
    EXPECT_FALSE(msg_text_in_file_buffer(g_text_table.header, old));
    msg_release_text(g_text_table.header, old); // freed
    // NULL is accepted, which lets a caller pass on an insert result without a test.
    msg_release_text(g_text_table.header, nullptr);
    EXPECT_STREQ(msg_find_text("A"), "again\n");
    // The caller's heap text goes with the table (msg_free_texts in TearDown).
}

TEST_F(Msg, AnEmptyFileOrOneWithoutEntriesLoadsNothing)
{
    // Nothing at all, lines before a first entry, and a line with a marker that begins with a
    // blank.
    for (const char *content : {"", "no entry\n$$ comment\n", " A^D^blank-led\n"}) {
        KeyedTree tree(dir_, content);
        ASSERT_EQ(tree.result(), 0) << content;
        // The load succeeds and makes a tree without entries, unlike a missing file, which makes
        // none.
        ASSERT_NE(tree.header(), nullptr);
        EXPECT_TRUE(tree.all().empty()) << content;
    }
}

TEST_F(Msg, RandomFilesLoadAsTheRulesReadLineByLine)
{
    // Lines made of the characters that matter to the rules.
    const std::vector<std::string> parts = {"K", "ab", " ", "\t", "^D^", "^D", "$$", "$", "\n", "\n", "\n",
                                            std::string(1, '\0'), "^", "D", "x y", std::string(600, 'w')};
    // The fixed seed makes each run use the same files, so the round named in a failure can be
    // repeated.
    std::mt19937 random(38);
    for (int round = 0; round < 400; round++) {
        std::string content;
        // May be 0, which tests an empty file as well.
        int pieces = static_cast<int>(random() % 200);
        for (int i = 0; i < pieces; i++)
            content += parts[random() % parts.size()];
        KeyedTree tree(dir_, content);
        ASSERT_EQ(tree.result(), 0);
        // Stops at the first round that differs. Keys and texts are compared as a whole, so
        // missing and surplus entries both fail.
        ASSERT_EQ(tree.all(), msg_reference::load(content)) << "round " << round;
    }
}

} // namespace
