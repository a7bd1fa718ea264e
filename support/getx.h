// Module getx: the program's own directory, the time and a few system queries.
#pragma once

#include <cstddef>

// buf holds argv[0] and becomes the program's directory without a final "/"
// ("/" for the root): argv[0] cut at its last "/" after a search along PATH
// when it names no directory (an empty PATH element is the working
// directory; candidates that do not fit are skipped) and a leading "./" or
// "../" made absolute; when that names a symbolic link, the directory of
// the file the link leads to, as an absolute path. Positive when the
// program was named with a directory or found along PATH, negative when not.
int getx_program_dir(char *buf, std::size_t capacity);
template <std::size_t N>
int getx_program_dir(char (&buf)[N])
{
    return getx_program_dir(buf, N);
}

// Wall-clock time in seconds, with microseconds.
double getx_now(void);
// Seconds of a clock that never jumps; for waits and durations.
double getx_monotonic(void);

// buf holds a strftime format and is replaced by the local time in that
// format (C locale). The formatted length, 0 when it did not fit (buf then
// empty), -1 when no work memory was available (buf unchanged).
int getx_strftime(char *buf, std::size_t capacity);
template <std::size_t N>
int getx_strftime(char (&buf)[N])
{
    return getx_strftime(buf, N);
}

// A timer: its start, and the seconds since then.
void getx_timer_start(void);
double getx_timer_elapsed(void);

int getx_pid(void);

// The login name, or "unknown" when there is none, copied into buf; its
// length, or -1 when it does not fit (reported at the caller's place, buf
// unchanged).
int getx_login_name(char *buf, std::size_t capacity, const char *file = __builtin_FILE(),
                    int line = __builtin_LINE());
template <std::size_t N>
int getx_login_name(char (&buf)[N], const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    return getx_login_name(buf, N, file, line);
}

// Today as day.month.years-since-1900 (month 1 to 12) in a static buffer;
// empty when the clock cannot be read.
const char *getx_date_string(void);

// A new heap text (free it with free) "machine system release"; NULL when
// the system cannot tell or memory runs out.
char *getx_system_name(void);

// The application root: the parent of the directory of the program named
// by argv0 (getx_program_dir), or root_option when it is not NULL; made
// absolute when the system can enter it (dir_make_absolute) and always
// ending in "/". Its length; when that is capacity or more the root does
// not fit and root is left empty.
std::size_t getx_app_root(const char *argv0, const char *root_option, char *root, std::size_t capacity);
template <std::size_t N>
std::size_t getx_app_root(const char *argv0, const char *root_option, char (&root)[N])
{
    return getx_app_root(argv0, root_option, root, N);
}
// getx_app_root into root; false, said with kvs_log_too_long (the given
// root or argv0 named), when the root does not fit.
bool getx_app_root_fitting(const char *argv0, const char *root_option, char *root, std::size_t capacity);
template <std::size_t N>
bool getx_app_root_fitting(const char *argv0, const char *root_option, char (&root)[N])
{
    return getx_app_root_fitting(argv0, root_option, root, N);
}
