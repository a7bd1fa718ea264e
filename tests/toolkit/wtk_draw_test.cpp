// Painting under Xvfb, read back pixel by pixel: bevels and frame styles,
// pressed buttons, labels, built-in bitmaps; and the layer's own rules.
#include "tests/toolkit/wtk_screen.h"

#include <X11/Xutil.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Creates frames, buttons and labels in a work area, lets the toolkit paint them, and compares
// single pixels of their windows with the colours of its palette. SetUp() reads the four main
// palette colours once; framed() queues the position, size and bevel and creates a container, and
// show() starts the main loop and must come after the objects a test wants painted. The
// parameterized frame cases run through the same path. The later tests check rules of the layer
// that leave no pixels: bitmap lifetime, window names, backing store, event masks, request counts
// and bell settings.
class WtkDraw : public WtkArea {
protected:
    void SetUp() override
    {
        // A fatal failure in a called function only returns from that function; the wrapper ends
        // this SetUp() too, so the palette is not read after a failed start.
        ASSERT_NO_FATAL_FAILURE(WtkArea::SetUp());
        light_ = g_wtk_palette[WTK_ROW_MAIN_LIGHT].pixel;
        dark_ = g_wtk_palette[WTK_ROW_MAIN_DARK].pixel;
        bg_ = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
        fg_ = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    }

    // The arguments are set before the creation call, which takes position, size and bevel from
    // them. The result is an object number, which win() turns into a window.
    int framed(int style, int bevel, int width, int height, int x = 10, int y = 10)
    {
        wtk_set_arg(WTK_ARG_X, x);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, width);
        wtk_set_arg(WTK_ARG_HEIGHT, height);
        wtk_set_arg(WTK_ARG_BEVEL, bevel);
        return wtk_create_container(win(area_), nullptr, style);
    }

    void show(void)
    {
        wtk_main_loop_start();
        pump();
    }

    unsigned long light_ = 0, dark_ = 0, bg_ = 0, fg_ = 0;
};

TEST_F(WtkDraw, RaisedAndSunkenBevelsSwapTheirShadows)
{
    // The frames are 40 high at y 10 and y 60, so the first ends at 50 and neither covers the
    // other. In a 100 x 40 window with bevel 4, (1, 1) lies in the upper left shadow, (98, 38) in
    // the lower right one, and (50, 20) well inside both.
    int raised = framed(WTK_FRAME_RAISED, 4, 100, 40, 10, 10);
    int sunken = framed(WTK_FRAME_SUNKEN, 4, 100, 40, 10, 60);
    show();
    EXPECT_EQ(pixel(win(raised), 1, 1), light_);
    EXPECT_EQ(pixel(win(raised), 50, 2), light_);
    EXPECT_EQ(pixel(win(raised), 98, 38), dark_);
    EXPECT_EQ(pixel(win(raised), 50, 20), bg_);
    EXPECT_EQ(pixel(win(sunken), 1, 1), dark_);
    EXPECT_EQ(pixel(win(sunken), 98, 38), light_);
}

// A colour of the main palette row, as the fixture reads it.
enum Shade { LIGHT, DARK, BG, FG };

struct FramePixel {
    int x, y;
    Shade shade;
};

struct FrameCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters and digits.
    const char *name;
    int style;
    int bevel;
    std::vector<FramePixel> pixels;  // in a 100 x 40 frame
};

// googletest finds this by argument type and prints the name for a failing case; without it the
// parameter would be shown as raw bytes.
void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class WtkDrawFrame : public WtkDraw, public testing::WithParamInterface<FrameCase> {
protected:
    // The case table is built before SetUp() has read the palette, so cases name a shade and the
    // pixel value is looked up here while the test runs.
    unsigned long shade(Shade s) const
    {
        // The order must match the enumerators of Shade, since the shade is the index.
        const unsigned long pixels[] = {light_, dark_, bg_, fg_};
        return pixels[s];
    }
};

TEST_P(WtkDrawFrame, PaintsTheStylesPixels)
{
    const FrameCase &c = GetParam();
    int frame = framed(c.style, c.bevel, 100, 40);
    show();
    for (const FramePixel &p : c.pixels)
        EXPECT_EQ(pixel(win(frame), p.x, p.y), shade(p.shade)) << "at " << p.x << "," << p.y;
}

// Row 20 is half way down the 40 high frame, so reading along it crosses only the left and right
// edges; x 50 does the same for the top edge. In the second case the inset is 3/4 of bevel 4,
// which is 3: the inner bevel starts at x 3, is 100 - 2 * 3 = 94 wide and ends at x 96.
INSTANTIATE_TEST_SUITE_P(
    Styles, WtkDrawFrame,
    testing::Values(FrameCase{"StyleFourDrawsTwoThinBevelsTheInnerOneAtTheBevelWidth",
                              WTK_FRAME_RAISED_SUNKEN,
                              2,
                              {{0, 20, LIGHT}, {1, 20, BG}, {2, 20, DARK}, {3, 20, BG}, {50, 2, DARK}}},
                    FrameCase{"StyleFiveInsetsItsRaisedBevelByThreeQuartersOfTheBevel",
                              WTK_FRAME_SUNKEN_RAISED,
                              4,
                              {{0, 20, DARK},
                               {1, 20, BG},
                               {2, 20, BG},
                               {3, 20, LIGHT},
                               {4, 20, BG},
                               {50, 3, LIGHT},
                               {96, 20, DARK},  // inner right edge at 3 + 94 - 1
                               {97, 20, BG}}},
                    FrameCase{"LineFrameIsAForegroundRectangleInsetByOne",
                              WTK_FRAME_LINE,
                              2,
                              {{0, 20, BG}, {1, 20, FG}, {50, 1, FG}, {2, 20, BG}}}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

TEST_F(WtkDraw, PressedPushButtonHasItsUpperLeftInTheDarkShadow)
{
    int push = button(area_, WTK_BUTTON_PUSH, "OK");
    show();
    // Toggling works on the object index, not on the window, so the index is looked up first.
    int index = wtk_find_object(win(push), WTK_CLASS_BUTTON, nullptr);
    EXPECT_EQ(pixel(win(push), 0, 0), g_wtk_palette[WTK_ROW_OUTLINE].pixel);
    EXPECT_EQ(pixel(win(push), 2, 2), light_);
    // Each toggle flips the pressed state, and the pump after it lets the repaint happen before
    // the pixel is read.
    wtk_button_toggle(index);
    pump();
    EXPECT_EQ(g_wtk_objects[index].button.pressed, 1);
    EXPECT_EQ(pixel(win(push), 2, 2), dark_);
    wtk_button_toggle(index);
    pump();
    EXPECT_EQ(pixel(win(push), 2, 2), light_);
}

TEST_F(WtkDraw, ButtonSizeFollowsTheFontBevelAndMargin)
{
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 3);
    int ok = wtk_create_button(win(area_), WTK_BUTTON_PUSH, "OK");
    // The bevel is set again for each button but the margin is not: the expected height below
    // counts 2 at each side where the first button's fits the 3 set for it.
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    int two = wtk_create_button(win(area_), WTK_BUTTON_PUSH, "a\nbcd");
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    int separator = wtk_create_button(win(area_), WTK_BUTTON_SEPARATOR, "whatever it says");
    show();
    int x, y, w, h;
    geometry(win(ok), &x, &y, &w, &h);
    EXPECT_EQ(w, 28);
    // One line: 1.1 * 13 + 2 * (2 + 3) = 24.3, cut to 24.
    EXPECT_EQ(h, 24);
    geometry(win(two), &x, &y, &w, &h);
    EXPECT_EQ(w, 3 * 8 + 2 * (4 + 2));
    // Two lines: 28.6 + 8 = 36.6, cut to 36. The width follows the longer line, "bcd", with 3
    // characters of 8 pixels.
    EXPECT_EQ(h, static_cast<int>(1.1 * 2 * 13 + 2 * (2 + 2)));
    geometry(win(separator), &x, &y, &w, &h);
    // The text adds nothing to a separator's height.
    EXPECT_EQ(h, 4);
}

TEST_F(WtkDraw, SecondLineOfALabelIsOneLineHeightLower)
{
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 100);
    wtk_set_arg(WTK_ARG_HEIGHT, 60);
    WtkLabel label = {10, 15, const_cast<char *>("H\nH")};
    // No frame style, because a line frame is drawn in the foreground colour and would be counted
    // as ink.
    int box = wtk_create_container(win(area_), &label, WTK_FRAME_NONE);
    show();
    std::vector<int> rows;
    // Collects the rows with ink in the 8 pixel wide cell of the first character. An H has its
    // upright strokes in every one of its rows, so the first break in the row numbers is the space
    // between the two lines.
    for (int y = 0; y < 60; y++) {
        bool ink = false;
        for (int x = 10; x < 18 && !ink; x++)
            ink = pixel(win(box), x, y) == fg_;
        if (ink)
            rows.push_back(y);
    }
    ASSERT_FALSE(rows.empty());
    size_t gap = 1;
    while (gap < rows.size() && rows[gap] == rows[gap - 1] + 1)
        gap++;
    // Without a break there is no second line, and rows[gap] would read past the end.
    ASSERT_LT(gap, rows.size());
    EXPECT_EQ(rows[gap] - rows[0], 13);
}

TEST_F(WtkDraw, BuiltInBitmapsAndABitmapButton)
{
    EXPECT_EQ(wtk_find_bitmap("torvik_conf"), 0);
    EXPECT_EQ(wtk_find_bitmap("torvik_close"), 1);
    EXPECT_EQ(wtk_find_bitmap("tridown"), 2);
    EXPECT_EQ(wtk_find_bitmap(""), -1);
    EXPECT_EQ(wtk_find_bitmap("nothing"), -1);
    // The label is the name of a built-in bitmap, so the button shows the picture instead of the
    // text.
    int arrow = wtk_create_button(win(area_), WTK_BUTTON_PUSH, "tridown");
    show();
    int index = wtk_find_object(win(arrow), WTK_CLASS_BUTTON, nullptr);
    EXPECT_EQ(g_wtk_objects[index].content, WTK_CONTENT_BITMAP);
    int x, y, w, h;
    geometry(win(arrow), &x, &y, &w, &h);
    // The picture is 16 wide and the button adds 10 around it, which gives 26.
    EXPECT_EQ(w, 16 + 4 + 6);
    // The picture is centred: 26 / 2 - 8 puts its left edge at x 5.
    int left = w / 2 - 8, top = h / 2 - 8;
    // The ink ends after row 6 in column 2 and after row 11 in column 7: five columns further in
    // it reaches five rows lower, the slanted side of a triangle pointing down.
    EXPECT_EQ(pixel(win(arrow), left + 2, top + 6), fg_);
    EXPECT_EQ(pixel(win(arrow), left + 2, top + 7), bg_);
    EXPECT_EQ(pixel(win(arrow), left + 7, top + 11), fg_);
    EXPECT_EQ(pixel(win(arrow), left + 7, top + 12), bg_);
}

// A built-in pixmap is made when first drawn, once; one freed before
// that stays freed.
TEST_F(WtkDraw, BuiltInBitmapsAreMadeWhenFirstDrawn)
{
    for (int row = 0; row < 3; row++) {
        // The size is known from the table before a pixmap exists.
        EXPECT_EQ(g_wtk_bitmap.bitmaps[row].pixmap, 0u) << row;
        EXPECT_EQ(wtk_bitmap_row(row)->width, 16) << row;
    }
    Pixmap made = wtk_bitmap_pixmap(2);
    EXPECT_NE(made, 0u);
    // A second request returns the same pixmap instead of making another.
    EXPECT_EQ(wtk_bitmap_pixmap(2), made);
    EXPECT_EQ(wtk_free_bitmap("torvik_close"), 0);
    EXPECT_EQ(wtk_bitmap_pixmap(1), 0u);
    wtk_free_bitmaps();
    // Row 0 was never drawn, yet after the general free it is not made any more either.
    EXPECT_EQ(wtk_bitmap_pixmap(0), 0u);
    EXPECT_EQ(wtk_bitmap_pixmap(2), 0u);
}

TEST_F(WtkDraw, ButtonWindowsCarryTheirLabelAsName)
{
    int ok = button(area_, WTK_BUTTON_PUSH, "Start run");
    pump();
    char *name = nullptr;
    // XFetchName returns zero on failure and leaves no name to compare. On success the string
    // belongs to the caller, hence the XFree after each check.
    ASSERT_NE(XFetchName(input_, win(ok), &name), 0);
    EXPECT_STREQ(name, "Start run");
    XFree(name);
    // A new text is the new name.
    wtk_text_set(win(ok), {0, 0, const_cast<char *>("Stop run")});
    pump();
    ASSERT_NE(XFetchName(input_, win(ok), &name), 0);
    EXPECT_STREQ(name, "Stop run");
    XFree(name);
    ASSERT_NE(XFetchName(input_, g_wtk_osd.main_window, &name), 0);
    EXPECT_STREQ(name, "test");
    XFree(name);
}

TEST_F(WtkDraw, StartUpRecordsTheMainWindowLowerAndUsesEmulatedBackingStore)
{
    EXPECT_EQ(g_wtk_objects[0].y, 22);
    EXPECT_EQ(g_wtk_objects[0].object_class, WTK_CLASS_CONTAINER);
    pump();
    XWindowAttributes attributes{};
    XGetWindowAttributes(input_, win(area_), &attributes);
    EXPECT_EQ(attributes.backing_store, NotUseful);
    // An event mask is kept per client: the test's own connection has selected nothing on this
    // window, while the toolkit's connection shows its masks further down.
    EXPECT_EQ(attributes.your_event_mask, 0);
    wtk_set_mode(5);
    EXPECT_EQ(g_wtk_osd.style, 0);
    // Switched off before the next button is created, so that window asks the server for backing
    // store.
    g_wtk_osd.emulate_backing_store = 0;
    int kept = button(area_, WTK_BUTTON_PUSH, "Kept");
    pump();
    XGetWindowAttributes(input_, win(kept), &attributes);
    EXPECT_EQ(attributes.backing_store, Always);
    XGetWindowAttributes(toolkit_, win(kept), &attributes);
    EXPECT_EQ(attributes.your_event_mask, WTK_EVENTS_WINDOW);
    XGetWindowAttributes(toolkit_, g_wtk_osd.main_window, &attributes);
    EXPECT_EQ(attributes.your_event_mask, WTK_EVENTS_MAIN);
}

TEST_F(WtkDraw, ClearingWindowZeroSendsNoRequest)
{
    XSync(toolkit_, False);
    // NextRequest is the serial number Xlib will give the next request, so an unchanged value
    // means that nothing was queued, even unsent. The sync is itself a request and has to come
    // before this reading.
    unsigned long before = NextRequest(toolkit_);
    wtk_x_clear_window(0);
    EXPECT_EQ(NextRequest(toolkit_), before);
    wtk_x_clear_window(win(area_));
    EXPECT_GT(NextRequest(toolkit_), before);
}

TEST_F(WtkDraw, BellRestoresWhatItChanged)
{
    XKeyboardState before{};
    XGetKeyboardControl(input_, &before);
    wtk_x_bell(50, 400, 100);
    wtk_x_bell(150, 0, 0);
    // The settings are read back over another connection, and the server keeps no order between
    // connections, so the toolkit's requests must be finished first.
    wtk_x_sync();
    XKeyboardState after{};
    XGetKeyboardControl(input_, &after);
    EXPECT_EQ(after.bell_pitch, before.bell_pitch);
    EXPECT_EQ(after.bell_duration, before.bell_duration);
}

}  // namespace
