// Spinners: the steps at the limits and the choice steps at the ends as
// tables, then spinners and a choice spinner under Xvfb driven by clicks.
#include "tests/toolkit/wtk_screen.h"

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(WtkSpinNext, StepsStopAtTheLimits)
{
    struct Case {
        double current;
        int direction;
        double expected;
    } cases[] = {
        {9, 1, 10},    // past the maximum
        {10, -1, 7},
        {12, -1, 10},  // above the maximum: back to it
        {15, 1, 10},
        {4, 1, 7},
        {2, -1, 0},    // below the minimum
        {-5, 1, 0},    // below the minimum: up to it
        {-5, -1, 0},
        {0, -1, 0},
        {10, 1, 10},
        {4, 2, 9},     // big steps
        {8, 2, 10},
        {4, -2, 0},
        {12, -2, 10},
    };
    for (const Case &c : cases) {
        // The step runs from 0 to 10, with 3 as the small and 5 as the big step. Direction 1 or -1
        // takes the small step, 2 or -2 the big one. From 9 a small step up would give 12 and is
        // held at 10. A value already outside goes to the nearer limit first: 12 with direction -1
        // gives 10, not 9.
        WtkSpinStep step = {0, c.direction, nullptr, 10, 0, 3, 5};
        EXPECT_DOUBLE_EQ(wtk_spin_next(step, c.current), c.expected)
            << c.current << " direction " << c.direction;
    }
}

TEST(WtkChoiceNext, StopsAtTheFirstAndLastString)
{
    struct Case {
        int index;
        int direction;
        int result;
        int after;
    } cases[] = {
        {0, 1, 0, 1}, {1, 1, 0, 2}, {2, 1, 1, 2}, {2, -1, 0, 1}, {0, -1, -1, 0},
    };
    // The 2 is the highest index, so there are three strings. A step that moves returns 0. At an
    // end the index stays as it is and the result names the side: 1 past the last string, -1
    // before the first.
    for (const Case &c : cases) {
        int index = c.index;
        EXPECT_EQ(wtk_choice_next(c.direction, 2, &index), c.result) << c.index << " " << c.direction;
        EXPECT_EQ(index, c.after) << c.index << " " << c.direction;
    }
}

// Needs the running main loop, since the spinners are driven by real clicks whose events pump
// hands to the toolkit.
class WtkSpin : public WtkRunningArea {
protected:
    // A frame 300 x 50 at 10, 10 of the work area.
    void frame_args(void)
    {
        wtk_set_arg(WTK_ARG_X, 10);
        wtk_set_arg(WTK_ARG_Y, 10);
        wtk_set_arg(WTK_ARG_WIDTH, 300);
        wtk_set_arg(WTK_ARG_HEIGHT, 50);
    }
    // The button labelled text beside the value window.
    Window button_beside(int value, const char *text)
    {
        // Value window and buttons are children of one frame, so the frame together with the label
        // identifies the button even when other spinners exist. A label without a match gives 0,
        // which press turns into a failure.
        Window frame = wtk_get_parent(win(value));
        for (int i = 0; i < g_wtk_object_count; i++) {
            const WtkObject &o = g_wtk_objects[i];
            if (o.object_class == WTK_CLASS_BUTTON && o.parent_window == frame && o.label != nullptr &&
                o.label->text != nullptr && std::string(o.label->text) == text)
                return o.window;
        }
        return 0;
    }
    Window arrow_beside(int value, int kind)
    {
        // The same search, but by button kind instead of label.
        Window frame = wtk_get_parent(win(value));
        for (int i = 0; i < g_wtk_object_count; i++) {
            const WtkObject &o = g_wtk_objects[i];
            if (o.object_class == WTK_CLASS_BUTTON && o.parent_window == frame && o.button.kind == kind)
                return o.window;
        }
        return 0;
    }
    static std::string text_of(int window)
    {
        const WtkLabel *label = wtk_get_text(win(window));
        return label != nullptr && label->text != nullptr ? label->text : "";
    }
    void press(Window button)
    {
        ASSERT_NE(button, 0u);
        // The first pump lets the toolkit finish pending work, such as showing the button, before
        // the pointer arrives. The second makes it handle the click, so the new text can be read
        // on return.
        pump();
        click(button, 4, 4);
        pump();
    }
    // Presses the buttons labelled so in turn, each followed by the text
    // the value window must show.
    void expect_steps(int value, const std::vector<std::pair<const char *, const char *>> &steps)
    {
        for (const auto &[label, text] : steps) {
            press(button_beside(value, label));
            EXPECT_EQ(text_of(value), text) << "after \"" << label << "\"";
        }
    }
};

TEST_F(WtkSpin, ButtonsStepTheShownValueWithinTheRange)
{
    frame_args();
    int value = wtk_spin_create(area_, 3, 10, 0, 9, 0, WTK_FRAME_SUNKEN);
    ASSERT_GT(value, 0);
    pump();
    EXPECT_EQ(text_of(value), "9");
    // From 9 a step of 3 is held at 10, the next one stays there, and a step down gives 7.
    expect_steps(value, {{" > ", "10"}, {" > ", "10"}, {" < ", "7"}});
    int x = 0, y = 0, w = 0, h = 0;
    // The server reports positions relative to the parent. The value window and both buttons share
    // a frame, so their x values can be compared directly.
    geometry(win(value), &x, &y, &w, &h);
    EXPECT_EQ(y, 10);
    int lx = 0, ly = 0, lw = 0, lh = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    geometry(button_beside(value, " < "), &lx, &ly, &lw, &lh);
    geometry(button_beside(value, " > "), &rx, &ry, &rw, &rh);
    EXPECT_LT(lx + lw, x) << "the value lies between the buttons";
    EXPECT_GT(rx, x + w);
}

TEST_F(WtkSpin, ATypedValueOutsideTheRangeStepsToTheLimit)
{
    frame_args();
    int value = wtk_spin_create(area_, 3, 10, 0, 1.5, 1, WTK_FRAME_SUNKEN);
    ASSERT_GT(value, 0);
    EXPECT_EQ(text_of(value), "1.5");
    // The text is stored directly instead of typed by key. The next button press must start from
    // this text, not from the value the spinner last computed: 12 steps down to the limit 10, and
    // 15 steps up to 10 as well.
    wtk_text_set(win(value), {10, 0, const_cast<char *>("12")});
    press(button_beside(value, " < "));
    EXPECT_EQ(text_of(value), "10");
    wtk_text_set(win(value), {10, 0, const_cast<char *>("15")});
    press(button_beside(value, " > "));
    EXPECT_EQ(text_of(value), "10");
    wtk_text_set(win(value), {10, 0, const_cast<char *>("")});
    press(button_beside(value, " > "));
    EXPECT_EQ(text_of(value), "3") << "an empty field counts as 0";
}

TEST_F(WtkSpin, BigStepsOutsideSmallStepsInside)
{
    frame_args();
    int value = wtk_spin2_create(area_, 1, 5, 20, 0, 2, 0, WTK_FRAME_SUNKEN);
    ASSERT_GT(value, 0);
    // Small steps are 1 and big steps 5, in the range 0 to 20. From 2 the value runs 7, 8, 3, 2;
    // the next big step down would give -3 and is held at 0, from where a big step up gives 5.
    expect_steps(value, {{" >> ", "7"}, {" > ", "8"}, {" << ", "3"}, {" < ", "2"}, {" << ", "0"}, {" >> ", "5"}});
}

TEST_F(WtkSpin, AChoiceStepsThroughItsStringsAndStopsAtTheEnds)
{
    frame_args();
    const char *further[] = {"Q", "R"};
    // The first string is passed apart from the further ones, so "P" with two further strings
    // makes three choices.
    int value = wtk_choice_create(area_, "Pick", "P", further, 2, 0, WTK_FRAME_SUNKEN);
    ASSERT_GT(value, 0);
    EXPECT_EQ(text_of(value), "P");
    Window down = arrow_beside(value, WTK_BUTTON_ARROW_DOWN);
    Window up = arrow_beside(value, WTK_BUTTON_ARROW_UP);
    press(up);
    EXPECT_EQ(text_of(value), "P");
    press(down);
    EXPECT_EQ(text_of(value), "Q");
    press(down);
    EXPECT_EQ(text_of(value), "R");
    press(down);
    EXPECT_EQ(text_of(value), "R");
    int index = wtk_find_object(down, WTK_CLASS_BUTTON, nullptr);
    ASSERT_GE(index, 0);
    // Activating the button directly exposes the callbacks' result, which a click does not return
    // to the test.
    EXPECT_EQ(wtk_button_activate(index), 1) << "already at the last string";
    press(up);
    EXPECT_EQ(text_of(value), "Q");
}

}  // namespace
