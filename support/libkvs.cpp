// The overflow report and the log file.
#include "support/libkvs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/string.h"
#include "support/sys.h"

char g_log_file_name[256];

char *kvs_report_overflow(int kind, long length, const char *file, int line)
{
    // Formatted with snprintf directly: a report must not report itself.
    char inner[1000] = "";
    switch (kind) {
    case KVS_OVERFLOW_COPY:
        std::snprintf(inner, sizeof inner,
                      "Function strcpy: source string with length %ld \nis too large for destination string", length);
        break;
    case KVS_OVERFLOW_CAT:
        std::snprintf(inner, sizeof inner, "Function strcat: result with length %ld would become too large", length);
        break;
    case KVS_OVERFLOW_FORMAT:
        std::snprintf(inner, sizeof inner, "Function sprintf: result with length %ld would become too large", length);
        break;
    default:
        break;
    }
    char report[1000];
    std::snprintf(report, sizeof report,
                  "WARNING! Following internal error occured in \nsource file %s line %d:\n%s\n"
                  "Because of this error, the program is likely to work incorrectly.\n"
                  "Please report this problem to the support department of Velmora.\n",
                  file != nullptr ? file : "", line, inner);
    kvs_log(report, KVS_LOG_BOTH);
    return nullptr;
}

// Opens the log for writing without waiting: a FIFO without a reader
// fails to open. Writes to what was opened may wait as usual.
static int open_log(const char *path, int flags)
{
    return sys_open_nowait(AT_FDCWD, path, O_WRONLY | O_CREAT | flags, SYS_OPEN_ANY, 0666);
}

// Appends the whole text to the file or nothing: a partial write to a
// regular file is undone. A file that has gone is made again.
static void append_whole(const char *path, const char *text, std::size_t len)
{
    int fd = open_log(path, O_APPEND);
    if (fd < 0)
        return;
    struct stat st;
    off_t old_size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    std::size_t done = 0;
    while (done < len) {
        ssize_t n = write(fd, text + done, len - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (old_size >= 0 && ftruncate(fd, old_size) != 0) {
                // Nothing more can be done for a log that cannot be repaired.
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

void kvs_log(const char *text, int mode)
{
    if (text == nullptr)
        return;
    std::size_t len = std::strlen(text);
    if (mode != KVS_LOG_FILE_ONLY) {
        std::fwrite(text, 1, len, stdout);
        std::fflush(stdout);
    }
    if (g_log_file_name[0] != '\0' && len > 0)
        append_whole(g_log_file_name, text, len);
}

void kvs_log_too_long(const char *what, const char *value, std::size_t capacity)
{
    std::string line = std::string(what != nullptr ? what : "A value") + " is too long (at most " +
                       std::to_string(capacity > 0 ? capacity - 1 : 0) + " characters): " +
                       (value != nullptr ? value : "") + "\n";
    kvs_log(line.c_str(), KVS_LOG_BOTH);
}

void kvs_log_option_too_long(const char *option_name, const char *value, std::size_t capacity)
{
    std::string what = std::string("The value of option ") + (option_name != nullptr ? option_name : "");
    if (what.back() == ':')
        what.pop_back();
    kvs_log_too_long(what.c_str(), value, capacity);
}

int kvs_open_log_fitting(const char *path)
{
    if (path != nullptr && std::strlen(path) >= sizeof g_log_file_name) {
        kvs_log_too_long("The log file name", path, sizeof g_log_file_name);
        return -1;
    }
    kvs_open_log(path);
    return 0;
}

void kvs_open_log(const char *path)
{
    if (path == nullptr)
        return;
    int fd = open_log(path, O_TRUNC);
    if (fd >= 0) {
        close(fd);
    } else {
        char message[320];
        STR_FORMAT(message, "Could not open log file %.255s\nCheck attributes !!", path);
        kvs_log(message, KVS_LOG_BOTH);
    }
    STR_COPY(g_log_file_name, path);
}
