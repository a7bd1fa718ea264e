/*
 * Runs an Xvfb server as a child process on a display number that the server picks itself, and
 * undoes everything afterwards. start() creates a log file and a pipe, forks, and reads the
 * display number from the pipe; from then on clients connect through open_display() or through the
 * exported DISPLAY variable. Failures in start() after its running check go through fail(), which
 * collects the server's log before stop() removes it. The process id, the log path and the export
 * flag record what is still to be undone, so stop() can be called at any stage and more than once.
 */
#include "tests/tools/xvfb.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Uses the monotonic clock, so setting the system time cannot stretch or cut a deadline.
long long now_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

std::string describe_status(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits up to timeout_ms for the child to end; true when it was reaped.
bool reap_within(pid_t pid, int timeout_ms, int *status)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        pid_t done = waitpid(pid, status, WNOHANG);
        // A waitpid error other than an interruption also ends the wait with true; status then
        // keeps the value the caller gave it.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        // Checked after waitpid, so even a timeout of 0 looks at the child once.
        if (now_ms() >= deadline)
            return false;
        usleep(10000);
    }
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void exec_server(char *const argv[], int display_fd, int log_fd, pid_t parent)
{
    // Asks the kernel to end the server when its parent dies. A parent that died before this call
    // would send no signal, hence the comparison with the id taken before the fork.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(126);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0)
        dup2(null_fd, STDIN_FILENO);
    dup2(log_fd, STDOUT_FILENO);
    dup2(log_fd, STDERR_FILENO);
    // The pipe was made close-on-exec. Clearing the flag here lets Xvfb inherit the write end
    // under the very number named after -displayfd.
    fcntl(display_fd, F_SETFD, 0);
    execvp(argv[0], argv);
    // Reached only when exec fails; start() turns status 127 into the message about the missing
    // package.
    _exit(127);
}

}  // namespace

void XvfbDisplayCloser::operator()(Display *display) const
{
    XCloseDisplay(display);
}

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::fail(const std::string &why)
{
    error_ = why;
    // Has to be read before stop(), which deletes the log file.
    std::string output = server_output();
    if (!output.empty())
        error_ += "\nXvfb said:\n" + output;
    stop();
    return false;
}

std::string XvfbServer::server_output() const
{
    if (log_path_.empty())
        return "";
    int fd = open(log_path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    // A single read, so at most the first 4096 bytes of the log get into the error text.
    char buf[4096];
    ssize_t got = read(fd, buf, sizeof buf);
    close(fd);
    return got > 0 ? std::string(buf, static_cast<size_t>(got)) : "";
}

bool XvfbServer::start(const XvfbOptions &options)
{
    if (running()) {
        error_ = "Xvfb already running on " + display_name_;
        return false;
    }
    error_.clear();
    display_name_.clear();

    char log_template[] = "/tmp/xvfb-log-XXXXXX";
    int log_fd = mkostemp(log_template, O_CLOEXEC);
    if (log_fd < 0)
        return fail(std::string("mkostemp: ") + strerror(errno));
    // From here on stop() deletes the file, also when a later step fails.
    log_path_ = log_template;

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        close(log_fd);
        return fail(std::string("pipe2: ") + strerror(errno));
    }

    std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x" +
                         std::to_string(options.depth);
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(pipe_fds[1]),
                                     "-nolisten", "tcp", "-noreset", "-screen", "0", screen};
    args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
    std::vector<char *> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // must not change until exec. All of this is built before the fork because the child may not
    // allocate memory.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0)
        exec_server(argv.data(), pipe_fds[1], log_fd, parent);
    // While the parent held a copy of the write end, a server that died would never show up as end
    // of file on the read end.
    close(pipe_fds[1]);
    close(log_fd);
    if (pid < 0) {
        close(pipe_fds[0]);
        return fail(std::string("fork: ") + strerror(errno));
    }
    pid_ = pid;

    // The server writes its display number and a newline once it accepts clients.
    std::string number;
    long long deadline = now_ms() + options.start_timeout_ms;
    bool complete = false;
    while (!complete) {
        // Recomputed on each round, so interruptions and partial reads all count against one time
        // limit.
        long long left = deadline - now_ms();
        if (left <= 0)
            break;
        pollfd wait_for{pipe_fds[0], POLLIN, 0};
        int ready = poll(&wait_for, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buf[32];
        ssize_t got = read(pipe_fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // The number may arrive in pieces: "1" followed by "02\n" gives "102". Only the newline
        // completes it, so a number cut short is not accepted.
        for (ssize_t i = 0; i < got && !complete; i++) {
            if (buf[i] == '\n')
                complete = true;
            else
                number += buf[i];
        }
    }
    close(pipe_fds[0]);

    if (!complete || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        if (now_ms() >= deadline)
            return fail("Xvfb did not name its display within " + std::to_string(options.start_timeout_ms) +
                        " ms");
        int status = 0;
        // The pipe can close while the process lives on; after two seconds it is left to fail(),
        // whose stop() ends it.
        if (!reap_within(pid_, 2000, &status))
            return fail("Xvfb closed its display pipe without naming a display");
        // The child is already reaped and its id may be reused, so stop() must not signal it.
        pid_ = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return fail("could not run Xvfb (is the xvfb package installed?)");
        return fail("Xvfb ended before naming its display (" + describe_status(status) + ")");
    }
    display_name_ = ":" + number;
    return true;
}

void XvfbServer::stop()
{
    if (pid_ > 0) {
        int status = 0;
        // The server gets five seconds to end by itself, then it is killed and waited for again.
        kill(pid_, SIGTERM);
        if (!reap_within(pid_, 5000, &status)) {
            kill(pid_, SIGKILL);
            reap_within(pid_, 5000, &status);
        }
        pid_ = -1;
    }
    if (!log_path_.empty()) {
        unlink(log_path_.c_str());
        log_path_.clear();
    }
    restore_display_env();
}

XvfbDisplay XvfbServer::open_display() const
{
    if (!running())
        return XvfbDisplay();
    return XvfbDisplay(XOpenDisplay(display_name_.c_str()));
}

void XvfbServer::export_display()
{
    if (!running())
        return;
    // Only the first export saves the old value; a second one would otherwise save this server's
    // own display as the value to restore.
    if (!display_exported_) {
        const char *old = getenv("DISPLAY");
        // Kept apart from the saved text so that an unset DISPLAY is unset again, not left as an
        // empty string.
        had_display_ = old != nullptr;
        saved_display_ = old ? old : "";
        display_exported_ = true;
    }
    setenv("DISPLAY", display_name_.c_str(), 1);
}

void XvfbServer::restore_display_env()
{
    if (!display_exported_)
        return;
    if (had_display_)
        setenv("DISPLAY", saved_display_.c_str(), 1);
    else
        unsetenv("DISPLAY");
    display_exported_ = false;
}
