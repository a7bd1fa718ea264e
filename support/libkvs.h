// Module libkvs: the overflow report, the log file, numbers in text,
// directory listings and a few file chores.
#pragma once

#include <cstddef>

// Name of the log file; empty while none is set.
extern char g_log_file_name[256];

// Kinds of overflow for kvs_report_overflow.
enum { KVS_OVERFLOW_COPY = 1, KVS_OVERFLOW_CAT = 2, KVS_OVERFLOW_FORMAT = 3 };

// Writes the internal-error report for an overflow; always NULL.
char *kvs_report_overflow(int kind, long length, const char *file, int line);

// Log modes: 0 and 1 write to standard output and the log, 2 the log only.
enum { KVS_LOG_STDOUT = 0, KVS_LOG_BOTH = 1, KVS_LOG_FILE_ONLY = 2 };

// Writes text unchanged (never as a format) to standard output unless mode
// is 2, and appends it to the log file when one is set.
void kvs_log(const char *text, int mode);

// Creates or empties the file and makes it the log file.
void kvs_open_log(const char *path);

// kvs_open_log when the name fits g_log_file_name: 0; else -1, said with
// kvs_log_too_long, and no log file.
int kvs_open_log_fitting(const char *path);

// Writes (mode 1) that a value does not fit a buffer of capacity bytes:
// "<what> is too long (at most N characters): <value>".
void kvs_log_too_long(const char *what, const char *value, std::size_t capacity);
// The same for the value of an option named as in a cmd_parse table ("-M:"):
// "The value of option -M is too long ...".
void kvs_log_option_too_long(const char *option_name, const char *value, std::size_t capacity);

// ---- Numbers in text, directories and file chores ----

#include <cstdio>
#include <ctime>

// Takes the first integer out of text: everything in front of it and the
// number itself are removed. A "-" directly before the digits makes it
// negative. Values beyond the int range are clamped. Returns the number of
// characters the number had (minus included); 0 and an empty text, value
// untouched, when the text holds no digit.
int kvs_take_int(char *text, int *value);

// The same for a decimal number, which may start at "." followed by a digit;
// decimals receives the number of characters after the point. Values beyond
// the double range are clamped to -DBL_MAX or DBL_MAX.
int kvs_take_double(char *text, double *value, int *decimals);
// Characters of the decimal number that starts text, as kvs_take_double
// reads it (digits with a point, an exponent with a digit); 0 when text
// does not start with one.
std::size_t kvs_decimal_length(const char *text);

// Trims text in place and splits a code of letters, digits and a tail
// ("AB12xyz": head "AB12", tail "xyz", pos 3, the first digit counted from
// 1). Returns 1, or 0 with head and tail empty when the text is no such code
// or a part does not fit (the overflow is then reported).
int kvs_split_code(char *text, char *head, std::size_t head_size, char *tail, std::size_t tail_size, int *pos,
                   const char *file = __builtin_FILE(), int line = __builtin_LINE());
template <std::size_t H, std::size_t T>
int kvs_split_code(char *text, char (&head)[H], char (&tail)[T], int *pos, const char *file = __builtin_FILE(),
                   int line = __builtin_LINE())
{
    return kvs_split_code(text, head, H, tail, T, pos, file, line);
}

// x rounded to n decimals, halves and a little below rounded up (+0.51).
double kvs_round(double x, int n);

// Digits of the integer part of |x| (0 when that part is below tolerance);
// decimals receives how many fraction digits come before the rest falls to
// the tolerance.
int kvs_count_digits(double x, double tolerance, int *decimals);

// 1 when path names a directory. A path of 256 characters or more is
// reported as an overflow and gives 0.
int kvs_is_directory(const char *path, const char *file = __builtin_FILE(), int line = __builtin_LINE());

// Fills names with at most capacity new heap texts: ".", "..", then the
// entries not beginning with ".", trimmed, in byte order; names beyond the
// capacity are dropped. Returns their number, 0 when path is NULL, empty or
// no directory.
int kvs_read_directory(char **names, int capacity, const char *path, const char *file = __builtin_FILE(),
                       int line = __builtin_LINE());

// The same with the names as they are (not trimmed) and a path of any
// length; -1 when path is NULL, empty, no directory or cannot be read.
// *left_out, when given, receives how many names found no room.
int kvs_read_directory_untrimmed(char **names, int capacity, const char *path, int *left_out = nullptr);

// 1 when the path exists.
int kvs_file_exists(const char *path);

// 1 when the stream is at its end; standard input only once its
// end-of-file flag is set.
int kvs_at_end(FILE *stream);

// Keeps the names matching every blank-separated wildcard pattern, frees
// the others and closes the array up; returns the new count.
int kvs_filter_names(int count, char **names, const char *patterns);

// Frees and drops the names matching any of the patterns; returns the new
// count.
int kvs_filter_out_names(int count, char **names, const char *patterns);

// At most max - 1 lines (each cut at 99 characters) of "ls -l -- path",
// error output included; returns their number, 0 when path is no directory.
enum { KVS_LIST_LINE_SIZE = 100 };
int kvs_list_directory_long(char (*lines)[KVS_LIST_LINE_SIZE], const char *path, int max);

// dst receives path without its last component ("/a/b/" gives "/a", "/a"
// gives "/", "a" the empty text); NULL on overflow.
char *kvs_parent_path(const char *path, char *dst, std::size_t dst_size, const char *file = __builtin_FILE(),
                      int line = __builtin_LINE());

// dst receives path made absolute against the working directory; leading
// "./" and "../" steps are resolved. NULL on overflow or when the working
// directory cannot be read.
char *kvs_absolute_path(const char *path, char *dst, std::size_t dst_size, const char *file = __builtin_FILE(),
                        int line = __builtin_LINE());

// The option last looked for by kvs_find_option (without its ":") and its
// value, NULL when it has none.
extern char g_kvs_option_name[256];
extern char *g_kvs_option_value;

// Looks for name among argv[1..]; a name ending in ":" takes the following
// argument as its value. 1 when found (with its value where one is needed).
int kvs_find_option(int argc, char **argv, const char *name);

// The local time with the month counted from 1; NULL when the clock cannot
// be read. The record is overwritten by the next call.
struct tm *kvs_local_time(void);

// Unless prog_init switched banners off: clears the terminal, prints the
// maker's line and then each line unchanged.
void kvs_print_banner(const char *const *lines);

// Writes text to standard error.
void kvs_print_error(const char *text);

// Rewrite a text file in place: without carriage returns, stopping at the
// first character 26; the same with a carriage return before every line
// feed; every "\" turned into "/"; every "/" turned into "\". The new text
// replaces the file only once complete; the mode is kept. 1 done, 0 failure
// (the file is then untouched).
int kvs_dos_to_unix(const char *path);
int kvs_unix_to_dos(const char *path);
int kvs_file_to_slashes(const char *path);
int kvs_file_to_backslashes(const char *path);
