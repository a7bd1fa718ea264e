/*
 * Starts a private Xvfb server in each test and checks what a client sees through Xlib, or that a
 * refused start is reported. The size tests compare the root window with the requested or default
 * geometry. The tests change DISPLAY for the whole process, so each one that depends on it sets or
 * clears it first.
 */
#include "tests/tools/xvfb.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace {

void expect_root_geometry(Display *display, int width, int height, int depth)
{
    // These macros read what Xlib stored when the connection opened; XGetGeometry below asks the
    // server itself.
    int screen = DefaultScreen(display);
    EXPECT_EQ(DefaultDepth(display, screen), depth);
    EXPECT_EQ(DisplayWidth(display, screen), width);
    EXPECT_EQ(DisplayHeight(display, screen), height);

    Window root = 0;
    int x = -1, y = -1;
    unsigned int w = 0, h = 0, border = 0, root_depth = 0;
    // A zero status means failure. ASSERT leaves only this helper, so the calling test goes on.
    ASSERT_NE(XGetGeometry(display, RootWindow(display, screen), &root, &x, &y, &w, &h, &border, &root_depth), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, static_cast<unsigned int>(width));
    EXPECT_EQ(h, static_cast<unsigned int>(height));
    EXPECT_EQ(root_depth, static_cast<unsigned int>(depth));
}

}  // namespace

TEST(XvfbSmoke, DefaultScreenIs1280x1024x24AndIgnoresOutsideDisplay)
{
    setenv("DISPLAY", ":no-such-display", 1);
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start()) << xvfb.error();
    // rfind from position 0 tests the prefix only: ":5" gives 0, "host:5" gives npos.
    ASSERT_EQ(xvfb.display_name().rfind(':', 0), 0u) << xvfb.display_name();
    EXPECT_STREQ(getenv("DISPLAY"), ":no-such-display");

    XvfbDisplay display = xvfb.open_display();
    ASSERT_NE(display, nullptr) << "cannot open " << xvfb.display_name();
    expect_root_geometry(display.get(), 1280, 1024, 24);
    display.reset();
}

TEST(XvfbSmoke, DepthAndSizeAreSelectable)
{
    XvfbOptions options;
    options.width = 640;
    options.height = 480;
    options.depth = 16;
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start(options)) << xvfb.error();
    XvfbDisplay display = xvfb.open_display();
    ASSERT_NE(display, nullptr) << "cannot open " << xvfb.display_name();
    expect_root_geometry(display.get(), 640, 480, 16);
}

TEST(XvfbSmoke, ExportDisplayIsUndoneByStop)
{
    // Starting with DISPLAY unset makes null the value that stop() must bring back.
    unsetenv("DISPLAY");
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start()) << xvfb.error();
    xvfb.export_display();
    ASSERT_NE(getenv("DISPLAY"), nullptr);
    EXPECT_EQ(std::string(getenv("DISPLAY")), xvfb.display_name());

    // A null name makes Xlib read DISPLAY, so this connects through the exported value.
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XCloseDisplay(display);

    xvfb.stop();
    EXPECT_FALSE(xvfb.running());
    EXPECT_EQ(getenv("DISPLAY"), nullptr);
}

TEST(XvfbSmoke, ServerThatRefusesItsArgumentsIsReported)
{
    XvfbOptions options;
    options.extra_args = {"-no-such-xvfb-option"};
    XvfbServer xvfb;
    EXPECT_FALSE(xvfb.start(options));
    EXPECT_FALSE(xvfb.running());
    EXPECT_NE(xvfb.error().find("Xvfb ended before naming its display"), std::string::npos) << xvfb.error();
}
