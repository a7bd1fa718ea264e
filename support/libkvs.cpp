// The overflow report and the log file.
#include "support/libkvs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/string.h"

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

// Appends the whole text to the file or nothing: a partial write is undone.
static void append_whole(const char *path, const char *text, std::size_t len)
{
    int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    off_t old_size = fstat(fd, &st) == 0 ? st.st_size : -1;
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

void kvs_open_log(const char *path)
{
    if (path == nullptr)
        return;
    FILE *fp = std::fopen(path, "w");
    if (fp != nullptr) {
        std::fclose(fp);
    } else {
        char message[320];
        STR_FORMAT(message, "Could not open log file %.255s\nCheck attributes !!", path);
        kvs_log(message, KVS_LOG_BOTH);
    }
    STR_COPY(g_log_file_name, path);
}
