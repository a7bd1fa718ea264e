// Writers killed at a step of a file replacement, for tests of what they
// leave behind.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/dir.h"

namespace replace_steps {

inline const std::vector<int> kSteps = {DIR_REPLACE_STEP_MADE, DIR_REPLACE_STEP_WRITTEN, DIR_REPLACE_STEP_SYNCED};

inline int &stop_step()
{
    static int step;
    return step;
}

// Runs write in a child process that is killed (SIGKILL) when its
// replacement reaches step; true when it died there.
inline bool killed_at(int step, const std::function<void()> &write)
{
    pid_t pid = fork();
    if (pid == 0) {
        stop_step() = step;
        g_dir_replace_hook = [](int at) {
            if (at == stop_step())
                kill(getpid(), SIGKILL);
        };
        write();
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The names that begin with "." among names.
inline std::vector<std::string> hidden(const std::vector<std::string> &names)
{
    std::vector<std::string> found;
    for (const std::string &name : names)
        if (!name.empty() && name[0] == '.')
            found.push_back(name);
    return found;
}

}  // namespace replace_steps
