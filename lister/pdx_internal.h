// Parts-file store: what its source files share and callers never use.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "lister/pdx.h"

// Kinds of line end.
enum { PDX_BREAK_NONE = 0, PDX_BREAK_LF = 1, PDX_BREAK_CR = 2, PDX_BREAK_PAIR = 3 };

// Reads lines out of a handle's bytes.
struct PdxReader {
    const char *data;
    long end;        // reading stops here
    bool cut_at_end; // a NUL byte stands at end: a line running into it is not read
    long pos;
    int last_break;  // line end of the last line read
};

// A reader over pf->data from pos up to pf->size (or a NUL byte before it).
void pdx_reader_start(PdxReader *r, const PdxFile *pf, long pos);
// While the bytes at the position are "$$" with a further byte after them,
// skips that line with its line end.
void pdx_skip_comments(PdxReader *r);
// The first position from pos on (before end) that holds CR, LF or a NUL
// byte, else end: eight bytes at a time, then byte by byte.
inline long pdx_line_end(const char *bytes, long pos, long end)
{
    const std::uint64_t ones = 0x0101010101010101u;
    // The high bit of each zero byte; bytes above the first zero byte may
    // be marked too, those below it never are.
    auto zero_bytes = [ones](std::uint64_t word) { return (word - ones) & ~word & (ones << 7); };
    for (; pos + 8 <= end; pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + pos, sizeof word);
        std::uint64_t found = zero_bytes(word) | zero_bytes(word ^ (ones * '\n')) | zero_bytes(word ^ (ones * '\r'));
        if (found == 0)
            continue;
        if constexpr (std::endian::native == std::endian::little)
            return pos + __builtin_ctzll(found) / 8;
        break;
    }
    while (pos < end && bytes[pos] != '\n' && bytes[pos] != '\r' && bytes[pos] != '\0')
        pos++;
    return pos;
}
// pdx_read_line for every case.
bool pdx_read_line_general(PdxReader *r, bool skip_comments, std::string_view *line);
// One line without its line end; false when nothing was there or the line
// ran into a NUL byte. last_break tells the line end of the last line read.
// The common line (no comment in front of it, a plain LF after it) is read
// here, any other by pdx_read_line_general.
inline bool pdx_read_line(PdxReader *r, bool skip_comments, std::string_view *line)
{
    const char *bytes = r->data;
    long start = r->pos;
    if (!skip_comments || start + 2 >= r->end || bytes[start] != '$') {
        long pos = pdx_line_end(bytes, start, r->end);
        if (pos + 1 < r->end && bytes[pos] == '\n' && bytes[pos + 1] != '\r') {
            *line = std::string_view(bytes + start, static_cast<std::size_t>(pos - start));
            r->pos = pos + 1;
            r->last_break = PDX_BREAK_LF;
            return true;
        }
    }
    return pdx_read_line_general(r, skip_comments, line);
}
// A whole line (comments skipped); true when it held an integer.
bool pdx_read_number_line(PdxReader *r, int *value);
// Up to and including the next blank, or up to a line end (consumed);
// true when that held an integer.
bool pdx_read_number_token(PdxReader *r, int *value);
// True when the text is empty or only white space.
bool pdx_is_blank(std::string_view text);
// Appends the bytes as lines, each ended by LF (a last line without its end
// gets one).
void pdx_append_lines(std::string *out, std::string_view bytes);

// Reads the whole file into the handle's bytes, its index cleared: 0, 1
// when it cannot be opened or is no regular file, -1 on a read error. The
// open never waits (a FIFO is refused).
int pdx_read_file(const char *path, PdxFile *pf);
// Reads from fd to its end into the handle's bytes, its index cleared;
// false on a read error.
bool pdx_read_fd(int fd, PdxFile *pf);
// Empties the handle's index (its keys point into its bytes).
void pdx_clear_index(PdxFile *pf);
// The key of index entry i.
std::string_view pdx_index_key(const PdxFile *pf, std::size_t i);
// The handle's bytes as last read.
std::string_view pdx_bytes(const PdxFile *pf);

// An advisory lock on a parts file (or list file), held across the read,
// check and write of a change. Every writer takes it, so changes made in
// parallel follow one another.
struct PdxLock {
    int fd = -1;  // the locked file, opened for appending; -1 for none
};
// Locks the regular file that path names, as it is named once the lock is
// held: 0 (fd -1 when no file has the name), PDX_CANNOT_OPEN when it is no
// regular file, PDX_NOT_WRITTEN when it cannot be opened for writing,
// PDX_IN_USE when another holds the lock for longer than the wait (5
// seconds by the monotonic clock). Never reports.
int pdx_lock(const char *path, PdxLock *lock);
// The longest wait of pdx_lock, for tests.
void pdx_set_lock_wait(double seconds);
void pdx_unlock(PdxLock *lock);
// Replaces the file (its real target when it is a symbolic link) by
// content, the caller holding lock from pdx_lock: a temporary file beside
// it is written, synced, given the old mode and renamed over it. When the
// lock found no file, a new one is made only while the name is still free.
// 0; 1 when a file of that name has appeared since the lock; -1. Unless 0
// the file is as before.
int pdx_replace_file(const char *path, std::string_view content, const PdxLock &lock);
// Locks the file, replaces it by content (creating it when it does not
// exist yet) and unlocks: 0, or PDX_NOT_WRITTEN, PDX_NO_SPACE or
// PDX_IN_USE reported.
int pdx_write_file(const char *path, std::string_view content);
// Reports why path could not be written, from errno as the failure left
// it: PDX_NO_SPACE ("M0132") for a full device or quota, else
// PDX_NOT_WRITTEN ("M0127").
int pdx_not_written(const char *path);
// Reports "M0131" for path; PDX_IN_USE.
int pdx_in_use(const char *path);
// Reports "M0133" for path; PDX_UNREADABLE.
int pdx_unreadable(const char *path);

// The bytes in front of a record appended to a file whose last line end
// is last_break: a line end when it has none, an LF after a lone CR so that
// the record's first line end is not taken as its pair, and the header's
// missing last lines (allowed characters, closing empty line).
std::string pdx_record_lead(int last_break, int missing_lines);
// Settles the end of a file read into pf under its lock (records read,
// with the key numbers keys, NULL for the file's own, indexed when index)
// before a change: a last record that has all its values and lacks only
// its empty line gets it; an unfinished last record (from its first line
// that is neither blank nor a comment, or that runs into a NUL byte, to the
// end of the file) is taken off the bytes into *aside. pf is then read again from its new bytes. 0, or
// -1 when they do not read.
int pdx_settle_tail(PdxFile *pf, const int *keys, bool index, std::string *aside);
// Puts bytes into a file beside path, complete or not at all: the first of
// path.unfinished, path.unfinished-2, ... that is free, or that already
// holds exactly these bytes with stamp as its modification time (the file
// that a writer killed before it replaced the parts file left: it is not
// written again). A file written here gets the modification time stamp,
// the parts file's while the tail is in it. Its name goes to aside_path.
// 0 a new file was written, 1 the bytes were found there already, or -1
// with errno telling why.
int pdx_write_aside(const char *path, std::string_view bytes, const timespec &stamp, char *aside_path,
                    std::size_t capacity);

// Reads pf->data into the handle (see pdx_load_header); quiet leaves out
// the "M0125" report, and without index the records are only checked;
// without sorted the index stays in file order (pdx_open_unsorted).
int pdx_parse(PdxFile *pf, int header_only, int override_keys, const int *keys, bool quiet, bool index,
              bool sorted = true);
// Reads the records from the reader's position, into the index unless
// !index, sorted unless !sorted. false after a record with a non-empty
// separator.
bool pdx_read_records(PdxReader *r, PdxFile *pf, bool quiet, bool index, bool sorted);
// Sorts an index left in file order; false when there is no room (the
// handle is then marked changed, to be read again).
bool pdx_sort_index(PdxFile *pf);
// With true, records are read line by line only, never from the masks of
// lister/pdx_line_ends.h: the reference that tests compare them with.
void pdx_read_lines_only(bool lines_only);
// Reads the file again, with every record, when the changed flag is set,
// and sorts an index left in file order; false when that failed.
bool pdx_refresh(PdxFile *pf);
// Definition n (1-based) of the handle, not shared; NULL when out of range.
PdxFieldDef *pdx_field_def(PdxFile *pf, int n);
// A new empty list of StrObj in *list (which must be NULL); 0 or -1.
int pdx_new_value_list(CList **list);
// Appends a new StrObj holding text to the list; 0 or -1.
int pdx_append_value(CList *list, std::string_view text);
// The first 255 bytes of a value line.
inline std::string_view pdx_value_text(std::string_view line)
{
    return line.substr(0, PDX_TEXT_SIZE - 1);
}
