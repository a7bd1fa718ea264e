// Module vt: the directory search table and the root that "<TORVIK-ROOT>"
// at the start of an entry stands for.
#pragma once

#include <cstddef>

enum { VT_DIR_SIZE = 256 };  // room of one directory text

struct VtEntry {
    char dir[VT_DIR_SIZE];  // normalised, the token unexpanded
    VtEntry *next;
};

// Sets the root (empty: "/usr/torvik/") without its trailing "/" and empties
// the table.
void vt_set_root(const char *root);
// Reads a table file into a new table: status 0 and the old table is freed,
// or -1 when the file cannot be opened and the old table stays.
void vt_load(const char *path, int *status);
// Writes every entry as stored, each followed by LF: status 0 or -1.
void vt_save(const char *path, int *status);
void vt_clear();
// Adds a normalised copy of dir: at the front for n <= 0, after entry n
// (1-based), or at the end when n is beyond it. An empty text adds nothing.
void vt_add(const char *dir, int n);
// Removes entry n (n <= 1: the first); nothing beyond the last.
void vt_remove(int n);
int vt_count();
// Expanded entry n (1-based) into buf; the empty text when n is out of
// range or the expansion does not fit.
void vt_get(int n, char *buf, std::size_t capacity);
// Entry n as stored (token unexpanded); NULL when out of range.
const char *vt_entry(int n);
// The root, without trailing "/".
const char *vt_root();
// *type = dir_path_type(path); 1 when that is 0 (a file), else 0.
int vt_is_file(const char *path, int *type);
// Finds the directory that holds name (dir in and out, see vt.cpp); 1 when
// found. Status: the path type, or 10 when no table entry holds it.
int vt_find(char *dir, std::size_t capacity, const char *name, int *status);
// vt_find over the two directories dir1 + subdir and dir2 + subdir only;
// the module's table and root are the same afterwards.
int vt_find_in(char *dir, std::size_t capacity, const char *name, const char *dir1, const char *dir2,
               const char *subdir, int *status);
// Trims leading white space and trailing blanks and tabs; unless then empty,
// turns "\" into "/" and appends "/" when missing (when it fits).
void vt_normalize_dir(char *dir, std::size_t capacity);
// Empties the root and frees the table.
void vt_reset();
// A new zeroed entry; NULL when memory is exhausted.
VtEntry *vt_new_entry();

template <std::size_t N>
void vt_get(int n, char (&buf)[N])
{
    vt_get(n, buf, N);
}

template <std::size_t N>
int vt_find(char (&dir)[N], const char *name, int *status)
{
    return vt_find(dir, N, name, status);
}

template <std::size_t N>
int vt_find_in(char (&dir)[N], const char *name, const char *dir1, const char *dir2, const char *subdir,
               int *status)
{
    return vt_find_in(dir, N, name, dir1, dir2, subdir, status);
}

template <std::size_t N>
void vt_normalize_dir(char (&dir)[N])
{
    vt_normalize_dir(dir, N);
}
