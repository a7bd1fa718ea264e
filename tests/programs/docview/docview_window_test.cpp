// docview's windows in this process on a private Xvfb: the object count
// over many showings of a book, the search over more topics than a screen
// shows, an empty search, another book after a search, book choices out
// of range, a search without hits and the status line's note on a book
// with more topics than are listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "programs/docview/docview.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/xvfb.h"
#include "tests/toolkit/wtk_internal.h"

#include <X11/Xutil.h>

namespace {

using test_files::TempDir;

const std::string k_sample = std::string(TORVIK_SOURCE_DIR) + "/sample/msg/";
const std::string k_search_book = std::string(TORVIK_FIXTURES) + "/docview/search_he";
constexpr int k_big_topics = 400;

Window win(int id)
{
    return static_cast<Window>(static_cast<unsigned int>(id));
}

void copy_file(const std::string &from, const std::string &to)
{
    test_files::write_file(to, test_files::read_file(from));
}

// A book of k_big_topics topics, every one holding "word".
void write_big_book(const std::string &path)
{
    std::string text;
    for (int i = 0; i < k_big_topics; i++) {
        char key[32];
        std::snprintf(key, sizeof key, "t%04d", i);
        text += std::string(key) + "^D^Topic " + key + " has a Word in it.\n";
    }
    test_files::write_file(path, text);
}

// A book of one topic more than are listed.
void write_huge_book(const std::string &path)
{
    std::string text;
    for (int i = 0; i <= DV_MAX_TOPICS; i++)
        text += "h" + std::to_string(10000 + i) + "^D^text\n";
    test_files::write_file(path, text);
}

// The row of the book of that display name, -1 when there is none.
int book_named(const char *name)
{
    for (int i = 0; i < g_dv_book_count; i++)
        if (std::string(dv_book_display_name(&g_dv_books[i])) == name)
            return i;
    return -1;
}

std::string text_of(int window)
{
    const WtkLabel *label = wtk_get_text(win(window));
    return label != nullptr && label->text != nullptr ? label->text : "";
}

unsigned long row_pixel(int row)
{
    return g_wtk_palette[row].pixel;
}

int background_of(int button)
{
    int bg = -1;
    wtk_get_object_colours(win(button), nullptr, &bg, nullptr, nullptr, nullptr);
    return bg;
}

void search_for(const char *text)
{
    char copy[DV_KEY_SIZE];
    std::snprintf(copy, sizeof copy, "%s", text);
    wtk_text_set(win(g_dv_windows.search_field), {10, 0, copy});
    dv_search(nullptr);
}

int show(int book)
{
    return dv_show_book(&book);
}

// The windows below window, itself included.
int count_windows(Display *display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &n))
        return 0;
    int count = 1;
    for (unsigned int i = 0; i < n; i++)
        count += count_windows(display, children[i]);
    if (children != nullptr)
        XFree(children);
    return count;
}

// Started once per process: the server, a root with the sample message
// and help files, the big and the huge book in msg and the search book as
// -H1 (book 0).
class DocviewWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_xvfb = new XvfbServer;
        ASSERT_TRUE(s_xvfb->start()) << s_xvfb->error();
        s_xvfb->export_display();
        s_dir = new TempDir;
        std::string root = s_dir->make_dir("app");
        for (const char *sub : {"app/bin", "app/msg", "app/tmp"})
            s_dir->make_dir(sub);
        copy_file(k_sample + "docview_ms", root + "/msg/docview_ms");
        copy_file(k_sample + "docview_he", root + "/msg/docview_he");
        write_big_book(root + "/msg/big_he");
        write_huge_book(root + "/msg/huge_he");
        static std::string program = root + "/bin/docview";
        static std::string book = k_search_book;
        static std::vector<char *> argv = {program.data(), const_cast<char *>("-H1"), book.data()};
        dv_start(static_cast<int>(argv.size()), argv.data());
        s_display = s_xvfb->open_display().release();
    }
    static void TearDownTestSuite()
    {
        if (s_display != nullptr)
            XCloseDisplay(s_display);
        s_display = nullptr;
        delete s_xvfb;
        delete s_dir;
    }
    void SetUp() override
    {
        search_for("");
        ASSERT_EQ(show(0), 0);
    }
    // The pixel of the text canvas at x, y as the server has it.
    static unsigned long canvas_pixel(int x, int y)
    {
        wtk_x_sync();
        XImage *image = XGetImage(s_display, win(g_dv_windows.text_canvas), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return ~0ul;
        unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }

    static XvfbServer *s_xvfb;
    static TempDir *s_dir;
    static Display *s_display;
};

XvfbServer *DocviewWindows::s_xvfb = nullptr;
TempDir *DocviewWindows::s_dir = nullptr;
Display *DocviewWindows::s_display = nullptr;

TEST_F(DocviewWindows, ShowingABookAgainAndAgainKeepsTheObjectCount)
{
    const int objects = g_wtk_object_count;
    const int windows = count_windows(s_display, win(g_dv_windows.main_window));
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(show(0), 0);
    EXPECT_EQ(g_wtk_object_count, objects);
    EXPECT_EQ(count_windows(s_display, win(g_dv_windows.main_window)), windows);
    ASSERT_EQ(show(1), 0);
    ASSERT_EQ(show(0), 0);
    EXPECT_EQ(g_wtk_object_count, objects);
    // The labels stay those of the first showing.
    EXPECT_STREQ(g_dv_topics.topics[0].label, "a_print");
}

TEST_F(DocviewWindows, AFrequentWordStepsThroughMoreThan300Hits)
{
    ASSERT_EQ(show(1), 0);
    ASSERT_EQ(g_dv_topics.count, k_big_topics);
    search_for("WORD");
    ASSERT_EQ(g_dv_search.hit_count, k_big_topics);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "\"word\" found in 400 topics; the arrows step through them.");
    for (int i = 0; i < k_big_topics; i++)
        EXPECT_EQ(background_of(g_dv_topics.topics[i].button), static_cast<int>(row_pixel(252))) << i;
    for (int i = 1; i < k_big_topics; i++)
        ASSERT_EQ(dv_show_next_hit(nullptr), 0) << i;
    EXPECT_EQ(dv_show_next_hit(nullptr), -1);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "This is the last hit, 400: t0399");
    EXPECT_EQ(g_dv_view.current_text, g_dv_topics.topics[k_big_topics - 1].text);
    EXPECT_EQ(text_of(g_dv_windows.title_line), "<big_he> t0399 - [word]");
}

TEST_F(DocviewWindows, AnEmptySearchClearsColoursMarksAndStatus)
{
    search_for("print");
    ASSERT_EQ(g_dv_search.hit_count, 3);
    const int cw = g_dv_windows.char_width, lh = g_dv_windows.line_height;
    const unsigned long green = row_pixel(252);
    // The first occurrence, line 1 column 0, below the baseline.
    ASSERT_EQ(canvas_pixel(10, 2 * lh + 1), green);
    EXPECT_NE(canvas_pixel(10 + 9 * cw, 2 * lh + 1), green);

    search_for("");
    EXPECT_EQ(dv_search(nullptr), -1);
    EXPECT_EQ(g_dv_search.hit_count, 0);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "");
    EXPECT_EQ(text_of(g_dv_windows.title_line), "<search_he> a_print");
    EXPECT_EQ(g_dv_view.current_text, g_dv_topics.topics[0].text);
    for (int i = 0; i < g_dv_topics.count; i++)
        EXPECT_EQ(background_of(g_dv_topics.topics[i].button), static_cast<int>(row_pixel(250))) << i;
    EXPECT_NE(canvas_pixel(10, 2 * lh + 1), green);
}

TEST_F(DocviewWindows, AnotherBookEndsTheHitsAndKeepsTheKey)
{
    search_for("print");
    ASSERT_EQ(g_dv_search.hit_count, 3);
    const int lh = g_dv_windows.line_height;
    const unsigned long empty = canvas_pixel(2, 2);
    ASSERT_NE(canvas_pixel(10, 2 * lh + 1), empty);
    ASSERT_EQ(show(1), 0);
    // The canvas is empty: neither the old text nor its marks stay.
    for (int x = 10; x < 10 + 5 * g_dv_windows.char_width; x++)
        for (int y = lh; y < 2 * lh + 2; y++)
            ASSERT_EQ(canvas_pixel(x, y), empty) << x << "," << y;
    EXPECT_EQ(g_dv_view.current_text, nullptr);
    EXPECT_EQ(dv_mark_hits(nullptr), -1);
    EXPECT_EQ(text_of(g_dv_windows.title_line), "<big_he>  - [print]");
    EXPECT_EQ(dv_show_next_hit(nullptr), -1);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "There are no search hits.");
    EXPECT_EQ(dv_show_prev_hit(nullptr), -1);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "There are no search hits.");
}

TEST_F(DocviewWindows, OnlyLoadedBooksAreChosen)
{
    const int objects = g_wtk_object_count;
    char beyond[8];
    std::snprintf(beyond, sizeof beyond, "%d", g_dv_book_count);
    const char *const actions[] = {beyond, "49", "50", "99", "-1", "x"};
    for (const char *action : actions) {
        EXPECT_EQ(dv_run_menu_command(action), 0) << action;
        EXPECT_EQ(g_dv_topics.book, 0) << action;
        EXPECT_EQ(g_wtk_object_count, objects) << action;
    }
    EXPECT_EQ(dv_run_menu_command("1"), 0);
    EXPECT_EQ(g_dv_topics.book, 1);
    EXPECT_EQ(g_dv_topics.count, k_big_topics);
}

TEST_F(DocviewWindows, ASearchWithoutHitsKeepsTitleAndText)
{
    dv_show_title(g_dv_topics.topics[1].label);
    dv_show_text(g_dv_topics.topics[1].text);
    search_for("absent");
    EXPECT_EQ(g_dv_search.hit_count, 0);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "The text was not found in this book.");
    EXPECT_EQ(text_of(g_dv_windows.title_line), "<search_he> b_none");
    EXPECT_EQ(g_dv_view.current_text, g_dv_topics.topics[1].text);
    EXPECT_EQ(background_of(g_dv_topics.topics[0].button), static_cast<int>(row_pixel(250)));
}

// The note stands in the status line while its book is shown; the next
// book clears it, and a status that is no note stays.
TEST_F(DocviewWindows, TheStatusLineTellsOfTopicsLeftOut)
{
    const int huge = book_named("huge_he");
    ASSERT_GE(huge, 0);
    ASSERT_EQ(show(huge), 0);
    EXPECT_EQ(g_dv_topics.count, DV_MAX_TOPICS);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "Topics beyond 3000 are left out of this book.");
    ASSERT_EQ(show(0), 0);
    EXPECT_EQ(text_of(g_dv_windows.status_line), " ");
    char kept[] = "kept";
    dv_show_status(kept);
    ASSERT_EQ(show(1), 0);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "kept");
}

TEST_F(DocviewWindows, TheSearchMenuStepsAsTheArrowsDo)
{
    search_for("print");
    ASSERT_EQ(g_dv_search.hit_count, 3);
    EXPECT_EQ(dv_run_menu_command("SN"), 0);
    EXPECT_EQ(g_dv_search.position, 1);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "Hit 2: c_upper");
    EXPECT_EQ(g_dv_view.current_text, g_dv_topics.topics[2].text);
    EXPECT_EQ(dv_run_menu_command("SP"), 0);
    EXPECT_EQ(g_dv_search.position, 0);
    EXPECT_EQ(dv_run_menu_command("SP"), 0);
    EXPECT_EQ(text_of(g_dv_windows.status_line), "This is the first hit, 1: a_print");
}

} // namespace
