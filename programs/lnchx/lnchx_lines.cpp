// Reading the text files of lnchx: opening without hanging, lines of at
// most 1 MiB through a buffer, trimming and token replacement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "support/sys.h"

bool lx_reader_open(LxLineReader &r, const char *path)
{
    r.fd = -1;
    r.path = path;
    r.start = r.end = 0;
    r.failed = false;
    r.dropped = false;
    if (path == nullptr)
        return false;
    int fd = sys_open_nowait(AT_FDCWD, path, O_RDONLY | O_NOCTTY, SYS_OPEN_REGULAR);
    if (fd < 0)
        return false;
    r.fd = fd;
    return true;
}

void lx_reader_close(LxLineReader &r)
{
    if (r.fd >= 0)
        close(r.fd);
    r.fd = -1;
}

// Refills the buffer; false at the end of the file or after a read error.
static bool refill(LxLineReader &r)
{
    if (r.fd < 0 || r.failed)
        return false;
    for (;;) {
        ssize_t n = read(r.fd, r.buffer, sizeof r.buffer);
        if (n > 0) {
            r.start = 0;
            r.end = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0)
            return false;
        if (errno != EINTR)
            break;
    }
    r.failed = true;
    lx_report_error(5, r.path);
    return false;
}

// Adds the buffer's bytes up to the next line end to line while it stays
// within the limit; length counts them all. True when the line ended.
static bool take_piece(LxLineReader &r, std::string &line, std::size_t &length)
{
    const char *from = r.buffer + r.start;
    std::size_t available = r.end - r.start;
    const char *line_end = static_cast<const char *>(std::memchr(from, '\n', available));
    std::size_t piece = line_end != nullptr ? static_cast<std::size_t>(line_end - from) : available;
    if (length + piece <= LX_LINE_LIMIT)
        line.append(from, piece);
    length += piece;
    r.start += piece + (line_end != nullptr ? 1 : 0);
    return line_end != nullptr;
}

bool lx_read_line(LxLineReader &r, std::string &line)
{
    line.clear();
    r.dropped = false;
    std::size_t length = 0;
    bool any = false;
    for (bool ended = false; !ended;) {
        if (r.start == r.end && !refill(r))
            break;
        any = true;
        ended = take_piece(r, line, length);
    }
    if (!any)
        return false;
    if (length > LX_LINE_LIMIT) {
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(length), __FILE__, __LINE__);
        lx_report_error(5, r.path);
        r.dropped = true;
    }
    // A NUL byte ends the line's text.
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos)
        line.resize(nul);
    return true;
}

int lx_trim_line(char *line)
{
    return str_trim(line);
}

void lx_trim(std::string &line)
{
    line.resize(static_cast<std::size_t>(str_trim(line.data())));
}

void lx_replace_token(std::string &line, const char *token, const char *replacement)
{
    std::size_t token_len = std::strlen(token);
    if (token_len == 0)
        return;
    std::size_t replacement_len = std::strlen(replacement);
    std::size_t at = 0;
    while ((at = line.find(token, at)) != std::string::npos) {
        line.replace(at, token_len, replacement);
        at += replacement_len;
    }
}
