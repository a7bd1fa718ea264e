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
