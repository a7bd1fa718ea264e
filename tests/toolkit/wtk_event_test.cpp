// The event loop under Xvfb, driven by real input through XTest: callbacks,
// radio groups, hover borders, boxes and their input restriction, modal
// boxes, the drain, exposures and resizing.
#include "tests/toolkit/wtk_screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "support/getx.h"

namespace {

// Fixture for tests that drive the event loop with real input. Input goes out on the connection
// input_ and the toolkit reads its own connection, so a test queues input first and then calls
// pump() to let the loop handle it before checking anything.
class WtkEvents : public WtkScreen {
protected:
    // The base class is set up before the server is started. A fatal failure in start() ends SetUp
    // here, and GoogleTest then skips the test body, so no test runs without a display.
    void SetUp() override
    {
        WtkScreen::SetUp();
        ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
    }

    // Builds a box with two buttons under area_, so area_ must be set first. Each button gets one
    // callback whose data is the caller's Reply, which therefore has to outlive every press of
    // that button. The button ids are read from the specs after the create call and kept in
    // inside_ and close_ for the tests to click on.
    int make_box(Reply *inside, Reply *close)
    {
        WtkButtonSpec specs[2] = {};
        Reply *replies[2] = {inside, close};
        for (int i = 0; i < 2; i++) {
            specs[i].fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
            specs[i].bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
            specs[i].callback_count = 1;
            specs[i].callback_fn[0] = record_callback;
            specs[i].callback_data[0] = replies[i];
            specs[i].label = replies[i]->name;
        }
        int box = wtk_create_message_box(win(area_), "Pick one", WTK_FRAME_RAISED, 2, specs);
        inside_ = specs[0].window;
        close_ = specs[1].window;
        return box;
    }

    // Ids stay at -1 until a test creates the work area itself; the two button ids are set by
    // make_box().
    int area_ = -1;
    int inside_ = -1, close_ = -1;
};

// One click runs both callbacks, first a and then b. Direct activation returns the last callback's
// result, here 9. A button without callbacks returns its own object index, and the index -1 gives
// 0.
TEST_F(WtkEvents, ClickRunsCallbacksInRegistrationOrder)
{
    area_ = work_area();
    int one = button(area_, WTK_BUTTON_PUSH, "One");
    Reply a = {"a", 7}, b = {"b", 9};
    wtk_add_callback(win(one), record_callback, &a);
    wtk_add_callback(win(one), record_callback, &b);
    wtk_main_loop_start();
    pump();
    click(win(one));
    pump();
    EXPECT_EQ(g_calls, "a=7;b=9;");
    int index = wtk_find_object(win(one), WTK_CLASS_BUTTON, nullptr);
    EXPECT_EQ(wtk_button_activate(index), 9);
    int bare = button(area_, WTK_BUTTON_PUSH, "Bare", 10, 60);
    int bare_index = wtk_find_object(win(bare), WTK_CLASS_BUTTON, nullptr);
    EXPECT_EQ(wtk_button_activate(bare_index), bare_index);
    EXPECT_EQ(wtk_button_activate(-1), 0);
}

// A button holds five callbacks. The sixth is dropped with a printed message, and the click
// afterwards shows that the first five are still intact and in order.
TEST_F(WtkEvents, SixthCallbackIsRefusedWithTheMessage)
{
    area_ = work_area();
    int six = button(area_, WTK_BUTTON_PUSH, "Six");
    Reply replies[6] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}};
    for (int i = 0; i < 5; i++)
        wtk_add_callback(win(six), record_callback, &replies[i]);
    // Capture starts only after the five accepted callbacks, so the compared output belongs to the
    // sixth call alone.
    testing::internal::CaptureStdout();
    wtk_add_callback(win(six), record_callback, &replies[5]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Maximum number of callbacks reached. Callback not added\n");
    wtk_main_loop_start();
    pump();
    click(win(six));
    pump();
    EXPECT_EQ(g_calls, "1=1;2=2;3=3;4=4;5=5;");
}

// The push button sits between two radio buttons, in creation order and in click order. It must
// neither stay pressed nor join the group: pressing BACKWARD still releases FORWARD, which leaves
// the toggles at 0 and 1.
TEST_F(WtkEvents, PushButtonLeavesTheRadioMemberAlone)
{
    area_ = work_area();
    int forward = button(area_, WTK_BUTTON_RADIO, "FORWARD", 10, 10);
    int push = button(area_, WTK_BUTTON_PUSH, "PUSH", 10, 60);
    int backward = button(area_, WTK_BUTTON_RADIO, "BACKWARD", 10, 110);
    wtk_main_loop_start();
    pump();
    click(win(forward));
    pump();
    click(win(push));
    pump();
    click(win(backward));
    pump();
    unsigned long light = g_wtk_palette[WTK_ROW_MAIN_LIGHT].pixel;
    unsigned long dark = g_wtk_palette[WTK_ROW_MAIN_DARK].pixel;
    // Upper-left bevel: light when raised, dark when pressed.
    EXPECT_EQ(pixel(win(forward), 2, 2), light);
    EXPECT_EQ(pixel(win(push), 2, 2), light);
    EXPECT_EQ(pixel(win(backward), 2, 2), dark);
    EXPECT_EQ(wtk_get_toggle(win(forward)), 0);
    EXPECT_EQ(wtk_get_toggle(win(backward)), 1);
}

// Moving the pointer straight from one button to the other must restore the first border and
// colour the second. The x coordinate -1 is one pixel left of the window's inside, so the check
// reads the border itself.
TEST_F(WtkEvents, HoverBorderTakesRow255AndLeavingRestoresIt)
{
    area_ = work_area();
    int one = button(area_, WTK_BUTTON_PUSH, "One", 10, 10);
    int two = button(area_, WTK_BUTTON_PUSH, "Two", 10, 60);
    wtk_main_loop_start();
    pump();
    // The button's own border colour is noted before the pointer enters it, to compare with after
    // the pointer has left.
    unsigned long own = g_wtk_objects[wtk_find_object(win(one), WTK_CLASS_ANY, nullptr)].border;
    EXPECT_EQ(pixel(win(one), -1, 5), own);
    move_to(win(one), 5, 5);
    pump();
    EXPECT_EQ(pixel(win(one), -1, 5), g_wtk_palette[WTK_ROW_HOVER].pixel);
    EXPECT_EQ(g_wtk_event.hover_window, win(one));
    move_to(win(two), 5, 5);
    pump();
    EXPECT_EQ(pixel(win(one), -1, 5), own);
    EXPECT_EQ(pixel(win(two), -1, 5), g_wtk_palette[WTK_ROW_HOVER].pixel);
}

// While the box is shown, a click on the outside button is dropped, not kept for later: after the
// box is hidden only the new click is recorded, so Outside appears once and after Inside.
TEST_F(WtkEvents, ShownBoxIgnoresClicksOutsideAndReturnRunsItsButton)
{
    area_ = work_area();
    Reply outside = {"Outside", 1}, inside = {"Inside", 5}, close = {"Close", 6};
    int out = button(area_, WTK_BUTTON_PUSH, "Outside");
    wtk_add_callback(win(out), record_callback, &outside);
    int box = make_box(&inside, &close);
    wtk_main_loop_start();
    pump();
    EXPECT_FALSE(mapped(win(box)));
    wtk_show_box({box, "Pick one", -1, -1});
    pump();
    EXPECT_TRUE(mapped(win(box)));
    click(win(out));
    pump();
    EXPECT_EQ(g_calls, "");
    // Return acts on the button under the pointer, so the pointer has to be moved there before the
    // key is sent.
    move_to(win(inside_), 5, 5);
    key(XK_Return);
    pump();
    EXPECT_EQ(g_calls, "Inside=5;");
    wtk_hide(&box);
    pump();
    click(win(out));
    pump();
    EXPECT_EQ(g_calls, "Inside=5;Outside=1;");
}

// Before the main loop has started the modal call returns 0 at once. Afterwards it returns the
// callback's result, 6, and stores the id of the pressed button. With 1 as the second value the
// box is unmapped when the call is over.
TEST_F(WtkEvents, RunModalReturnsThePressedButtonsResult)
{
    area_ = work_area();
    Reply inside = {"Inside", 5}, close = {"Close", 6};
    int box = make_box(&inside, &close);
    int pressed = 0;
    EXPECT_EQ(wtk_run_modal({box, 1, &pressed}), 0);  // before the main loop
    wtk_main_loop_start();
    pump();
    wtk_show_box({box, "Pick one", -1, -1});
    pump();
    // There is no pump() after this click: the event must still be queued when wtk_run_modal
    // starts, or the ordinary loop would take it and the modal call would have nothing to return
    // on.
    click(win(close_));
    EXPECT_EQ(wtk_run_modal({box, 1, &pressed}), 6);
    EXPECT_EQ(pressed, close_);
    pump();
    EXPECT_FALSE(mapped(win(box)));
    EXPECT_EQ(g_calls, "Close=6;");
}

// Escape and mouse button 3 both end the modal call with -1 and run no callback, so only the final
// Return is recorded. Passing 0 as the second value lets the same box serve all three calls
// without being shown again.
TEST_F(WtkEvents, RunModalGivesMinusOneOnEscapeAndOnAnotherMouseButton)
{
    area_ = work_area();
    Reply inside = {"Inside", 5}, close = {"Close", 6};
    int box = make_box(&inside, &close);
    wtk_main_loop_start();
    pump();
    wtk_show_box({box, "Pick one", -1, -1});
    pump();
    int pressed = 0;
    move_to(win(inside_), 5, 5);
    key(XK_Escape);
    EXPECT_EQ(wtk_run_modal({box, 0, &pressed}), -1);
    click(win(inside_), 5, 5, 3);
    EXPECT_EQ(wtk_run_modal({box, 0, &pressed}), -1);
    key(XK_Return);
    EXPECT_EQ(wtk_run_modal({box, 0, &pressed}), 5);
    EXPECT_EQ(g_calls, "Inside=5;");
}

// Exposures, a click and a key are queued together without a pump() in between, so the drain meets
// all of them at once and has to pick out what it may remove.
TEST_F(WtkEvents, DrainRemovesExposuresButNeverKeysOrButtons)
{
    area_ = work_area();
    int one = button(area_, WTK_BUTTON_PUSH, "One");
    wtk_main_loop_start();
    pump();
    // An overlapping window of another client goes away: exposures follow.
    XSetWindowAttributes attributes{};
    // Override-redirect keeps any window manager from handling the window, so it is mapped exactly
    // where it is asked for, on top of the button.
    attributes.override_redirect = True;
    Window cover = XCreateWindow(input_, DefaultRootWindow(input_), 0, 0, 300, 300, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(input_, cover);
    XSync(input_, False);
    XDestroyWindow(input_, cover);
    XSync(input_, False);
    click(win(one));
    key(XK_a);
    // Waits until the server has handled everything sent so far and has delivered its events to
    // the toolkit's queue; False keeps those events instead of discarding them.
    XSync(toolkit_, False);
    int removed = wtk_drain_events(0);
    EXPECT_GT(removed, 0);
    std::vector<int> left;
    while (XPending(toolkit_) > 0) {
        XEvent event;
        XNextEvent(toolkit_, &event);
        left.push_back(event.type);
    }
    auto has = [&](int type) { return std::find(left.begin(), left.end(), type) != left.end(); };
    EXPECT_TRUE(has(ButtonPress));
    EXPECT_TRUE(has(ButtonRelease));
    EXPECT_TRUE(has(KeyPress));
    // Only the events ahead of the first button press are checked for Expose, since these come
    // from the cover window going away. A later exposure does not fail the test.
    auto first_press = std::find(left.begin(), left.end(), ButtonPress);
    EXPECT_EQ(std::find(left.begin(), first_press, Expose), first_press);
}

// The pixels of the main window as the screen shows them.
std::vector<unsigned long> screen_of(Display *display, int width, int height)
{
    std::vector<unsigned long> pixels;
    // Reading from the root window takes in whatever is visible in that area, including a window
    // of another client. The result is row by row, and empty if no image could be taken.
    XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// The picture is taken before, during and after covering. The white cover spans x 5 to 284 and y 5
// to 144, which hides most of the two buttons and the container inside the 300 by 160 area
// compared.
TEST_F(WtkEvents, ExposureAfterAnOverlappingWindowRestoresTheSamePixels)
{
    area_ = work_area();
    button(area_, WTK_BUTTON_PUSH, "One", 10, 10);
    button(area_, WTK_BUTTON_RADIO, "Two\nlines", 60, 40);
    wtk_set_arg(WTK_ARG_X, 150);
    wtk_set_arg(WTK_ARG_Y, 20);
    wtk_set_arg(WTK_ARG_WIDTH, 120);
    wtk_set_arg(WTK_ARG_HEIGHT, 80);
    WtkLabel caption = {10, 20, const_cast<char *>("caption")};
    wtk_create_container(win(area_), &caption, WTK_FRAME_RAISED_SUNKEN);
    wtk_main_loop_start();
    pump();
    std::vector<unsigned long> before = screen_of(input_, 300, 160);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(input_, DefaultScreen(input_));
    Window cover = XCreateWindow(input_, DefaultRootWindow(input_), 5, 5, 280, 140, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(input_, cover);
    XSync(input_, False);
    pump();
    std::vector<unsigned long> covered = screen_of(input_, 300, 160);
    // Proves that the cover really changed the screen. It also fails if both pictures are empty,
    // which would otherwise make the last comparison pass for nothing.
    EXPECT_NE(covered, before);
    XDestroyWindow(input_, cover);
    XSync(input_, False);
    pump();
    EXPECT_EQ(screen_of(input_, 300, 160), before);
}

// The outer container keeps 10 pixels to each side of the main window: 620 by 460 at first, 780 by
// 580 after the resize to 800 by 600. Its child is not stretched by margins but scaled with it.
TEST_F(WtkEvents, ResizingTheMainWindowStretchesAndScalesAttachedChildren)
{
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_BOTTOM, 10);
    wtk_set_arg(WTK_ARG_SCALE_CHILDREN, 1);
    int stretch = wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_SUNKEN);
    wtk_show(&stretch);
    wtk_set_arg(WTK_ARG_LEFT, 20);
    wtk_set_arg(WTK_ARG_TOP, 20);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, 100);
    wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, 60);
    int scaled = wtk_create_container(win(stretch), nullptr, WTK_FRAME_LINE);
    wtk_main_loop_start();
    pump();
    int x, y, w, h;
    geometry(win(stretch), &x, &y, &w, &h);
    EXPECT_EQ(w, 620);
    EXPECT_EQ(h, 460);
    XResizeWindow(input_, g_wtk_osd.main_window, 800, 600);
    XSync(input_, False);
    pump();
    geometry(win(stretch), &x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 780);
    EXPECT_EQ(h, 580);
    // The edges are scaled and truncated one by one, and the size is their difference. Across, 20
    // becomes 25 and 100 becomes 125, so the width is 100; down, 20 becomes 25 and 60 becomes 75,
    // so the height is 50.
    float fx = 780.0f / 620.0f, fy = 580.0f / 460.0f;
    int left = static_cast<int>(20.0f * fx), top = static_cast<int>(20.0f * fy);
    geometry(win(scaled), &x, &y, &w, &h);
    EXPECT_EQ(x, left);
    EXPECT_EQ(y, top);
    EXPECT_EQ(w, static_cast<int>(100.0f * fx) - left);
    EXPECT_EQ(h, static_cast<int>(60.0f * fy) - top);
}

int g_field_calls = 0;
// Answers 0, which accepts the typed value and lets editing end.
int count_field_call(void *)
{
    g_field_calls++;
    return 0;
}

// Checks first that the digit 4 reaches the field as text and that Return runs its callback once.
// Then Tab walks the ring of three buttons.
TEST_F(WtkEvents, FourTypedIntoAFieldArrivesAndShiftReversesTab)
{
    area_ = work_area();
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 150);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 30);
    int field = wtk_edit_create({area_, WTK_FRAME_SUNKEN, 10, 0, "", nullptr});
    wtk_add_callback(win(field), count_field_call, nullptr);
    int buttons[3] = {button(area_, WTK_BUTTON_PUSH, "A", 10, 10), button(area_, WTK_BUTTON_PUSH, "B", 10, 50),
                      button(area_, WTK_BUTTON_PUSH, "C", 10, 90)};
    Window ring[3] = {win(buttons[0]), win(buttons[1]), win(buttons[2])};
    wtk_set_focus_ring(ring, 3);
    wtk_main_loop_start();
    pump();
    g_field_calls = 0;
    move_to(win(field), 20, 10);
    key(XK_4);
    key(XK_Return);
    pump();
    EXPECT_EQ(g_field_calls, 1);
    const WtkLabel *typed = wtk_get_text(win(field));
    ASSERT_NE(typed, nullptr);
    EXPECT_STREQ(typed->text, "4");

    // Tab moves the pointer, so the current button is found by asking which child of the work area
    // the pointer is in.
    auto pointer_window = [&]() {
        Window root = 0, child = 0;
        int rx, ry, wx, wy;
        unsigned mask;
        XQueryPointer(input_, win(area_), &root, &child, &rx, &ry, &wx, &wy, &mask);
        return child;
    };
    key(XK_Tab);
    pump();
    EXPECT_EQ(pointer_window(), win(buttons[0]));
    key(XK_Tab);
    pump();
    EXPECT_EQ(pointer_window(), win(buttons[1]));
    // Shift is sent as a key of its own, not held during Tab, and the direction stays reversed:
    // the next Tab goes from B back to A, and the one after that wraps from A to C.
    key(XK_Shift_L);
    key(XK_Tab);
    pump();
    EXPECT_EQ(pointer_window(), win(buttons[0]));
    key(XK_Tab);
    pump();
    EXPECT_EQ(pointer_window(), win(buttons[2]));
}

// Activation blocks until the flash is over, so it can be timed directly. Elapsed time of at least
// 0.1 s with under 0.05 s of processor time shows that it sleeps and does not spin. Afterwards the
// button is released and the stack of pressed buttons is empty.
TEST_F(WtkEvents, PushFlashSleepsATenthOfASecondOnTheMonotonicClock)
{
    area_ = work_area();
    int one = button(area_, WTK_BUTTON_PUSH, "One");
    wtk_main_loop_start();
    pump();
    int index = wtk_find_object(win(one), WTK_CLASS_BUTTON, nullptr);
    std::clock_t cpu = std::clock();
    double start = getx_monotonic();
    wtk_button_activate(index);
    double elapsed = getx_monotonic() - start;
    double cpu_used = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    EXPECT_GE(elapsed, 0.1);
    EXPECT_LT(elapsed, 0.5);
    EXPECT_LT(cpu_used, 0.05);
    EXPECT_EQ(g_wtk_objects[index].button.pressed, 0);
    EXPECT_EQ(wtk_pressed_stack_count(), 0);
}

// The main window's configure notification is no user input: the box's
// restriction lets it pass and the work area follows at once.
TEST_F(WtkEvents, ResizeWhileABoxRestrictsInputLaysTheWorkAreaOut)
{
    area_ = work_area();
    Reply inside = {"Inside", 1}, close = {"Close", 2};
    int box = make_box(&inside, &close);
    wtk_main_loop_start();
    pump();
    wtk_show_box({box, "Pick one", -1, -1});
    pump();
    // Without an active restriction the resize would prove nothing, so the test stops here if
    // there is none.
    ASSERT_TRUE(wtk_input_filter_active());
    XResizeWindow(input_, g_wtk_osd.main_window, 700, 520);
    XSync(input_, False);
    pump();
    // The box must still take input after the resize, so its button is clicked before the work
    // area's new size is checked.
    click(win(close_), 5, 5);
    pump();
    EXPECT_EQ(g_calls, "Close=2;");
    int x, y, w, h;
    geometry(win(area_), &x, &y, &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 520);
}

// The code of the function key that reached the field's editing loop,
// whose key handler sees every key first; 0 ends the editing.
int g_key_code = 0;
// Codes not above WTK_KEY_FUNCTION leave g_key_code alone but end the editing as well.
int record_function_key(int *code)
{
    if (*code > WTK_KEY_FUNCTION)
        g_key_code = *code;
    return 0;
}

// With emulated backing store plain F1 repaints the window list and stays
// in the loop; with a modifier it is a key like any other.
TEST_F(WtkEvents, OnlyPlainF1IsTakenByTheLoop)
{
    g_wtk_osd.emulate_backing_store = 1;
    area_ = work_area();
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 30);
    int field = wtk_edit_create({area_, WTK_FRAME_SUNKEN, 10, 0, "", nullptr});
    wtk_edit_set_key_handler(record_function_key, 0, win(field));
    wtk_main_loop_start();
    pump();
    move_to(win(field), 20, 10);
    pump();
    const struct {
        KeySym modifier;
        int code;  // 0: not delivered
    } cases[] = {{NoSymbol, 0}, {XK_Shift_L, 513}, {XK_Control_L, 769}, {XK_Alt_L, 1025}};
    // The three expected codes lie 256 apart, so F1 gives a different code for each modifier.
    for (const auto &c : cases) {
        // Reset in each round, so that a code left from the round before cannot pass for a
        // delivery in this one.
        g_key_code = 0;
        key(XK_F1, c.modifier);
        pump();
        EXPECT_EQ(g_key_code, c.code) << (c.modifier != NoSymbol ? XKeysymToString(c.modifier) : "plain");
    }
}

}  // namespace
