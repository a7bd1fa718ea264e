// Buttons, message boxes and form boxes under Xvfb: sizes, the box's size
// and place when shown, its buttons, captioned fields, labels replaced on
// the screen, bitmap labels and the pressed state.
#include "tests/toolkit/wtk_screen.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/string.h"
#include "tests/tools/temp_dir.h"

namespace {

// The fixture's font is 8x13bold: character width 8, line height 13; the
// work area (and what is made in it) has bevel 3 and margin 2.
constexpr int CW = 8, LH = 13, BEVEL = 3, MARGIN = 2;

// Adds the palette's main colours and builders for button specs and boxes to the work area. Boxes
// are created first, then running() starts the main loop, and only then are they shown.
class WtkWidgets : public WtkArea {
protected:
    void SetUp() override
    {
        // Leaves at once if the base set-up failed, before the palette is read.
        ASSERT_NO_FATAL_FAILURE(WtkArea::SetUp());
        fg_ = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
        bg_ = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    }

    WtkObject &record(int window)
    {
        return g_wtk_objects[wtk_find_object(win(window), WTK_CLASS_ANY, nullptr)];
    }

    // Clears the spec first, so one reused from an earlier box carries nothing over. With a reply
    // the button gets one callback that records it; the button keeps the pointer, so the reply
    // must live as long as the button can be pressed.
    void spec(WtkButtonSpec &s, const char *label, Reply *reply)
    {
        s = WtkButtonSpec{};
        s.fg = fg_;
        s.bg = bg_;
        s.label = label;
        if (reply != nullptr) {
            s.callback_count = 1;
            s.callback_fn[0] = record_callback;
            s.callback_data[0] = reply;
        }
    }

    // A message box in the work area with one button, OK, described by s.
    int ok_box(WtkButtonSpec &s, const char *message)
    {
        spec(s, "OK", nullptr);
        return wtk_create_message_box(win(area_), message, WTK_FRAME_RAISED, 1, &s);
    }

    void running(void)
    {
        wtk_main_loop_start();
        pump();
    }

    // Pixels of the rectangle inside the window that are not the background.
    int ink(Window window, int x, int y, int width, int height)
    {
        // The drawing goes out on the toolkit's connection and the image is read over another, so
        // the toolkit's requests have to be carried out first or old pixels could be read.
        XSync(toolkit_, False);
        XImage *image = XGetImage(input_, window, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        // A failed read gives -1 and not 0, which a test for a blank area would accept.
        if (image == nullptr)
            return -1;
        int count = 0;
        for (int row = 0; row < height; row++)
            for (int column = 0; column < width; column++)
                if (XGetPixel(image, column, row) != bg_)
                    count++;
        XDestroyImage(image);
        return count;
    }

    unsigned long fg_ = 0, bg_ = 0;
};

struct ButtonCase {
    int kind;
    const char *label;
    int bevel, margin;
    int width, height;
};

// With bevel 2 and margin 3, "OK" as a push button is 16 + 2 * (4 + 2) = 28 wide and 1.1 * 13 + 10
// = 24.3, cut to 24, high. The check button adds six character widths for its mark, 76 in all. A
// separator takes its width from its text but is 4 high, and "tridown" is measured as a 16 x 16
// bitmap instead of as seven characters.
TEST_F(WtkWidgets, ButtonSizeByKindLabelBevelAndMargin)
{
    const ButtonCase cases[] = {
        {WTK_BUTTON_PUSH, "OK", 2, 3, 2 * CW + 2 * (CW / 2 + 2), static_cast<int>(1.1 * LH + 10)},
        {WTK_BUTTON_CHECK, "OK", 2, 3, 28 + 6 * CW, 24},
        {WTK_BUTTON_TOGGLE2, "Yes", 1, 0, 3 * CW + 2 * (CW / 2 + 1) + 6 * CW, static_cast<int>(1.1 * LH + 2)},
        {WTK_BUTTON_RADIO_CHECK, "Yes", 1, 1, 34 + 6 * CW, static_cast<int>(1.1 * LH + 4)},
        {WTK_BUTTON_RADIO, "a\nbcd", 2, 3, 3 * CW + 12, static_cast<int>(1.1 * 2 * LH + 10)},
        {WTK_BUTTON_PUSH, "", 0, 0, CW, static_cast<int>(1.1 * LH + 2)},
        {WTK_BUTTON_SEPARATOR, "whatever it says", 2, 3, 16 * CW + 12, 4},
        {WTK_BUTTON_PUSH, "tridown", 2, 3, 16 + 6 + 4, 16 + 6 + 4},
        {WTK_BUTTON_CHECK, "tridown", 2, 3, 26 + 3 * CW, 26},
    };
    for (const ButtonCase &c : cases) {
        wtk_set_arg(WTK_ARG_BEVEL, c.bevel);
        wtk_set_arg(WTK_ARG_MARGIN, c.margin);
        int b = wtk_create_button(win(area_), c.kind, c.label);
        ASSERT_GT(b, 0);
        int x, y, w, h;
        geometry(win(b), &x, &y, &w, &h);
        EXPECT_EQ(w, c.width) << c.kind << " " << c.label;
        EXPECT_EQ(h, c.height) << c.kind << " " << c.label;
    }
}

// A button can't hold children, so each constructor gives -1 when handed one as the parent.
TEST_F(WtkWidgets, ConstructorsRefuseAParentThatIsNoContainer)
{
    int b = button(area_, WTK_BUTTON_PUSH, "Plain");
    WtkButtonSpec s;
    spec(s, "OK", nullptr);
    WtkFormItem item{};
    item.kind = WTK_FORM_BUTTON;
    item.label = "OK";
    EXPECT_EQ(wtk_create_container(win(b), nullptr, WTK_FRAME_NONE), -1);
    EXPECT_EQ(wtk_create_button(win(b), WTK_BUTTON_PUSH, "x"), -1);
    EXPECT_EQ(wtk_create_message_box(win(b), "m", WTK_FRAME_RAISED, 1, &s), -1);
    EXPECT_EQ(wtk_create_form_box(win(b), "t", WTK_FRAME_RAISED, 1, &item), -1);
    EXPECT_EQ(wtk_edit_create({b, WTK_FRAME_SUNKEN, 10, 0, "x", nullptr}), -1);
}

// A message box takes at most four buttons; further specs are ignored without an error.
TEST_F(WtkWidgets, MessageBoxOfSixSpecsHasFourButtons)
{
    WtkButtonSpec specs[6];
    const char *labels[6] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; i++) {
        spec(specs[i], labels[i], nullptr);
        // A mark no window can have: it shows below which specs were filled in and which were left
        // untouched.
        specs[i].window = -7;
    }
    int box = wtk_create_message_box(win(area_), "Six", WTK_FRAME_RAISED, 6, specs);
    ASSERT_GT(box, 0);
    const WtkObject &o = record(box);
    EXPECT_EQ(o.container.child_count, 4);
    ASSERT_NE(o.input_filter, nullptr);
    EXPECT_EQ(o.input_filter->count, 5);
    EXPECT_EQ(o.input_filter->mask, 0);
    for (int i = 0; i < 4; i++)
        EXPECT_GT(specs[i].window, 0);
    EXPECT_EQ(specs[4].window, -7);
    EXPECT_EQ(specs[5].window, -7);
    // With labels of one character the item width is 16 + 6 + 4 = 26, and the least box width is
    // 96 + 24 + 16 = 136 for the four buttons.
    EXPECT_EQ(o.container.item_width, CW * 2 + 2 * BEVEL + 2 * MARGIN);
    EXPECT_EQ(o.container.min_width, CW * 4 * 3 + 2 * BEVEL * 4 + 2 * MARGIN * 4);
    EXPECT_FALSE(mapped(win(box)));
}

// A request that comes before the main loop has started is dropped, not put off: the box stays
// hidden, has no label and keeps its width of 100.
TEST_F(WtkWidgets, ShowBoxBeforeTheMainLoopDoesNothing)
{
    WtkButtonSpec s;
    int box = ok_box(s, "Hello");
    wtk_show_box({box, "Hello", -1, -1});
    pump();
    EXPECT_FALSE(mapped(win(box)));
    EXPECT_EQ(record(box).label, nullptr);
    EXPECT_EQ(record(box).width, 100);
}

// For "Hello" the numbers are: width 8 * 8 = 64, button row 24, height 13 + 39 + 24 = 76. The box
// is centred in the 640 x 480 parent and then moved by margin, bevel and one more pixel, which
// gives x 288 - 6 = 282 and y 202 - 6 = 196.
TEST_F(WtkWidgets, MessageBoxIsSizedToItsMessageAndCentredOverItsParent)
{
    WtkButtonSpec s;
    int box = ok_box(s, "Hello");
    running();
    wtk_show_box({box, "Hello", -1, -1});
    pump();
    ASSERT_TRUE(mapped(win(box)));
    // 3 cw + 5 cw; message height + 3 L + trunc(1.1 L + 2 (B + M)).
    const int width = 8 * CW, row = static_cast<int>(1.1 * LH + 2 * (BEVEL + MARGIN));
    const int height = LH + 3 * LH + row;
    int x, y, w, h;
    geometry(win(box), &x, &y, &w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(x, (640 - width) / 2 - MARGIN - BEVEL - 1);
    EXPECT_EQ(y, (480 - height) / 2 - MARGIN - BEVEL - 1);
    const WtkObject &o = record(box);
    EXPECT_EQ(o.container.item_height, row);
    ASSERT_NE(o.label, nullptr);
    EXPECT_STREQ(o.label->text, "Hello");
    EXPECT_EQ(o.label->x, (width - 5 * CW) / 2);
    EXPECT_EQ(o.label->y, 2 * LH);
    // The button: widened to the common item width, spread below the groove.
    const int item = CW * 3 + 2 * BEVEL + 2 * MARGIN;
    // The groove lies at 76 - 13 - 24 - 2 - 3 = 34. The button, 34 wide, starts at (64 - 34 - 2) /
    // 2 = 14 and half a line below the groove, at 34 + 6 = 40.
    const int groove = height - LH - row - MARGIN - BEVEL;
    geometry(win(s.window), &x, &y, &w, &h);
    EXPECT_EQ(w, item);
    EXPECT_EQ(x, (width - item - MARGIN) / 2);
    EXPECT_EQ(y, groove + LH / 2);
    EXPECT_EQ(pixel(win(box), 20, groove), g_wtk_palette[WTK_ROW_MAIN_DARK].pixel);
    EXPECT_EQ(pixel(win(box), 20, groove + 2), g_wtk_palette[WTK_ROW_MAIN_LIGHT].pixel);
}

// The one-character message would need only 4 * 8 = 32 pixels, so the buttons decide. "Cancel" is
// the widest label with 6 characters, and three such items need 3 * 8 * 8 + 30 = 222.
TEST_F(WtkWidgets, MinimumWidthHoldsForAShortMessage)
{
    WtkButtonSpec specs[3];
    spec(specs[0], "Yes", nullptr);
    spec(specs[1], "No", nullptr);
    spec(specs[2], "Cancel", nullptr);
    int box = wtk_create_message_box(win(area_), "?", WTK_FRAME_RAISED, 3, specs);
    running();
    wtk_show_box({box, "?", -1, -1});
    pump();
    int x, y, w, h;
    geometry(win(box), &x, &y, &w, &h);
    EXPECT_EQ(w, CW * 3 * (6 + 2) + 3 * 2 * (BEVEL + MARGIN));
    // Aligned: the widest button's width plus twice the box's bevel.
    for (const WtkButtonSpec &s : specs) {
        // The shorter labels are widened to match "Cancel": 48 + 14 + 6 = 68 for each of the
        // three.
        geometry(win(s.window), &x, &y, &w, &h);
        EXPECT_EQ(w, 6 * CW + 2 * (CW / 2 + BEVEL) + 2 * BEVEL) << s.label;
    }
}

// A repeated message must not cost another resize. The first one makes the box 104 x 89; the
// request with the same text leaves the size alone, and the one with a new text computes it
// afresh.
TEST_F(WtkWidgets, SameMessageShownTwiceResizesTheBoxOnce)
{
    WtkButtonSpec s;
    int box = ok_box(s, "");
    running();
    wtk_show_box({box, "Two\nlines here", -1, -1});
    pump();
    int x, y, w, h;
    geometry(win(box), &x, &y, &w, &h);
    const int row = static_cast<int>(1.1 * LH + 2 * (BEVEL + MARGIN));
    EXPECT_EQ(w, 3 * CW + 10 * CW);
    EXPECT_EQ(h, 2 * LH + 3 * LH + row);
    // Shrunk behind the toolkit's back: only a resize would undo it.
    XResizeWindow(input_, win(box), 30, 30);
    // Makes sure the server has carried out the shrink before the toolkit sends its next request
    // on its own connection.
    XSync(input_, False);
    wtk_show_box({box, "Two\nlines here", -1, -1});
    pump();
    geometry(win(box), &x, &y, &w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 30);
    wtk_show_box({box, "One line", -1, -1});
    pump();
    geometry(win(box), &x, &y, &w, &h);
    EXPECT_EQ(w, 3 * CW + 8 * CW);
    EXPECT_EQ(h, LH + 3 * LH + row);
}

// Fits wtk_hide to the callback signature. The data is the address of the variable holding the
// box, so the number is read when the button is pressed.
int hide_variable(void *data)
{
    return wtk_hide(static_cast<int *>(data));
}

TEST_F(WtkWidgets, BoxButtonRunsItsCallbackAndTheBoxUnmaps)
{
    Reply ok = {"OK", 3};
    WtkButtonSpec s;
    spec(s, "OK", &ok);
    int box = -1;
    s.callback_count = 2;
    s.callback_fn[1] = hide_variable;
    // The address is stored before the box exists; the variable gets its number from the creation
    // below, well before the click. The callbacks run in their order in the spec, recording first
    // and hiding second.
    s.callback_data[1] = &box;
    box = wtk_create_message_box(win(area_), "Done", WTK_FRAME_RAISED, 1, &s);
    running();
    wtk_show_box({box, "Done", -1, -1});
    pump();
    ASSERT_TRUE(mapped(win(box)));
    click(win(s.window), 5, 5);
    pump();
    EXPECT_EQ(g_calls, "OK=3;");
    EXPECT_FALSE(mapped(win(box)));
}

// Like hide_variable, but wtk_destroy also sets the variable to 0.
int destroy_variable(void *data)
{
    return wtk_destroy(static_cast<int *>(data));
}

// The first callback destroys the box, its own button included, and the second must still run. So
// the list of callbacks can't be read from the button's record once the first has returned. The
// case is tried with the click handled by the normal event loop and by a modal run.
TEST_F(WtkWidgets, ButtonCallbackMayDestroyItsOwnBox)
{
    for (int modal : {0, 1}) {
        Reply after = {"after", 2};
        WtkButtonSpec s;
        spec(s, "Gone", nullptr);
        int box = -1;
        s.callback_count = 2;
        s.callback_fn[0] = destroy_variable;
        s.callback_data[0] = &box;
        s.callback_fn[1] = record_callback;
        s.callback_data[1] = &after;
        box = wtk_create_message_box(win(area_), "", WTK_FRAME_RAISED, 1, &s);
        // Keeps the window number, because box itself is 0 after the destruction and the number is
        // needed for the modal run and the final lookup.
        const int variable = box;
        running();
        wtk_show_box({box, "Destroyed by its button", -1, -1});
        pump();
        click(win(s.window), 5, 5);
        if (modal) {
            int pressed = 0;
            // The click sent above is still waiting when the modal run starts. The run returns the
            // value of the last callback, 2, and reports the pressed button even though that
            // button is gone.
            EXPECT_EQ(wtk_run_modal({variable, 1, &pressed}), 2);
            EXPECT_EQ(pressed, s.window);
        }
        pump();
        EXPECT_EQ(g_calls, "after=2;") << modal;
        EXPECT_EQ(box, 0);
        EXPECT_LT(wtk_find_object(win(s.window), WTK_CLASS_ANY, nullptr), 0);
        EXPECT_LT(wtk_find_object(win(variable), WTK_CLASS_ANY, nullptr), 0);
        // Recorded calls pile up in one string, so it is emptied for the second round.
        g_calls.clear();
    }
}

// The box's outer rectangle on the screen and its X parent.
struct ScreenRect {
    int x, y, width, height;
    Window parent;
};

// Measures from outside the toolkit. The translated origin is the corner inside the border, so the
// border is taken off the position and added twice to the size.
ScreenRect on_screen(Display *display, Window window)
{
    XWindowAttributes a{};
    XGetWindowAttributes(display, window, &a);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    // Only the parent is wanted, but XQueryTree also allocates the list of children, which the
    // caller has to free.
    if (children != nullptr)
        XFree(children);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    return {x - a.border_width, y - a.border_width, a.width + 2 * a.border_width, a.height + 2 * a.border_width,
            parent};
}

// The message alone decides the width, 63 * 8 = 504, far more than the parent's 60, so the box
// can't be a child clipped by that parent. The border of twice the margin on each side brings the
// outer width to 512.
TEST_F(WtkWidgets, ABoxWiderThanItsParentIsAWindowOfItsOwnShownWholeOverIt)
{
    // A parent 60 wide near the work area's left edge; a box of 60
    // characters does not fit it, nor the space left of its centre.
    wtk_set_arg(WTK_ARG_X, 4);
    wtk_set_arg(WTK_ARG_Y, 100);
    wtk_set_arg(WTK_ARG_WIDTH, 60);
    wtk_set_arg(WTK_ARG_HEIGHT, 40);
    int parent = wtk_create_container(win(area_), nullptr, WTK_FRAME_NONE);
    ASSERT_GT(parent, 0);
    WtkButtonSpec s;
    spec(s, "OK", nullptr);
    int box = wtk_create_message_box(win(parent), "", WTK_FRAME_RAISED, 1, &s);
    running();
    const std::string message(60, 'M');
    wtk_show_box({box, message.c_str(), -1, -1});
    pump();
    ASSERT_TRUE(mapped(win(box)));
    ScreenRect r = on_screen(input_, win(box));
    EXPECT_EQ(r.parent, DefaultRootWindow(input_)) << "a top-level window";
    EXPECT_EQ(r.x, 0) << "moved right as little as it takes to show whole";
    EXPECT_EQ(r.width - 2 * 2 * MARGIN, 63 * CW);
    // The inside of the parent starts 4 pixels in from its outer edge, hence the added border
    // width. From the middle the same offset of margin, bevel and one pixel is taken as for a box
    // inside its parent.
    ScreenRect p = on_screen(input_, win(parent));
    EXPECT_EQ(r.y + r.height / 2, p.y + 2 * MARGIN + p.height / 2 - MARGIN - BEVEL - 1) << "centred over it";
    Window owner = 0;
    // A top-level box needs the hint to tell the window manager which window it belongs to.
    ASSERT_TRUE(XGetTransientForHint(input_, win(box), &owner));
    EXPECT_EQ(owner, g_wtk_osd.main_window);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(input_, win(box), &hints, &supplied));
    // USPosition marks the place as chosen by the user, so that the window manager keeps it; the
    // hinted place must also be the real one.
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_EQ(hints.x, r.x);
    EXPECT_EQ(hints.y, r.y);
    // Its button takes a click.
    Reply ok = {"ok", 1};
    wtk_add_callback(win(s.window), record_callback, &ok);
    g_calls.clear();
    click(win(s.window), 5, 5);
    pump();
    EXPECT_EQ(g_calls, "ok=1;");
}

// The message has 64 * 6 + 12 = 396 characters, 3168 pixels in one line on a screen 1280 wide. It
// ends in words of its own so that a lost tail would be noticed.
TEST_F(WtkWidgets, AMessageWiderThanTheScreenIsBrokenIntoLines)
{
    WtkButtonSpec s;
    int box = ok_box(s, "");
    running();
    std::string message;
    for (int i = 0; i < 64; i++)
        message += "word" + std::to_string(i % 10) + " ";
    message += "Status was 3";
    wtk_show_box({box, message.c_str(), -1, -1});
    pump();
    ScreenRect r = on_screen(input_, win(box));
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, 1280);
    const WtkObject &o = record(box);
    ASSERT_NE(o.label, nullptr);
    std::string shown = o.label->text;
    size_t first = shown.find('\n');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 12), "Status was 3") << "the end shows";
    // The first line is drawn to its end.
    int end_x = o.label->x + static_cast<int>(first) * CW;
    EXPECT_GT(ink(win(box), end_x - 4 * CW, o.label->y - LH + 3, 4 * CW, LH - 3), 0);
}

// 3000 lines of 13 pixels come to 39000, more than a signed 16-bit number holds, the range X uses
// for coordinates. The window is therefore limited while the record keeps the full height.
TEST_F(WtkWidgets, ABoxTallerThanXAllowsKeepsItsWindowInRange)
{
    WtkButtonSpec s;
    int box = ok_box(s, "");
    running();
    std::string message;
    for (int i = 0; i < 3000; i++)
        message += "line\n";
    wtk_show_box({box, message.c_str(), -1, -1});
    pump();
    EXPECT_GT(record(box).height, 32767) << "the record keeps the content's size";
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(input_, win(box), &a));
    EXPECT_LE(a.height, 30000);
}

struct WrapCase {
    const char *text;
    int width;
    const char *wrapped;
};

// The blank at the break is replaced by the line feed, not kept beside it. At width 7 "one two"
// just fits; at width 8 the next word still doesn't, so the break is the same. A null text gives
// an empty result.
TEST(WtkWrap, LinesAreBrokenAtTheLastBlankThatFits)
{
    const WrapCase cases[] = {
        {"short", 10, "short"},
        {"one two three", 7, "one two\nthree"},
        {"one two three", 8, "one two\nthree"},
        {"abcdefghij", 4, "abcd\nefgh\nij"},           // no blank: cut where full
        {"a b\nccc ddd", 3, "a b\nccc\nddd"},          // each line on its own
        {"ends with\n", 20, "ends with\n"},
        {"", 5, ""},
        {"x y", 0, "x\ny"},                             // a width below 1 is 1
    };
    for (const WrapCase &c : cases)
        EXPECT_EQ(wtk_wrap_text(c.text, c.width), c.wrapped) << c.text << " / " << c.width;
    EXPECT_EQ(wtk_wrap_text(nullptr, 5), "");
    // A message of 512 characters: no line longer than the width, and the
    // lines joined by blanks give it back.
    std::string message;
    // Stops at 73 words, 511 characters, and a single 'z' fills up the 512. No word is longer than
    // 60, so breaks fall only at blanks and turning them back into blanks restores the message
    // exactly.
    while (message.size() + 7 <= 512)
        message += "status ";
    message += std::string(512 - message.size(), 'z');
    std::string wrapped = wtk_wrap_text(message.c_str(), 60);
    size_t start = 0;
    for (size_t end = wrapped.find('\n'); end != std::string::npos; end = wrapped.find('\n', start)) {
        EXPECT_LE(end - start, 60u);
        start = end + 1;
    }
    // The last line has no line feed after it, so the loop never sees it and it is measured here.
    EXPECT_LE(wrapped.size() - start, 60u);
    std::string joined = wrapped;
    for (char &c : joined)
        c = c == '\n' ? ' ' : c;
    EXPECT_EQ(joined, message);
}

// The requested colours belong to that one message. The drawn letters must be red while the
// record's foreground, which later drawing uses, stays as it was.
TEST_F(WtkWidgets, TextColourOfAShowRequestLeavesTheBoxForegroundAlone)
{
    WtkButtonSpec s;
    int box = ok_box(s, "");
    running();
    unsigned long red = g_wtk_palette[WTK_ROW_HOVER].pixel;
    wtk_show_box({box, "MMMM", static_cast<long>(red), static_cast<long>(red)});
    pump();
    const WtkObject &o = record(box);
    EXPECT_EQ(o.fg, fg_);
    // Counts red pixels in the 32 x 10 area above the baseline; a few stray ones would not pass
    // for four letters.
    int count = 0;
    for (int x = o.label->x; x < o.label->x + 4 * CW; x++)
        for (int y = o.label->y - 10; y < o.label->y; y++)
            count += pixel(win(box), x, y) == red ? 1 : 0;
    EXPECT_GT(count, 20);
}

class WtkForm : public WtkWidgets {
protected:
    // Describes one item from scratch. The window starts at -5, so an item that creation passes
    // over can be told from one that got a window. Callers turn the item into a button by changing
    // its kind afterwards.
    void field_item(WtkFormItem &item, const char *caption, int x, int y, int width, int height)
    {
        item = WtkFormItem{};
        item.fg = fg_;
        item.bg = g_wtk_palette[WTK_ROW_MAIN_DARK].pixel;
        item.kind = WTK_FORM_FIELD;
        item.x = x;
        item.y = y;
        item.width = width;
        item.height = height;
        item.label = caption;
        item.window = -5;
    }

    // Sets the place and size arguments just before creating the box, which takes them from there.
    int form(WtkFormItem *items, int count, const char *title = "Record")
    {
        wtk_set_arg(WTK_ARG_X, 20);
        wtk_set_arg(WTK_ARG_Y, 20);
        wtk_set_arg(WTK_ARG_WIDTH, 400);
        wtk_set_arg(WTK_ARG_HEIGHT, 300);
        return wtk_create_form_box(win(area_), title, WTK_FRAME_RAISED, count, items);
    }
};

// A caption is 1.5 * 13 = 19.5 cut to 19 high and starts at the item's y less 19.5, also cut: for
// y 60 that is 40. Its bottom is then at 59 and the field begins at 57, not at 60.
TEST_F(WtkForm, EachCaptionSitsDirectlyAboveItsField)
{
    WtkFormItem items[4];
    field_item(items[0], "Name", 20, 60, 200, 20);
    field_item(items[1], "Remark", 30, 120, 150, 40);
    field_item(items[2], "Skipped", 30, 200, 150, 40);
    // A kind that is neither field nor button is skipped without failing the form.
    items[2].kind = 3;
    Reply save = {"Save", 1};
    field_item(items[3], "Save", 0, 0, 0, 0);
    items[3].kind = WTK_FORM_BUTTON;
    items[3].callback_count = 1;
    items[3].callback_fn[0] = record_callback;
    items[3].callback_data[0] = &save;
    int box = form(items, 4);
    ASSERT_GT(box, 0);
    EXPECT_FALSE(mapped(win(box)));
    for (int i : {0, 1}) {
        int field = wtk_find_object(win(items[i].window), WTK_CLASS_FIELD, nullptr);
        ASSERT_GT(field, 0) << i;
        const WtkObject &f = g_wtk_objects[field];
        // The caption is created just before its field, so it is the record in front of it; the
        // ASSERT on the index above keeps this from reading before the table.
        const WtkObject &caption = g_wtk_objects[field - 1];
        EXPECT_EQ(caption.object_class, WTK_CLASS_CONTAINER);
        ASSERT_NE(caption.label, nullptr);
        EXPECT_STREQ(caption.label->text, items[i].label);
        EXPECT_EQ(caption.x, items[i].x);
        EXPECT_EQ(caption.width, items[i].width);
        EXPECT_EQ(caption.height, static_cast<int>(1.5 * LH));
        EXPECT_EQ(caption.y, static_cast<int>(items[i].y - 1.5 * LH));
        EXPECT_EQ(f.x, items[i].x);
        // Code 4 with 2: the field's top is 2 pixels above the caption's
        // bottom edge, below the caption's text.
        EXPECT_EQ(f.y, caption.y + caption.height - 2);
        // The baseline plus the font's descent is where the caption's text ends. It may touch the
        // field's top edge but not run under it.
        EXPECT_LE(caption.y + caption.label->y + (LH - g_wtk_font.ascent), f.y);
        EXPECT_EQ(f.width, items[i].width);
        EXPECT_EQ(f.height, items[i].height);
        EXPECT_EQ(f.bg, items[i].bg);
        EXPECT_EQ(f.frame_style, WTK_FRAME_SUNKEN);
        EXPECT_EQ(f.label->x, 10);
        EXPECT_EQ(f.callback_count, 0);
    }
    // The field 20 high centres its text vertically; the one 40 high does not.
    EXPECT_NE(record(items[0].window).mask[0] & (1u << WTK_ARG_CENTRE_Y), 0u);
    EXPECT_EQ(record(items[1].window).mask[0] & (1u << WTK_ARG_CENTRE_Y), 0u);
    EXPECT_EQ(items[2].window, -5);
    const WtkObject &o = record(box);
    // With the four letters of "Save" the least width is 6 * 8 + 6 = 54 and the item width 5 * 8 +
    // 6 = 46. Unlike in a message box, the margins don't enter.
    EXPECT_EQ(o.container.min_width, (4 + 2) * CW + 2 * BEVEL);
    EXPECT_EQ(o.container.item_width, (4 + 1) * CW + 2 * BEVEL);
    EXPECT_NE(o.mask[0] & (1u << WTK_ARG_MARK), 0u);
    EXPECT_NE(o.mask[1] & (1u << WTK_ARG_MARK), 0u);
    ASSERT_NE(o.input_filter, nullptr);
    EXPECT_EQ(o.input_filter->count, 5);
    EXPECT_EQ(o.input_filter->windows[0], g_wtk_osd.main_window);
    EXPECT_EQ(record(items[3].window).callback_count, 1);
    ASSERT_NE(o.label, nullptr);
    EXPECT_STREQ(o.label->text, "Record");
}

// A form's size comes from its arguments, not from its title. This title needs 58 * 8 = 464 pixels
// and would widen a message box, but the form stays 400 wide.
TEST_F(WtkForm, ShownFormKeepsItsSizeAndRunsItsButton)
{
    WtkFormItem items[2];
    field_item(items[0], "Name", 20, 60, 200, 20);
    Reply save = {"Save", 1};
    field_item(items[1], "Save", 0, 0, 0, 0);
    items[1].kind = WTK_FORM_BUTTON;
    items[1].callback_count = 1;
    items[1].callback_fn[0] = record_callback;
    items[1].callback_data[0] = &save;
    int box = form(items, 2);
    running();
    wtk_show_box({box, "A much longer title than the form is wide, by far and away", -1, -1});
    pump();
    ASSERT_TRUE(mapped(win(box)));
    int x, y, w, h;
    geometry(win(box), &x, &y, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_TRUE(mapped(win(items[0].window)));
    click(win(items[1].window), 5, 5);
    pump();
    EXPECT_EQ(g_calls, "Save=1;");
}

// A form's buttons lie along its bottom once it is shown, although its
// construction defers all drawing: step = (width - n x item width - M) /
// (n + 1), y = height - L - row height - M - B + L / 2.
struct FormButtonsCase {
    const char *name;
    int height;
    const char *labels[2];
    int x[2];
    int y;
};

// GoogleTest finds this by its name and prints the case's name in messages in place of the raw
// bytes of the struct.
void PrintTo(const FormButtonsCase &c, std::ostream *os)
{
    *os << c.name;
}

class WtkFormButtons : public WtkForm, public ::testing::WithParamInterface<FormButtonsCase> {};

// One button: x = (400 - 46 - 2) / 2 = 176 and y = 260 - 13 - 24 - 2 - 3 + 6 = 224. Two buttons:
// the step is (400 - 108 - 2) / 3 = 96, so the second starts at 96 + 54 + 96 = 246, and y is 117 -
// 42 + 6 = 81.
TEST_P(WtkFormButtons, ShownFormSpreadsItsButtonsUnderItsFields)
{
    const FormButtonsCase &c = GetParam();
    WtkFormItem items[3];
    // A field at 10, 2 L, 370 x trunc(1.8 L).
    field_item(items[0], "Text", 10, 2 * LH, 370, static_cast<int>(1.8 * LH));
    // Slot 0 is the text field, so the buttons start at 1 and their expected x is found at i - 1.
    // A null label means the case has fewer buttons.
    int count = 1;
    for (const char *label : c.labels) {
        if (label == nullptr)
            continue;
        field_item(items[count], label, 0, 0, 0, 0);
        items[count++].kind = WTK_FORM_BUTTON;
    }
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_WIDTH, 400);
    wtk_set_arg(WTK_ARG_HEIGHT, c.height);
    int box = wtk_create_form_box(win(area_), "Search", WTK_FRAME_RAISED, count, items);
    ASSERT_GT(box, 0);
    running();
    wtk_show(&box);
    pump();
    ASSERT_TRUE(mapped(win(box)));
    int fx, fy, fw, fh;
    geometry(win(items[0].window), &fx, &fy, &fw, &fh);
    for (int i = 1; i < count; i++) {
        int x, y, w, h;
        geometry(win(items[i].window), &x, &y, &w, &h);
        EXPECT_EQ(x, c.x[i - 1]) << items[i].label;
        EXPECT_EQ(y, c.y) << items[i].label;
        EXPECT_GT(y, fy + fh) << items[i].label;
    }
}

// One "Save" (item width 5 CW + 2 B = 46) in 400 x 260; " OK " and "ABORT"
// (item width 54) in a help browser's search box 9 L high.
INSTANTIATE_TEST_SUITE_P(
    Forms, WtkFormButtons,
    ::testing::Values(FormButtonsCase{"record", 260, {"Save", nullptr}, {176, 0}, 224},
                      FormButtonsCase{"search", 9 * LH, {" OK ", "ABORT"}, {96, 246}, 81}),
    [](const ::testing::TestParamInfo<FormButtonsCase> &info) { return std::string(info.param.name); });

// Replacing a label has to clear the old text where the new one doesn't cover it. In the container
// both labels start at x 10, so the leftover is the last 12 of 17 characters. In the button both
// are centred, so there is a leftover on each side.
TEST_F(WtkWidgets, LabelChangedFromLongToShortLeavesOnlyBackground)
{
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 40);
    WtkLabel label = {10, 20, const_cast<char *>("A long label text")};
    int c = wtk_create_container(win(area_), &label, WTK_FRAME_NONE);
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 80);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    int b = wtk_create_button(win(area_), WTK_BUTTON_PUSH, "Cancel the run");
    running();
    const int top = 20 - g_wtk_font.ascent, tail_x = 10 + 5 * CW, tail_width = 12 * CW;
    ASSERT_GT(ink(win(c), tail_x, top, tail_width, LH), 0);
    wtk_text_set(win(c), {10, 20, const_cast<char *>("Short")});
    pump();
    EXPECT_EQ(ink(win(c), tail_x, top, tail_width, LH), 0);
    EXPECT_GT(ink(win(c), 10, top, 5 * CW, LH), 0);

    const WtkObject &o = record(b);
    // Taken before the change, because o is the live record and its label moves when the text is
    // set.
    const int old_x = o.label->x, base = o.label->y - g_wtk_font.ascent;
    wtk_text_set(win(b), {0, 0, const_cast<char *>("OK")});
    pump();
    const int new_x = o.label->x;
    EXPECT_EQ(ink(win(b), old_x, base, new_x - old_x, LH), 0);
    // Runs from the end of "OK" to where the 14 characters of the old label ended.
    EXPECT_EQ(ink(win(b), new_x + 2 * CW, base, old_x + 14 * CW - new_x - 2 * CW, LH), 0);
    EXPECT_GT(ink(win(b), new_x, base, 2 * CW, LH), 0);
}

// Each request gets a pointer into the string the box itself stores, so that string must not be
// released before it has been copied or compared.
TEST_F(WtkWidgets, BoxMessageSetBackFromItsOwnTextIsSafe)
{
    WtkButtonSpec s;
    int box = ok_box(s, "");
    running();
    wtk_show_box({box, "Own text", -1, -1});
    pump();
    wtk_show_box({box, wtk_get_text(win(box))->text, -1, -1});
    wtk_text_set(win(box), *wtk_get_text(win(box)));
    wtk_draw_title_panel(win(box), -1, nullptr);
    pump();
    ASSERT_NE(wtk_get_text(win(box)), nullptr);
    EXPECT_STREQ(wtk_get_text(win(box))->text, "Own text");
}

// A bitmap directory holding pic.bm (12 x 10), registered by hand.
class WtkBitmapLabels : public WtkWidgets {
protected:
    // Only writes the file; the toolkit doesn't know the directory until register_dir is called,
    // so a test can check labels before that. The pixmap's bits are never set, since only its size
    // is checked.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WtkWidgets::SetUp());
        ASSERT_FALSE(dir_.path().empty());
        file_ = dir_.path() + "/pic.bm";
        Pixmap pixmap = XCreatePixmap(input_, DefaultRootWindow(input_), 12, 10, 1);
        ASSERT_EQ(XWriteBitmapFile(input_, file_.c_str(), pixmap, 12, 10, -1, -1), BitmapSuccess);
        XFreePixmap(input_, pixmap);
    }

    // Makes this directory the whole list. The zeroed allocation leaves the members not set here
    // at zero or null.
    void register_dir(void)
    {
        auto *dir = static_cast<WtkBitmapDir *>(std::calloc(1, sizeof(WtkBitmapDir)));
        dir->path = str_dup(dir_.path().c_str());
        dir->count = 1;
        dir->names = static_cast<char **>(std::calloc(1, sizeof(char *)));
        dir->names[0] = str_dup("pic.bm");
        g_wtk_bitmap.dirs = dir;
    }

    test_files::TempDir dir_;
    std::string file_;
};

// The label leaves out the ".bm" of the listed file. The button is the bitmap plus twice the
// margin and twice the bevel: 22 x 20.
TEST_F(WtkBitmapLabels, LabelNamingAListedFileShowsItsBitmap)
{
    register_dir();
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 3);
    int b = wtk_create_button(win(area_), WTK_BUTTON_PUSH, "pic");
    const WtkObject &o = record(b);
    EXPECT_EQ(o.content, WTK_CONTENT_BITMAP);
    EXPECT_EQ(wtk_find_bitmap("pic"), o.bitmap);
    EXPECT_EQ(o.width, 12 + 6 + 4);
    EXPECT_EQ(o.height, 10 + 6 + 4);
}

// A label matches only a bare name from a listed directory. Anything with a path in it stays text,
// even the full path of a file that exists and even once its directory is registered.
TEST_F(WtkBitmapLabels, LabelIsNeverOpenedAsAPath)
{
    std::string path = dir_.path() + "/pic";
    int without_dirs = wtk_create_button(win(area_), WTK_BUTTON_PUSH, path.c_str());
    EXPECT_EQ(record(without_dirs).content, WTK_CONTENT_TEXT);
    register_dir();
    int with_path = wtk_create_button(win(area_), WTK_BUTTON_PUSH, path.c_str());
    int parent_path = wtk_create_button(win(area_), WTK_BUTTON_PUSH, "../pic");
    int with_file = wtk_create_button(win(area_), WTK_BUTTON_PUSH, file_.c_str());
    for (int b : {with_path, parent_path, with_file})
        EXPECT_EQ(record(b).content, WTK_CONTENT_TEXT);
    EXPECT_EQ(g_wtk_bitmap.count, 3);
}

// Changing the label repeats the lookup in both directions: a listed name turns the text button
// into a bitmap, and other words turn it back into text.
TEST_F(WtkBitmapLabels, NewButtonLabelIsLookedUpAsAtCreation)
{
    register_dir();
    int b = button(area_, WTK_BUTTON_PUSH, "Plain");
    wtk_set_button_label(win(b), "pic");
    EXPECT_EQ(record(b).content, WTK_CONTENT_BITMAP);
    EXPECT_EQ(record(b).bitmap, wtk_find_bitmap("pic"));
    wtk_set_button_label(win(b), "Words again");
    EXPECT_EQ(record(b).content, WTK_CONTENT_TEXT);
    EXPECT_STREQ(record(b).label->text, "Words again");
    wtk_set_button_aux(win(b), 77);
    EXPECT_EQ(record(b).button.aux, 77);
}

// The group remembers its pressed radio button as an index into the object table, with -1 for
// none. Releasing the button has to clear both its own state and this index. A push button has no
// toggle state: asking gives -1 and setting changes nothing.
TEST_F(WtkWidgets, ToggleSetsRadioButtonsAndReleaseClearsTheMember)
{
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 200);
    int group = wtk_create_container(win(area_), nullptr, WTK_FRAME_NONE);
    int radio = button(group, WTK_BUTTON_RADIO, "Radio");
    int push = button(group, WTK_BUTTON_PUSH, "Push", 10, 60);
    running();
    EXPECT_EQ(wtk_get_toggle(win(radio)), 0);
    EXPECT_EQ(wtk_get_toggle(win(push)), -1);
    wtk_set_toggle(win(radio), 1);
    EXPECT_EQ(wtk_get_toggle(win(radio)), 1);
    int radio_index = wtk_find_object(win(radio), WTK_CLASS_BUTTON, nullptr);
    EXPECT_EQ(record(group).container.radio, radio_index);
    wtk_set_toggle(win(push), 1);
    EXPECT_EQ(record(push).button.pressed, 0);
    EXPECT_EQ(wtk_release_button_after(win(radio), 0.0), 0);
    EXPECT_EQ(wtk_get_toggle(win(radio)), 0);
    EXPECT_EQ(record(group).container.radio, -1);
    EXPECT_EQ(wtk_unsupported(1, "x"), -1);
}

TEST_F(WtkWidgets, FrameWindowClosesThenRunsTheCallersCallback)
{
    wtk_set_arg(WTK_ARG_X, 20);
    wtk_set_arg(WTK_ARG_Y, 20);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 200);
    Reply closed = {"closed", 4};
    int frame = wtk_create_frame_window(win(area_), "Frame", WTK_FRAME_RAISED, record_callback, &closed);
    ASSERT_GT(frame, 0);
    const WtkObject &o = record(frame);
    EXPECT_EQ(o.content, WTK_CONTENT_FRAMED);
    // The frame's parts follow its container in the table in a fixed order: the left button, the
    // close button, then the title. The lookups below depend on that order.
    int raise = wtk_find_object(win(frame), WTK_CLASS_CONTAINER, nullptr) + 1;
    const WtkObject &left = g_wtk_objects[raise];
    const WtkObject &right = g_wtk_objects[raise + 1];
    const WtkObject &title = g_wtk_objects[raise + 2];
    EXPECT_EQ(left.bitmap, wtk_find_bitmap("torvik_conf"));
    EXPECT_EQ(right.bitmap, wtk_find_bitmap("torvik_close"));
    EXPECT_EQ(right.x + right.width, 300 - o.bevel);
    // The title fills the space between the two buttons, with a gap of twice the button margin on
    // either side.
    EXPECT_EQ(title.x, left.x + left.width + 2 * left.margin);
    EXPECT_EQ(title.x + title.width, right.x - 2 * left.margin);
    EXPECT_EQ(title.height, left.height);
    // The title height is measured from the frame's top to below the buttons, gap included; a
    // container that is no frame gives -1.
    EXPECT_EQ(wtk_frame_title_height(win(frame)), left.y + left.height + 2 * left.margin);
    EXPECT_EQ(wtk_frame_title_height(win(area_)), -1);
    wtk_set_frame_title(win(frame), "Renamed");
    EXPECT_STREQ(title.label->text, "Renamed");
    running();
    ASSERT_TRUE(mapped(win(frame)));
    // The close button hides the frame itself, and the caller's callback runs as well, so the
    // caller need not hide anything.
    click(right.window, 5, 5);
    pump();
    EXPECT_FALSE(mapped(win(frame)));
    EXPECT_EQ(g_calls, "closed=4;");
}

}  // namespace
