// Opens and closes a program's windows many times with real input (XTest)
// and tells how many X windows the server holds and how much memory the
// program's process uses before and after, for the soak tests.
//
//     xsoak windows
//         prints "windows N viewable M": every window below the root.
//     xsoak run PID WARMUP CYCLES STEP...
//         runs the steps WARMUP times, measures, runs them CYCLES times and
//         measures again; prints "windows BEFORE AFTER", "rss BEFORE AFTER"
//         (kB), "data BEFORE AFTER" (kB) and "seconds S".
//
// A step is click=NAME (a click on the viewable window named NAME),
// shown=NAME (waits until a window named NAME is viewable) or hidden=NAME
// (waits until none is). Waits follow the map and unmap events of the
// windows and their ancestors; a wait longer than 30 s fails the run.
// XSOAK_TRACE=N prints the counts after every N cycles on standard error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

Display *s_dpy = nullptr;
const int WAIT_LIMIT_MS = 30000;

int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

double now(void)
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<Window> children_of(Window w)
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(s_dpy, w, &root, &parent, &kids, &n) != 0 && kids != nullptr) {
        out.assign(kids, kids + n);
        XFree(kids);
    }
    return out;
}

Window parent_of(Window w)
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (XQueryTree(s_dpy, w, &root, &parent, &kids, &n) == 0)
        return 0;
    if (kids != nullptr)
        XFree(kids);
    return parent;
}

bool viewable(Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(s_dpy, w, &a) != 0 && a.map_state == IsViewable;
}

std::string name_of(Window w)
{
    char *name = nullptr;
    std::string out;
    if (XFetchName(s_dpy, w, &name) != 0 && name != nullptr) {
        out = name;
        XFree(name);
    }
    return out;
}

// Every window below the root, depth first.
void collect(Window w, std::vector<Window> *all)
{
    for (Window child : children_of(w)) {
        all->push_back(child);
        collect(child, all);
    }
}

std::vector<Window> all_windows(void)
{
    std::vector<Window> all;
    collect(DefaultRootWindow(s_dpy), &all);
    return all;
}

// The windows of each name, found once and looked for again when none of
// them is viewable any longer or one has gone.
std::map<std::string, std::vector<Window>> s_named;
std::set<Window> s_watched;

void watch(Window w)
{
    Window root = DefaultRootWindow(s_dpy);
    for (; w != 0 && w != root; w = parent_of(w)) {
        if (!s_watched.insert(w).second)
            return;
        XSelectInput(s_dpy, w, StructureNotifyMask);
    }
}

const std::vector<Window> &find_named(const std::string &name, bool again)
{
    auto it = s_named.find(name);
    if (it != s_named.end() && !again)
        return it->second;
    std::vector<Window> found;
    for (Window w : all_windows())
        if (name_of(w) == name)
            found.push_back(w);
    for (Window w : found)
        watch(w);
    return s_named[name] = found;
}

Window viewable_named(const std::string &name)
{
    for (Window w : find_named(name, false))
        if (viewable(w))
            return w;
    return 0;
}

// Waits for the next event on the connection; false after the time limit.
bool next_event(double deadline)
{
    XFlush(s_dpy);
    while (XPending(s_dpy) == 0) {
        int left = static_cast<int>((deadline - now()) * 1000);
        if (left <= 0)
            return false;
        pollfd p = {ConnectionNumber(s_dpy), POLLIN, 0};
        poll(&p, 1, left > 200 ? 200 : left);
    }
    XEvent e;
    XNextEvent(s_dpy, &e);
    return true;
}

// Until a window of the name is viewable (want true) or none is. The
// windows of the name are looked for again when none was known, and after
// each half second without the condition (a window made meanwhile).
bool wait_named(const std::string &name, bool want)
{
    double deadline = now() + WAIT_LIMIT_MS / 1000.0;
    if (find_named(name, false).empty())
        find_named(name, true);
    for (;;) {
        while (XPending(s_dpy) > 0) {
            XEvent e;
            XNextEvent(s_dpy, &e);
        }
        if ((viewable_named(name) != 0) == want)
            return true;
        double slice = now() + 0.5;
        if (!next_event(slice < deadline ? slice : deadline)) {
            if (now() >= deadline)
                return false;
            find_named(name, true);
        }
    }
}

bool click_named(const std::string &name)
{
    if (!wait_named(name, true))
        return false;
    Window w = viewable_named(name);
    int x = 0, y = 0;
    Window child = 0;
    if (w == 0 || !XTranslateCoordinates(s_dpy, w, DefaultRootWindow(s_dpy), 5, 5, &x, &y, &child))
        return false;
    XTestFakeMotionEvent(s_dpy, -1, x, y, 0);
    XTestFakeButtonEvent(s_dpy, 1, True, 0);
    XTestFakeButtonEvent(s_dpy, 1, False, 0);
    XFlush(s_dpy);
    return true;
}

struct Step {
    char kind;  // 'c' click, 's' shown, 'h' hidden
    std::string name;
};

bool parse_step(const char *arg, Step *step)
{
    const char *eq = std::strchr(arg, '=');
    if (eq == nullptr)
        return false;
    std::string kind(arg, static_cast<std::size_t>(eq - arg));
    step->name = eq + 1;
    if (kind == "click")
        step->kind = 'c';
    else if (kind == "shown")
        step->kind = 's';
    else if (kind == "hidden")
        step->kind = 'h';
    else
        return false;
    return true;
}

bool run_steps(const std::vector<Step> &steps, long cycle)
{
    for (const Step &step : steps) {
        bool ok = step.kind == 'c' ? click_named(step.name) : wait_named(step.name, step.kind == 's');
        if (!ok) {
            std::fprintf(stderr, "xsoak: cycle %ld: %s=%s did not happen\n", cycle,
                         step.kind == 'c' ? "click" : step.kind == 's' ? "shown" : "hidden", step.name.c_str());
            return false;
        }
    }
    return true;
}

// A line "Key:   N kB" of /proc/PID/status; -1 when there is none.
long status_kb(long pid, const char *key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::size_t length = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// The windows of the server once the program has handled all input so far:
// a round trip after the last wait.
long window_count(void)
{
    XSync(s_dpy, False);
    return static_cast<long>(all_windows().size());
}

int run(int argc, char **argv)
{
    if (argc < 6)
        return 2;
    long pid = std::atol(argv[2]);
    long warmup = std::atol(argv[3]), cycles = std::atol(argv[4]);
    std::vector<Step> steps;
    for (int i = 5; i < argc; i++) {
        Step step;
        if (!parse_step(argv[i], &step)) {
            std::fprintf(stderr, "xsoak: bad step %s\n", argv[i]);
            return 2;
        }
        steps.push_back(step);
    }
    for (long i = 0; i < warmup; i++)
        if (!run_steps(steps, i))
            return 1;
    long windows = window_count(), rss = status_kb(pid, "VmRSS"), data = status_kb(pid, "VmData");
    double start = now();
    // XSOAK_TRACE=N: the counts after every N cycles on standard error.
    const char *trace = std::getenv("XSOAK_TRACE");
    long every = trace != nullptr ? std::atol(trace) : 0;
    for (long i = 0; i < cycles; i++) {
        if (!run_steps(steps, warmup + i))
            return 1;
        if (every > 0 && (i + 1) % every == 0)
            std::fprintf(stderr, "after %ld: windows %ld rss %ld data %ld\n", i + 1, window_count(),
                         status_kb(pid, "VmRSS"), status_kb(pid, "VmData"));
    }
    double seconds = now() - start;
    long windows_after = window_count();
    std::printf("windows %ld %ld\n", windows, windows_after);
    std::printf("rss %ld %ld\n", rss, status_kb(pid, "VmRSS"));
    std::printf("data %ld %ld\n", data, status_kb(pid, "VmData"));
    std::printf("seconds %.1f\n", seconds);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: xsoak windows | xsoak run PID WARMUP CYCLES STEP...\n");
        return 2;
    }
    s_dpy = XOpenDisplay(nullptr);
    if (s_dpy == nullptr) {
        std::fprintf(stderr, "xsoak: no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    int status = 2;
    if (std::strcmp(argv[1], "windows") == 0) {
        std::vector<Window> all = all_windows();
        long shown = 0;
        for (Window w : all)
            shown += viewable(w) ? 1 : 0;
        std::printf("windows %zu viewable %ld\n", all.size(), shown);
        status = 0;
    } else if (std::strcmp(argv[1], "run") == 0) {
        status = run(argc, argv);
    }
    XCloseDisplay(s_dpy);
    return status;
}
