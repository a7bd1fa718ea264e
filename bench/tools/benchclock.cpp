// benchclock: the clock of the benchmark scripts, which cannot read the
// time without starting a process (whose start would be timed as well):
// for each byte read on standard input it writes the monotonic time in
// nanoseconds and a newline. It ends at the end of its input.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main()
{
    for (;;) {
        char byte;
        ssize_t n = read(0, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? 0 : 1;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[32];
        int length = std::snprintf(line, sizeof line, "%lld\n",
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (length <= 0 || write(1, line, static_cast<std::size_t>(length)) != length)
            return 1;
    }
}
