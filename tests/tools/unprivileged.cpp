// unprivileged: runs a command as uid/gid 65534 when started as root (as
// itself otherwise), for shell tests of permission cases.
//
//   unprivileged COMMAND ARGS...
//
// Exit status: the command's; 77 when privileges cannot be dropped or the
// command cannot be started.
#include <unistd.h>

#include <cstdio>

#include "tests/tools/unprivileged.h"

int main(int argc, char **argv)
{
    const int k_cannot_run = 77;
    if (argc < 2) {
        std::fputs("usage: unprivileged COMMAND ARGS...\n", stderr);
        return k_cannot_run;
    }
    if (!test_files::drop_privileges()) {
        std::perror("unprivileged: cannot become uid/gid 65534");
        return k_cannot_run;
    }
    execvp(argv[1], argv + 1);
    std::perror("unprivileged: cannot run the command");
    return k_cannot_run;
}
