// mapwait: the time from starting a command to the mapping of its first
// top-level window whose name begins with TITLE, in ns on standard output.
// The command is then ended (SIGTERM, SIGKILL after 2 s) and reaped.
//
//   mapwait SECONDS TITLE COMMAND [ARG...]
//
// The X server named by DISPLAY reports the mappings of the root's children
// (SubstructureNotify on the root), so the time is that of the server's
// MapNotify, taken when it arrives, without polling. Exit status: 0 with a
// time, 1 when the command ends or SECONDS pass without such a window, 2
// on a usage, display or fork error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The window's name begins with title.
bool named(Display *display, Window window, const char *title)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr)
        return false;
    bool match = std::strncmp(name, title, std::strlen(title)) == 0;
    XFree(name);
    return match;
}

// A window was destroyed before its name could be read.
int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

pid_t start(char **argv)
{
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::fprintf(stderr, "mapwait: cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

bool s_reaped = false;

void end(pid_t pid)
{
    if (s_reaped)
        return;
    kill(pid, SIGTERM);
    for (int tries = 0; tries < 200; tries++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool ended(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        s_reaped = true;
    return s_reaped;
}

// Waits for the MapNotify of a child of the root named title; its time, or
// -1 when the command ended or the time ran out.
long long wait_mapped(Display *display, pid_t pid, const char *title, long long deadline)
{
    Window root = DefaultRootWindow(display);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (true) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            long long at = now_ns();
            if (event.type == MapNotify && event.xmap.event == root && named(display, event.xmap.window, title))
                return at;
        }
        if (ended(pid))
            return -1;
        long long left = deadline - now_ns();
        if (left <= 0)
            return -1;
        int wait_ms = left > 50000000LL ? 50 : static_cast<int>(left / 1000000) + 1;
        poll(&fd, 1, wait_ms);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fputs("usage: mapwait SECONDS TITLE COMMAND [ARG...]\n", stderr);
        return 2;
    }
    double seconds = std::atof(argv[1]);
    const char *title = argv[2];
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("mapwait: cannot open the display\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    long long begin = now_ns();
    pid_t pid = start(argv + 3);
    if (pid < 0) {
        std::perror("mapwait: fork");
        return 2;
    }
    long long mapped = wait_mapped(display, pid, title, begin + static_cast<long long>(seconds * 1e9));
    end(pid);
    XCloseDisplay(display);
    if (mapped < 0) {
        std::fprintf(stderr, "mapwait: no window \"%s\" mapped by %s\n", title, argv[3]);
        return 1;
    }
    std::printf("%lld\n", mapped - begin);
    return 0;
}
