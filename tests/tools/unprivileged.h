// Runs test code in a child process as an unprivileged user, so that
// permission cases hold when the tests run as root.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace test_files {

inline constexpr uid_t kNobody = 65534;

// Makes this process uid and gid 65534 when it runs as root; false when
// that failed. Any other user stays as it is.
inline bool drop_privileges()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

// Runs fn in a child process, as uid and gid 65534 when drop is set and we
// are root, and gives the numbers it returned; empty when the child could
// not drop its privileges or run.
inline std::vector<int> run_in_child(const std::function<std::vector<int>()> &fn, bool drop)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        close(fds[0]);
        if (drop && !drop_privileges())
            _exit(3);
        std::vector<int> results = fn();
        results.insert(results.begin(), static_cast<int>(results.size()));
        ssize_t want = static_cast<ssize_t>(results.size() * sizeof(int));
        _exit(write(fds[1], results.data(), static_cast<std::size_t>(want)) == want ? 0 : 4);
    }
    close(fds[1]);
    std::vector<int> buffer(256);
    std::size_t got = 0;
    for (;;) {
        ssize_t n = read(fds[0], reinterpret_cast<char *>(buffer.data()) + got, buffer.size() * sizeof(int) - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got < sizeof(int))
        return {};
    int count = buffer[0];
    if (count < 0 || got != static_cast<std::size_t>(count + 1) * sizeof(int))
        return {};
    return std::vector<int>(buffer.begin() + 1, buffer.begin() + 1 + count);
}

}  // namespace test_files

// Declares results as what fn returned in a child run as uid/gid 65534; skips
// the test when no such child can run.
#define RUN_UNPRIVILEGED(results, ...)                                 \
    std::vector<int> results = test_files::run_in_child(__VA_ARGS__, true); \
    if (results.empty())                                               \
        GTEST_SKIP() << "cannot run a child as uid/gid 65534 here (fork, setgid or setuid failed)";
