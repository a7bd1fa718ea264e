// Parts-file store: reading a file whole, locking it for a change and
// replacing it safely.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"
#include "support/dir.h"
#include "support/getx.h"
#include "support/sys.h"

// Reads into the bytes from offset on; the count read, -1 on an error.
static ssize_t read_into(int fd, char *bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Reads fd from its start to its end into the block.
static bool read_whole(int fd, Block<char> *data)
{
    char chunk[65536];
    try {
        // The size the file has now is read straight into place; whatever
        // it has grown by comes in chunks.
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            data->resize(static_cast<std::size_t>(st.st_size));
            ssize_t n = read_into(fd, data->data(), data->size());
            if (n < 0)
                return false;
            data->resize(static_cast<std::size_t>(n));
        }
        for (;;) {
            ssize_t n = read_into(fd, chunk, sizeof chunk);
            if (n <= 0)
                return n == 0;
            data->insert(data->end(), chunk, chunk + n);
        }
    } catch (...) {
        return false;
    }
}

bool pdx_read_fd(int fd, PdxFile *pf)
{
    pdx_clear_index(pf);
    pf->data.clear();
    return read_whole(fd, &pf->data);
}

std::string_view pdx_bytes(const PdxFile *pf)
{
    return std::string_view(pf->data.data(), pf->data.size());
}

int pdx_read_file(const char *path, PdxFile *pf)
{
    pdx_clear_index(pf);
    pf->data.clear();
    if (path == nullptr || path[0] == '\0')
        return 1;
    int fd = sys_open_nowait(AT_FDCWD, path, O_RDONLY, SYS_OPEN_REGULAR);
    if (fd < 0)
        return 1;
    bool ok = read_whole(fd, &pf->data);
    close(fd);
    if (!ok)
        pf->data.clear();
    return ok ? 0 : -1;
}

namespace {

double s_lock_wait = 5.0;

// Takes the lock on fd, waiting at most s_lock_wait seconds: 0,
// PDX_IN_USE when another holds it that long, PDX_NOT_WRITTEN.
int take_lock(int fd)
{
    double deadline = getx_monotonic() + s_lock_wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return PDX_NOT_WRITTEN;
        double left = deadline - getx_monotonic();
        if (left <= 0)
            return PDX_IN_USE;
        double pause = left < 0.02 ? left : 0.02;
        struct timespec ts{0, static_cast<long>(pause * 1e9)};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace

void pdx_set_lock_wait(double seconds)
{
    s_lock_wait = seconds;
}

int pdx_lock(const char *path, PdxLock *lock)
{
    lock->fd = -1;
    for (;;) {
        int fd = sys_open_nowait(AT_FDCWD, path, O_RDWR | O_APPEND, SYS_OPEN_ANY);
        if (fd < 0) {
            struct stat st;
            if (errno == ENOENT && lstat(path, &st) != 0)
                return 0;
            return stat(path, &st) == 0 && !S_ISREG(st.st_mode) ? PDX_CANNOT_OPEN : PDX_NOT_WRITTEN;
        }
        struct stat held, named;
        int r = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) ? take_lock(fd) : PDX_CANNOT_OPEN;
        if (r != 0) {
            close(fd);
            return r;
        }
        // A writer that held the lock before us may have renamed a new file
        // into place: then the new file is the one to lock.
        if (stat(path, &named) != 0 || !sys_same_inode(named, held)) {
            close(fd);
            continue;
        }
        lock->fd = fd;
        return 0;
    }
}

void pdx_unlock(PdxLock *lock)
{
    if (lock->fd >= 0)
        close(lock->fd);
    lock->fd = -1;
}

int pdx_replace_file(const char *path, std::string_view content, const PdxLock &lock)
{
    DirReplace replace;
    if (dir_replace_open(&replace, path) != 0)
        return -1;
    if (lock.fd < 0 && !replace.is_new) {
        // The name was free at the lock and is taken now: its file may be
        // another writer's, locked; lock it first.
        dir_replace_abort(&replace);
        return 1;
    }
    if (std::fwrite(content.data(), 1, content.size(), replace.fp) != content.size()) {
        int why = errno;
        dir_replace_abort(&replace);
        errno = why;
        return -1;
    }
    return dir_replace_commit(&replace);
}

int pdx_write_file(const char *path, std::string_view content)
{
    for (;;) {
        PdxLock lock;
        int r = pdx_lock(path, &lock);
        if (r == PDX_IN_USE)
            return pdx_in_use(path);
        int placed = r == 0 ? pdx_replace_file(path, content, lock) : -1;
        int why = errno;
        pdx_unlock(&lock);
        errno = why;
        if (placed == 0)
            return PDX_OK;
        if (placed < 0)
            return pdx_not_written(path);
        // A file of that name appeared meanwhile: lock it and replace it.
    }
}

int pdx_not_written(const char *path)
{
    bool full = errno == ENOSPC || errno == EDQUOT;
    pdx_report(full ? "M0132" : "M0127", path, "");
    return full ? PDX_NO_SPACE : PDX_NOT_WRITTEN;
}

int pdx_in_use(const char *path)
{
    pdx_report("M0131", path, "");
    return PDX_IN_USE;
}

int pdx_unreadable(const char *path)
{
    pdx_report("M0133", path, "");
    return PDX_UNREADABLE;
}

bool pdx_same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    if (a == nullptr || b == nullptr || stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return false;
    return sys_same_inode(sa, sb);
}
