// Parts-file store: what a writer under the lock makes of the end of a
// file that does not end with a complete record, and the file that an
// unfinished last record is moved to.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "lister/pdx_internal.h"
#include "support/dir.h"
#include "support/string.h"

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
        if (!pdx_read_line(&r, false, &line))
            break;
        values++;
        if (first_value < 0 && !pdx_is_blank(line))
            first_value = at;
    }
    shape.last_break = r.last_break;
    bool has_nul = nul != std::string_view::npos;
    if (first_value < 0 && !has_nul)
        return shape;
    shape.kind = values == pf->field_count && !has_nul ? TAIL_NO_SEPARATOR : TAIL_UNFINISHED;
    shape.start = first_value >= 0 ? first_value : r.pos;
    return shape;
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

int pdx_write_aside(const char *path, std::string_view bytes, char *aside_path, std::size_t capacity)
{
    for (int n = 1; n < 1000; n++) {
        char name[PDX_PATH_SIZE + 32];
        int made = n == 1 ? STR_FORMAT(name, "%s.unfinished", path) : STR_FORMAT(name, "%s.unfinished-%d", path, n);
        if (made < 0)
            break;
        DirReplace replace;
        if (dir_replace_open(&replace, name) != 0) {
            int why = errno;
            struct stat st;
            if (lstat(name, &st) == 0)
                continue;  // the name is taken by something else
            errno = why;
            return -1;
        }
        if (!replace.is_new) {
            dir_replace_abort(&replace);
            continue;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), replace.fp) != bytes.size()) {
            int why = errno;
            dir_replace_abort(&replace);
            errno = why;
            return -1;
        }
        int placed = dir_replace_commit(&replace);
        if (placed < 0)
            return -1;
        if (placed == 0)
            return str_copy_sized(aside_path, name, capacity, __FILE__, __LINE__) != nullptr ? 0 : -1;
    }
    errno = EEXIST;
    return -1;
}
