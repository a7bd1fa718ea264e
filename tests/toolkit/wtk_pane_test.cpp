// Scroll panes under Xvfb: pages that grow as they are filled, bars that
// map and follow the page, tracking by arrow, trough and thumb with real
// input through XTest (a helper thread holds and releases the button while
// the toolkit tracks), the programmatic scroll calls, and the pure rules.
#include "tests/toolkit/wtk_screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <thread>

#include "support/getx.h"

namespace {

// The pane every test uses: 300 x 300 at (20, 20), margins 10, 10, 40, 10,
// bevel 3, margin 2. Bar: 24 wide, 280 long; arrow 18, track start 21.
constexpr int kBarLength = 280;
constexpr int kTrackStart = 21;
constexpr int kTrack = kBarLength - 2 * kTrackStart;
constexpr int kViewportHeight = 274;
// 40 buttons 30 pixels apart from y 5, 24 high: the page grows to 1204.
constexpr int kButtons = 40;
constexpr int kFullExtent = 5 + 30 * (kButtons - 1) + 24 + 5;

class WtkPanes : public WtkRunningArea {
protected:
    int pane(WtkPaneFlags flags, int height = 300, WtkMargins margins = {10, 10, 40, 10})
    {
        wtk_set_arg(WTK_ARG_X, 20);
        wtk_set_arg(WTK_ARG_Y, 20);
        wtk_set_arg(WTK_ARG_WIDTH, 300);
        wtk_set_arg(WTK_ARG_HEIGHT, height);
        return wtk_pane_create(win(area_), &margins, flags, nullptr);
    }

    // A pane with a vertical bar on the right and one page of 40 buttons,
    // scrolled back to the start, the loop started.
    void fill(void)
    {
        frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
        ASSERT_GT(frame_, 0);
        page_ = wtk_pane_add_page(win(frame_));
        ASSERT_GT(page_, 0);
        for (int i = 0; i < kButtons; i++) {
            std::string label = "Button " + std::to_string(i + 1);
            last_ = button(page_, WTK_BUTTON_PUSH, label.c_str(), 5, 5 + 30 * i);
            ASSERT_GT(last_, 0);
        }
        wtk_pane_scroll_up(&page_);
        pump();
    }

    const WtkObject &object(int window, int mask = WTK_CLASS_ANY)
    {
        int index = wtk_find_object(win(window), mask, nullptr);
        EXPECT_GE(index, 0);
        return g_wtk_objects[index < 0 ? 0 : index];
    }

    const WtkObject &bar(void)
    {
        return g_wtk_objects[object(frame_, WTK_CLASS_PANE).pane.bar1];
    }

    int page_y(void)
    {
        return object(page_, WTK_CLASS_PAGE).y;
    }

    // Page y as the server shows it, asked on the test's own connection
    // (safe from the helper thread while the toolkit tracks): the topmost
    // button whose top is in view, its place in the page window less its
    // place in the content (button N at 5 + 30 (N - 1)).
    int server_page_y(void)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(input_, win(page_), &root, &parent, &children, &count))
            return 1;
        int best = -1, at = 1;
        for (unsigned int i = 0; i < count; i++) {
            char *name = nullptr;
            XWindowAttributes a{};
            int n = 0;
            if (XFetchName(input_, children[i], &name) && name != nullptr && std::sscanf(name, "Button %d", &n) == 1 &&
                XGetWindowAttributes(input_, children[i], &a) && a.y >= 0 && (best < 0 || a.y < best)) {
                best = a.y;
                at = a.y - (5 + 30 * (n - 1));
            }
            XFree(name);
        }
        XFree(children);
        return at;
    }

    void press_at(Window window, int x, int y)
    {
        move_to(window, x, y);
        XTestFakeButtonEvent(input_, 1, True, 0);
        XSync(input_, False);
    }

    void release(void)
    {
        XTestFakeButtonEvent(input_, 1, False, 0);
        XSync(input_, False);
    }

    // Runs the toolkit (which tracks until release) while a helper thread
    // runs the input script.
    template <class Script>
    void track_while(Script script)
    {
        std::thread helper(script);
        pump();
        helper.join();
        pump();
    }

    static void pause(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    int frame_ = -1;
    int page_ = -1;
    int last_ = -1;
};

// Page position for a thumb at q, as the pane computes it for the full page.
int page_at(int q)
{
    return wtk_page_position(kBarLength, kTrackStart, kFullExtent, q);
}

// The page position where the full page's end meets the viewport's.
constexpr int kPageEnd = kViewportHeight - kFullExtent;

TEST_F(WtkPanes, FortyButtonsGrowThePageAndMapTheBar)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    page_ = wtk_pane_add_page(win(frame_));
    Window bar_window = bar().window;
    EXPECT_FALSE(mapped(bar_window)) << "a bar starts unmapped";
    button(page_, WTK_BUTTON_PUSH, "First", 5, 5);
    EXPECT_FALSE(mapped(bar_window)) << "a page whose children fit needs no bar";
    EXPECT_EQ(object(page_).height, kViewportHeight);
    for (int i = 1; i < kButtons; i++) {
        std::string label = "Button " + std::to_string(i + 1);
        last_ = button(page_, WTK_BUTTON_PUSH, label.c_str(), 5, 5 + 30 * i);
    }
    EXPECT_TRUE(mapped(bar_window));
    EXPECT_EQ(object(page_).height, kFullExtent);
    EXPECT_EQ(page_y(), -(kFullExtent - kViewportHeight)) << "the newest child shows at the bottom";
    const WtkObject &b = bar();
    EXPECT_EQ(b.height, kBarLength);
    EXPECT_EQ(b.scroll.track_start, kTrackStart);
    EXPECT_EQ(b.scroll.thumb_length[1], kBarLength * kTrack / kFullExtent);
    EXPECT_EQ(b.scroll.thumb_height, kBarLength * kTrack / kFullExtent);
    wtk_pane_scroll_up(&page_);
    EXPECT_EQ(page_y(), 0);
    EXPECT_EQ(bar().scroll.thumb_y, kTrackStart);
    int x = 0, y = 0, w = 0, h = 0;
    geometry(win(page_), &x, &y, &w, &h);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(h, kViewportHeight) << "the page's window is the part in view";
    EXPECT_EQ(server_page_y(), 0);
    XWindowAttributes last{};
    XGetWindowAttributes(input_, win(last_), &last);
    // Parked in the page's parking window, which never shows; made there
    // out of view, it is mapped only once it comes into view.
    EXPECT_NE(last.map_state, IsViewable) << "a button out of view is not in the page's window";
}

TEST_F(WtkPanes, AChildThirtyPixelsBelowGrowsThePageByThirtyFive)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    page_ = wtk_pane_add_page(win(frame_));
    int height = object(page_).height;
    wtk_set_arg(WTK_ARG_X, 5);
    wtk_set_arg(WTK_ARG_Y, height - 20);
    wtk_set_arg(WTK_ARG_WIDTH, 50);
    wtk_set_arg(WTK_ARG_HEIGHT, 50);
    wtk_create_container(win(page_), nullptr, WTK_FRAME_LINE);
    EXPECT_EQ(object(page_).height, height + 35);
    EXPECT_EQ(page_y(), -35);
    EXPECT_TRUE(mapped(bar().window));
    wtk_pane_scroll_up(&page_);
    EXPECT_EQ(page_y(), 0);
    EXPECT_EQ(bar().scroll.thumb_y, kTrackStart);
}

TEST_F(WtkPanes, RefusedFlagsAndPanesWithoutBars)
{
    for (int flags : {3, 12, 15})
        EXPECT_EQ(pane(static_cast<WtkPaneFlags>(flags)), -1) << flags;
    EXPECT_EQ(wtk_pane_create(win(99999), nullptr, 2, nullptr), -1);
    frame_ = pane(0);
    ASSERT_GT(frame_, 0);
    EXPECT_EQ(object(frame_).pane.bar1, -1);
    EXPECT_EQ(object(frame_).pane.bar2, -1);
    page_ = wtk_pane_add_page(win(frame_));
    int height = object(page_).height;
    for (int i = 0; i < kButtons; i++)
        button(page_, WTK_BUTTON_PUSH, "B", 5, 5 + 30 * i);
    EXPECT_EQ(object(page_).height, height) << "nothing follows a pane without bars";
    EXPECT_EQ(page_y(), 0);
    wtk_pane_scroll_down(&page_);
    EXPECT_EQ(page_y(), 0);
    EXPECT_EQ(wtk_pane_add_page(win(page_)), -1) << "a page is no pane";
    EXPECT_EQ(wtk_pane_add_page(win(area_)), -1);
}

TEST_F(WtkPanes, AHorizontalBarAloneIsTheFirstBar)
{
    frame_ = pane(WTK_PANE_HORIZONTAL_BOTTOM, 300, {10, 10, 10, 40});
    const WtkObject &f = object(frame_, WTK_CLASS_PANE);
    ASSERT_GE(f.pane.bar1, 0);
    EXPECT_EQ(f.pane.bar2, -1);
    const WtkObject &b = g_wtk_objects[f.pane.bar1];
    EXPECT_EQ(b.vertical, 0);
    EXPECT_EQ(b.height, 24);
    EXPECT_EQ(b.y, 300 - (40 / 2 + 12));
    page_ = wtk_pane_add_page(win(frame_));
    button(page_, WTK_BUTTON_PUSH, "Far right", 900, 5);
    EXPECT_LT(object(page_).x, 0);
    wtk_pane_scroll_up(&page_);
    EXPECT_EQ(object(page_).x, 0);
    wtk_pane_scroll_right(&page_);
    EXPECT_EQ(object(page_).x, 0) << "there is no second bar";
    wtk_pane_scroll_down(&page_);
    EXPECT_LT(object(page_).x, 0) << "the first bar is the horizontal one";
}

TEST_F(WtkPanes, BothBarsSitInTheirMargins)
{
    frame_ = pane(WTK_PANE_VERTICAL_LEFT | WTK_PANE_HORIZONTAL_TOP, 300, {40, 40, 10, 10});
    const WtkObject &f = object(frame_, WTK_CLASS_PANE);
    const WtkObject &v = g_wtk_objects[f.pane.bar1];
    const WtkObject &h = g_wtk_objects[f.pane.bar2];
    EXPECT_EQ(v.vertical, 1);
    EXPECT_EQ(h.vertical, 0);
    EXPECT_EQ(v.x, 40 / 2 - 12);
    EXPECT_EQ(v.width, 24);
    EXPECT_EQ(v.y, 40 - f.margin);
    EXPECT_EQ(h.y, (40 - 24) / 2);
    EXPECT_EQ(h.height, 24);
    EXPECT_EQ(h.x, 40 - f.margin);
    const WtkObject &viewport = g_wtk_objects[f.pane.viewport];
    EXPECT_EQ(viewport.x, f.bevel + 40);
    EXPECT_EQ(viewport.y, f.bevel + 40);
    EXPECT_EQ(viewport.width, 300 - 50 - 2 * f.bevel);
}

TEST_F(WtkPanes, ArrowStepsOnceThenRepeatsAfterTheDelayWhileHeld)
{
    fill();
    Window arrow = bar().scroll.arrow2;
    int step = wtk_scroll_step(0.1, bar().scroll.thumb_height);
    int one_step = page_at(kTrackStart + step);
    // Samples taken later than 0.38 s after the press prove nothing about
    // the delay (a loaded machine) and are not judged.
    int early = 1, still = 1, late = 1, after = 1;
    double early_at = 0, still_at = 0;
    press_at(arrow, 5, 5);
    double start = getx_monotonic();
    auto elapsed = [&] { return getx_monotonic() - start; };
    track_while([&] {
        while (server_page_y() == 0 && elapsed() < 0.35)
            pause(0.005);
        early = server_page_y();
        early_at = elapsed();
        pause(0.3 - elapsed());
        still = server_page_y();
        still_at = elapsed();
        pause(0.8 - elapsed());
        late = server_page_y();
        release();
        pause(0.1);
        after = server_page_y();
    });
    if (early_at < 0.38) {
        EXPECT_EQ(early, one_step) << "one step at once";
    }
    if (still_at < 0.38) {
        EXPECT_EQ(still, one_step) << "nothing more within 0.4 s";
    }
    EXPECT_LT(late, one_step) << "repeating after 0.4 s";
    EXPECT_EQ(after, late) << "nothing after the release";
    EXPECT_EQ(page_y(), late);
}

TEST_F(WtkPanes, AReleaseEndsTheHoldEvenWhenTheNextPressFollowsAtOnce)
{
    fill();
    // Released and pressed again on the other arrow before the toolkit
    // looks: the first hold ends with its release, so the down arrow steps
    // once and the held up arrow brings the page back to the start.
    press_at(bar().scroll.arrow2, 5, 5);
    release();
    press_at(bar().scroll.arrow1, 5, 5);
    track_while([&] {
        pause(0.7);
        release();
    });
    EXPECT_EQ(page_y(), 0);
}

TEST_F(WtkPanes, AShortClickOnAnArrowStepsOnce)
{
    fill();
    int step = wtk_scroll_step(0.1, bar().scroll.thumb_height);
    double start = getx_monotonic();
    click(bar().scroll.arrow2, 5, 5);
    pump();
    EXPECT_LT(getx_monotonic() - start, 0.4) << "a released arrow does not wait for the repeat";
    EXPECT_EQ(page_y(), page_at(kTrackStart + step));
    click(bar().scroll.arrow1, 5, 5);
    pump();
    EXPECT_EQ(page_y(), 0);
    EXPECT_EQ(bar().scroll.thumb_y, kTrackStart);
}

TEST_F(WtkPanes, TheModalLoopHandsScrollBarPressesToTheTracker)
{
    fill();
    WtkButtonSpec close = {};
    close.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    close.bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    close.label = "Close";
    int box = wtk_create_message_box(win(area_), "Modal", WTK_FRAME_RAISED, 1, &close);
    ASSERT_GT(box, 0);
    wtk_show_box({box, "Modal", -1, -1});
    pump();
    int step = wtk_scroll_step(0.1, bar().scroll.thumb_height);
    click(bar().scroll.arrow2, 5, 5);
    click(close.window, 5, 5);
    int pressed = 0;
    wtk_run_modal({box, 0, &pressed});
    EXPECT_EQ(pressed, close.window);
    EXPECT_EQ(page_y(), page_at(kTrackStart + step));
}

TEST_F(WtkPanes, ATroughClickMovesHalfAThumb)
{
    fill();
    int step = wtk_scroll_step(0.5, bar().scroll.thumb_height);
    click(bar().window, 12, 200);
    pump();
    EXPECT_EQ(page_y(), page_at(kTrackStart + step));
    EXPECT_EQ(bar().scroll.thumb_y, wtk_thumb_position(kBarLength, kTrackStart, kFullExtent, page_y()));
}

TEST_F(WtkPanes, AHeldTroughBringsTheThumbToThePointer)
{
    fill();
    int step = wtk_scroll_step(0.5, bar().scroll.thumb_height);
    int q = kTrackStart;
    while (200 > q + step)
        q += step;
    press_at(bar().window, 12, 200);
    track_while([&] {
        pause(0.8);
        release();
    });
    EXPECT_EQ(page_y(), page_at(q));
}

TEST_F(WtkPanes, DraggingTheThumbToTheEndShowsTheLastButton)
{
    fill();
    Window thumb = bar().scroll.thumb;
    Window bar_window = bar().window;
    press_at(thumb, 10, 10);
    track_while([&] {
        pause(0.1);
        move_to(bar_window, 12, 150);
        pause(0.1);
        move_to(bar_window, 12, kBarLength + 40);
        pause(0.2);
        release();
    });
    EXPECT_EQ(page_y(), kPageEnd) << "the thumb's last place shows the very end";
    const WtkObject &last = object(last_, WTK_CLASS_BUTTON);
    int top = last.y + page_y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + last.height / 2, kViewportHeight) << "the last button shows";
    // Its label was drawn after the move: some text pixel in its left half.
    bool text = false;
    for (int x = 6; x < last.width / 2 && !text; x++)
        for (int y = 6; y < last.height - 6 && !text; y++)
            text = pixel(win(last_), x, y) == last.fg;
    EXPECT_TRUE(text);
}

TEST_F(WtkPanes, ScrollCallsGoToTheEndsAndStepBarsFindThePane)
{
    fill();
    wtk_pane_scroll_down(&page_);
    EXPECT_EQ(page_y(), kPageEnd);
    wtk_pane_step_bar1(win(last_), 0);
    EXPECT_EQ(page_y(), 0) << "a button on the page names its pane";
    wtk_pane_step_bar1(win(frame_), 1);
    EXPECT_EQ(page_y(), kPageEnd) << "so does the frame";
    wtk_pane_step_bar2(win(page_), 0);
    EXPECT_EQ(page_y(), kPageEnd) << "no second bar";
    wtk_pane_scroll_up(&page_);
    EXPECT_EQ(page_y(), 0);
    EXPECT_EQ(bar().scroll.thumb_y, kTrackStart);
}

TEST_F(WtkPanes, AShortThumbIsShownEightLongAndTheEndIsReached)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    page_ = wtk_pane_add_page(win(frame_));
    last_ = button(page_, WTK_BUTTON_PUSH, "Far down", 5, 20000);
    const WtkObject &b = bar();
    EXPECT_LT(b.scroll.thumb_length[1], 8);
    EXPECT_EQ(b.scroll.thumb_height, 8);
    wtk_pane_scroll_up(&page_);
    wtk_pane_scroll_down(&page_);
    const WtkObject &last = object(last_, WTK_CLASS_BUTTON);
    int top = last.y + page_y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + last.height, kViewportHeight);
    wtk_pane_scroll_up(&page_);
    pump();
    click(bar().scroll.arrow2, 5, 5);
    pump();
    int extent = object(page_).height;
    EXPECT_EQ(page_y(), wtk_page_position(kBarLength, kTrackStart, extent, kTrackStart + 2)) << "step of 2";
    EXPECT_LT(page_y(), 0) << "no truncation to 0";
}

TEST_F(WtkPanes, APageLongerThanTheViewButNotTheBarScrollsBackToItsStart)
{
    // A child 1 pixel below the view grows the page by 6 to the bar's
    // length: the thumb's first and last places are one.
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    page_ = wtk_pane_add_page(win(frame_));
    last_ = button(page_, WTK_BUTTON_PUSH, "Low", 5, kViewportHeight - 24 + 1);
    ASSERT_EQ(object(page_).height, kBarLength);
    EXPECT_LT(page_y(), 0);
    wtk_pane_scroll_up(&page_);
    EXPECT_EQ(page_y(), 0);
}

TEST_F(WtkPanes, ABarNoLongerThanItsArrowsDoesNotTrack)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT, 60, {10, 10, 40, 10});
    page_ = wtk_pane_add_page(win(frame_));
    button(page_, WTK_BUTTON_PUSH, "Low", 5, 200);
    const WtkObject &b = bar();
    ASSERT_LE(b.height, 2 * b.scroll.track_start);
    int y = page_y();
    wtk_pane_scroll_up(&page_);
    wtk_pane_scroll_down(&page_);
    EXPECT_EQ(page_y(), y);
    pump();
    click(bar().scroll.arrow2, 5, 5);
    click(bar().window, 12, 2);
    pump();
    EXPECT_EQ(page_y(), y);
}

TEST_F(WtkPanes, APageBeyondXsRangeKeepsOnlyWhatShowsInItsWindow)
{
    // 2,000 buttons 30 apart: a page of 60,000 pixels.
    constexpr int kMany = 2000;
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    page_ = wtk_pane_add_page(win(frame_));
    int first = 0;
    for (int i = 0; i < kMany; i++) {
        std::string label = "Button " + std::to_string(i + 1);
        last_ = button(page_, WTK_BUTTON_PUSH, label.c_str(), 5, 5 + 30 * i);
        if (i == 0)
            first = last_;
    }
    wtk_pane_scroll_up(&page_);
    pump();
    EXPECT_EQ(object(page_, WTK_CLASS_PAGE).height, 5 + 30 * (kMany - 1) + 24 + 5);
    EXPECT_EQ(server_page_y(), 0);
    auto viewable = [&](int window) {
        XWindowAttributes a{};
        XGetWindowAttributes(input_, win(window), &a);
        return a.map_state == IsViewable;
    };
    EXPECT_TRUE(viewable(first));
    EXPECT_FALSE(viewable(last_));
    wtk_pane_scroll_down(&page_);
    pump();
    EXPECT_FALSE(viewable(first));
    ASSERT_TRUE(viewable(last_));
    int x = 0, y = 0, w = 0, h = 0;
    geometry(win(last_), &x, &y, &w, &h);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + h, kViewportHeight) << "the last button shows whole at the end";
    EXPECT_EQ(server_page_y(), object(page_, WTK_CLASS_PAGE).y) << "the screen agrees with the record";
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(input_, win(page_), &root, &parent, &children, &count));
    XFree(children);
    EXPECT_LT(count, 20u) << "the page's window holds the buttons in view and the parked rest's window";
}

TEST_F(WtkPanes, AButtonMadeOutOfViewIsMappedWhenItComesIntoViewUnlessHidden)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    page_ = wtk_pane_add_page(win(frame_));
    std::vector<int> buttons;
    for (int i = 0; i < 200; i++)
        buttons.push_back(button(page_, WTK_BUTTON_PUSH, ("Button " + std::to_string(i + 1)).c_str(), 5, 5 + 30 * i));
    wtk_pane_scroll_up(&page_);
    pump();
    auto state = [&](int window) {
        XWindowAttributes a{};
        XGetWindowAttributes(input_, win(window), &a);
        return a.map_state;
    };
    int hidden = buttons[198];
    EXPECT_NE(state(hidden), IsViewable);
    wtk_hide(&hidden);
    wtk_pane_scroll_down(&page_);
    pump();
    EXPECT_EQ(state(buttons[199]), IsViewable);
    EXPECT_EQ(state(buttons[197]), IsViewable);
    EXPECT_EQ(state(hidden), IsUnmapped) << "a hidden button stays hidden when it comes into view";
    EXPECT_NE(state(buttons[0]), IsViewable);
    wtk_show(&hidden);
    pump();
    EXPECT_EQ(state(hidden), IsViewable);
    // Out of view and back: shown buttons show again.
    wtk_pane_scroll_up(&page_);
    pump();
    EXPECT_EQ(state(buttons[0]), IsViewable);
    EXPECT_NE(state(buttons[199]), IsViewable);
    wtk_pane_scroll_down(&page_);
    pump();
    EXPECT_EQ(state(buttons[199]), IsViewable);
    EXPECT_EQ(state(hidden), IsViewable);
}

TEST_F(WtkPanes, ScrollingUpAPageThatIsNotCurrentMovesThatPage)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    int pages[2] = {};
    for (int &page : pages) {
        page = wtk_pane_add_page(win(frame_));
        for (int i = 0; i < kButtons; i++)
            button(page, WTK_BUTTON_PUSH, "B", 5, 5 + 30 * i);
    }
    ASSERT_LT(object(pages[0], WTK_CLASS_PAGE).y, 0) << "each page grew to show its newest button";
    wtk_pane_scroll_up(&pages[0]);
    EXPECT_EQ(object(pages[0], WTK_CLASS_PAGE).y, 0);
    EXPECT_EQ(object(pages[1], WTK_CLASS_PAGE).y, -(kFullExtent - kViewportHeight)) << "the current page stays";
    EXPECT_EQ(object(frame_, WTK_CLASS_PANE).pane.current_page, wtk_find_object(win(pages[1]), WTK_CLASS_PAGE, nullptr));
    wtk_pane_scroll_up(&pages[1]);
    EXPECT_EQ(object(pages[1], WTK_CLASS_PAGE).y, 0);
}

TEST_F(WtkPanes, TheEleventhPageGrowsThePageList)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    int pages[11];
    for (int &page : pages) {
        page = wtk_pane_add_page(win(frame_));
        ASSERT_GT(page, 0);
    }
    const WtkObject &f = object(frame_, WTK_CLASS_PANE);
    ASSERT_EQ(f.pane.page_count, 11);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(g_wtk_objects[f.pane.pages[i]].window, win(pages[i]));
    EXPECT_EQ(g_wtk_objects[f.pane.current_page].window, win(pages[10]));
    const WtkObject &page = object(pages[10], WTK_CLASS_PAGE);
    EXPECT_EQ(page.container.pane, wtk_find_object(win(frame_), WTK_CLASS_PANE, nullptr));
    EXPECT_NE(page.mask[0] & (1u << WTK_ARG_EQUAL_WIDTHS), 0u);
    EXPECT_EQ(page.parent_window, g_wtk_objects[f.pane.viewport].window);
}

TEST_F(WtkPanes, ShowingAPageMakesItCurrentAndRedrawRecomputesTheBars)
{
    frame_ = pane(WTK_PANE_VERTICAL_RIGHT);
    int full = wtk_pane_add_page(win(frame_));
    for (int i = 0; i < kButtons; i++)
        button(full, WTK_BUTTON_PUSH, "B", 5, 5 + 30 * i);
    int empty = wtk_pane_add_page(win(frame_));
    wtk_show(&empty);
    EXPECT_FALSE(mapped(bar().window)) << "the empty page fits";
    wtk_show(&full);
    EXPECT_TRUE(mapped(bar().window));
    int frame_index = wtk_find_object(win(frame_), WTK_CLASS_PANE, nullptr);
    EXPECT_EQ(g_wtk_objects[g_wtk_objects[frame_index].pane.current_page].window, win(full));
    EXPECT_EQ(wtk_redraw(&full), 0);
    EXPECT_EQ(bar().scroll.thumb_height, kBarLength * kTrack / kFullExtent);
}

// ---- The pure rules ----

struct ThumbCase {
    int length, start, extent, page_position;
    int computed, position;
};

TEST(WtkPaneRules, ThumbLengthAndPosition)
{
    const ThumbCase cases[] = {
        {280, 21, 1204, 0, 55, 21},         // the forty buttons, at the start
        {280, 21, 1204, -930, 55, 204},     // and at the far end
        {280, 21, 1204, 930, 55, 204},      // the position counts by size
        {280, 21, 20029, 0, 3, 21},         // shorter than 8 before the minimum
        {280, 21, 281, -1, 237, 21},        // nearly fitting
        {40, 21, 500, -100, 0, 21},         // no track: nothing to divide by
        {280, 21, 0, -10, 0, 21},           // no extent
        {100000, 21, 2000000, -1000000, 4997, 50000},  // products beyond int
    };
    for (const ThumbCase &c : cases) {
        EXPECT_EQ(wtk_thumb_length(c.length, c.start, c.extent), c.computed) << c.length << " " << c.extent;
        EXPECT_EQ(wtk_thumb_position(c.length, c.start, c.extent, c.page_position), c.position)
            << c.length << " " << c.extent << " " << c.page_position;
    }
}

TEST(WtkPaneRules, PagePositionEndAndStep)
{
    EXPECT_EQ(wtk_page_position(280, 21, 1204, 21), 0);
    EXPECT_EQ(wtk_page_position(280, 21, 1204, 26), -25) << "5 * 1204 / 238, not 5 / 238 * 1204";
    EXPECT_EQ(wtk_page_position(280, 21, 1204, 204), -925);
    EXPECT_EQ(wtk_page_position(40, 21, 1204, 30), 0) << "no track";
    EXPECT_EQ(wtk_thumb_end(280, 21, 55), 204);
    EXPECT_EQ(wtk_thumb_end(280, 21, 3), 256) << "the computed length, not the shown 8";
    EXPECT_EQ(wtk_thumb_end(40, 21, 0), 21);
    EXPECT_EQ(wtk_scroll_step(0.1, 55), 5);
    EXPECT_EQ(wtk_scroll_step(0.5, 55), 27);
    EXPECT_EQ(wtk_scroll_step(0.1, 8), 2);
    EXPECT_EQ(wtk_scroll_step(0.1, 19), 2);
    EXPECT_EQ(wtk_scroll_step(0.1, 20), 2);
    EXPECT_EQ(wtk_scroll_step(0.1, 30), 3);
    // The end position of a page far longer than the bar passes the page's
    // end (the computed thumb length is truncated); it is held where the
    // page's end meets the view's.
    EXPECT_EQ(wtk_page_position(710, 21, 800024, wtk_thumb_end(710, 21, 0)), -800024);
    EXPECT_EQ(wtk_page_end_clamp(-800024, 706, 800024), -799318);
    EXPECT_EQ(wtk_page_end_clamp(-925, 274, 1204), -925) << "short of the end: unchanged";
    EXPECT_EQ(wtk_page_end_clamp(-10, 274, 200), -10) << "a page that fits";
}

// Steps with one arrow from one end until the page stands still: every
// line of height lh comes wholly into view at some step, in order, and
// the far end is reached.
struct ArrowRun {
    bool covered;
    bool reached;
    int steps;
};

ArrowRun run_arrow(int length, int start, int extent, int view, int lh, int direction)
{
    int computed = wtk_thumb_length(length, start, extent);
    int step = wtk_scroll_step(0.1, computed < 8 ? 8 : computed);
    int last = extent - view;
    int lines = extent / lh;
    int position = direction > 0 ? 0 : -last;
    int next = direction > 0 ? 0 : lines - 1;  // the next line to be seen
    ArrowRun run{true, false, 0};
    for (;;) {
        int top = -position;
        // Lines wholly in view now, taken in the direction of travel.
        while (next >= 0 && next < lines && next * lh >= top && (next + 1) * lh <= top + view)
            next += direction;
        if (next >= 0 && next < lines && (direction > 0 ? (next + 1) * lh <= top : next * lh >= top + view))
            run.covered = false;  // passed without being seen whole
        int target = wtk_arrow_target(length, start, extent, view, step, position, direction);
        if (target == position || run.steps > 4 * extent)
            break;
        if (direction > 0 ? target > position : target < position)
            return {false, false, run.steps};  // a step the wrong way
        position = target;
        run.steps++;
    }
    run.reached = position == (direction > 0 ? -last : 0);
    run.covered = run.covered && (next < 0 || next >= lines);
    return run;
}

TEST(WtkPaneRules, ArrowsBringEveryLineIntoViewAndReachBothEnds)
{
    struct View {
        int length, view, lh;
    };
    // Bars of the topic list, the text pane, a selector and a short pane;
    // line heights of text and of button rows.
    const View views[] = {{278, 274, 13}, {710, 706, 24}, {120, 116, 13}, {60, 56, 13}, {1000, 996, 30}};
    const int start = 21;
    for (const View &v : views) {
        // From two lines to beyond the largest content (20,000 lines of 13
        // pixels, 100,000-byte lines of 8-pixel cells, a 1 MB topic).
        for (long long extent = 2LL * v.lh; extent <= 2000000; extent = extent * 3 / 2 + 7) {
            int e = static_cast<int>(extent);
            if (e <= v.view)
                continue;
            for (int direction : {1, -1}) {
                ArrowRun run = run_arrow(v.length, start, e, v.view, v.lh, direction);
                EXPECT_TRUE(run.covered) << "bar " << v.length << " page " << e << " direction " << direction;
                EXPECT_TRUE(run.reached) << "bar " << v.length << " page " << e << " direction " << direction;
            }
        }
    }
}

// Another client destroys a bar's thumb (as it does when it destroys the
// main window, the bar's parts with it) while the toolkit still asks for
// it: the toolkit counts its window lost and goes on to end at the next
// event; a window it made meanwhile and does not know is then lost too.
TEST_F(WtkPanes, ARequestOnADestroyedThumbCountsAsALostWindow)
{
    fill();
    Window thumb = bar().scroll.thumb;
    ASSERT_NE(thumb, 0u);
    XDestroyWindow(input_, thumb);
    XSync(input_, False);
    ASSERT_EQ(g_wtk_osd.window_lost, 0);
    wtk_x_map_window(thumb);
    XSync(toolkit_, False);
    EXPECT_EQ(g_wtk_osd.window_lost, 1) << "the thumb is a window of ours";

    Window unknown = wtk_x_create_window(win(area_), 0, 0, 10, 10, 0, WTK_WINDOW_VALUE_MASK, 0, 0);
    XSync(toolkit_, False);
    XDestroyWindow(input_, unknown);
    XSync(input_, False);
    wtk_x_map_window(unknown);
    XSync(toolkit_, False);
    EXPECT_EQ(g_wtk_osd.window_lost, 1);
    // The fixture goes on handling events: the program would end there.
    g_wtk_osd.window_lost = 0;
}

TEST(WtkPaneRules, ArrowTargetStepsFromThePagePosition)
{
    // The first step from the start is the thumb step mapped to the page.
    EXPECT_EQ(wtk_arrow_target(280, 21, 1204, 274, 5, 0, 1), wtk_page_position(280, 21, 1204, 26));
    // From the end, one step back is the same distance, not a jump from
    // a thumb drawn 8 pixels long.
    EXPECT_EQ(wtk_arrow_target(280, 21, 20029, 274, 2, -(20029 - 274), -1), -(20029 - 274) + 2 * 20029 / 238);
    EXPECT_EQ(wtk_arrow_target(280, 21, 20029, 274, 2, -(20029 - 274), 1), -(20029 - 274)) << "held at the end";
    EXPECT_EQ(wtk_arrow_target(280, 21, 20029, 274, 2, 0, -1), 0) << "held at the start";
    EXPECT_EQ(wtk_arrow_target(280, 21, 2000000, 274, 2, 0, 1), -(3 * 274 / 4)) << "at most 3/4 of the view";
    EXPECT_EQ(wtk_arrow_target(280, 21, 275, 274, 2, 0, 1), -1) << "at least a pixel";
    EXPECT_EQ(wtk_arrow_target(280, 21, 200, 274, 2, 0, 1), 0) << "a page that fits";
    EXPECT_EQ(wtk_arrow_target(40, 21, 1204, 274, 2, 0, 1), 0) << "no track";
}

TEST(WtkPaneRules, PageGrowth)
{
    struct Case {
        int far, extent, growth;
    } cases[] = {{304, 274, 35}, {275, 274, 6}, {274, 274, 0}, {100, 274, 0}, {1204 - 5, 1175, 29}};
    for (const Case &c : cases)
        EXPECT_EQ(wtk_page_growth(c.far, c.extent), c.growth) << c.far << " " << c.extent;
}

}  // namespace
