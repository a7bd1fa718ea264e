// Replacing a file's content through a temporary file and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/dir.h"
#include "support/string.h"

// The file that path stands for: a symbolic link is followed.
static bool find_target(const char *path, char *target, std::size_t capacity)
{
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = realpath(path, nullptr);
        if (real == nullptr)
            return false;
        bool fits = str_copy_sized(target, real, capacity, __FILE__, __LINE__) != nullptr;
        std::free(real);
        return fits;
    }
    return str_copy_sized(target, path, capacity, __FILE__, __LINE__) != nullptr;
}

// Records the target's mode and owner; a name not taken yet gets the mode a
// new file would get. False when the target is no regular file or one the
// user may not write.
static bool describe_target(DirReplace *r)
{
    struct stat st;
    if (stat(r->target, &st) == 0) {
        r->mode = st.st_mode & 07777;
        r->owner = st.st_uid;
        r->group = st.st_gid;
        r->is_new = false;
        return S_ISREG(st.st_mode) && faccessat(AT_FDCWD, r->target, W_OK, AT_EACCESS) == 0;
    }
    if (errno != ENOENT)
        return false;
    mode_t mask = umask(0);
    umask(mask);
    r->mode = 0666 & ~mask;
    r->owner = r->group = -1;
    r->is_new = true;
    return true;
}

// Puts the complete temporary file in place: over the target, or, for a
// name that was free at the open, only while it still is. 0, 1 when a file
// of that name has appeared meanwhile, -1.
static int move_into_place(const DirReplace *r)
{
    if (!r->is_new)
        return std::rename(r->temp_path, r->target) == 0 ? 0 : -1;
    if (link(r->temp_path, r->target) == 0) {
        unlink(r->temp_path);
        return 0;
    }
    if (errno == EEXIST)
        return 1;
    if (errno != EPERM && errno != EOPNOTSUPP)
        return -1;
    // No hard links here: a plain rename.
    return std::rename(r->temp_path, r->target) == 0 ? 0 : -1;
}

// Makes the rename durable; a failure here changes nothing.
static void sync_directory_of(const char *target)
{
    const char *slash = std::strrchr(target, '/');
    char dir[4096];
    if (slash == nullptr)
        STR_COPY(dir, ".");
    else if (str_format_sized(__FILE__, __LINE__, sizeof dir, dir, "%.*s", static_cast<int>(slash - target) + 1,
                              target) < 0)
        return;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int dir_replace_open(DirReplace *r, const char *path)
{
    if (r == nullptr)
        return -1;
    r->fp = nullptr;
    r->temp_path[0] = '\0';
    if (path == nullptr || path[0] == '\0' || !find_target(path, r->target, sizeof r->target) ||
        !describe_target(r))
        return -1;
    const char *slash = std::strrchr(r->target, '/');
    int dir_len = slash != nullptr ? static_cast<int>(slash - r->target + 1) : 0;
    if (STR_FORMAT(r->temp_path, "%.*s.%s.XXXXXX", dir_len, r->target, r->target + dir_len) < 0)
        return -1;
    int fd = mkostemp(r->temp_path, O_CLOEXEC);
    if (fd < 0) {
        r->temp_path[0] = '\0';
        return -1;
    }
    r->fp = fdopen(fd, "w");
    if (r->fp == nullptr) {
        close(fd);
        dir_replace_abort(r);
        return -1;
    }
    return 0;
}

int dir_replace_commit(DirReplace *r)
{
    if (r == nullptr || r->fp == nullptr)
        return -1;
    int fd = fileno(r->fp);
    if (r->owner >= 0 && fchown(fd, static_cast<uid_t>(r->owner), static_cast<gid_t>(r->group)) != 0) {
        // Only the owner can give a file away; the content matters more.
    }
    bool ok = std::fflush(r->fp) == 0 && !std::ferror(r->fp) && fchmod(fd, r->mode) == 0 && fsync(fd) == 0;
    ok = std::fclose(r->fp) == 0 && ok;
    r->fp = nullptr;
    int placed = ok ? move_into_place(r) : -1;
    if (placed != 0) {
        dir_replace_abort(r);
        return placed;
    }
    r->temp_path[0] = '\0';
    sync_directory_of(r->target);
    return 0;
}

void dir_replace_abort(DirReplace *r)
{
    if (r == nullptr)
        return;
    if (r->fp != nullptr) {
        std::fclose(r->fp);
        r->fp = nullptr;
    }
    if (r->temp_path[0] != '\0') {
        unlink(r->temp_path);
        r->temp_path[0] = '\0';
    }
}
