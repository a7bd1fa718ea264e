// Command files: written beside the "system_exec_file" path under a name of
// their own and locked while their run lasts, so that the files of an lnchx
// that ended in the middle of a run are known and removed.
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

// Makes the file name + ".XXXXXX" and locks it. Until it is locked a
// cleaner may take it for abandoned and remove it, so a file removed
// meanwhile is made again. The descriptor, -1.
static int make_locked_file(const std::string &name, std::string &path)
{
    for (int attempt = 0; attempt < 100; attempt++) {
        path = name + ".XXXXXX";
        int fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            break;
        lock_shared(fd);
        if (still_named(fd, path.c_str()))
            return fd;
        close(fd);
    }
    path.clear();
    return -1;
}

// Writes the text, gives the file mode 0500 and closes the writing
// descriptor; a file open for writing could not be executed.
static bool fill(int fd, const std::string &text)
{
    struct stat st;
    bool ok = sys_write_all(fd, text.data(), text.size()) && fchmod(fd, 0500) == 0 && fstat(fd, &st) == 0 &&
              (st.st_mode & 07777) == 0500;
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
    std::string path;
    int fd = make_locked_file(name, path);
    if (fd < 0)
        return false;
    // A reading descriptor holds the lock for the run.
    int lock = sys_open_nowait(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY, SYS_OPEN_REGULAR);
    if (lock >= 0)
        lock_shared(lock);
    bool ok = lock >= 0 && still_named(lock, path.c_str());
    ok = fill(fd, command_file_text(shell, command)) && ok;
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

// True when name is a command file of the exec-file name stem: the stem,
// "." and what mkstemp put in.
static bool is_command_file(const char *name, const char *stem)
{
    std::size_t length = std::strlen(stem);
    return std::strncmp(name, stem, length) == 0 && name[length] == '.' &&
           dir_is_temporary_suffix(name + length + 1);
}

void lx_remove_abandoned_command_files(const char *exec_file)
{
    std::string name = absolute_exec_file(exec_file);
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        dir_remove_abandoned(name.substr(0, slash + 1).c_str(), is_command_file, name.c_str() + slash + 1);
}
