// Thin wrappers over system calls and array fills.
#include "support/sys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/string.h"

// Wraps console, file, process and clock calls behind simple results, and adds byte swapping and
// array fills. The stream openers and the read and update checks of paths all pass through
// sys_open_nowait, so a FIFO without a peer does not hold them up. Routines that start a command
// flush the output streams first, which keeps earlier output ahead of the command's own. The
// prompt reads one line, trims it in place and gives 1 only if something is left.
int sys_prompt_line(const char *prompt, char *buf, std::size_t capacity)
{
    if (prompt != nullptr)
        std::fputs(prompt, stdout);
    std::fflush(stdout);
    if (buf == nullptr || capacity == 0)
        return 0;
    std::size_t len = 0;
    int c = EOF;
    bool got_any = false;
    while ((c = std::getchar()) != EOF) {
        got_any = true;
        if (c == '\n')
            break;
        // Characters beyond the capacity are read and dropped, so the rest of a long line does not
        // answer the next prompt.
        if (len + 1 < capacity)
            buf[len++] = static_cast<char>(c);
    }
    buf[len] = '\0';
    if (!got_any)
        return 0;
    return str_trim(buf) > 0 ? 1 : 0;
}

int sys_path_usable(const char *path, int kind)
{
    if (path == nullptr)
        return 0;
    struct stat st;
    // Directories are refused for every kind. When stat fails, the access or open call below
    // decides.
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return 0;
    int flags = 0;
    switch (kind) {
    case SYS_PATH_EXISTS:
        return access(path, F_OK) == 0 ? 1 : 0;
    case SYS_PATH_READABLE:
        flags = O_RDONLY;
        break;
    case SYS_PATH_UPDATABLE:
        flags = O_RDWR;
        break;
    default:
        return 0;
    }
    // A real open tests the permissions; with neither O_CREAT nor O_TRUNC in flags it leaves the
    // file's content alone.
    int fd = sys_open_nowait(AT_FDCWD, path, flags, SYS_OPEN_ANY);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

int sys_open_nowait(int dir, const char *path, int flags, int kind, unsigned mode)
{
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK is added for the open itself, and O_CLOEXEC keeps the descriptor out of executed
    // programs. mode matters only if flags ask for a file to be created.
    int fd = openat(dir, path, flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return -1;
    struct stat st;
    // Testing the descriptor instead of the path ensures that the file examined is the one handed
    // out.
    if (kind == SYS_OPEN_REGULAR && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    // A caller that did not ask for O_NONBLOCK gets back a descriptor with ordinary blocking reads
    // and writes.
    if ((flags & O_NONBLOCK) == 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A stream of sys_open_nowait.
static FILE *open_without_waiting(const char *path, int flags, int kind, const char *mode)
{
    int fd = sys_open_nowait(AT_FDCWD, path, flags, kind);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd, and fclose closes it. On failure fd is closed here, with
    // errno saved because close may change it.
    FILE *fp = fdopen(fd, mode);
    if (fp == nullptr) {
        int why = errno;
        close(fd);
        errno = why;
    }
    return fp;
}

FILE *sys_open_read(const char *path)
{
    return open_without_waiting(path, O_RDONLY, SYS_OPEN_ANY, "r");
}

FILE *sys_open_regular_read(const char *path)
{
    return open_without_waiting(path, O_RDONLY | O_NOCTTY, SYS_OPEN_REGULAR, "r");
}

FILE *sys_open_device_write(const char *path)
{
    return open_without_waiting(path, O_WRONLY | O_NOCTTY, SYS_OPEN_ANY, "wb");
}

bool sys_same_inode(const struct stat &a, const struct stat &b)
{
    // Inode numbers are unique only within one device, so both fields must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sys_write_all(int fd, const char *data, std::size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take only a part: if 4 of 10 bytes are accepted, the next round starts 4
        // further on with 6 left. When false is returned, earlier parts may already be written.
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return true;
}

struct tm *sys_local_time(void)
{
    // Each call overwrites this one structure, so a caller that needs the old time must copy it
    // first; it is not to be freed.
    static struct tm now_local;
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &now_local) == nullptr)
        return nullptr;
    // Months now run from 1 to 12, unlike the 0 to 11 that mktime and strftime expect; tm_year
    // still counts from 1900.
    now_local.tm_mon += 1;
    return &now_local;
}

int sys_run_counted(const char *text)
{
    if (text == nullptr)
        return -1;
    // The first byte holds the length. Read as unsigned it is at most 255, so command has room for
    // the longest text and its NUL.
    std::size_t len = static_cast<unsigned char>(text[0]);
    char command[256];
    // A NUL inside the counted part ends the command early: a count of 5 before "ls" and a NUL
    // runs "ls".
    len = strnlen(text + 1, len);
    std::memcpy(command, text + 1, len);
    command[len] = '\0';
    std::fflush(nullptr);
    return std::system(command);
}

int sys_is_directory(const char *path)
{
    if (path == nullptr)
        return 0;
    // Opening needs read permission, so an existing directory that cannot be read gives 0 as well.
    DIR *d = opendir(path);
    if (d == nullptr)
        return 0;
    closedir(d);
    return 1;
}

int sys_is_regular_file(const char *path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

// Writes text (NULL as empty) and a line feed.
static void put_line(const char *text)
{
    std::fputs(text != nullptr ? text : "", stdout);
    std::fputc('\n', stdout);
}

void sys_print_banner(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5)
{
    put_line("Velmora support library");
    put_line("");
    put_line("");
    put_line(t2);
    put_line(t3);
    // An empty t4 or t5 drops its line, while t2, t3 and the closing t1 print a blank line when
    // empty.
    if (t4 != nullptr && t4[0] != '\0')
        put_line(t4);
    if (t5 != nullptr && t5[0] != '\0')
        put_line(t5);
    put_line(t1);
    std::fflush(stdout);
}

FILE *sys_popen(const char *command, const char *mode)
{
    if (command == nullptr || mode == nullptr)
        return nullptr;
    std::fflush(nullptr);
    return popen(command, mode);
}

int sys_pclose(FILE *fp)
{
    // Streams from sys_popen must end here and not in fclose, because pclose also waits for the
    // command and gives its status.
    return fp != nullptr ? pclose(fp) : -1;
}

int sys_mkdir(const char *path, int mode)
{
    return mkdir(path, static_cast<mode_t>(mode & 0xFFFF));
}

int sys_mkfifo(const char *path)
{
    // The process umask still removes bits: with 022 the FIFO gets 0755.
    return mkfifo(path, 0777);
}

// Reverses n bytes in place.
static void reverse_bytes(void *p, std::size_t n)
{
    if (p != nullptr) {
        unsigned char *bytes = static_cast<unsigned char *>(p);
        // Bytes 01 02 03 04 become 04 03 02 01, and a second call restores them. Working bytewise,
        // it needs no alignment of p.
        std::reverse(bytes, bytes + n);
    }
}

void sys_swap8(void *p)
{
    reverse_bytes(p, 8);
}

void sys_swap4(void *p)
{
    reverse_bytes(p, 4);
}

void sys_swap2(void *p)
{
    reverse_bytes(p, 2);
}

// Sets n elements of array to value; n, or 0 when there is nothing to fill.
template <typename T>
static int fill(T *array, int n, T value)
{
    if (array == nullptr || n <= 0)
        return 0;
    std::fill(array, array + n, value);
    return n;
}

int arr_fill_int(int *array, int n, int value)
{
    return fill(array, n, value);
}

int arr_fill_float(float *array, int n, double value)
{
    // The cast gives both arguments the same T, as the template requires, and rounds the value
    // once before the fill.
    return fill(array, n, static_cast<float>(value));
}

int arr_fill_double(double *array, int n, double value)
{
    return fill(array, n, value);
}
