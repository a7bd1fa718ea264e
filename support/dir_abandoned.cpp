// Temporary files that their writer keeps locked while it lives, and their
// removal once that writer is gone.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "support/dir.h"
#include "support/sys.h"

bool dir_is_temporary_suffix(const char *tail)
{
    if (std::strlen(tail) != 6)
        return false;
    for (const char *c = tail; *c != '\0'; c++)
        if (std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", *c) == nullptr)
            return false;
    return true;
}

// Removes the regular file name of the directory dir when it passes
// holds_ours (if given) and its lock can be taken at once; a link is never
// followed.
static void remove_if_abandoned(int dir, const char *name, bool (*holds_ours)(int, const struct stat &))
{
    int fd = sys_open_nowait(dir, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY, SYS_OPEN_REGULAR);
    if (fd < 0)
        return;
    struct stat held, named;
    if (fstat(fd, &held) == 0 && (holds_ours == nullptr || holds_ours(fd, held)) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sys_same_inode(held, named))
        unlinkat(dir, name, 0);
    close(fd);
}

void dir_remove_abandoned(const char *dir_path, bool (*is_ours)(const char *name, const char *stem), const char *stem,
                          bool (*holds_ours)(int fd, const struct stat &status))
{
    int dir = open(dir_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    int listed = dup(dir);
    DIR *listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (listing != nullptr) {
        while (const dirent *entry = readdir(listing))
            if (is_ours(entry->d_name, stem))
                remove_if_abandoned(dir, entry->d_name, holds_ours);
        closedir(listing);
    } else if (listed >= 0) {
        close(listed);
    }
    close(dir);
}
