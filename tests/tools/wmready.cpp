// wmready SECONDS: waits until a window manager runs on the display, that
// is until selecting SubstructureRedirect on the root window is refused
// (only one client may hold it). Status 0 once one runs, 1 when none came
// within SECONDS or the display cannot be opened.
#include <X11/Xlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool s_refused = false;

int note_error(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        s_refused = true;
    return 0;
}

double monotonic_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Whether another client holds the root's substructure redirection; a
// selection that went through is taken back at once.
bool manager_runs(Display *display)
{
    s_refused = false;
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask);
    XSync(display, False);
    if (s_refused)
        return true;
    XSelectInput(display, root, NoEventMask);
    XSync(display, False);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = argc == 2 ? std::atof(argv[1]) : 0;
    if (seconds <= 0) {
        std::fputs("usage: wmready SECONDS\n", stderr);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("wmready: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(note_error);
    double until = monotonic_seconds() + seconds;
    bool runs = manager_runs(display);
    while (!runs && monotonic_seconds() < until) {
        timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        runs = manager_runs(display);
    }
    XCloseDisplay(display);
    return runs ? 0 : 1;
}
