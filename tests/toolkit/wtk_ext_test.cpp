// Operations on existing objects under Xvfb: colours and texts by window,
// geometry, redraw, destroying (with everything below, and from inside a
// callback), button alignment, drawing primitives, the repaint of the
// window list, stacking and the bitmap registry.
#include "tests/toolkit/wtk_screen.h"

#include <X11/Xutil.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/temp_dir.h"

namespace {

// Width in pixels of one character of the font these tests run with. The expected label positions
// and button widths below are built from it.
constexpr int CW = 8;

// Fixture for the tests on living objects. Its helpers work with plain int window ids and turn
// them into X windows with win(). Two display connections are in use: toolkit_ carries the
// toolkit's requests, while input_ asks the server independently.
class WtkExt : public WtkRunningArea {
protected:
    // Gives the position in g_wtk_objects, or -1 for a window without a record. A position holds
    // only until the next wtk_destroy, which compacts the table, so the tests look it up again
    // instead of keeping it.
    int index_of(int window, int mask = WTK_CLASS_ANY)
    {
        return wtk_find_object(win(window), mask, nullptr);
    }

    // An unknown window fails the expectation but does not end the test, so record 0 stands in to
    // keep the subscript in range. The reference names a table slot, not an object: after a
    // destroy the same slot may hold another record.
    WtkObject &record(int window)
    {
        int index = index_of(window);
        EXPECT_GE(index, 0) << window;
        return g_wtk_objects[index < 0 ? 0 : index];
    }

    // The attributes set here stay pending until the create call uses them, so other attributes
    // for the same container must be set before box() is called. A negative parent selects area_,
    // which as a member cannot be a default argument.
    int box(int x, int y, int width, int height, int parent = -1, int style = WTK_FRAME_NONE)
    {
        wtk_set_arg(WTK_ARG_X, x);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, width);
        wtk_set_arg(WTK_ARG_HEIGHT, height);
        return wtk_create_container(win(parent < 0 ? area_ : parent), nullptr, style);
    }

    // A pane with margins 10, 10, 40, 10 and a vertical bar on the right.
    int pane_at(int x, int y, int width, int height, int parent = -1)
    {
        WtkMargins margins = {10, 10, 40, 10};
        wtk_set_arg(WTK_ARG_X, x);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, width);
        wtk_set_arg(WTK_ARG_HEIGHT, height);
        return wtk_pane_create(win(parent < 0 ? area_ : parent), &margins, WTK_PANE_VERTICAL_RIGHT, nullptr);
    }

    // The position is fixed, so two fields in one parent would lie on top of each other. With a
    // prompt the toolkit makes two records, the field's and, directly behind it, the prompt's.
    int field(int parent, const char *text, const WtkLabel *prompt = nullptr)
    {
        wtk_set_arg(WTK_ARG_X, 20);
        wtk_set_arg(WTK_ARG_Y, 60);
        wtk_set_arg(WTK_ARG_WIDTH, 150);
        wtk_set_arg(WTK_ARG_HEIGHT, 24);
        return wtk_edit_create({parent, WTK_FRAME_SUNKEN, 5, 0, text, prompt});
    }

    // Every live record's window.
    std::set<Window> live_windows(void)
    {
        std::set<Window> windows;
        // Free records have window 0 and are left out.
        for (int i = 0; i < g_wtk_object_count; i++)
            if (g_wtk_objects[i].window != 0)
                windows.insert(g_wtk_objects[i].window);
        return windows;
    }

    // The windows the server has below a window, itself included.
    void server_tree(Window window, std::set<Window> *out)
    {
        // The tree is queried over the other connection. Without this sync, requests still
        // buffered on toolkit_ would be missing from the server's answer.
        XSync(toolkit_, False);
        // Inserted before the query, so the window is in the set even when the query fails.
        out->insert(window);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(input_, window, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; i++)
            server_tree(children[i], out);
        // Xlib allocates the child list and leaves the pointer null when there are no children.
        if (children != nullptr)
            XFree(children);
    }

    // Reads the foreground from Xlib's own copy of the graphics context, so it tells what the last
    // drawing call left set there, without asking the server.
    unsigned long foreground(void)
    {
        XGCValues values{};
        XGetGCValues(toolkit_, g_wtk_osd.gc, GCForeground, &values);
        return values.foreground;
    }
};

// ---- Colours, texts, font ----

TEST_F(WtkExt, ObjectColoursByIndexAnOutOfRangeIndexIsTheForeground)
{
    int k = box(10, 10, 50, 50);
    // Indices 1 to 4 set background, light, dark and border. 7 lies outside the range and lands in
    // the foreground, which the later calls must leave alone.
    wtk_set_object_colour(win(k), 0x123456, 7);
    EXPECT_EQ(record(k).fg, 0x123456u);
    wtk_set_object_colour(win(k), 0x00ff00, 1);
    wtk_set_object_colour(win(k), 0x111111, 2);
    wtk_set_object_colour(win(k), 0x222222, 3);
    wtk_set_object_colour(win(k), 0x333333, 4);
    int fg = 0, bg = 0, light = 0, dark = 0, border = 0;
    EXPECT_EQ(wtk_get_object_colours(win(k), &fg, &bg, &light, &dark, &border), 1);
    EXPECT_EQ(fg, 0x123456);
    EXPECT_EQ(bg, 0x00ff00);
    EXPECT_EQ(light, 0x111111);
    EXPECT_EQ(dark, 0x222222);
    EXPECT_EQ(border, 0x333333);
    // Clearing fills the window with its X background pixel, so reading green back proves that the
    // window attribute changed and not just the record.
    XClearWindow(toolkit_, win(k));
    EXPECT_EQ(pixel(win(k), 25, 25), 0x00ff00u) << "the background is also the window's";
    // No object has the id 4242. The tests use it throughout as the unknown window.
    EXPECT_EQ(wtk_get_object_colours(win(4242), &fg, &bg, &light, &dark, &border), 0);
}

TEST_F(WtkExt, GetTextByClassAndNothingForAScrollBar)
{
    WtkLabel caption = {5, 15, const_cast<char *>("Caption")};
    int k = wtk_create_container(win(area_), &caption, WTK_FRAME_NONE);
    int b = button(area_, WTK_BUTTON_PUSH, "Push");
    int f = field(area_, "typed");
    ASSERT_NE(wtk_get_text(win(k)), nullptr);
    EXPECT_STREQ(wtk_get_text(win(k))->text, "Caption");
    EXPECT_STREQ(wtk_get_text(win(b))->text, "Push");
    EXPECT_STREQ(wtk_get_text(win(f))->text, "typed");
    EXPECT_EQ(wtk_get_text(win(f)), record(f).label) << "the toolkit's own record";
    int pane = pane_at(200, 200, 200, 200);
    // bar1 is an index into the object table, not a window id, so it is used as a subscript
    // directly.
    const WtkObject &bar = g_wtk_objects[record(pane).pane.bar1];
    EXPECT_EQ(wtk_get_text(bar.window), nullptr);
    // A scroll bar has a second window, its thumb, and neither of the two may yield a text.
    EXPECT_EQ(wtk_get_text(bar.scroll.thumb), nullptr);
    EXPECT_EQ(wtk_get_text(win(4242)), nullptr);
}

TEST_F(WtkExt, FontSizeGivesTheDescent)
{
    int cw = 0, lh = 0;
    int descent = wtk_get_font_size(&cw, &lh);
    EXPECT_EQ(cw, 8);
    EXPECT_EQ(lh, 13);
    // A line is ascent plus descent, so the descent is what remains of the 13 pixels.
    EXPECT_EQ(descent, lh - g_wtk_font.ascent);
    EXPECT_GT(descent, 0);
}

TEST_F(WtkExt, StyleOfContainersOnly)
{
    int k = box(10, 10, 80, 40);
    EXPECT_EQ(wtk_set_style({k, WTK_FRAME_RAISED}), 0);
    EXPECT_EQ(record(k).frame_style, WTK_FRAME_RAISED);
    // A raised frame has its light colour at the top left, so this pixel shows that wtk_set_style
    // also repainted the window.
    EXPECT_EQ(pixel(win(k), 1, 1), record(k).light) << "redrawn raised";
    int b = button(area_, WTK_BUTTON_PUSH, "B", 200, 10);
    // A button is a known object but no container, and it is refused with the same -1 as an
    // unknown id.
    EXPECT_EQ(wtk_set_style({b, WTK_FRAME_LINE}), -1);
    EXPECT_EQ(wtk_set_style({4242, WTK_FRAME_LINE}), -1);
}

// ---- Geometry ----

TEST_F(WtkExt, StoreSetMoveResizeAndApplyGeometry)
{
    int k = box(10, 10, 80, 40);
    WtkPoint point = {30, 35};
    WtkSize size = {90, 45};
    // Changes the record alone. From here until the next wtk_set_geometry the record says 30, 35
    // while the X window is still at 10, 10.
    wtk_store_geometry(win(k), &point, &size);
    EXPECT_EQ(record(k).x, 30);
    EXPECT_EQ(record(k).width, 90);
    int x = 0, y = 0, w = 0, h = 0;
    geometry(win(k), &x, &y, &w, &h);
    EXPECT_EQ(x, 10) << "the X window is left alone";
    WtkPoint got{};
    WtkSize got_size{};
    wtk_get_geometry(win(k), &got, &got_size);
    EXPECT_EQ(got.y, 35);
    EXPECT_EQ(got_size.height, 45);

    point = {40, 50};
    // The null size means the stored one. The window was created 80 wide, so the 90 read back
    // below is the width that wtk_store_geometry had only noted.
    wtk_set_geometry(win(k), &point, nullptr);
    geometry(win(k), &x, &y, &w, &h);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(w, 90);

    size = {120, 60};
    // Here the position is the null part and only the size changes.
    EXPECT_EQ(wtk_move_resize(win(k), nullptr, &size), 0);
    geometry(win(k), &x, &y, &w, &h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 60);
    EXPECT_EQ(wtk_move_resize(win(4242), nullptr, &size), -1);

    // Pending attributes can also be meant for an existing object: wtk_apply_geometry takes them
    // instead of a create call. It updates orig_width as well and empties the pending list, so
    // that nothing leaks into the next object created.
    wtk_set_arg(WTK_ARG_X, 7);
    wtk_set_arg(WTK_ARG_WIDTH, 33);
    wtk_apply_geometry(win(k));
    EXPECT_EQ(record(k).orig_width, 33);
    geometry(win(k), &x, &y, &w, &h);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(g_wtk_pending_args[0].count, 0) << "the pending attributes were used";

    EXPECT_EQ(wtk_get_parent(win(k)), win(area_));
    EXPECT_EQ(wtk_get_parent(win(4242)), 0u);
}

TEST_F(WtkExt, RedrawOfHiddenAndUnknownObjectsFails)
{
    int k = box(10, 10, 80, 40);
    EXPECT_EQ(wtk_redraw(&k), 0);
    // Hiding keeps the record, so the refusal below comes from the hidden state and not from a
    // failed lookup.
    wtk_hide(&k);
    EXPECT_EQ(wtk_redraw(&k), -1);
    int none = 4242;
    EXPECT_EQ(wtk_redraw(&none), -1);
}

// The pane's width follows from its parent: 300 - 10 - 10 = 280, and the view inside it is 280 -
// 10 - 40 = 230. With the parent at 400 the same sums give 380 and 330.
TEST_F(WtkExt, RedrawOfAPaneFrameFollowsItsNewSize)
{
    int k = box(10, 10, 300, 300);
    WtkMargins margins = {10, 10, 40, 10};
    // These four tie the pane to the edges of its parent instead of giving it a size, which is why
    // a redraw can work out a new one.
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_BOTTOM, 10);
    int pane = wtk_pane_create(win(k), &margins, WTK_PANE_VERTICAL_RIGHT, nullptr);
    EXPECT_EQ(record(pane).width, 280);
    EXPECT_EQ(record(pane).pane.view_width, 230);
    // Redrawing without a change must give the same numbers again. An adjustment added on each
    // redraw would show up here.
    EXPECT_EQ(wtk_redraw(&pane), 0);
    EXPECT_EQ(record(pane).pane.view_width, 230) << "no change, no growth";
    WtkSize wider = {400, 300};
    // Only the parent's record gets wider. That is enough, as the redraw reads the stored size and
    // then resizes the pane's X window too.
    wtk_store_geometry(win(k), nullptr, &wider);
    EXPECT_EQ(wtk_redraw(&pane), 0);
    EXPECT_EQ(record(pane).width, 380);
    EXPECT_EQ(record(pane).pane.view_width, 330);
    int x = 0, y = 0, w = 0, h = 0;
    geometry(win(pane), &x, &y, &w, &h);
    EXPECT_EQ(w, 380);
}

// ---- Destroying ----

TEST_F(WtkExt, DestroyingAMiddleButtonKeepsTheOthers)
{
    int k = box(10, 10, 300, 200);
    int a = button(k, WTK_BUTTON_RADIO, "A", 10, 10);
    int b = button(k, WTK_BUTTON_RADIO, "B", 10, 50);
    int c = button(k, WTK_BUTTON_RADIO, "C", 10, 90);
    // Latching B makes the container remember it in container.radio, as an index into the table.
    // The destroy has to clear that index, or it would name whichever record moves into the slot.
    wtk_set_toggle(win(b), 1);
    ASSERT_EQ(g_wtk_objects[record(k).container.radio].window, win(b));
    int count = g_wtk_object_count;
    // wtk_destroy sets the variable it is given to 0, so a copy is passed and b stays usable for
    // the lookups below.
    int doomed = b;
    EXPECT_EQ(wtk_destroy(&doomed), 0);
    EXPECT_EQ(doomed, 0);
    EXPECT_EQ(g_wtk_object_count, count - 1) << "the table was compacted";
    EXPECT_EQ(index_of(b), -1);
    // Fetched only now, because the destroy may have moved the record.
    const WtkObject &parent = record(k);
    ASSERT_EQ(parent.container.child_count, 2);
    EXPECT_EQ(g_wtk_objects[parent.container.children[0]].window, win(a));
    EXPECT_EQ(g_wtk_objects[parent.container.children[1]].window, win(c));
    EXPECT_EQ(parent.container.radio, -1) << "the latched member was cleared";
    // C was created after B, so its record moved down. The index it holds of its container must
    // still agree with a fresh lookup.
    EXPECT_EQ(record(c).button.container, index_of(k)) << "renumbered";
    std::set<Window> server;
    server_tree(win(k), &server);
    EXPECT_EQ(server.count(win(b)), 0u);
    EXPECT_EQ(server.count(win(c)), 1u);

    int variable = k;
    wtk_destroy(&variable);
    // One record went with B, then three more with the container: its own, A's and C's.
    EXPECT_EQ(g_wtk_object_count, count - 4) << "exactly the remaining children went";
    EXPECT_EQ(index_of(a), -1);
    EXPECT_EQ(index_of(c), -1);
}

TEST_F(WtkExt, DestroyingAContainerLeavesNoRecordBelowIt)
{
    int before = g_wtk_object_count;
    int outer = box(10, 10, 500, 400);
    int inner = box(10, 10, 300, 300, outer, WTK_FRAME_SUNKEN);
    button(inner, WTK_BUTTON_PUSH, "Deep", 10, 10);
    WtkLabel prompt = {0, 2, const_cast<char *>("Name")};
    field(inner, "text", &prompt);
    int pane = pane_at(10, 100, 200, 150, inner);
    int page = wtk_pane_add_page(win(pane));
    for (int i = 0; i < 10; i++)
        button(page, WTK_BUTTON_PUSH, "On page", 5, 5 + 30 * i);
    // Created after the doomed tree, so these two records lie behind it and have to move when the
    // gap is closed. That puts the renumbering of their links to the test.
    int after = box(400, 10, 50, 50);
    int after_button = button(after, WTK_BUTTON_PUSH, "Kept", 5, 5);
    std::set<Window> dying;
    // Both sets must be collected before the destroy, since afterwards the server no longer knows
    // the tree.
    server_tree(win(outer), &dying);
    std::set<Window> live = live_windows();
    // Counts the server's windows that also have a record. The assertion below makes sure the tree
    // is large enough for the test to mean something: the ten page buttons alone would not reach
    // it.
    int doomed_records = 0;
    for (Window window : dying)
        doomed_records += live.count(window) != 0 ? 1 : 0;
    ASSERT_GT(doomed_records, 15);

    int variable = outer;
    EXPECT_EQ(wtk_destroy(&variable), 0);
    EXPECT_EQ(variable, 0);
    // Each surviving record is checked for every way it could still refer to the dead tree: its
    // own window, a scroll bar's thumb and its parent window.
    for (int i = 0; i < g_wtk_object_count; i++) {
        const WtkObject &o = g_wtk_objects[i];
        EXPECT_NE(o.window, 0u) << "record " << i << " was left free";
        EXPECT_EQ(dying.count(o.window), 0u) << "record " << i << " names a dead window";
        if (o.object_class == WTK_CLASS_SCROLLBAR) {
            EXPECT_EQ(dying.count(o.scroll.thumb), 0u);
        }
        EXPECT_EQ(dying.count(o.parent_window), 0u) << "record " << i << " lives in a dead window";
    }
    // What remains beyond the start is the kept box and its button.
    EXPECT_EQ(g_wtk_object_count, before + 2);
    for (Window window : dying)
        EXPECT_EQ(wtk_find_object(window, WTK_CLASS_ANY, nullptr), -1);
    // The button holds its container's index in two places, and both have to follow the move.
    EXPECT_EQ(record(after_button).button.container, index_of(after));
    EXPECT_EQ(record(after_button).parent, index_of(after));
    // The destroy request has to reach the server before the other connection asks about the
    // window.
    XSync(toolkit_, False);
    XWindowAttributes attributes{};
    // Asking for a dead window raises an X error, and Xlib's default handler would end the test
    // program. This one ignores the error, so the call just returns 0. Passing nullptr afterwards
    // brings the default handler back.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    EXPECT_EQ(XGetWindowAttributes(input_, win(outer), &attributes), 0) << "the window is gone";
    XSetErrorHandler(nullptr);
}

TEST_F(WtkExt, DestroyingAFieldTakesItsPromptAndALabelItsRecord)
{
    WtkLabel prompt = {0, 2, const_cast<char *>("Name")};
    int count = g_wtk_object_count;
    int f = field(area_, "text", &prompt);
    ASSERT_EQ(g_wtk_object_count, count + 2);
    // The prompt has no id of its own in the test, so its window is taken from the record behind
    // the field's. This must happen before the destroy.
    Window prompt_window = g_wtk_objects[index_of(f) + 1].window;
    int variable = f;
    wtk_destroy(&variable);
    EXPECT_EQ(g_wtk_object_count, count);
    EXPECT_EQ(wtk_find_object(prompt_window, WTK_CLASS_ANY, nullptr), -1);
    std::set<Window> server;
    server_tree(win(area_), &server);
    EXPECT_EQ(server.count(prompt_window), 0u) << "the prompt's window went too";
    int none = 4242;
    EXPECT_EQ(wtk_destroy(&none), -1);
    // A failed destroy leaves the variable as it was; only a successful one sets it to 0.
    EXPECT_EQ(none, 4242);
}

TEST_F(WtkExt, DestroyingAPageOrABarUpdatesItsPane)
{
    int pane = pane_at(10, 10, 200, 150);
    int first = wtk_pane_add_page(win(pane));
    int second = wtk_pane_add_page(win(pane));
    button(second, WTK_BUTTON_PUSH, "On page", 5, 5);
    wtk_destroy(&second);
    const WtkObject &f = record(pane);
    EXPECT_EQ(f.pane.page_count, 1);
    // current_page is a table index too, and after the destroy it must name the page that is left.
    EXPECT_EQ(g_wtk_objects[f.pane.current_page].window, win(first));
    // The bar is destroyed by its window id like any other object, and the pane marks the missing
    // bar with -1.
    int bar = static_cast<int>(g_wtk_objects[f.pane.bar1].window);
    wtk_destroy(&bar);
    EXPECT_EQ(record(pane).pane.bar1, -1);
    // With the bar gone, neither scrolling nor a button at 400, far below the pane's height of
    // 150, may move the page from 0.
    wtk_pane_scroll_down(&first);
    button(first, WTK_BUTTON_PUSH, "Low", 5, 400);
    EXPECT_EQ(record(first).y, 0) << "a pane without bars does not follow its page";
}

// User data for destroy_own. The window is set to 0 by wtk_destroy, and the counter shows that the
// callback ran exactly once.
struct SelfDestroy {
    int window;
    int destroyed;
};

// Destroys the object whose callback is just running. The return value 4 turns up again as the
// result of wtk_run_modal.
int destroy_own(void *data)
{
    auto *self = static_cast<SelfDestroy *>(data);
    wtk_destroy(&self->window);
    self->destroyed++;
    return 4;
}

TEST_F(WtkExt, ACallbackMayDestroyItsOwnButtonOrBox)
{
    int before = box(10, 10, 50, 50);
    wtk_destroy(&before);  // a free record before the button: compaction moves it
    SelfDestroy self = {button(area_, WTK_BUTTON_PUSH, "Gone"), 0};
    Reply after = {"after", 1};
    int gone = self.window;
    // Added before the recording callback, so that one runs when the button and its record are
    // already gone.
    wtk_add_callback(win(gone), destroy_own, &self);
    wtk_add_callback(win(gone), record_callback, &after);
    int other = button(area_, WTK_BUTTON_PUSH, "Other", 10, 200);
    Reply reply = {"other", 2};
    wtk_add_callback(win(other), record_callback, &reply);
    pump();
    click(win(gone));
    pump();
    EXPECT_EQ(self.destroyed, 1);
    EXPECT_EQ(self.window, 0);
    EXPECT_EQ(index_of(gone), -1);
    EXPECT_EQ(g_calls, "after=1;") << "the copied list ran to its end";
    // The second button's record may have moved, and its callback must still be found.
    click(win(other));
    pump();
    EXPECT_EQ(g_calls, "after=1;other=2;");

    WtkButtonSpec specs[1] = {};
    SelfDestroy box_self = {0, 0};
    specs[0].fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    specs[0].bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    specs[0].callback_count = 1;
    specs[0].callback_fn[0] = destroy_own;
    // Only the address is handed over here. The box does not exist yet, so its window is filled in
    // after the create call and before the click.
    specs[0].callback_data[0] = &box_self;
    specs[0].label = "Close";
    box_self.window = wtk_create_message_box(win(area_), "Going", WTK_FRAME_RAISED, 1, specs);
    int box_window = box_self.window;
    wtk_show_box({box_window, "Going", -1, -1});
    pump();
    // The click is sent before the modal loop starts, so the loop finds it waiting and can end.
    // Creating the box filled in the window of the button.
    click(win(specs[0].window));
    int pressed = 0;
    EXPECT_EQ(wtk_run_modal({box_window, 1, &pressed}), 4);
    EXPECT_EQ(index_of(box_window), -1);
    EXPECT_EQ(index_of(specs[0].window), -1);
    // The box went away inside its own callback, and the input filter of the modal loop must not
    // stay on after it.
    EXPECT_EQ(wtk_input_filter_active(), 0);
}

// ---- Alignment ----

struct AlignCase {
    // Distances to the left and right edge. With -1 the free space is spread evenly, before the
    // first and behind the last button too.
    int left, right;
    int x[3];
};

TEST(WtkAlignRules, Positions)
{
    // Each button takes 60 + 2 * 2 + 1 = 65, three take 195. With -1 the gap is (400 - 195) / 4 =
    // 51, giving 51, 51 + 65 + 51 = 167 and 283. With margins of 10 the gap is (400 - 20 - 195) /
    // 2 = 92, giving 10, 167 and 324. The divisions round down, so the last button can end a pixel
    // short of its margin.
    const AlignCase cases[] = {{-1, -1, {51, 167, 283}}, {10, 10, {10, 167, 324}}, {0, 0, {0, 167, 334}}};
    for (const AlignCase &c : cases) {
        int x[3] = {};
        wtk_align_positions(c.left, c.right, 3, 400, 60, 2, x);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(x[i], c.x[i]) << c.left << " " << i;
    }
    int two[2] = {};
    wtk_align_positions(-1, -1, 2, 100, 40, 0, two);
    // Two buttons of 40 + 1 take 82, which leaves 18 for three gaps of 6: the positions are 6 and
    // 53.
    EXPECT_EQ(two[0], (100 - 82) / 3);
    EXPECT_EQ(two[1], two[0] + 41 + (100 - 82) / 3);
}

TEST_F(WtkExt, AlignGivesOneWidthAndThePartsPositions)
{
    for (int left : {-1, 10}) {
        // Joins the pending attributes that box() adds to, so it has to come before that call.
        wtk_set_arg(WTK_ARG_BEVEL, 2);
        int k = box(10, 10, 400, 100);
        int windows[3];
        const int widths[3] = {40, 60, 50};
        for (int i = 0; i < 3; i++) {
            wtk_set_arg(WTK_ARG_LEFT, 5 + 130 * i);
            // The tops differ on purpose, 20, 21 and 22, so that the common y can only come from
            // the first button.
            wtk_set_arg(WTK_ARG_TOP, 20 + i);
            windows[i] = wtk_create_button(win(k), WTK_BUTTON_PUSH, i == 1 ? "Wide" : "W");
            WtkSize size = {widths[i], 24};
            // Replaces the width in the record, giving the alignment three different ones to
            // choose the widest from.
            wtk_store_geometry(win(windows[i]), nullptr, &size);
        }
        wtk_align_buttons(left, left, 3, windows);
        const int expected[2][3] = {{51, 167, 283}, {10, 167, 324}};
        for (int i = 0; i < 3; i++) {
            const WtkObject &o = record(windows[i]);
            EXPECT_EQ(o.x, expected[left < 0 ? 0 : 1][i]) << left << " " << i;
            EXPECT_EQ(o.y, 20) << "the first one's y";
            // The widest stored width, 60, plus the bevel of 2 on both sides.
            EXPECT_EQ(o.width, 64);
            EXPECT_EQ(o.frozen, 1) << "placed by hand";
            // The label is centred anew in the common width: "Wide" starts at (60 - 32) / 2 = 14
            // and "W" at (60 - 8) / 2 = 26.
            EXPECT_EQ(o.label->x, (60 - static_cast<int>(std::strlen(o.label->text)) * CW) / 2);
            int x = 0, y = 0, w = 0, h = 0;
            geometry(win(windows[i]), &x, &y, &w, &h);
            EXPECT_EQ(x, o.x);
            EXPECT_EQ(y, 20);
            EXPECT_EQ(w, 64);
        }
    }
}

TEST_F(WtkExt, AlignOfOneWindowDoesNothing)
{
    int b = button(area_, WTK_BUTTON_PUSH, "Alone", 33, 44);
    // With a single window the call returns without touching it, so the button is not even marked
    // as frozen.
    wtk_align_buttons(-1, -1, 1, &b);
    EXPECT_EQ(record(b).x, 33);
    EXPECT_EQ(record(b).frozen, 0);
}

TEST_F(WtkExt, TextOnlyButtonAndClearedField)
{
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    int b = wtk_create_button2(win(area_), WTK_BUTTON_PUSH, "tridown", 0);
    const WtkObject &o = record(b);
    EXPECT_EQ(o.content, WTK_CONTENT_TEXT) << "never a bitmap";
    // 6 + 56 + 8 = 70: the seven characters with half a character of room on either side.
    EXPECT_EQ(o.width, 2 * 3 + 7 * CW + 2 * (CW / 2));
    // 14.3 + 4 + 6 = 24.3, cut to 24.
    EXPECT_EQ(o.height, static_cast<int>(1.1 * 13 + 2 * 2 + 2 * 3));
    EXPECT_EQ(g_wtk_objects[record(area_).container.children[record(area_).container.child_count - 1]].window,
              win(b));

    int pane = pane_at(200, 10, 200, 150);
    int page = wtk_pane_add_page(win(pane));
    int height = record(page).height;
    wtk_set_arg(WTK_ARG_X, 5);
    wtk_set_arg(WTK_ARG_Y, 300);
    // The button at 300 lies below the page's end. The last argument decides whether the page
    // grows to hold it: 0 leaves the height, 1 in the next call extends it.
    wtk_create_button2(win(page), WTK_BUTTON_PUSH, "quiet", 0);
    EXPECT_EQ(record(page).height, height);
    wtk_set_arg(WTK_ARG_X, 5);
    wtk_set_arg(WTK_ARG_Y, 300);
    wtk_create_button2(win(page), WTK_BUTTON_PUSH, "followed", 1);
    EXPECT_GT(record(page).height, height);
    EXPECT_EQ(wtk_create_button2(win(4242), WTK_BUTTON_PUSH, "x", 0), -1);

    int f = field(area_, "some text");
    wtk_clear_edit(win(f));
    const WtkObject &cleared = record(f);
    ASSERT_NE(cleared.label, nullptr);
    // The label record stays and only its text becomes null, so code that reads a field's label
    // has to expect a null text.
    EXPECT_EQ(cleared.label->text, nullptr);
    EXPECT_EQ(cleared.field.text_size, 0);
    EXPECT_EQ(cleared.field.text_right, 0);
    EXPECT_EQ(cleared.field.text_bottom, 0);
}

// ---- Drawing ----

TEST_F(WtkExt, FiguresInTheirColoursAndTheForegroundSetBack)
{
    int k = box(10, 10, 200, 200);
    unsigned long fg = record(k).fg;
    unsigned long red = 0xff0000;
    WtkPoint at = {10, 10};
    WtkSize size = {20, 20};
    // The colour is a pixel value here, while wtk_draw_rect and wtk_draw_lines take a palette row.
    // After drawing, the object's own foreground is set again.
    wtk_fill_rect(win(k), &at, &size, static_cast<long>(red));
    EXPECT_EQ(pixel(win(k), 15, 15), red);
    EXPECT_EQ(foreground(), fg);
    // Blue is not used by the box, so it shows whether a call drew with the foreground it found.
    wtk_x_set_foreground(0x0000ff);
    at = {40, 10};
    wtk_fill_rect(win(k), &at, &size, -1);
    EXPECT_EQ(pixel(win(k), 45, 15), 0x0000ffu) << "negative: the current foreground";
    // Row 247 is black, pixel 0: it leaves the foreground alone.
    ASSERT_EQ(g_wtk_palette[WTK_ROW_OUTLINE].pixel, 0u);
    at = {70, 10};
    wtk_draw_rect(win(k), &at, &size, WTK_ROW_OUTLINE);
    EXPECT_EQ(pixel(win(k), 70, 15), 0x0000ffu);
    // A row with a pixel other than 0 is set for the drawing, and the object's foreground comes
    // back afterwards.
    wtk_draw_rect(win(k), &at, &size, 252);
    EXPECT_EQ(pixel(win(k), 70, 15), g_wtk_palette[252].pixel);
    EXPECT_EQ(foreground(), fg);
    WtkPoint points[3] = {{10, 50}, {50, 50}, {50, 90}};
    wtk_draw_lines(win(k), 252, points, 3);
    EXPECT_EQ(pixel(win(k), 30, 50), g_wtk_palette[252].pixel);
    EXPECT_EQ(pixel(win(k), 50, 70), g_wtk_palette[252].pixel);
    wtk_draw_circle(win(k), static_cast<long>(red), 100, 100, 20);
    EXPECT_EQ(pixel(win(k), 120, 100), red);
    // The centre keeps the background: the circle is an outline.
    EXPECT_EQ(pixel(win(k), 100, 100), record(k).bg);
    EXPECT_EQ(foreground(), fg);
}

TEST_F(WtkExt, MarkersOfEveryShapeAndNoneOutside)
{
    int k = box(10, 10, 400, 100);
    unsigned long ink = g_wtk_palette[252].pixel;
    // Where each shape has ink with size 10 around its centre.
    struct Shape {
        // Offset from the centre to a pixel that the shape must cover. One pixel for each shape is
        // enough to show that something was drawn at the right place.
        int shape, dx, dy;
    } shapes[] = {{1, 0, 5}, {2, 5, 5}, {3, 0, -5}, {4, -5, 0}, {5, 0, -5}, {6, 0, 0}, {7, 4, 4}, {8, 0, 5}};
    for (const Shape &s : shapes) {
        // Shapes 1 to 8 get centres 40 apart, from 60 to 340, so that the markers of size 10 do
        // not touch.
        WtkPoint centre = {20 + 40 * s.shape, 50};
        wtk_draw_marker(win(k), s.shape, 252, 10, &centre);
        EXPECT_EQ(pixel(win(k), centre.x + s.dx, centre.y + s.dy), ink) << s.shape;
    }
    // A colour set beforehand shows that an unknown shape returns before the foreground is
    // changed.
    wtk_x_set_foreground(0x00ff00);
    for (int shape : {0, 9, -1}) {
        WtkPoint centre = {20, 20};
        wtk_draw_marker(win(k), shape, 252, 10, &centre);
        EXPECT_EQ(foreground(), 0x00ff00u) << "shape " << shape << " leaves the foreground";
        EXPECT_EQ(pixel(win(k), 20, 15), record(k).bg);
    }
}

TEST(WtkArcRules, AnglesInSixtyFourthsRoundedAwayFromZero)
{
    // X counts arcs in 64ths of a degree: 90 * 64 = 5760 and -90.25 * 64 = -5776. Half a unit
    // rounds to 1 or -1, 0.4 of one to 0, and values beyond the int range stop at its limits.
    struct Case {
        double degrees;
        int units;
    } cases[] = {{90, 5760},   {10.5, 672},       {0.5 / 64, 1},     {-0.5 / 64, -1},
                 {0.4 / 64, 0}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {-90.25, -5776}};
    for (const Case &c : cases)
        EXPECT_EQ(wtk_arc_units(c.degrees), c.units) << c.degrees;
}

TEST_F(WtkExt, ObjectTextInARowsColourAndTheFontRestored)
{
    int k = box(10, 10, 200, 60);
    int font = g_wtk_font.current;
    wtk_draw_object_text(win(k), 5, 20, "IIII\nIIII", 252);
    EXPECT_EQ(g_wtk_font.current, font);
    int found = 0;
    // Looks along row 20 + 13 - 3 = 30 across the four characters, 4 * 8 = 32 pixels wide. Any ink
    // counts, so the test does not depend on the exact form of the letters.
    for (int x = 5; x < 40; x++)
        found += pixel(win(k), x, 20 + 13 - 3) == g_wtk_palette[252].pixel ? 1 : 0;
    EXPECT_GT(found, 0) << "the second line, one line height lower";
    EXPECT_EQ(foreground(), record(k).fg);
}

// ---- Window list, stacking ----

TEST_F(WtkExt, RepaintAllSkipsAWindowThatALaterOneCovers)
{
    Reply first = {"first", 0}, second = {"second", 0}, third = {"third", 0};
    int a = box(20, 20, 50, 50);
    int b = box(300, 20, 50, 50);
    // Covers 10 to 110 in both directions and so all of the first box, which spans 20 to 70. The
    // second one at 300 stays clear.
    int c = box(10, 10, 100, 100);
    wtk_add_callback(win(a), record_callback, &first);
    wtk_add_callback(win(b), record_callback, &second);
    wtk_add_callback(win(c), record_callback, &third);
    // Takes the surrounding area off the list, so that only the three boxes are counted and
    // repainted.
    wtk_window_list_remove(win(area_));
    // The order matters: the large box is shown last and thereby comes after the one it covers.
    for (int *window : {&a, &b, &c})
        wtk_show(window);
    ASSERT_EQ(wtk_window_list_count(), 3);
    // Drops what earlier drawing may have recorded, so only the calls of the repaint are judged.
    g_calls.clear();
    wtk_repaint_all();
    EXPECT_EQ(g_calls.find("first"), std::string::npos) << g_calls;
    EXPECT_NE(g_calls.find("second"), std::string::npos) << g_calls;
    EXPECT_NE(g_calls.find("third"), std::string::npos) << g_calls;
}

TEST_F(WtkExt, ShowRaisedFrameCloseAndTheWindowList)
{
    int k = box(10, 10, 80, 40);
    wtk_hide(&k);
    EXPECT_EQ(wtk_window_listed(&k), 0);
    EXPECT_EQ(wtk_show_raised(win(k)), 0);
    EXPECT_EQ(record(k).shown, 1);
    EXPECT_TRUE(mapped(win(k)));
    wtk_show(&k);
    EXPECT_EQ(wtk_window_listed(&k), 1);
    // wtk_frame_close takes the window id in the pointer itself, as callback data, and not the
    // address of a variable.
    EXPECT_EQ(wtk_frame_close(reinterpret_cast<void *>(static_cast<std::uintptr_t>(win(k)))), 0);
    EXPECT_EQ(record(k).shown, 0);
    EXPECT_FALSE(mapped(win(k)));
    EXPECT_EQ(wtk_show_raised(win(4242)), -1);
    EXPECT_EQ(wtk_frame_close(reinterpret_cast<void *>(std::uintptr_t{4242})), -1);
    // Without the emulation each window counts as listed, even an unknown one. The flag is global,
    // so it is set back at the end.
    g_wtk_osd.emulate_backing_store = 0;
    int none = 4242;
    EXPECT_EQ(wtk_window_listed(&none), 1);
    g_wtk_osd.emulate_backing_store = 1;
}

TEST_F(WtkExt, SeldomUsedSetters)
{
    // The four numbers are read in the order x, y, width, height whatever stands between them,
    // unlike X's usual form with the size first.
    char text[] = "10x20+30+40";
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_NE(wtk_parse_geometry(text, &x, &y, &w, &h), 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 40);
    char short_text[] = "1 2 3";
    // Fewer than four numbers are reported with 0.
    EXPECT_EQ(wtk_parse_geometry(short_text, &x, &y, &w, &h), 0);
    int off = 0, on = 1;
    wtk_set_text_drawing(&off);
    EXPECT_EQ(g_wtk_draw.text_drawing, 0);
    wtk_set_text_drawing(&on);
    EXPECT_EQ(g_wtk_draw.text_drawing, 1);
    Window outside = XCreateSimpleWindow(toolkit_, win(area_), 5, 5, 30, 30, 0, 0, 0);
    // Gives a record to a window made with plain Xlib calls. The result is a table index and not a
    // window id, unlike that of the create functions.
    int index = wtk_adopt_window(outside, win(area_), 5, 5, 30, 30, 1, 2);
    ASSERT_GE(index, 0);
    EXPECT_EQ(wtk_find_object(outside, WTK_CLASS_CONTAINER, nullptr), index);
    EXPECT_EQ(g_wtk_objects[index].bg, 2u);
    EXPECT_EQ(wtk_get_parent(outside), win(area_));
}

// ---- Bitmap registry ----

TEST_F(WtkExt, BitmapDirectoriesRegisterDrawAndFree)
{
    test_files::TempDir dir;
    std::string file = dir.file("pic.bm");
    Pixmap pixmap = XCreatePixmap(input_, DefaultRootWindow(input_), 12, 10, 1);
    GC gc = XCreateGC(input_, pixmap, 0, nullptr);
    // A new graphics context has foreground 0, which would leave the bitmap empty. With 1 each bit
    // is set, so the whole 12 by 10 area gets ink when drawn.
    XSetForeground(input_, gc, 1);
    XFillRectangle(input_, pixmap, gc, 0, 0, 12, 10);
    ASSERT_EQ(XWriteBitmapFile(input_, file.c_str(), pixmap, 12, 10, -1, -1), BitmapSuccess);
    XFreeGC(input_, gc);
    XFreePixmap(input_, pixmap);
    dir.write("notes.txt", "no bitmap\n");
    // The ending is compared without regard to case, so this file is listed although its content
    // is no bitmap. The .txt file is not.
    dir.write("OTHER.BM", "not read\n");

    wtk_add_bitmap_dir(nullptr);
    wtk_add_bitmap_dir("");
    EXPECT_EQ(g_wtk_bitmap.dirs, nullptr);
    wtk_add_bitmap_dir(dir.path().c_str());
    ASSERT_NE(g_wtk_bitmap.dirs, nullptr);
    ASSERT_EQ(g_wtk_bitmap.dirs->count, 2);
    // The names are in byte order, where capitals come before small letters.
    EXPECT_STREQ(g_wtk_bitmap.dirs->names[0], "OTHER.BM");
    EXPECT_STREQ(g_wtk_bitmap.dirs->names[1], "pic.bm");
    wtk_add_bitmap_dir(dir.path().c_str());
    ASSERT_NE(g_wtk_bitmap.dirs->next, nullptr) << "a second entry at the end";

    int rows = g_wtk_bitmap.count;
    EXPECT_EQ(wtk_bitmap_info("pic", nullptr, nullptr), nullptr) << "not registered yet";
    EXPECT_EQ(wtk_register_bitmap_file("pic"), 0);
    // Registering a known name succeeds again without adding a row.
    EXPECT_EQ(wtk_register_bitmap_file("pic"), 0);
    EXPECT_EQ(g_wtk_bitmap.count, rows + 1);
    EXPECT_EQ(wtk_register_bitmap_file("missing"), -1);
    // The directory lists the name, but reading the file fails, and that gives the same -1 as a
    // missing name.
    EXPECT_EQ(wtk_register_bitmap_file("OTHER"), -1) << "unreadable";
    int w = 0, h = 0;
    char *path = wtk_bitmap_info("pic", &w, &h);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), file);
    // The path belongs to the caller, who has to free it.
    std::free(path);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 10);

    int k = box(10, 10, 100, 100);
    EXPECT_EQ(wtk_draw_bitmap("pic", win(k), 20, 30, 0xff0000, -1), 0);
    // Drawn at 20, 30 the bitmap covers x 20 to 31 and y 30 to 39, so 25, 35 lies inside and 35,
    // 35 just to the right of it.
    EXPECT_EQ(pixel(win(k), 25, 35), 0xff0000u);
    EXPECT_EQ(pixel(win(k), 35, 35), record(k).bg);
    EXPECT_EQ(wtk_draw_bitmap("missing", win(k), 0, 0, -1, -1), -1);
    EXPECT_EQ(wtk_draw_bitmap("pic", win(4242), 0, 0, -1, -1), -1);
    EXPECT_EQ(wtk_free_bitmap("pic"), 0);
    EXPECT_EQ(wtk_bitmap_info("pic", &w, &h), nullptr);
    // The name is forgotten with the first free, so the second finds nothing.
    EXPECT_EQ(wtk_free_bitmap("pic"), -1);
    wtk_free_bitmaps();
    EXPECT_EQ(g_wtk_bitmap.bitmaps[0].pixmap, 0u);
}

}  // namespace
