// Replacing a file's content through a temporary file and rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/dir.h"
#include "support/string.h"
#include "support/sys.h"

void (*g_dir_replace_hook)(int step) = nullptr;

static void pass_step(int step)
{
    if (g_dir_replace_hook != nullptr)
        g_dir_replace_hook(step);
}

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
    int placed = dir_rename_noreplace(r->temp_path, r->target);
    return placed == DIR_OK ? 0 : placed == DIR_EXISTS ? 1 : -1;
}

// The length of the directory part of path, its last "/" included.
static int directory_length(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? static_cast<int>(slash - path + 1) : 0;
}

// True when name is a temporary file of the target base: ".BASE." and the
// six characters that mkstemp puts in.
static bool is_temporary_of(const char *name, const char *base)
{
    std::size_t base_length = std::strlen(base);
    if (name[0] != '.' || std::strncmp(name + 1, base, base_length) != 0 || name[base_length + 1] != '.')
        return false;
    return dir_is_temporary_suffix(name + base_length + 2);
}

// Removes the temporary files of the target that writers killed before
// their end have left beside it.
static void remove_abandoned_temporaries(const char *target)
{
    int dir_length = directory_length(target);
    char dir_path[sizeof DirReplace::target];
    if (STR_FORMAT(dir_path, "%.*s", dir_length, target) < 0)
        return;
    dir_remove_abandoned(dir_length > 0 ? dir_path : ".", is_temporary_of, target + dir_length);
}

// Makes the temporary file and locks it; while it is not locked yet, a
// cleaner may take it for abandoned and remove it, so a name removed
// meanwhile is made again. The descriptor, -1.
static int make_locked_temporary(DirReplace *r, int dir_length)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        if (STR_FORMAT(r->temp_path, "%.*s.%s.XXXXXX", dir_length, r->target, r->target + dir_length) < 0)
            break;
        int fd = mkostemp(r->temp_path, O_CLOEXEC);
        if (fd < 0)
            break;
        struct stat held, named;
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (fstat(fd, &held) == 0 && stat(r->temp_path, &named) == 0 && sys_same_inode(held, named))
            return fd;
        close(fd);
    }
    r->temp_path[0] = '\0';
    return -1;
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

void dir_remove_abandoned_temporaries(const char *path)
{
    char target[sizeof DirReplace::target];
    if (path != nullptr && path[0] != '\0' && find_target(path, target, sizeof target))
        remove_abandoned_temporaries(target);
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
    remove_abandoned_temporaries(r->target);
    int fd = make_locked_temporary(r, directory_length(r->target));
    if (fd < 0)
        return -1;
    r->fp = fdopen(fd, "w");
    if (r->fp == nullptr) {
        close(fd);
        dir_replace_abort(r);
        return -1;
    }
    pass_step(DIR_REPLACE_STEP_MADE);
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
    // why keeps the errno of the step that failed.
    int why = 0;
    bool ok = std::fflush(r->fp) == 0 && !std::ferror(r->fp);
    if (!ok)
        why = errno;
    pass_step(DIR_REPLACE_STEP_WRITTEN);
    if (ok && (fchmod(fd, r->mode) != 0 || fsync(fd) != 0)) {
        ok = false;
        why = errno;
    }
    pass_step(DIR_REPLACE_STEP_SYNCED);
    // The temporary stays open, and so locked, until it has its new name.
    int placed = ok ? move_into_place(r) : -1;
    if (ok && placed != 0)
        why = errno;
    if (placed == 0)
        r->temp_path[0] = '\0';
    std::fclose(r->fp);  // flushed and synced already
    r->fp = nullptr;
    if (placed != 0) {
        dir_replace_abort(r);
        errno = why;
        return placed;
    }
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
