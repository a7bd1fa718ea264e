// Thin wrappers over system calls and array fills.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>

struct stat;

// Writes the prompt, reads one line from standard input (at most
// capacity - 1 characters; the rest of the line is dropped) and trims it.
// 1 when the trimmed line is not empty, 0 when it is empty or input ended.
int sys_prompt_line(const char *prompt, char *buf, std::size_t capacity);
template <std::size_t N>
int sys_prompt_line(const char *prompt, char (&buf)[N])
{
    return sys_prompt_line(prompt, buf, N);
}

// Kinds of sys_path_usable.
enum { SYS_PATH_EXISTS = 2, SYS_PATH_READABLE = 3, SYS_PATH_UPDATABLE = 4 };

// 0 for a directory; otherwise 1 when the path exists (kind 2), opens for
// reading (kind 3) or for update (kind 4); any other kind 0.
int sys_path_usable(const char *path, int kind);

// Kinds of sys_open_nowait.
enum { SYS_OPEN_ANY = 0, SYS_OPEN_REGULAR = 1 };
// openat(dir, path, flags | O_CLOEXEC, mode) that never waits in the open
// (for a FIFO's other end), the descriptor blocking again once open. With
// SYS_OPEN_REGULAR whatever is no regular file is closed again at once
// (errno EINVAL), neither read nor written. The descriptor, or -1 with
// errno telling why.
int sys_open_nowait(int dir, const char *path, int flags, int kind, unsigned mode = 0);

// fopen(path, "r") without waiting in the open: a FIFO without a writer
// opens at once and reads as empty. NULL when it cannot be opened.
FILE *sys_open_read(const char *path);
// sys_open_read of a regular file only: a FIFO, a device or a directory is
// refused (NULL) without being read, so that none can block or never end.
FILE *sys_open_regular_read(const char *path);
// An existing file opened for writing as it is (neither created nor
// emptied): for a terminal or another device. A FIFO without a reader is
// refused at once. NULL, with errno telling why, when it cannot be opened.
FILE *sys_open_device_write(const char *path);
// True when both records are of one file (the same device and inode).
bool sys_same_inode(const struct stat &a, const struct stat &b);
// Writes all of len bytes, again after an interruption; false on any failure.
bool sys_write_all(int fd, const char *data, std::size_t len);

// Local time of now with tm_mon counted 1 to 12, in a static record; NULL
// when the clock cannot be read.
struct tm *sys_local_time(void);

// Runs a length-prefixed text (first byte the length) through the shell;
// the shell's status, -1 when it cannot be started.
int sys_run_counted(const char *text);

// 1 when the path opens as a directory, else 0.
int sys_is_directory(const char *path);
// 1 when the path (through symbolic links) names a regular file: no
// directory, FIFO, socket or device. Else 0.
int sys_is_regular_file(const char *path);

// The maker's notice line, two empty lines, t2, t3, then t4 and t5 when not
// empty, and t1 last, each on a line of its own, to standard output.
void sys_print_banner(const char *t1, const char *t2, const char *t3, const char *t4, const char *t5);

// A pipe to or from a shell command.
FILE *sys_popen(const char *command, const char *mode);
int sys_pclose(FILE *fp);

// mkdir with the low 16 bits of mode; the system result.
int sys_mkdir(const char *path, int mode);
// A named pipe with mode 0777; the system result.
int sys_mkfifo(const char *path);

// Reverse the order of 8, 4 or 2 bytes in place.
void sys_swap8(void *p);
void sys_swap4(void *p);
void sys_swap2(void *p);

// Set n elements to value; return n (0 for n < 0 or a NULL array).
int arr_fill_int(int *array, int n, int value);
int arr_fill_float(float *array, int n, double value);
int arr_fill_double(double *array, int n, double value);
