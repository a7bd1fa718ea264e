// The clock of bench/pardex_start_vs_mlrun.sh: times a press of the button
// under the pointer until a report file ends in a given line, and a run of
// a command, both without a process start inside the time.
//
//   startclock press REPORT LINE [SECONDS]  presses and releases pointer
//       button 1 through XTest where the pointer rests, then waits until
//       the last line of REPORT is LINE (at most SECONDS, default 60)
//   startclock run PROGRAM ARG...           runs PROGRAM, its standard
//       output thrown away, until it ends
//
// Prints the time in ns. Exit status 0; 1 when the display cannot be
// opened, the wait runs out, or PROGRAM cannot start or ends with a
// status other than 0; 64 for a faulty command line.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

long long ns_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// True when the file's last line is line (with its line feed).
bool ends_in_line(const char *path, const std::string &line)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string want = line + "\n";
    struct stat st;
    bool ends = false;
    if (fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(want.size())) {
        // With the byte before it, which must end the line above.
        bool first = st.st_size == static_cast<off_t>(want.size());
        if (!first)
            want.insert(0, 1, '\n');
        std::string tail(want.size(), '\0');
        off_t from = st.st_size - static_cast<off_t>(want.size());
        ends = pread(fd, tail.data(), tail.size(), from) == static_cast<ssize_t>(tail.size()) && tail == want;
    }
    close(fd);
    return ends;
}

// Until the report changes, or 10 ms have passed: woken by the writes
// rather than polling, so that the wait takes no time from the writer.
// Without a watch (-1), 1 ms.
void wait_for_change(int watch)
{
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, watch >= 0 ? 1 : 0, watch >= 0 ? 10 : 1) > 0) {
        alignas(inotify_event) char events[4096];
        if (read(watch, events, sizeof events) < 0) {
            // Read again at the next change.
        }
    }
}

int press(const char *report, const char *line, double seconds)
{
    Display *display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "startclock: no display with XTest\n");
        return 1;
    }
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, report, IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        close(watch);
        watch = -1;
    }
    Clock::time_point start = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    auto limit = std::chrono::duration<double>(seconds);
    while (!ends_in_line(report, line)) {
        if (Clock::now() - start > limit) {
            std::fprintf(stderr, "startclock: %s did not end in \"%s\"\n", report, line);
            return 1;
        }
        wait_for_change(watch);
    }
    long long took = ns_since(start);
    if (watch >= 0)
        close(watch);
    XCloseDisplay(display);
    std::printf("%lld\n", took);
    return 0;
}

int run(char **argv)
{
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    long long took = ns_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startclock: %s failed\n", argv[0]);
        return 1;
    }
    std::printf("%lld\n", took);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && argc <= 5 && std::strcmp(argv[1], "press") == 0)
        return press(argv[2], argv[3], argc == 5 ? std::atof(argv[4]) : 60.0);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argv + 2);
    std::fputs("usage: startclock press REPORT LINE [SECONDS] | run PROGRAM ARG...\n", stderr);
    return 64;
}
