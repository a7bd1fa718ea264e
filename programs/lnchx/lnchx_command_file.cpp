// Command files: written beside the "system_exec_file" path under a name of
// their own and locked while their run lasts. A file is marked as lnchx's
// own only once it is locked: the user's, mode 0500, beginning as lnchx
// writes it. The own files of an lnchx that ended in the middle of a run
// are known so and removed; every other file is left alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/dir.h"
#include "support/libkvs.h"
#include "support/sys.h"

enum { LX_COMMAND_FILE_MODE = 0500 };

static std::string command_file_text(const char *shell, const LxCommandLine *command)
{
    std::string text = std::string(shell) + " \n\n";
    for (; command != nullptr; command = command->next)
        text += std::string(command->text) + "\n";
    return text;
}

// The absolute form of the exec-file path, "" when there is none.
static std::string absolute_exec_file(const char *exec_file)
{
    char absolute[PATH_MAX];
    if (exec_file == nullptr || exec_file[0] == '\0' ||
        kvs_absolute_path(exec_file, absolute, sizeof absolute) == nullptr)
        return "";
    return absolute;
}

static void lock_shared(int fd)
{
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

// True when fd is the file that path names now.
static bool still_named(int fd, const char *path)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(path, &named) == 0 && sys_same_inode(held, named);
}

// Writes the text, gives the file its mode and closes the writing
// descriptor; a file open for writing could not be executed.
static bool fill(int fd, const std::string &text)
{
    struct stat st;
    bool ok = sys_write_all(fd, text.data(), text.size()) && fchmod(fd, LX_COMMAND_FILE_MODE) == 0 &&
              fstat(fd, &st) == 0 && (st.st_mode & 07777) == LX_COMMAND_FILE_MODE;
    return close(fd) == 0 && ok;
}

bool lx_write_command_file(const char *exec_file, const char *shell, const LxCommandLine *command,
                           LxCommandFile &file)
{
    file.path.clear();
    file.lock = -1;
    // The terminal gets the absolute path, or it would search PATH for it.
    std::string name = absolute_exec_file(exec_file);
    if (name.empty())
        return false;
    lx_remove_abandoned_command_files(name.c_str());
    std::string path = name + ".XXXXXX";
    int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // A reading descriptor holds the lock for the run, taken while the file
    // is still unmarked (mode 0600, empty), so no cleaner takes it.
    int lock = sys_open_nowait(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY, SYS_OPEN_REGULAR);
    if (lock >= 0)
        lock_shared(lock);
    bool locked = lock >= 0 && still_named(lock, path.c_str());
    bool ok = locked && fill(fd, command_file_text(shell, command));
    if (!locked)
        close(fd);
    file.path = path;
    file.lock = lock;
    if (!ok)
        lx_remove_command_file(file);
    return ok;
}

void lx_remove_command_file(LxCommandFile &file)
{
    if (!file.path.empty())
        unlink(file.path.c_str());
    if (file.lock >= 0)
        close(file.lock);
    file.path.clear();
    file.lock = -1;
}

// True when name is the exec-file name stem, "." and what mkstemp put in.
static bool has_command_file_name(const char *name, const char *stem)
{
    std::size_t length = std::strlen(stem);
    return std::strncmp(name, stem, length) == 0 && name[length] == '.' &&
           dir_is_temporary_suffix(name + length + 1);
}

// True when the file begins as lnchx writes it: a shell line of at most
// LX_SETTING_SIZE - 1 characters ending in a blank, then an empty line.
static bool has_command_file_head(int fd)
{
    char head[LX_SETTING_SIZE + 2];
    std::size_t got = 0;
    while (got < sizeof head) {
        ssize_t n = pread(fd, head + got, sizeof head - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    const char *end = static_cast<const char *>(std::memchr(head, '\n', got));
    if (end == nullptr || end == head)
        return false;
    std::size_t line_end = static_cast<std::size_t>(end - head);
    return head[line_end - 1] == ' ' && line_end + 1 < got && head[line_end + 1] == '\n';
}

// True when fd is a command file as an lnchx marks it: a regular file of
// one name, the user's own, of the command files' mode and head.
static bool is_own_command_file(int fd, const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid() &&
           (st.st_mode & 07777) == LX_COMMAND_FILE_MODE && has_command_file_head(fd);
}

void lx_remove_abandoned_command_files(const char *exec_file)
{
    std::string name = absolute_exec_file(exec_file);
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        dir_remove_abandoned(name.substr(0, slash + 1).c_str(), has_command_file_name, name.c_str() + slash + 1,
                             is_own_command_file);
}
