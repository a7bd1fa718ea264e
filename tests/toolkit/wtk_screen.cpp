/*
 * Drives a toolkit running in the test process and looks at the results from outside. Three
 * connections lead to one private server: toolkit_ carries the toolkit's own traffic, palette_ is
 * handed to the palette, and input_ sends fake input and reads windows and pixels back. Input sent
 * by move_to, click or key takes effect in the toolkit when pump dispatches the resulting events,
 * so a test sends, pumps and then looks. The fixtures build on one another: start connects,
 * WtkArea adds a work area, and WtkRunningArea starts the main loop and pumps once.
 */
#include "tests/toolkit/wtk_screen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/tools/wtk_main_args.h"

std::string g_calls;

int record_callback(void *data)
{
    auto *reply = static_cast<Reply *>(data);
    g_calls += std::string(reply->name) + "=" + std::to_string(reply->result) + ";";
    return reply->result;
}

void WtkScreen::SetUp()
{
    g_calls.clear();
}

void WtkScreen::TearDown()
{
    // The toolkit's state is reset while its connections are still open; closing them and stopping
    // the server come afterwards. The null checks matter because start can fail before a display
    // is opened.
    wtk_reset_state();
    for (Display **display : {&toolkit_, &palette_, &input_}) {
        if (*display != nullptr)
            XCloseDisplay(*display);
        *display = nullptr;
    }
    xvfb_.stop();
}

void WtkArea::SetUp()
{
    WtkScreen::SetUp();
    // A fatal failure inside start returns from start alone. This wrapper makes SetUp return too,
    // so work_area never runs without a connection.
    ASSERT_NO_FATAL_FAILURE(start(server_options()));
    area_ = work_area();
}

void WtkRunningArea::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(WtkArea::SetUp());
    wtk_main_loop_start();
    pump();
}

void WtkScreen::start(const XvfbOptions &options, int width, int height, const char *font)
{
    ASSERT_TRUE(xvfb_.start(options)) << xvfb_.error();
    const char *name = xvfb_.display_name().c_str();
    input_ = XOpenDisplay(name);
    palette_ = XOpenDisplay(name);
    toolkit_ = XOpenDisplay(name);
    ASSERT_TRUE(input_ != nullptr && palette_ != nullptr && toolkit_ != nullptr);
    wtk_reset_state();
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    wtk_palette_alloc(0, 1, palette_);
    main_window_args(width, height);
    main_window_ = wtk_connect_display(toolkit_, 0, font, "test");
    ASSERT_GT(main_window_, 0);
    wtk_set_highlight_colour(g_wtk_palette[WTK_ROW_HOVER].pixel);
    started_ = true;
}

int WtkScreen::work_area(void)
{
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    // The four zero edge offsets set above belong to this container, which therefore fills the
    // main window.
    int area = wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_NONE);
    wtk_show(&area);
    return area;
}

int WtkScreen::button(int parent, int kind, const char *label, int x, int y)
{
    wtk_set_arg(WTK_ARG_LEFT, x);
    wtk_set_arg(WTK_ARG_TOP, y);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    return wtk_create_button(win(parent), kind, label);
}

void WtkScreen::pump(void)
{
    // The server must have processed the fake input before the toolkit's connection is asked for
    // events, or the first XPending could find nothing and end the pump early.
    XSync(input_, False);
    // Handling an event may cause new ones, so the queue is synced and drained again until it
    // stays empty. The limit of 100 rounds ends the pump even if events keep coming.
    for (int round = 0; round < 100; round++) {
        XSync(toolkit_, False);
        if (XPending(toolkit_) == 0)
            return;
        while (XPending(toolkit_) > 0) {
            XEvent event;
            XNextEvent(toolkit_, &event);
            wtk_main_dispatch(&event);
        }
    }
}

void WtkScreen::move_to(Window window, int x, int y)
{
    int root_x = 0, root_y = 0;
    Window child = 0;
    // XTest motion takes positions on the root window, so the window's own x, y are translated
    // first.
    XTranslateCoordinates(input_, window, DefaultRootWindow(input_), x, y, &root_x, &root_y, &child);
    XTestFakeMotionEvent(input_, DefaultScreen(input_), root_x, root_y, 0);
    XSync(input_, False);
}

void WtkScreen::click(Window window, int x, int y, unsigned int button)
{
    move_to(window, x, y);
    XTestFakeButtonEvent(input_, button, True, 0);
    XTestFakeButtonEvent(input_, button, False, 0);
    XSync(input_, False);
}

void WtkScreen::key(KeySym keysym, KeySym modifier)
{
    KeyCode modifier_code = modifier != NoSymbol ? XKeysymToKeycode(input_, modifier) : 0;
    KeyCode code = XKeysymToKeycode(input_, keysym);
    // Keycode 0 means that no key of the server's keyboard gives this keysym.
    ASSERT_NE(code, 0) << XKeysymToString(keysym);
    if (modifier_code != 0)
        XTestFakeKeyEvent(input_, modifier_code, True, 0);
    XTestFakeKeyEvent(input_, code, True, 0);
    XTestFakeKeyEvent(input_, code, False, 0);
    if (modifier_code != 0)
        XTestFakeKeyEvent(input_, modifier_code, False, 0);
    XSync(input_, False);
}

unsigned long WtkScreen::pixel(Window window, int x, int y)
{
    // Drawing requests on toolkit_ must have reached the server before input_ reads, since the
    // server keeps no order between two connections.
    XSync(toolkit_, False);
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(input_, window, DefaultRootWindow(input_), x, y, &root_x, &root_y, &child);
    // Reading from the root gives what is visible at that place, including another window lying on
    // top.
    XImage *image = XGetImage(input_, DefaultRootWindow(input_), root_x, root_y, 1, 1, AllPlanes, ZPixmap);
    // A failed read gives all bits set instead of a pixel.
    if (image == nullptr)
        return ~0ul;
    unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
}

void WtkScreen::geometry(Window window, int *x, int *y, int *width, int *height)
{
    XSync(toolkit_, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(input_, window, &attributes);
    *x = attributes.x;
    *y = attributes.y;
    *width = attributes.width;
    *height = attributes.height;
}

bool WtkScreen::mapped(Window window)
{
    XSync(toolkit_, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(input_, window, &attributes);
    // IsViewable also requires the window's ancestors to be mapped, so a mapped child of a hidden
    // window gives false.
    return attributes.map_state == IsViewable;
}
