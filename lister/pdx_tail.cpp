// Parts-file store: what a writer under the lock makes of the end of a
// file that does not end with a complete record, and the file that an
// unfinished last record is moved to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "lister/pdx_internal.h"
#include "support/dir.h"
#include "support/string.h"
#include "support/sys.h"

namespace {

// How the bytes after the last complete record end.
enum TailKind {
    TAIL_CLEAN,         // only blank and comment lines
    TAIL_NO_SEPARATOR,  // a record with all its values, only its empty line missing
    TAIL_UNFINISHED,    // a record with fewer values, or a NUL byte
};

struct TailShape {
    TailKind kind = TAIL_CLEAN;
    long start = 0;  // TAIL_UNFINISHED: where the unfinished record starts
    int last_break = PDX_BREAK_NONE;
};

// Reads what follows the last complete record as the values of a record.
TailShape tail_shape(const PdxFile *pf)
{
    std::string_view all = pdx_bytes(pf);
    std::size_t nul = all.find('\0', static_cast<std::size_t>(pf->records_end));
    long end = nul != std::string_view::npos ? static_cast<long>(nul) : static_cast<long>(all.size());
    PdxReader r{all.data(), end, nul != std::string_view::npos, pf->records_end, pf->records_end_break};
    TailShape shape;
    long first_value = -1;  // the first value line that is not blank
    int values = 0;
    std::string_view line;
    while (values < pf->field_count) {
        pdx_skip_comments(&r);
        long at = r.pos;
        bool read = pdx_read_line(&r, false, &line);
        // A line refused for a NUL byte in it starts the record too.
        if (first_value < 0 && (read ? !pdx_is_blank(line) : r.pos > at))
            first_value = at;
        if (!read)
            break;
        values++;
    }
    shape.last_break = r.last_break;
    bool has_nul = nul != std::string_view::npos;
    if (first_value < 0 && !has_nul)
        return shape;
    shape.kind = values == pf->field_count && !has_nul ? TAIL_NO_SEPARATOR : TAIL_UNFINISHED;
    shape.start = first_value >= 0 ? first_value : r.pos;
    return shape;
}

// True when the file at name (lstat gave st) is a regular file of exactly
// bytes whose modification time is stamp.
bool holds_tail(const char *name, const struct stat &st, std::string_view bytes, const timespec &stamp)
{
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(bytes.size()) ||
        st.st_mtim.tv_sec != stamp.tv_sec || st.st_mtim.tv_nsec != stamp.tv_nsec)
        return false;
    int fd = sys_open_nowait(AT_FDCWD, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY, SYS_OPEN_REGULAR);
    if (fd < 0)
        return false;
    std::string content(bytes.size() + 1, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        ssize_t n = read(fd, content.data() + got, content.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return got == bytes.size() && content.compare(0, got, bytes) == 0;
}

// Writes bytes to a new file at name, modified at stamp: 0, or -1 with
// errno telling why (EEXIST when the name is taken).
int place_new(const char *name, std::string_view bytes, const timespec &stamp)
{
    DirReplace replace;
    if (dir_replace_open(&replace, name) != 0) {
        int why = errno;
        struct stat st;
        errno = lstat(name, &st) == 0 ? EEXIST : why;
        return -1;
    }
    if (!replace.is_new) {
        dir_replace_abort(&replace);
        errno = EEXIST;
        return -1;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), replace.fp) != bytes.size() || std::fflush(replace.fp) != 0) {
        int why = errno;
        dir_replace_abort(&replace);
        errno = why;
        return -1;
    }
    // Without the stamp the file is only not recognised again.
    const timespec times[2] = {{0, UTIME_OMIT}, stamp};
    futimens(fileno(replace.fp), times);
    int placed = dir_replace_commit(&replace);
    if (placed > 0)
        errno = EEXIST;
    return placed == 0 ? 0 : -1;
}

}  // namespace

std::string pdx_record_lead(int last_break, int missing_lines)
{
    std::string lead;
    if (last_break == PDX_BREAK_NONE || last_break == PDX_BREAK_CR)
        lead += '\n';
    lead.append(static_cast<std::size_t>(missing_lines), '\n');
    return lead;
}

int pdx_settle_tail(PdxFile *pf, const int *keys, bool index, std::string *aside)
{
    aside->clear();
    TailShape shape = tail_shape(pf);
    if (shape.kind == TAIL_CLEAN)
        return 0;
    try {
        if (shape.kind == TAIL_NO_SEPARATOR) {
            std::string end = pdx_record_lead(shape.last_break, 0) + "\n";
            pf->data.insert(pf->data.end(), end.begin(), end.end());
        } else {
            aside->assign(pdx_bytes(pf).substr(static_cast<std::size_t>(shape.start)));
            pf->data.resize(static_cast<std::size_t>(shape.start));
        }
    } catch (...) {
        return PDX_MALFORMED;
    }
    return pdx_parse(pf, 0, keys != nullptr, keys, true, index) == 0 ? 0 : PDX_MALFORMED;
}

const char *pdx_aside_path(const PdxFile *pf)
{
    return pf != nullptr ? pf->aside_path : "";
}

int pdx_write_aside(const char *path, std::string_view bytes, const timespec &stamp, char *aside_path,
                    std::size_t capacity)
{
    for (int n = 1; n < INT_MAX; n++) {
        char name[PDX_ASIDE_PATH_SIZE];
        int made = n == 1 ? STR_FORMAT(name, "%s.unfinished", path) : STR_FORMAT(name, "%s.unfinished-%d", path, n);
        if (made < 0)
            break;
        int r;
        struct stat st;
        if (lstat(name, &st) == 0)
            r = holds_tail(name, st, bytes, stamp) ? 1 : 2;
        else if (errno != ENOENT)
            return -1;
        else
            r = place_new(name, bytes, stamp) == 0 ? 0 : -1;
        if (r == 2 || (r < 0 && errno == EEXIST))
            continue;  // the name is taken by another file
        if (r < 0)
            return -1;
        return str_copy_sized(aside_path, name, capacity, __FILE__, __LINE__) != nullptr ? r : -1;
    }
    errno = EEXIST;
    return -1;
}
