// A toolkit under a private Xvfb in the test process, and a second
// connection of the test's own for real input (XTest) and reading back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/xvfb.h"
#include "tests/toolkit/wtk_internal.h"

#include <X11/keysym.h>

class WtkScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server and connects the toolkit (palette, font, main window
    // of width x height at 0, 0 in the colours of rows 248, 250, 240, 241).
    void start(const XvfbOptions &options, int width = 640, int height = 480, const char *font = "8x13bold");
    // A container filling the main window, shown.
    int work_area(void);
    // A button at x, y in parent with its label centred.
    int button(int parent, int kind, const char *label, int x = 10, int y = 10);

    // Handles every event the toolkit has, as the main loop does.
    void pump(void);
    // Real input through XTest; x, y inside the window.
    void move_to(Window window, int x, int y);
    void click(Window window, int x = 4, int y = 4, unsigned int button = 1);
    void key(KeySym keysym, KeySym modifier = NoSymbol);
    // The pixel the screen shows at x, y inside the window.
    unsigned long pixel(Window window, int x, int y);
    // Geometry of the window as the server has it.
    void geometry(Window window, int *x, int *y, int *width, int *height);
    bool mapped(Window window);

    XvfbServer xvfb_;
    Display *input_ = nullptr;  // the test's connection
    Display *toolkit_ = nullptr;
    Display *palette_ = nullptr;
    int main_window_ = -1;
    bool started_ = false;
};

// The toolkit started with a work area filling the main window.
class WtkArea : public WtkScreen {
protected:
    void SetUp() override;
    // The server the fixture starts.
    virtual XvfbOptions server_options() const { return XvfbOptions(); }

    int area_ = -1;
};

// A work area with the main loop started and its first events handled.
class WtkRunningArea : public WtkArea {
protected:
    void SetUp() override;
};

inline Window win(int id)
{
    return wtk_window_of(id);
}

// A recorder of callback runs: each runs with a Reply and appends its name.
struct Reply {
    const char *name;
    int result;
};
extern std::string g_calls;
int record_callback(void *data);
