// The drop-down selector under Xvfb: the value shown, the list opened by
// the arrow with input restricted to its items, a pick, and the scrolled
// list of a long selector.
#include "tests/toolkit/wtk_screen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds selectors in a running work area and follows them through the toolkit's global object
// table: the frame with its value and arrow, and the list, which is a separate container in the
// same area. One test opens the list and picks with real clicks, the other calls the open, scroll
// and pick functions directly. button_named() and list_of() find the windows by label, parent and
// creation order, so they depend on how a selector lays out its objects. Opening a list turns on
// an input filter and a pick turns it off again.
class WtkDropdown : public WtkRunningArea {
protected:
    void TearDown() override
    {
        // Forgets the selectors before the screen goes down, so that none is carried into the next
        // test.
        wtk_selectors_reset();
        WtkScreen::TearDown();
    }

    // kind chooses how the value is shown: 3 gives a text field in the second test, 0 a label.
    // With 3 items and threshold 10 the list is a plain one; with 12 items and threshold 5 it
    // scrolls.
    int selector(int kind, const std::vector<const char *> &texts, int threshold)
    {
        wtk_set_arg(WTK_ARG_X, 20);
        wtk_set_arg(WTK_ARG_Y, 20);
        wtk_set_arg(WTK_ARG_WIDTH, 200);
        wtk_set_arg(WTK_ARG_HEIGHT, 30);
        return wtk_create_selector(win(area_), WTK_FRAME_SUNKEN, kind, texts.data(), static_cast<int>(texts.size()),
                                   threshold);
    }

    // The window of the button showing text, 0 when none.
    Window button_named(const char *text, int not_in = 0)
    {
        for (int i = 0; i < g_wtk_object_count; i++) {
            // Both pointers are tested before the text is compared, because a std::string must not
            // be built from null.
            const WtkObject &o = g_wtk_objects[i];
            if (o.object_class == WTK_CLASS_BUTTON && o.label != nullptr && o.label->text != nullptr &&
                std::string(o.label->text) == text && o.parent_window != win(not_in))
                return o.window;
        }
        return 0;
    }

    // The list: the first container below the frame in the work area.
    Window list_of(int frame)
    {
        int index = wtk_find_object(win(frame), WTK_CLASS_CONTAINER, nullptr);
        // Starts behind the frame, since the list is created after it in the same parent.
        for (int i = index + 1; i < g_wtk_object_count; i++)
            if (g_wtk_objects[i].object_class == WTK_CLASS_CONTAINER && g_wtk_objects[i].parent_window == win(area_))
                return g_wtk_objects[i].window;
        return 0;
    }
};

TEST_F(WtkDropdown, ArrowOpensTheListAndAPickShowsTheItem)
{
    int frame = selector(0, {"Alpha", "Beta", "Gamma"}, 10);
    ASSERT_GT(frame, 0);
    ASSERT_NE(wtk_selector_text(win(frame)), nullptr);
    EXPECT_STREQ(wtk_selector_text(win(frame)), "Alpha");
    // The list exists from the start and is only unmapped, so its geometry can be checked before
    // it is opened.
    Window list = list_of(frame);
    ASSERT_NE(list, 0u);
    pump();
    EXPECT_FALSE(mapped(list));
    int x = 0, y = 0, w = 0, h = 0;
    geometry(list, &x, &y, &w, &h);
    EXPECT_EQ(x, 20);
    // The frame starts at y 20 and is 30 high, so the list begins at 50.
    EXPECT_EQ(y, 50) << "directly below the frame";
    EXPECT_EQ(w, 200);
    EXPECT_LT(h, 200) << "shrunk to its three items";

    Window arrow = button_named("tridown");
    ASSERT_NE(arrow, 0u);
    click(arrow, 5, 5);
    pump();
    EXPECT_TRUE(mapped(list));
    EXPECT_EQ(wtk_input_filter_active(), 1);
    Window beta = button_named("Beta", frame);
    ASSERT_NE(beta, 0u);
    EXPECT_GE(wtk_input_filter_find(beta), 0);
    EXPECT_LT(wtk_input_filter_find(arrow), 0) << "only the items take input";
    click(beta, 5, 5);
    pump();
    EXPECT_STREQ(wtk_selector_text(win(frame)), "Beta");
    // The value window is a label: its window name follows the pick.
    Window value = 0;
    // The frame holds two buttons, the value and the arrow; the one that is not the arrow is the
    // value.
    for (int i = 0; i < g_wtk_object_count && value == 0; i++)
        if (g_wtk_objects[i].object_class == WTK_CLASS_BUTTON && g_wtk_objects[i].parent_window == win(frame) &&
            g_wtk_objects[i].window != arrow)
            value = g_wtk_objects[i].window;
    ASSERT_NE(value, 0u);
    char *name = nullptr;
    ASSERT_NE(XFetchName(input_, value, &name), 0);
    EXPECT_STREQ(name, "Beta");
    XFree(name);
    EXPECT_FALSE(mapped(list));
    EXPECT_EQ(wtk_input_filter_active(), 0);
}

TEST_F(WtkDropdown, AFieldSelectorWithManyItemsScrollsItsList)
{
    std::vector<std::string> names;
    // The strings are complete before their pointers are taken, because growing the vector later
    // could move them and leave the pointers dangling.
    for (int i = 1; i <= 12; i++)
        names.push_back("Item " + std::to_string(i));
    std::vector<const char *> texts;
    for (const std::string &name : names)
        texts.push_back(name.c_str());
    int frame = selector(3, texts, 5);
    ASSERT_GT(frame, 0);
    EXPECT_STREQ(wtk_selector_text(win(frame)), "Item 1");
    int frame_index = wtk_find_object(win(frame), WTK_CLASS_CONTAINER, nullptr);
    // Counts on the creation order: the field is the second object after its frame.
    EXPECT_EQ(g_wtk_objects[frame_index + 2].object_class, WTK_CLASS_FIELD) << "the value is a text field";
    Window list = list_of(frame);
    int pane = -1;
    for (int i = 0; i < g_wtk_object_count; i++)
        if (wtk_pane_is_frame(i) && g_wtk_objects[i].parent_window == list)
            pane = i;
    ASSERT_GE(pane, 0);
    const WtkObject &page = g_wtk_objects[g_wtk_objects[pane].pane.current_page];
    // A page higher than the viewport is what gives the bar something to scroll.
    EXPECT_GT(page.height, g_wtk_objects[g_wtk_objects[pane].pane.viewport].height) << "the page grew";
    Window last = button_named("Item 12");
    ASSERT_NE(last, 0u);
    // One step moves the page up behind the viewport, so its y becomes negative.
    wtk_pane_step_bar1(last, 1);
    EXPECT_LT(g_wtk_objects[g_wtk_objects[pane].pane.current_page].y, 0);
    // The callback receives the window packed into its pointer argument, as a button binding would
    // pass it.
    wtk_selector_open(reinterpret_cast<void *>(static_cast<std::uintptr_t>(win(frame))));
    EXPECT_EQ(g_wtk_objects[g_wtk_objects[pane].pane.current_page].y, 0) << "opening scrolls to the start";
    // The scroll bar must pass the filter as well, or the items further down could not be reached
    // while the list is open.
    EXPECT_GE(wtk_input_filter_find(g_wtk_objects[g_wtk_objects[pane].pane.bar1].window), 0);
    // Called directly, since "Item 12" lies below the visible part after the list went back to its
    // start.
    EXPECT_EQ(wtk_selector_pick(reinterpret_cast<void *>(static_cast<std::uintptr_t>(last))), 0);
    EXPECT_STREQ(wtk_selector_text(win(frame)), "Item 12");
    // A window that is no selector has no text, and a selector without items is not created.
    EXPECT_EQ(wtk_selector_text(win(area_)), nullptr);
    EXPECT_EQ(wtk_create_selector(win(area_), 0, 0, nullptr, 0, 0), -1);
}

}  // namespace
