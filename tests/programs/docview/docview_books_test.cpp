/*
 * Tests of docview's book table, topic listing, titles and message lookup, run against fixture
 * directories and books written on the spot. Loading fills g_dv_books, choosing a book fills
 * g_dv_topics and g_dv_view from it, and titles and notes are then composed from that state. All
 * of it is global to the process, so the fixture empties the table before and after a test, and a
 * book has to be loaded before it can be chosen. Reports go to a log file of the test's own, where
 * the tests check what was reported and how often.
 */
#include "programs/docview/docview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/libkvs.h"
#include "support/msg.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

const std::string k_fixtures = std::string(TORVIK_FIXTURES) + "/docview";

// Each test starts with an empty book table and logs into its own file.
class DocviewBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        dv_free_books();
        log_path_ = dir_.file("docview.log");
        kvs_open_log(log_path_.c_str());
    }
    void TearDown() override
    {
        dv_free_books();
        // The log name is a process-wide buffer, so it is emptied here; otherwise the next test
        // would inherit a path into this fixture's directory.
        g_log_file_name[0] = '\0';
    }
    std::string log() const { return test_files::read_file(log_path_); }
    // The log holds one line, which names what.
    void expect_one_log_line_naming(const std::string &what) const
    {
        // Counting line breaks catches a report repeated for every dropped item, which the search
        // for the name alone would let pass.
        std::string text = log();
        EXPECT_NE(text.find(what), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    // The books of the fixture root; returns the root.
    static std::string load_fixture_root()
    {
        // The root ends in a slash because the loader puts "msg" straight behind it, as the
        // expected book names show.
        std::string root = k_fixtures + "/root/";
        EXPECT_EQ(dv_load_books(root.c_str(), nullptr, 0, "no book\n"), 0);
        return root;
    }

    TempDir dir_;
    std::string log_path_;
};

std::vector<std::string> book_names()
{
    std::vector<std::string> names;
    for (int i = 0; i < g_dv_book_count; i++) {
        // A book's stored index has to equal its place in the table, since dv_choose_book takes
        // that number.
        EXPECT_EQ(g_dv_books[i].index, i);
        names.push_back(g_dv_books[i].name);
    }
    return names;
}

std::vector<std::string> labels()
{
    std::vector<std::string> names;
    for (int i = 0; i < g_dv_topics.count; i++)
        names.push_back(g_dv_topics.topics[i].label);
    return names;
}

TEST(DocviewBookName, RuleOfTheFirstHe)
{
    // The first "_he" decides: it must end the name and have something before it. In "x_help_he"
    // and "b_he_he" the first one stands at offset 1 with more text behind it, so neither is a
    // book although both end in "_he"; "_he" has nothing in front.
    static const struct {
        const char *name;
        int book;
    } k_cases[] = {
        {"a_he", 1},       {"felto_he", 1}, {"x_help_he", 0}, {"b_he_he", 0}, {"_he", 0},
        {"readme", 0},     {"a_hex", 0},    {"", 0},          {"he", 0},      {"ab_he", 1},
        {"docview_he", 1},
    };
    for (const auto &c : k_cases)
        EXPECT_EQ(dv_is_book_name(c.name), c.book) << c.name;
    EXPECT_EQ(dv_is_book_name(nullptr), 0);
}

TEST_F(DocviewBooks, DirectoriesInOrderWithTheirSuffixes)
{
    // The expected order is msg itself, then C, german and doc, each with its own suffix behind
    // the file name. The log stays empty because passing over a name that is no book is not an
    // error.
    std::string msg = load_fixture_root() + "msg";
    // Byte order in a directory; "_he", b_help_he, readme and the
    // directory dir_he are no books.
    EXPECT_EQ(book_names(), (std::vector<std::string>{msg + "/atlas_he", msg + "/guide_he",
                                                      msg + "/C/clang_he (e)", msg + "/german/buch_he (d)",
                                                      msg + "/doc/ref_he (doc C)"}));
    // The display name drops the directory part but keeps the suffix, which is part of the stored
    // name.
    EXPECT_STREQ(dv_book_display_name(&g_dv_books[2]), "clang_he (e)");
    EXPECT_EQ(log(), "");
}

TEST_F(DocviewBooks, HelpBooksFirstAndAFailingOneIsReported)
{
    std::string root = k_fixtures + "/root/";
    std::string search = k_fixtures + "/search_he";
    // One book loads out of five entries. The missing file and the directory account for the two
    // log lines, while the null entries are passed over silently. The table then holds 1 + 5
    // books, with the help book at index 0.
    const char *help[] = {"/no/such_he", search.c_str(), nullptr, nullptr, root.c_str()};
    ASSERT_EQ(dv_load_books(root.c_str(), help, 5, "book error\n"), 0);
    ASSERT_EQ(g_dv_book_count, 6);
    EXPECT_EQ(std::string(g_dv_books[0].name), search);
    EXPECT_EQ(std::string(g_dv_books[1].name), root + "msg/atlas_he");
    EXPECT_EQ(log(), "book error\nbook error\n");
}

TEST_F(DocviewBooks, DefaultBookOnlyWhenNoOtherLoaded)
{
    std::string root = k_fixtures + "/default/";
    ASSERT_EQ(dv_load_books(root.c_str(), nullptr, 0, "book error\n"), 0);
    EXPECT_EQ(book_names(), (std::vector<std::string>{root + "msg/felto_he"}));
}

TEST_F(DocviewBooks, NoBookAtAllIsAnError)
{
    // The root has no msg directory, so nothing can be loaded; the message is logged once and the
    // result is -1, not an empty success.
    std::string root = dir_.path() + "/";
    EXPECT_EQ(dv_load_books(root.c_str(), nullptr, 0, "book error\n"), -1);
    EXPECT_EQ(g_dv_book_count, 0);
    EXPECT_EQ(log(), "book error\n");
}

TEST_F(DocviewBooks, HelpBookNameThatDoesNotFitIsRefused)
{
    // The name has 1 + 130 + 3 = 134 characters. No such file exists either, so -1 alone would not
    // tell the two causes apart; the log text does.
    std::string longname = "/" + std::string(130, 'x') + "_he";
    EXPECT_EQ(dv_load_book(longname.c_str(), nullptr, nullptr), -1);
    EXPECT_EQ(g_dv_book_count, 0);
    EXPECT_NE(log().find("internal error"), std::string::npos);
}

TEST_F(DocviewBooks, BooksBeyondTheTableAreDroppedWithOneLine)
{
    dir_.make_dir("msg");
    // Three books too many, b050 to b052. The zero-padded numbers make byte order equal to number
    // order, so b049 must be the last one kept, and the single log line names the first one
    // dropped.
    for (int i = 0; i < DV_MAX_BOOKS + 3; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "msg/b%03d_he", i);
        dir_.write(name, "t^D^text\n");
    }
    std::string root = dir_.path() + "/";
    ASSERT_EQ(dv_load_books(root.c_str(), nullptr, 0, "book error\n"), 0);
    ASSERT_EQ(g_dv_book_count, DV_MAX_BOOKS);
    EXPECT_EQ(std::string(g_dv_books[DV_MAX_BOOKS - 1].name), root + "msg/b049_he");
    expect_one_log_line_naming("b050_he");
}

TEST_F(DocviewBooks, NamesBeyondTheDirectoryLimitAreDroppedWithOneLine)
{
    dir_.make_dir("msg");
    // 999 other names and "." and ".." fill the listing; z_he comes after.
    for (int i = 0; i < DV_MAX_DIR_NAMES - 2 - 1; i++)
        dir_.write("msg/n" + std::to_string(1000 + i), "");
    dir_.write("msg/a_he", "t^D^text\n");
    EXPECT_EQ(dv_load_books_from_dir((dir_.path() + "/msg").c_str(), ""), 1);
    EXPECT_EQ(log(), "");
    dir_.write("msg/z_he", "t^D^text\n");
    // The second load starts from an empty table, so a_he from the first does not remain in it.
    dv_free_books();
    EXPECT_EQ(dv_load_books_from_dir((dir_.path() + "/msg").c_str(), ""), 1);
    expect_one_log_line_naming("1000");
}

TEST_F(DocviewBooks, ChoiceOnlyForLoadedBooks)
{
    load_fixture_root();
    ASSERT_EQ(dv_choose_book(1), 0);
    // The values sit below zero, at the first unused index, around the table size and far beyond
    // it. A refused choice must leave the earlier one, book 1, in place.
    for (int n : {-1, g_dv_book_count, 49, 50, 1000}) {
        EXPECT_EQ(dv_choose_book(n), -1) << n;
        EXPECT_EQ(g_dv_topics.book, 1) << n;
    }
    ASSERT_EQ(dv_choose_book(g_dv_book_count - 1), 0);
    EXPECT_STREQ(g_dv_view.display_name, "ref_he (doc C)");
}

TEST_F(DocviewBooks, NoSlotKeepsAButtonOfTheOldListing)
{
    load_fixture_root();
    ASSERT_EQ(dv_choose_book(1), 0); // guide_he, three topics
    // Invented button numbers, 100 to 102, mark the three slots so that leftovers can be
    // recognised.
    for (int i = 0; i < g_dv_topics.count; i++)
        g_dv_topics.topics[i].button = 100 + i;
    ASSERT_EQ(dv_choose_book(0), 0); // atlas_he, one topic
    ASSERT_EQ(g_dv_topics.count, 1);
    // Slots 1 and 2 lie beyond the new count of 1 and still have to be cleared, or they would keep
    // buttons 101 and 102 of the earlier listing.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(g_dv_topics.topics[i].button, 0) << i;
    EXPECT_EQ(g_dv_topics.topics[1].key, nullptr);
}

TEST_F(DocviewBooks, LabelsDropHelpPrefixAndLeaveTheTree)
{
    load_fixture_root();
    // Repeated rounds would show a prefix cut from the stored key itself, since the key must still
    // read "help_intro" each time. They also show that choosing a book resets the cached length,
    // which dv_topic_length then fills in again.
    for (int round = 0; round < 3; round++) {
        ASSERT_EQ(dv_choose_book(1), 0); // guide_he
        EXPECT_EQ(labels(), (std::vector<std::string>{"about", "intro", "index"}));
        EXPECT_STREQ(g_dv_topics.topics[1].key, "help_intro");
        EXPECT_STREQ(g_dv_topics.topics[1].text, "The guide begins here.\n");
        EXPECT_EQ(g_dv_topics.topics[1].length, DV_LENGTH_UNKNOWN); // measured by the first search
        EXPECT_EQ(dv_topic_length(&g_dv_topics.topics[1]), 23u);
        EXPECT_EQ(g_dv_topics.topics[1].length, 23u);
    }
    // One prefix is taken off, not two, and "help" without the underscore is no prefix.
    EXPECT_STREQ(dv_topic_label("help_help_x"), "help_x");
    EXPECT_STREQ(dv_topic_label("helpx"), "helpx");
}

TEST_F(DocviewBooks, TopicsBeyondTheSlotsAreDroppedWithOneLinePerBook)
{
    std::string book;
    // Numbers from 10000 up have five digits throughout, so byte order and number order agree and
    // slot 2999 holds t12999.
    for (int i = 0; i < DV_MAX_TOPICS + 5; i++)
        book += "t" + std::to_string(10000 + i) + "^D^text " + std::to_string(i) + "\n";
    std::string path = dir_.write("big_he", book);
    ASSERT_EQ(dv_load_book(path.c_str(), nullptr, nullptr), 0);
    // Choosing the book a second time must leave out the same 5 topics without logging another
    // line; that line gives the book's full count, 3005.
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(dv_choose_book(0), 0);
        EXPECT_EQ(g_dv_topics.count, DV_MAX_TOPICS);
        EXPECT_STREQ(g_dv_topics.topics[DV_MAX_TOPICS - 1].label, "t12999");
        EXPECT_EQ(g_dv_topics.left_out, 5);
    }
    expect_one_log_line_naming("3005");
}

// The status line's note names what is not shown: the topics of the book
// beyond the slots, the books beyond the table, both or nothing.
TEST_F(DocviewBooks, LeftOutNoteNamesWhatIsNotShown)
{
    std::string big_text;
    // The loop includes DV_MAX_TOPICS, which makes 3001 topics, one more than the slots hold.
    for (int i = 0; i <= DV_MAX_TOPICS; i++)
        big_text += "t" + std::to_string(10000 + i) + "^D^text\n";
    std::string big = dir_.write("big_he", big_text);
    std::string small = dir_.write("small_he", "t^D^text\n");
    static const struct {
        bool extra_book;
        const char *big_note;
        const char *small_note;
    } k_cases[] = {
        {false, "Topics beyond 3000 are left out of this book.", ""},
        {true, "Topics beyond 3000 and books beyond 50 are left out.", "Books beyond 50 are left out of the menu."},
    };
    for (const auto &c : k_cases) {
        dv_free_books();
        ASSERT_EQ(dv_load_book(big.c_str(), nullptr, nullptr), 0);
        // The big book has slot 0 and the small one is loaded 49 more times, since loading the
        // same file again takes a new slot. With extra_book a 50th load finds the table full and
        // is counted as left out.
        for (int i = 1; i < DV_MAX_BOOKS + (c.extra_book ? 1 : 0); i++)
            dv_load_book(small.c_str(), nullptr, nullptr);
        ASSERT_EQ(g_dv_book_count, DV_MAX_BOOKS);
        EXPECT_EQ(dv_books_left_out(), c.extra_book ? 1 : 0);
        char note[DV_NOTE_SIZE];
        ASSERT_EQ(dv_choose_book(0), 0);
        EXPECT_EQ(g_dv_topics.left_out, 1);
        dv_left_out_text(note, sizeof note);
        EXPECT_STREQ(note, c.big_note);
        ASSERT_EQ(dv_choose_book(1), 0);
        EXPECT_EQ(g_dv_topics.left_out, 0);
        dv_left_out_text(note, sizeof note);
        EXPECT_STREQ(note, c.small_note);
    }
    // Lines about dropped books are expected here, so the check is for "internal error" alone.
    EXPECT_EQ(log().find("internal error"), std::string::npos) << log();
}

TEST_F(DocviewBooks, TitleLineWithAndWithoutKey)
{
    load_fixture_root();
    ASSERT_EQ(dv_choose_book(1), 0);
    char title[DV_TITLE_SIZE];
    // The search key is global and outlives a change of book, so it is ended first to keep it out
    // of the title.
    dv_search_run(nullptr);
    dv_title_text(nullptr, title, sizeof title);
    EXPECT_STREQ(title, "<guide_he> ");
    dv_title_text("intro", title, sizeof title);
    EXPECT_STREQ(title, "<guide_he> intro");
    EXPECT_STREQ(g_dv_view.topic_name, "intro");
    // The key is trimmed and lowered to "guide". The next call passes the remembered topic name
    // back in, so its input and the place it is remembered in are the same buffer.
    dv_search_run("  Guide ");
    dv_title_text(g_dv_view.topic_name, title, sizeof title);
    EXPECT_STREQ(title, "<guide_he> intro - [guide]");
    // A topic name that does not fit is not remembered.
    std::string longname(DV_TOPIC_NAME_SIZE, 'n');
    dv_title_text(longname.c_str(), title, sizeof title);
    EXPECT_STREQ(g_dv_view.topic_name, "intro");
}

TEST(DocviewMsg, StoredTextWithoutTwoTrailingBreaksOrTheDefault)
{
    msg_free_texts();
    ASSERT_EQ(msg_load_texts((k_fixtures + "/docview_ms").c_str()), 0);
    // Asked twice, because a lookup that shortened the stored text in place could give a different
    // answer the second time.
    EXPECT_STREQ(dv_msg("TWO_BREAKS"), "text\n");
    EXPECT_STREQ(dv_msg("TWO_BREAKS"), "text\n");
    EXPECT_STREQ(dv_msg("BOTTOM_MSG_4"), "Hit");
    EXPECT_STREQ(dv_msg("NO_SUCH_KEY"), "No such message ! Please check message file");
    msg_free_texts();
}

} // namespace
