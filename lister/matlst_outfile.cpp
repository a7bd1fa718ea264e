// The output file of a run: a regular file is replaced only by a complete
// list, under its lock; a terminal or another device is written directly.
#include <sys/stat.h>

#include "lister/matlst.h"
#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/dir.h"
#include "support/string.h"
#include "support/sys.h"

namespace {

struct Output {
    bool open;
    bool direct;         // no temporary file: written as it comes
    DirReplace replace;  // the temporary file beside the target
    PdxLock lock;
    char path[4096];
};

Output s_out;

// Locks the target and opens the temporary file beside it: 0, or -1 or
// -2 (the lock is held by another, reported) with nothing held.
int open_replacement(const char *path)
{
    for (;;) {
        int locked = pdx_lock(path, &s_out.lock);
        if (locked == PDX_IN_USE) {
            pdx_in_use(path);
            return -2;
        }
        if (locked != 0)
            return -1;
        if (dir_replace_open(&s_out.replace, path) != 0) {
            pdx_unlock(&s_out.lock);
            return -1;
        }
        if (s_out.lock.fd >= 0 || s_out.replace.is_new)
            return 0;
        // A file of that name appeared after the lock found none: lock it.
        dir_replace_abort(&s_out.replace);
        pdx_unlock(&s_out.lock);
    }
}

}  // namespace

int ml_output_open(const char *path)
{
    ml_output_close(false);
    if (path == nullptr || path[0] == '\0' || STR_COPY(s_out.path, path) == nullptr)
        return -1;
    struct stat st;
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            return -1;
        g_ml_output_fp = sys_open_device_write(path);
        s_out.direct = true;
    } else {
        int opened = open_replacement(path);
        if (opened != 0)
            return opened;
        g_ml_output_fp = s_out.replace.fp;
        s_out.direct = false;
    }
    s_out.open = g_ml_output_fp != nullptr;
    return s_out.open ? 0 : -1;
}

int ml_output_close(bool keep)
{
    if (!s_out.open)
        return 0;
    s_out.open = false;
    bool placed = true;
    if (s_out.direct) {
        placed = std::fclose(g_ml_output_fp) == 0;
    } else if (keep) {
        placed = dir_replace_commit(&s_out.replace) == 0;
        pdx_unlock(&s_out.lock);
    } else {
        dir_replace_abort(&s_out.replace);
        pdx_unlock(&s_out.lock);
    }
    g_ml_output_fp = nullptr;
    if (keep && !placed) {
        pdx_report("M1740", s_out.path, "");
        return -1;
    }
    return 0;
}
