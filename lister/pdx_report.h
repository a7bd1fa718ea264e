// Module pdx_report: keyed reports of the material lister and the parts-file
// store, and loading their message file.
#pragma once

#include <cstddef>

enum { PDX_LINE_SIZE = 256 };  // room of one report line

// Receives each finished report line (without a line end).
typedef void (*PdxStatusSink)(const char *line);
// Sets the sink; NULL restores the default, which writes the line and "\n"
// to the log file only (kvs_log mode 2).
void pdx_set_status_sink(PdxStatusSink sink);

// Shows every line of the key's message text, $1 and $2 filled in with the
// non-empty arguments (NULL counts as empty). A missing key reports "M0300"
// with the message file's name, a text of one empty line "M0310" with the
// key; when that key cannot be shown either, one fixed line names the key
// and the message file.
void pdx_report(const char *key, const char *arg1, const char *arg2);

// Replaces the group (from the nearest "{" before to the first "}" after,
// else the line's start and end) around the first "$n" in line by arg. The
// result is cut to the capacity with an overflow report.
void pdx_subst_arg(char *line, std::size_t capacity, int n, const char *arg);

// Loads the message file named in path (empty: default_name searched in
// subdir and ../subdir), or that name with suffix. 0 with path holding the
// loaded file's name, -1 when nothing could be loaded or the name does not
// fit path.
int pdx_load_messages(char *path, std::size_t capacity, const char *suffix, const char *default_name,
                      const char *subdir);

template <std::size_t N>
void pdx_subst_arg(char (&line)[N], int n, const char *arg)
{
    pdx_subst_arg(line, N, n, arg);
}

template <std::size_t N>
int pdx_load_messages(char (&path)[N], const char *suffix, const char *default_name, const char *subdir)
{
    return pdx_load_messages(path, N, suffix, default_name, subdir);
}
