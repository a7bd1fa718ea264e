// The program's own directory, the time and a few system queries.
#include "support/getx.h"

#include <locale.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "support/string.h"

static double s_timer_start = 0.0;

// An executable regular file.
static bool is_program(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Replaces buf by the first PATH element + "/" + name that is a program and
// fits; an empty element is the working directory. false when none is.
static bool search_path(char *buf, std::size_t capacity)
{
    const char *path = std::getenv("PATH");
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::string name = buf;
    const std::string list = path;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = list.find(':', start);
        std::string element = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (element.empty() ? std::string(".") : element) + "/" + name;
        if (candidate.size() < capacity && is_program(candidate)) {
            std::memcpy(buf, candidate.c_str(), candidate.size() + 1);
            return true;
        }
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// Puts the working directory (for "../" its parent) in place of a leading
// "." or ".." before a "/"; buf stays as it is when the result does not fit.
static void resolve_dot_prefix(char *buf, std::size_t capacity)
{
    std::size_t skip = 0;
    if (std::strncmp(buf, "./", 2) == 0)
        skip = 1;
    else if (std::strncmp(buf, "../", 3) == 0)
        skip = 2;
    else
        return;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return;
    std::string result = cwd;
    if (skip == 2)
        result.erase(result.rfind('/'));
    result += buf + skip;
    if (result.size() < capacity)
        std::memcpy(buf, result.c_str(), result.size() + 1);
}

// Puts the file that a symbolic link at buf leads to (its absolute path,
// every link resolved) in place of the link, so that the directory is the
// real program file's; buf stays as it is when it names no link or the
// result does not fit.
static void resolve_link(char *buf, std::size_t capacity)
{
    struct stat st;
    if (lstat(buf, &st) != 0 || !S_ISLNK(st.st_mode))
        return;
    char *real = realpath(buf, nullptr);
    if (real == nullptr)
        return;
    std::size_t len = std::strlen(real);
    if (len < capacity)
        std::memcpy(buf, real, len + 1);
    std::free(real);
}

// Cuts buf at its last "/" and drops further final slashes; the root stays "/".
static void cut_to_directory(char *buf)
{
    char *slash = std::strrchr(buf, '/');
    if (slash == nullptr)
        return;
    slash[slash == buf ? 1 : 0] = '\0';
    std::size_t len = std::strlen(buf);
    while (len > 1 && buf[len - 1] == '/')
        buf[--len] = '\0';
}

int getx_program_dir(char *buf, std::size_t capacity)
{
    if (buf == nullptr || capacity == 0)
        return -1;
    const char *last_slash = std::strrchr(buf, '/');
    bool found = last_slash != nullptr && last_slash != buf;
    if (!found)
        found = search_path(buf, capacity);
    resolve_dot_prefix(buf, capacity);
    resolve_link(buf, capacity);
    cut_to_directory(buf);
    int len = static_cast<int>(std::strlen(buf));
    if (len == 0)
        len = 1;
    return found ? len : -len;
}

double getx_now(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 0.000001;
}

double getx_monotonic(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The C locale for formatting, made once; 0 when it cannot be made.
static locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

int getx_strftime(char *buf, std::size_t capacity)
{
    if (buf == nullptr || capacity == 0)
        return 0;
    char *format = strndup(buf, capacity - 1);
    locale_t loc = c_locale();
    if (format == nullptr || loc == static_cast<locale_t>(0)) {
        std::free(format);
        return -1;
    }
    std::time_t now = std::time(nullptr);
    struct tm local;
    std::size_t len = 0;
    if (localtime_r(&now, &local) != nullptr)
        len = strftime_l(buf, capacity, format, &local, loc);
    if (len == 0)
        buf[0] = '\0';
    std::free(format);
    return static_cast<int>(len);
}

void getx_timer_start(void)
{
    s_timer_start = getx_monotonic();
}

double getx_timer_elapsed(void)
{
    return getx_monotonic() - s_timer_start;
}

int getx_pid(void)
{
    return static_cast<int>(getpid());
}

int getx_login_name(char *buf, std::size_t capacity, const char *file, int line)
{
    char name[LOGIN_NAME_MAX + 1];
    if (getlogin_r(name, sizeof name) != 0 || name[0] == '\0')
        STR_COPY(name, "unknown");
    if (str_copy_sized(buf, name, capacity, file, line) == nullptr)
        return -1;
    return static_cast<int>(std::strlen(buf));
}

const char *getx_date_string(void)
{
    static char date[40];
    date[0] = '\0';
    std::time_t now = std::time(nullptr);
    struct tm local;
    if (now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) != nullptr)
        STR_FORMAT(date, "%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year);
    return date;
}

char *getx_system_name(void)
{
    struct utsname un;
    if (uname(&un) != 0)
        return nullptr;
    int len = std::snprintf(nullptr, 0, "%s %s %s", un.machine, un.sysname, un.release);
    if (len < 0)
        return nullptr;
    std::size_t size = static_cast<std::size_t>(len) + 1;
    char *text = static_cast<char *>(std::malloc(size));
    if (text != nullptr)
        str_format_sized(__FILE__, __LINE__, size, text, "%s %s %s", un.machine, un.sysname, un.release);
    return text;
}
