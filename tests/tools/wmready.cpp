// wmready SECONDS: waits until a window manager runs on the display, that
// is until some client holds the root's substructure redirection. Status 0
// once one runs, 1 when none came within SECONDS or the display cannot be
// opened. It only looks: trying to select the redirection itself would
// make a manager starting at that moment find it taken and give up.
#include <X11/Xlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

double monotonic_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Whether any client selected SubstructureRedirect on the root: the
// root's all-event mask is the union of every client's selection.
bool manager_runs(Display *display)
{
    XWindowAttributes root{};
    if (!XGetWindowAttributes(display, DefaultRootWindow(display), &root))
        return false;
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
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
