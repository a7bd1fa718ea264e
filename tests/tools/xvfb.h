#ifndef TESTS_TOOLS_XVFB_H
#define TESTS_TOOLS_XVFB_H

// A private Xvfb server for one test. The server picks a free display
// number itself (-displayfd); the outside DISPLAY is never used.
//
//     XvfbServer xvfb;
//     ASSERT_TRUE(xvfb.start()) << xvfb.error();
//     XvfbDisplay display = xvfb.open_display();
//     ASSERT_NE(display, nullptr);
//
// Include <gtest/gtest.h> before any X11 header: Xlib's macros None and Bool
// break GoogleTest's headers. This header includes no X11 header for that reason.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

struct XvfbOptions {
    int width = 1280;
    int height = 1024;
    int depth = 24;
    std::vector<std::string> extra_args;  // e.g. {"-fp", "/some/font/dir"}
    int start_timeout_ms = 20000;
};

struct _XDisplay;
typedef struct _XDisplay Display;

struct XvfbDisplayCloser {
    void operator()(Display *display) const;
};
using XvfbDisplay = std::unique_ptr<Display, XvfbDisplayCloser>;

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts the server and waits until it names its display. False, with
    // error() telling why, when it fails or does not answer in time.
    bool start(const XvfbOptions &options = XvfbOptions());

    // Terminates the server (SIGTERM, SIGKILL after 5 s) and reaps it.
    // Restores DISPLAY when export_display() changed it.
    void stop();

    bool running() const { return pid_ > 0; }
    const std::string &display_name() const { return display_name_; }  // ":N"
    const std::string &error() const { return error_; }

    // A new Xlib connection to this server; null when it cannot be opened.
    XvfbDisplay open_display() const;

    // Sets DISPLAY for code under test that connects by the environment.
    void export_display();

private:
    bool fail(const std::string &why);
    std::string server_output() const;
    void restore_display_env();

    pid_t pid_ = -1;
    std::string display_name_;
    std::string error_;
    std::string log_path_;
    bool display_exported_ = false;
    bool had_display_ = false;
    std::string saved_display_;
};

#endif
