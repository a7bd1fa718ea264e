// Module dir: file and directory operations with access checks.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>

// Result codes of the dir routines.
enum {
    DIR_OK = 0,
    DIR_MISSING = -1,      // does not exist or cannot be reached
    DIR_DENIED = -2,       // access denied, or a directory on the way is not searchable
    DIR_EXISTS = -3,       // target exists and overwriting was not allowed
    DIR_FAILED = -4,       // the operation failed; guarded copy: target not writable
    DIR_COPY_FAILED = -5,  // the copy failed
};

// Access modes of dir_check_access.
enum { DIR_ACCESS_EXISTS = 0, DIR_ACCESS_EXECUTE = 1, DIR_ACCESS_WRITE = 2, DIR_ACCESS_READ = 4 };

// One entry as dir_read_entry describes it.
struct DirEntry {
    char name[256];
    char mode[11];  // "drwxr-x---"
    long links;
    char owner[64];  // empty when the system has no user of that number
    char group[64];  // empty when the system has no group of that number
    long long size;
    char date[16];  // "%.3s %2d %2d:%2d": month, day, hour, minute
};

// 2 directory, 0 other existing file, -1 missing; one trailing "/" is ignored.
int dir_path_type(const char *path);
// 0, -1 (missing) or -2 (denied) for the access mode (read 4, write 2, execute 1, exists 0).
int dir_check_access(const char *path, int mode);

// The module's one directory stream.
int dir_open(const char *path);
int dir_close(void);
// 0 with the next entry of the stream opened by dir_open described; -1 at the
// end (the stream is then closed). path is the directory given to dir_open.
int dir_read_entry(const char *path, DirEntry *entry);

// "---" to "rwx" for 0 to 7, "err" for anything else.
const char *dir_mode_triplet(int bits);
// "Jan" to "Dec" for 0 to 11, "err" for anything else.
const char *dir_month_name(int month);

// Enters the directory: dir_check_access for reading when not 0, -4 when
// changing fails, else 0.
int dir_change(const char *path);

// The working directory with a final "/" (the "/" only when it fits); 0, or
// -4 with an empty buffer when the working directory cannot be read or does
// not fit.
int dir_current(char *buf, std::size_t capacity);
template <std::size_t N>
int dir_current(char (&buf)[N])
{
    return dir_current(buf, N);
}

// Replaces the directory path in buf by its absolute form followed by "/"
// (always, so the root gives "//") and gives 1. Gives 0 with buf unchanged
// when the directory cannot be entered or the result does not fit (the
// latter is reported as an overflow at the caller's place). The working
// directory is the same afterwards.
int dir_make_absolute(char *buf, std::size_t capacity, const char *file = __builtin_FILE(),
                      int line = __builtin_LINE());
template <std::size_t N>
int dir_make_absolute(char (&buf)[N], const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    return dir_make_absolute(buf, N, file, line);
}

// Deletes the file: dir_check_access for writing when not 0, -4 when
// deleting fails, else 0.
int dir_remove_file(const char *path);

// Renames from to to. Without overwrite (flag other than 1) an existing
// target is never replaced: -3.
int dir_rename_file(const char *from, const char *to, int overwrite);

// Renames from to to only while no file has the name to: in one step where
// the file system can (renameat2 RENAME_NOREPLACE), else through a hard link
// (undone when from cannot be removed). 0, -3 when to exists, -4.
int dir_rename_noreplace(const char *from, const char *to);

// Copies from to to with the checks of the result codes; -5 when the copy fails.
int dir_copy_file_guarded(const char *from, const char *to, int overwrite);

// Byte copy through a temporary file that replaces the target only when the
// copy is complete. A new target gets the source's mode, an existing one keeps
// its own. 0, or -1 when the copy fails, the target is not writable or is
// the source itself.
int dir_copy_file(const char *from, const char *to);

// Replacing a file's content: the new content is written to a temporary file
// beside the file and renamed over it only once it is complete, so the file
// is never left truncated. A symbolic link is followed and stays a link.
struct DirReplace {
    FILE *fp;                // the new content goes here
    char temp_path[4096];    // the temporary file, removed unless committed
    char target[4096];       // the file that is replaced
    unsigned mode;           // the target's mode, kept by the replacement
    long owner, group;       // the target's owner and group; -1 for a new file
    bool is_new;             // no file had the target's name at the open
};

// Opens the temporary file for path, named ".NAME.XXXXXX" beside the
// target NAME; 0, or -1 with nothing created (also when the target exists
// but is no regular file or may not be written by the user). The temporary
// is locked while it lives; the temporaries of NAME that no writer holds
// any more (left by writers killed meanwhile) are removed first.
int dir_replace_open(DirReplace *r, const char *path);
// Flushes, syncs and closes the temporary file and renames it over the
// target; a new target is only created when its name is still free. 0;
// 1 when a file of the new target's name has appeared since the open;
// -1 (also when the new file could not be claimed without a second name).
// Unless 0 the target is untouched, the temporary removed and errno tells
// why.
int dir_replace_commit(DirReplace *r);
// Removes the temporary files of path's target (as dir_replace_open names
// them) that no writer holds any more.
void dir_remove_abandoned_temporaries(const char *path);
// Closes and removes the temporary file; the target stays as it was.
void dir_replace_abort(DirReplace *r);

// Temporary files are locked (flock) by their writer while they live; a
// killed writer's lock went with it.
// True when tail is the six letters or digits that mkstemp puts in.
bool dir_is_temporary_suffix(const char *tail);
// Removes the regular files of the directory whose names pass is_ours
// (called with stem), that pass holds_ours when given (called with the file
// open for reading and its status) and whose lock can be taken at once; a
// link is never followed.
void dir_remove_abandoned(const char *dir_path, bool (*is_ours)(const char *name, const char *stem), const char *stem,
                          bool (*holds_ours)(int fd, const struct stat &status) = nullptr);

// The steps of a replacement, for tests that stop a writer at one of them:
// the temporary made, its content written, synced.
enum { DIR_REPLACE_STEP_MADE = 1, DIR_REPLACE_STEP_WRITTEN = 2, DIR_REPLACE_STEP_SYNCED = 3 };
// Called at every step when not NULL; NULL outside tests.
extern void (*g_dir_replace_hook)(int step);
