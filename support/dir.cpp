// File and directory operations with access checks.
#include "support/dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "support/string.h"
#include "support/sys.h"

// Wraps POSIX file calls so that callers mostly get DIR_ codes in place of errno. Listing works on
// one shared stream: dir_open sets it, dir_read_entry steps through it and closes it at the end,
// and dir_close may end it early, so two listings cannot run at once. Both public copy routines go
// through copy_file, which settles the target and its mode, and copy_into_place, which fills a
// temporary file and renames it.
static DIR *s_stream = nullptr;

int dir_path_type(const char *path)
{
    if (path == nullptr)
        return -1;
    std::string examined = path;
    // stat refuses "a.txt/" for a regular file, so the slash is cut first; the size test keeps the
    // root "/" from becoming an empty path.
    if (examined.size() > 1 && examined.back() == '/')
        examined.pop_back();
    struct stat st;
    if (stat(examined.c_str(), &st) != 0)
        return -1;
    return S_ISDIR(st.st_mode) ? 2 : 0;
}

int dir_check_access(const char *path, int mode)
{
    if (path == nullptr)
        return DIR_MISSING;
    // Existence is asked first so that a missing file and a forbidden one give different codes.
    // EACCES at this point means that a directory on the way cannot be searched.
    if (access(path, F_OK) != 0)
        return errno == EACCES ? DIR_DENIED : DIR_MISSING;
    if (access(path, mode & (R_OK | W_OK | X_OK)) != 0)
        return DIR_DENIED;
    return DIR_OK;
}

int dir_open(const char *path)
{
    // A listing still open is dropped even when the new path turns out to be null or cannot be
    // opened.
    dir_close();
    if (path == nullptr)
        return DIR_MISSING;
    s_stream = opendir(path);
    if (s_stream == nullptr)
        return errno == EACCES ? DIR_DENIED : DIR_MISSING;
    return DIR_OK;
}

int dir_close(void)
{
    if (s_stream != nullptr) {
        closedir(s_stream);
        // Clearing the pointer makes a repeated dir_close harmless and makes dir_read_entry answer
        // -1 until the next dir_open.
        s_stream = nullptr;
    }
    return DIR_OK;
}

const char *dir_mode_triplet(int bits)
{
    static const char *const triplets[8] = {"---", "--x", "-w-", "-wx", "r--", "r-x", "rw-", "rwx"};
    if (bits < 0 || bits > 7)
        return "err";
    return triplets[bits];
}

const char *dir_month_name(int month)
{
    static const char *const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 0 || month > 11)
        return "err";
    return names[month];
}

// Fills the stat-derived fields of entry.
static void describe_entry(const struct stat &st, DirEntry *entry)
{
    entry->links = static_cast<long>(st.st_nlink);
    entry->size = static_cast<long long>(st.st_size);
    // Three permission bits are taken at a time: a regular file of mode 0644 gives 6, 4, 4 and so
    // "-rw-r--r--", which with its null just fills the 11 bytes of mode.
    STR_FORMAT(entry->mode, "%c%.3s%.3s%.3s", S_ISDIR(st.st_mode) ? 'd' : '-',
               dir_mode_triplet((st.st_mode >> 6) & 7), dir_mode_triplet((st.st_mode >> 3) & 7),
               dir_mode_triplet(st.st_mode & 7));
    if (const struct group *gr = getgrgid(st.st_gid); gr != nullptr && gr->gr_name != nullptr)
        STR_COPY(entry->group, gr->gr_name);
    if (const struct passwd *pw = getpwuid(st.st_uid); pw != nullptr && pw->pw_name != nullptr)
        STR_COPY(entry->owner, pw->pw_name);
    struct tm local;
    if (localtime_r(&st.st_mtime, &local) != nullptr)
        STR_FORMAT(entry->date, "%.3s %2d %2d:%2d", dir_month_name(local.tm_mon), local.tm_mday, local.tm_hour,
                   local.tm_min);
}

int dir_read_entry(const char *path, DirEntry *entry)
{
    if (s_stream == nullptr || entry == nullptr)
        return -1;
    const struct dirent *de = readdir(s_stream);
    // The end and a read error are treated alike: the stream is closed, so further calls also give
    // -1.
    if (de == nullptr) {
        dir_close();
        return -1;
    }
    *entry = DirEntry{};
    STR_COPY(entry->name, de->d_name);
    std::string full = path != nullptr ? path : "";
    full += '/';
    full += de->d_name;
    struct stat st;
    // stat follows links, so a dangling link, or a file removed since readdir, keeps only its
    // name; the other fields stay zero or empty and the result is still 0.
    if (stat(full.c_str(), &st) == 0)
        describe_entry(st, entry);
    return 0;
}

int dir_change(const char *path)
{
    // This also turns away a null path before chdir sees it. A directory that is readable but not
    // searchable passes here and gives DIR_FAILED from chdir.
    int r = dir_check_access(path, DIR_ACCESS_READ);
    if (r != DIR_OK)
        return r;
    return chdir(path) == 0 ? DIR_OK : DIR_FAILED;
}

int dir_current(char *buf, std::size_t capacity)
{
    if (buf == nullptr || capacity == 0)
        return DIR_FAILED;
    if (getcwd(buf, capacity) == nullptr) {
        buf[0] = '\0';
        return DIR_FAILED;
    }
    std::size_t len = std::strlen(buf);
    // Room is needed for the slash and the null: "/tmp" in 5 bytes stays as it is, in 6 it becomes
    // "/tmp/". The root already ends in a slash and gets no second one.
    if ((len == 0 || buf[len - 1] != '/') && len + 1 < capacity) {
        buf[len] = '/';
        buf[len + 1] = '\0';
    }
    return DIR_OK;
}

// The working directory as an absolute path; empty when it cannot be read.
static std::string working_directory()
{
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string();
}

// A descriptor of the working directory for fchdir; -1 when none opens.
static int open_working_directory()
{
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // O_PATH needs no read permission on the directory, and fchdir accepts such a descriptor.
    if (fd < 0)
        fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

int dir_make_absolute(char *buf, std::size_t capacity, const char *file, int line)
{
    if (buf == nullptr)
        return 0;
    // The way back must be held before chdir leaves. The working directory belongs to the whole
    // process, so other threads see the change until fchdir returns.
    int home = open_working_directory();
    if (home < 0)
        return 0;
    std::string absolute;
    if (chdir(buf) == 0) {
        absolute = working_directory();
        if (fchdir(home) != 0)
            absolute.clear();  // we could not go back; give no result from elsewhere
    }
    close(home);
    if (absolute.empty())
        return 0;
    absolute += '/';
    return str_copy_sized(buf, absolute.c_str(), capacity, file, line) != nullptr ? 1 : 0;
}

int dir_remove_file(const char *path)
{
    // unlink itself depends on the directory's permissions, not the file's; this test is what
    // makes a write-protected file stay.
    int r = dir_check_access(path, DIR_ACCESS_WRITE);
    if (r != DIR_OK)
        return r;
    return unlink(path) == 0 ? DIR_OK : DIR_FAILED;
}

int dir_rename_noreplace(const char *from, const char *to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return DIR_OK;
    if (errno == EEXIST)
        return DIR_EXISTS;
    // EINVAL and ENOSYS mean that the flag or the call is not supported; any other error is final
    // and must not lead to the fallbacks.
    if (errno != EINVAL && errno != ENOSYS)
        return DIR_FAILED;
    // The file system lacks the flag: a hard link fails on an existing target.
    if (link(from, to) == 0) {
        if (unlink(from) == 0)
            return DIR_OK;
        // Two names of one file would part at the next change of either.
        unlink(to);
        return DIR_FAILED;
    }
    if (errno == EEXIST)
        return DIR_EXISTS;
    // These errors say that a link cannot be made here, not that the rename is impossible, so only
    // they go on to the last method.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return DIR_FAILED;
    // No hard links here (or a directory): check, then rename.
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    if (lstat(to, &st) == 0)
        return DIR_EXISTS;
    return rename(from, to) == 0 ? DIR_OK : DIR_FAILED;
}

int dir_rename_file(const char *from, const char *to, int overwrite)
{
    int r = dir_check_access(from, DIR_ACCESS_READ);
    if (r != DIR_OK)
        return r;
    if (to == nullptr)
        return DIR_MISSING;
    // Only the value 1 permits replacing; any other nonzero flag still protects the target.
    if (overwrite != 1)
        return dir_rename_noreplace(from, to);
    return rename(from, to) == 0 ? DIR_OK : DIR_FAILED;
}

// Copies everything from in to out; false on any read or write failure.
static bool copy_stream(int in, int out)
{
    // The block is shared by all calls and stays off the stack, so two copies must not run at the
    // same time in different threads.
    static char block[65536];
    for (;;) {
        ssize_t n = read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!sys_write_all(out, block, static_cast<std::size_t>(n)))
            return false;
    }
}

// The process's file creation mask.
static mode_t current_umask()
{
    // The mask can only be read by setting one, so it is put back at once; for that moment the
    // whole process has 022.
    mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// The path that a copy replaces: a symbolic link's final target, else to.
static std::string replaced_path(const char *to)
{
    struct stat st;
    // rename would replace the link itself, so the file behind it is named instead. When realpath
    // fails, as for a dangling link, the link's own name is returned.
    if (lstat(to, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(to, nullptr); real != nullptr) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return to;
}

// The directory that holds path, for a temporary file beside it.
static std::string directory_of(const std::string &path)
{
    // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes a copy of the open source into a temporary file beside target and
// puts it in place: 0, -1 on failure, -3 when replace is false and the
// target exists.
static int copy_into_place(int in, mode_t mode, const std::string &target, bool replace)
{
    // The temporary sits in the target's directory because rename cannot cross file systems.
    std::string temp = directory_of(target) + "/.copy.XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
        return -1;
    // mkostemp creates the file with mode 0600, so the wanted mode is set explicitly. The sync
    // comes before the rename so that the target's name does not come to stand for data not yet
    // written out.
    bool ok = fchmod(out, mode) == 0 && copy_stream(in, out) && fsync(out) == 0;
    // Some file systems report a failed write only at close, so its result counts as well.
    if (close(out) != 0)
        ok = false;
    int r = -1;
    if (ok && replace) {
        r = rename(temp.c_str(), target.c_str()) == 0 ? 0 : -1;
    } else if (ok) {
        int placed = dir_rename_noreplace(temp.c_str(), target.c_str());
        r = placed == DIR_OK ? 0 : placed == DIR_EXISTS ? DIR_EXISTS : -1;
    }
    // After a successful rename the temporary name is gone; on any failure it is removed here.
    if (r != 0)
        unlink(temp.c_str());
    return r;
}

// The copy behind dir_copy_file and the guarded copy: 0, -1, or -3 when
// replace is false and the target exists.
static int copy_file(const char *from, const char *to, bool replace)
{
    if (from == nullptr || to == nullptr || to[0] == '\0')
        return -1;
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    struct stat source;
    struct stat existing;
    std::string target = replaced_path(to);
    mode_t mode = 0;
    int r = -1;
    // fstat asks about the open descriptor, so the mode belongs to the very file that is read,
    // even if its name changes hands.
    if (fstat(in, &source) == 0 && !S_ISDIR(source.st_mode)) {
        if (stat(target.c_str(), &existing) != 0) {
            // A source of mode 0666 under the mask 022 gives a new file of mode 0644.
            mode = source.st_mode & 07777 & ~current_umask();
            r = 0;
        } else if (!replace) {
            r = DIR_EXISTS;
        } else if (!sys_same_inode(existing, source) &&
                   S_ISREG(existing.st_mode) && access(target.c_str(), W_OK) == 0) {
            // Only a writable regular file other than the source gets here. Without the access
            // test a write-protected target would be replaced, as rename needs permission on the
            // directory alone.
            mode = existing.st_mode & 07777;
            r = 0;
        }
    }
    if (r == 0)
        r = copy_into_place(in, mode, target, replace);
    close(in);
    return r;
}

int dir_copy_file(const char *from, const char *to)
{
    return copy_file(from, to, true) == 0 ? 0 : -1;
}

int dir_copy_file_guarded(const char *from, const char *to, int overwrite)
{
    int r = dir_check_access(from, DIR_ACCESS_READ);
    if (r != DIR_OK)
        return r;
    r = dir_check_access(to, DIR_ACCESS_WRITE);
    // With overwriting allowed the target's check result is not used; copy_file makes its own
    // tests, and a refusal there becomes DIR_COPY_FAILED.
    if (overwrite == 1)
        return copy_file(from, to, true) == 0 ? DIR_OK : DIR_COPY_FAILED;
    if (r == DIR_MISSING) {
        int c = copy_file(from, to, false);
        // The target was missing at the check, but another process may have made it since; the
        // copy then leaves it alone and reports DIR_EXISTS.
        if (c == DIR_EXISTS)
            return DIR_EXISTS;
        return c == 0 ? DIR_OK : DIR_COPY_FAILED;
    }
    return r == DIR_DENIED ? DIR_FAILED : DIR_EXISTS;
}
