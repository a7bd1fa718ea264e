// Attachment layout and the tree walks without a display: the arithmetic
// of the layout passes, label placement, text measures and visit order.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/wtk_internal.h"

namespace {

// Checks layout results on records built by hand, with invented window numbers and a fixed font in
// place of a display. Arguments queued with wtk_set_arg() are taken up by the next object created;
// finish() then lays that object out, records its original size and gives it its window. make() is
// the short form for a fixed rectangle, and at() reads the geometry back. The object table, the
// font and the queued arguments are global state, so it is reset before and after each test.
class WtkLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        wtk_reset_state();
        // The first record after a reset gets index 0 and window 1000; the tests use it as the
        // parent of their top containers.
        make(-1, 0, 0, 0, 640, 480, 1000);
        g_wtk_objects[0].object_class = WTK_CLASS_CONTAINER;
        // With these metrics a string of n characters is 6n wide, and text stands 10 above its
        // baseline; the expected numbers below rest on that.
        g_wtk_font.char_width = 6;
        g_wtk_font.line_height = 13;
        g_wtk_font.ascent = 10;
    }
    void TearDown() override { wtk_reset_state(); }

    // A record with geometry and a made-up window; it counts as created.
    int make(int parent, int cls, int x, int y, int width, int height, Window window)
    {
        wtk_set_arg(WTK_ARG_X, x);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, width);
        wtk_set_arg(WTK_ARG_HEIGHT, height);
        return finish(parent, cls, window);
    }

    int finish(int parent, int cls, Window window)
    {
        int index = wtk_create_object(parent, cls, nullptr);
        // The parent's window is read from its record, so a parent has to be finished before its
        // children.
        g_wtk_objects[index].parent_window = parent >= 0 ? g_wtk_objects[parent].window : 0;
        wtk_layout_object(index);
        // The original size is the size after the first layout. Later passes scale offsets by the
        // parent's current size over this one, so it must be set before a test changes a width.
        g_wtk_objects[index].orig_width = g_wtk_objects[index].width;
        g_wtk_objects[index].orig_height = g_wtk_objects[index].height;
        // The window is entered last; from here on other objects can name this one by it, as
        // WTK_ARG_REFERENCE does.
        wtk_object_set_window(index, window);
        return index;
    }

    const WtkObject &at(int index) { return g_wtk_objects[index]; }
};

// Attachments of one child of a 200 x 100 container and the geometry they
// give it; an unset field is not checked.
struct AttachCase {
    const char *name;
    int object_class;
    std::vector<std::pair<int, int>> args;
    std::optional<int> x, y, width, height;
};

// GoogleTest finds this overload by its name and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const AttachCase &c, std::ostream *os)
{
    *os << c.name;
}

void expect_if_set(const char *field, int got, std::optional<int> want)
{
    if (want.has_value()) {
        EXPECT_EQ(got, *want) << field;
    }
}

class WtkLayoutAttach : public WtkLayout, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(WtkLayoutAttach, PlacesTheChild)
{
    const AttachCase &c = GetParam();
    int parent = make(0, WTK_CLASS_CONTAINER, 0, 0, 200, 100, 2000);
    // The arguments are queued in the order the case lists them.
    for (const auto &[code, value] : c.args)
        wtk_set_arg(code, value);
    const WtkObject &child = at(finish(parent, c.object_class, 2001));
    expect_if_set("x", child.x, c.x);
    expect_if_set("y", child.y, c.y);
    expect_if_set("width", child.width, c.width);
    expect_if_set("height", child.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WtkLayoutAttach,
    ::testing::Values(
        AttachCase{"ButtonAtOffsetZeroSitsAtItsBevel",
                   WTK_CLASS_BUTTON,
                   {{WTK_ARG_BEVEL, 3}, {WTK_ARG_LEFT, 0}, {WTK_ARG_TOP, 0}},
                   3, 3, {}, {}},
        AttachCase{"SizesBelowOneBecomeFive",
                   WTK_CLASS_CONTAINER,
                   {{WTK_ARG_LEFT, 50}, {WTK_ARG_RIGHT_FROM_LEFT, 47}, {WTK_ARG_TOP, 90}, {WTK_ARG_BOTTOM, 10}},
                   {}, {}, 5, 5},
        AttachCase{"GivenHeightMakesBottomEdgeMoveTheObject",
                   WTK_CLASS_CONTAINER,
                   {{WTK_ARG_HEIGHT, 20}, {WTK_ARG_BOTTOM_FROM_TOP, 50}},
                   {}, 30, {}, 20},
        AttachCase{"ButtonAtRightEdgeEndsTwoMarginsAndOneInside",
                   WTK_CLASS_BUTTON,
                   {{WTK_ARG_MARGIN, 2}, {WTK_ARG_LEFT, 20}, {WTK_ARG_RIGHT, 0}},
                   15, {}, 180, {}}),
    [](const ::testing::TestParamInfo<AttachCase> &info) { return std::string(info.param.name); });

TEST_F(WtkLayout, LeftAndRightEdgesToParentAndToSibling)
{
    int parent = make(0, WTK_CLASS_CONTAINER, 0, 0, 200, 100, 2000);
    int sibling = make(parent, WTK_CLASS_CONTAINER, 50, 0, 100, 20, 2001);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    int to_parent = finish(parent, WTK_CLASS_CONTAINER, 2002);
    EXPECT_EQ(at(to_parent).x, 10);
    // 200 less 10 on either side.
    EXPECT_EQ(at(to_parent).width, 180);
    // The reference is given as a window and stored as an object index. Set once, it holds for
    // both edges that follow: the sibling spans 50 to 150, so the edges are 60 and 140 and the
    // width is 80.
    wtk_set_arg(WTK_ARG_REFERENCE, 2001);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    int to_sibling = finish(parent, WTK_CLASS_CONTAINER, 2003);
    EXPECT_EQ(at(to_sibling).attach_ref[0], sibling);
    EXPECT_EQ(at(to_sibling).x, 60);
    EXPECT_EQ(at(to_sibling).width, 80);
}

TEST_F(WtkLayout, ChildrenOfAScalingParentScaleTheirOffsets)
{
    wtk_set_arg(WTK_ARG_SCALE_CHILDREN, 1);
    int parent = make(0, WTK_CLASS_CONTAINER, 0, 0, 200, 100, 2000);
    wtk_set_arg(WTK_ARG_LEFT, 15);
    wtk_set_arg(WTK_ARG_TOP, 15);
    int child = finish(parent, WTK_CLASS_CONTAINER, 2001);
    EXPECT_EQ(at(child).x, 15);
    // Only the width grows, from 200 to 300, so x becomes 15 x 300 / 200 = 22.5, cut to 22, while
    // y keeps factor 1.
    g_wtk_objects[parent].width = 300;
    wtk_layout_object(child);
    EXPECT_EQ(at(child).x, 22);
    EXPECT_EQ(at(child).y, 15);
}

TEST_F(WtkLayout, ScalingAgainstAnOriginalSizeOfZeroUsesFactorOne)
{
    wtk_set_arg(WTK_ARG_SCALE_CHILDREN, 1);
    int parent = make(0, WTK_CLASS_CONTAINER, 0, 0, 200, 100, 2000);
    wtk_set_arg(WTK_ARG_LEFT, 15);
    wtk_set_arg(WTK_ARG_TOP, 20);
    int child = finish(parent, WTK_CLASS_CONTAINER, 2001);
    // Zeroed by hand after the first layout. Dividing by these would fail, so both offsets stay as
    // given although the parent is now 300 wide.
    g_wtk_objects[parent].orig_width = 0;
    g_wtk_objects[parent].orig_height = 0;
    g_wtk_objects[parent].width = 300;
    wtk_layout_object(child);
    EXPECT_EQ(at(child).x, 15);
    EXPECT_EQ(at(child).y, 20);
}

TEST_F(WtkLayout, MissingReferenceEndsThePass)
{
    int parent = make(0, WTK_CLASS_CONTAINER, 0, 0, 200, 100, 2000);
    wtk_set_arg(WTK_ARG_LEFT, 12);
    // Arguments are worked through in order: the left offset before the unknown window takes
    // effect, the top offset after it does not, and y stays 0.
    wtk_set_arg(WTK_ARG_REFERENCE, 9999);
    wtk_set_arg(WTK_ARG_TOP, 40);
    int child = finish(parent, WTK_CLASS_CONTAINER, 2001);
    EXPECT_EQ(at(child).attach_ref[1], -1);
    EXPECT_EQ(at(child).x, 12);
    EXPECT_EQ(at(child).y, 0);
}

TEST_F(WtkLayout, DistributeChildrenSpreadsThemEvenly)
{
    int container = make(0, WTK_CLASS_CONTAINER, 0, 0, 300, 100, 2000);
    WtkObject &k = g_wtk_objects[container];
    k.container.children = static_cast<int *>(calloc(5, sizeof(int)));
    for (int i = 0; i < 3; i++) {
        int child = make(container, WTK_CLASS_BUTTON, 0, 40, 60, 20, static_cast<Window>(2001 + i));
        // The container is looked up by index again after each make(), and k is not used past the
        // first creation.
        g_wtk_objects[container].container.children[i] = child;
    }
    g_wtk_objects[container].container.child_count = 3;
    g_wtk_objects[container].container.item_width = 60;
    // Three items of 60 leave 300 - 180 = 120, shared by four gaps of 30, so the items start at
    // 30, 120 and 210. Their y is untouched.
    wtk_distribute_children(2000, 0);
    const int *children = g_wtk_objects[container].container.children;
    EXPECT_EQ(at(children[0]).x, 30);
    EXPECT_EQ(at(children[1]).x, 120);
    EXPECT_EQ(at(children[2]).x, 210);
    EXPECT_EQ(at(children[2]).y, 40);
}

TEST_F(WtkLayout, CentredLabelMayStartLeftOfTheButton)
{
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    int button = make(0, WTK_CLASS_BUTTON, 0, 0, 50, 30, 2000);
    (void)button;
    WtkLabel label = {0, 0, const_cast<char *>("abcdefghij")};
    wtk_place_label(2000, &label);
    // Ten characters are 60 wide in a button of 50, so the start is (50 - 60) / 2 = -5; it is not
    // held at 0. Without vertical centring y keeps its value.
    EXPECT_EQ(label.x, -5);
    EXPECT_EQ(label.y, 0);
}

TEST_F(WtkLayout, VerticalCentringKeepsTheBaselineBelowTheBevel)
{
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    make(0, WTK_CLASS_BUTTON, 0, 0, 50, 40, 2000);
    WtkLabel label = {3, 0, const_cast<char *>("ab")};
    wtk_place_label(2000, &label);
    EXPECT_EQ(label.y, 40 / 2 - 13 / 2 + 10);
    // Creating the first button used up the arguments, so they are queued again for the second.
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    make(0, WTK_CLASS_BUTTON, 0, 0, 50, 8, 2001);
    wtk_place_label(2001, &label);
    // Centring in a height of 8 gives 4 - 6 + 10 = 8, above the lowest value allowed, bevel 2 plus
    // ascent 10, so 12 is used.
    EXPECT_EQ(label.y, 12);
    EXPECT_EQ(label.x, 3);
}

TEST_F(WtkLayout, TextExtentCountsLinesAsTheyAreShown)
{
    struct Case {
        const char *text;
        int chars, lines;
    };
    // The width is that of the longest line. A newline at the very end closes its line without
    // opening another, so "ab\n" is one line, but an empty line in the middle counts.
    const Case cases[] = {{"", 0, 0},       {"abc", 3, 1},    {"a\nbcd", 3, 2},
                          {"ab\n", 2, 1},  {"a\n\nb", 1, 3}, {"\n", 0, 1}};
    for (const Case &c : cases) {
        int size[2];
        wtk_text_extent(c.text, size);
        EXPECT_EQ(size[0], c.chars * 6) << c.text;
        EXPECT_EQ(size[1], c.lines * 13) << c.text;
    }
}

std::string g_visits;
// Each visited object runs its callbacks, so the letters collected here spell the order of the
// walk.
int note_visit(void *data)
{
    g_visits += static_cast<const char *>(data);
    return 0;
}

TEST_F(WtkLayout, RelayoutVisitsEachObjectOnceDepthFirstInTableOrder)
{
    int top = make(0, WTK_CLASS_CONTAINER, 0, 0, 300, 200, 2000);
    int a = make(top, WTK_CLASS_CONTAINER, 0, 0, 100, 100, 2001);
    int b = make(top, WTK_CLASS_CONTAINER, 100, 0, 100, 100, 2002);
    int a1 = make(a, WTK_CLASS_CONTAINER, 0, 0, 10, 10, 2003);
    int b1 = make(b, WTK_CLASS_CONTAINER, 0, 0, 10, 10, 2004);
    int a2 = make(a, WTK_CLASS_CONTAINER, 20, 0, 10, 10, 2005);
    const char *names[] = {"T", "A", "B", "a", "b", "c"};
    // Creation order is T, A, B, a, b, c, yet c belongs to A. A walk in plain table order would
    // give TABabc; depth first it is TAacBb.
    int indices[] = {top, a, b, a1, b1, a2};
    for (int i = 0; i < 6; i++) {
        g_wtk_objects[indices[i]].shown = 1;
        wtk_add_callback(g_wtk_objects[indices[i]].window, note_visit, const_cast<char *>(names[i]));
    }
    g_visits.clear();
    EXPECT_EQ(wtk_relayout_tree(2000, top), 0);
    EXPECT_EQ(g_visits, "TAacBb");
    g_visits.clear();
    EXPECT_EQ(wtk_relayout_tree(2001, a), 0);
    EXPECT_EQ(g_visits, "Aac");
    g_visits.clear();
    g_wtk_objects[a].shown = 0;
    EXPECT_EQ(wtk_redraw_tree(2000, top), 0);
    EXPECT_EQ(g_visits, "TTBb");  // drawn first, then walked; hidden A and below skipped
    EXPECT_EQ(wtk_relayout_tree(9999, 0), -1);
}

TEST_F(WtkLayout, RelayoutLeavesShownPopUpsWhereTheyAre)
{
    int top = make(0, WTK_CLASS_CONTAINER, 0, 0, 300, 200, 2000);
    wtk_set_arg(WTK_ARG_LEFT, 5);
    int box = finish(top, WTK_CLASS_CONTAINER, 2001);
    Window allowed[1] = {2001};
    wtk_input_filter_attach(box, 0, allowed, 1);
    // Moved by hand away from the 5 its left attachment asks for, so a layout of this box would
    // show as x going back to 5.
    g_wtk_objects[box].x = 77;
    wtk_relayout_tree(2000, top);
    EXPECT_EQ(at(box).x, 77);
}

}  // namespace
