// Module msg: keyed text files read into string-keyed trees, the message
// table and the second table, and lookups by key.
//
// File format: a line beginning with "$$" is a comment. A line that holds
// "^D^" and does not begin with a blank, tab or line feed is an entry line:
// its key is the text before the first "^D^" less trailing blanks and tabs,
// its text starts after it, line feed included. Any other line continues
// the open entry (after its first "^D^", if it holds one). Lines before the
// first entry are ignored; entries with an empty key are dropped; a key
// stored again replaces the earlier text. Tabs in texts become blanks.
//
// A load reads the file with one read into one buffer that the tree owns:
// a text whose lines follow one another in the file is a range of it, NUL-
// terminated in place; a text whose pieces do not (a comment line or a
// continuation's "^D^" between them, a NUL byte inside a line) is a heap
// copy of its own. Either may be written within its length, but not freed
// by a caller: a text that a caller's tree_insert replaced goes through
// msg_release_text. The tree holds no mapping of the file, so a file
// rewritten after the load changes nothing it holds.
#pragma once

#include <cstddef>
#include <cstdio>

#include "support/bintree.h"

// A tree kept as its header and sentinel; both NULL until created.
struct MsgTable {
    BintreeNode *header;
    BintreeNode *sentinel;
};

extern MsgTable g_text_table;  // the message table of every program
extern MsgTable g_text_table2; // the toolkit's help texts

// Size of the result buffer shared by msg_get_text, msg_get_text2 and
// msg_get_keyed.
enum { MSG_TEXT_BUF_SIZE = 8192 };

// Loading: 0, -1 when the file cannot be opened (nothing changes), -2 on a
// read error (the entries stored up to there stay).
int msg_load_texts(const char *path);
int msg_load_texts2(const char *path);
// Loads into a new tree handed back through header and sentinel.
int msg_load_keyed(const char *path, BintreeNode **header, BintreeNode **sentinel);

// The stored text itself; NULL for a NULL, empty or absent key or when no
// table exists.
char *msg_find_text(const char *key);
char *msg_find_text2(const char *key);
char *msg_find_keyed(const char *key, BintreeNode *header, BintreeNode *sentinel);

// Copy of the key's text in the result buffer with one trailing line break
// removed; the empty text when the key is absent or the text does not fit
// (the overflow is reported); NULL for a NULL or empty key. Valid until the
// next of these calls.
char *msg_get_text(const char *key);
char *msg_get_text2(const char *key);
char *msg_get_keyed(const char *key, BintreeNode *header, BintreeNode *sentinel);

// The result of msg_get_line for a key that no text has.
enum { MSG_KEY_ABSENT = 107 };

// Line n (n < 2: the first) of the key's text in the message table, without
// its line break, into dst of the given capacity; a longer line is cut to
// fit and the overflow is reported with the caller's place. Result 0 with
// status 0, or 1 for the last line, or -1 (dst untouched) when the text has
// fewer lines; result MSG_KEY_ABSENT with status 1 when the key is absent.
int msg_get_line(const char *key, int n, int *status, char *dst, std::size_t capacity,
                 const char *file = __builtin_FILE(), int line = __builtin_LINE());

// Free every key and text and the tree with the buffers of its files; the
// next load creates a new table. A tree loaded by msg is freed only so,
// never with tree_destroy.
void msg_free_texts();
void msg_free_texts2();
void msg_free_keyed(BintreeNode **header, BintreeNode **sentinel);

// Frees a text that the tree no longer holds (one that tree_insert handed
// back), unless it is a range of one of the tree's file buffers, which
// stay as long as the tree. NULL does nothing.
void msg_release_text(const BintreeNode *header, char *text);
// True when the text lies in one of the tree's file buffers (no heap copy).
bool msg_text_in_file_buffer(const BintreeNode *header, const char *text);

// Opens a regular file for reading without waiting in the open; NULL for a
// FIFO, a device, a directory or a file that cannot be opened.
FILE *msg_open_text_file(const char *path);

// ---- Numbered message and help files ----
//
// One entry per line, trimmed at both ends; empty lines and lines beginning
// with "$$" are skipped. An entry is a decimal number and a text in single
// quotes: everything between the first and the last quote of the line, so
// the text may hold quotes itself. At most 512 characters of text; a longer
// text is stored empty with the overflow report.

enum {
    MSG_NUMBERED_LINE_SIZE = 512, // lines are read in pieces of this size less one
    MSG_NUMBERED_TEXT_SIZE = 513,
    MSG_PATH_SIZE = 256,
    MSG_ERROR_SIZE = 1040,
    MSG_KIND_MESSAGES = 2, // the "_ms" file and the message table
    MSG_KIND_HELP = 4,     // the "_he" file and the help table
};

// The error text of the table reader and of prog_init.
extern char g_msg_error[MSG_ERROR_SIZE];
// Set by prog_init with flag 1; kvs_print_banner then prints nothing.
extern int g_msg_banner_off;

// Finds the program's numbered file: its name is the program name after the
// last "/" plus suffix ("_ms" or "_he"). With a directory only there
// (directory + "/" + name; an empty directory counts as none when
// empty_dir_is_none); else below $KORAAPP/msg/C/ and msg/german/, below the
// program's own directory + "../", below every PATH element + "/../" (up to
// the first empty element), below "../" and last "./". The first candidate
// that exists is copied into path; candidates that do not fit are skipped.
// 1 found; 0 not found, path holding the given directory's candidate (empty
// when it did not fit) and errno the reason.
int msg_search_numbered_file(const char *program, const char *suffix, const char *dir, bool empty_dir_is_none,
                             char (&path)[MSG_PATH_SIZE]);

// The program's "_ms" or "_he" file opened for reading, found by the search
// above; NULL, with the reason on standard error, when there is none. The
// integer is not used.
FILE *msg_open_message_file(int unused, const char *dir, const char *program);
FILE *msg_open_help_file(int unused, const char *dir, const char *program);

// List reader: entries sorted into three lists by number.
struct MsgEntry {
    int number;
    char *text;
    MsgEntry *next;
};

enum { MSG_RANGE_LOW, MSG_RANGE_MIDDLE, MSG_RANGE_HIGH, MSG_RANGE_COUNT };

// Owned by the caller: the heads for the numbers 0-99, 100-4999 and
// 5000-50000, zeroed before the first load. Loads append to the lists.
struct MsgLists {
    MsgEntry *heads[MSG_RANGE_COUNT];
};

// Appends every entry of the program's "_ms" file; NULL when no file was
// found. Faulty lines are reported on standard error and skipped.
MsgLists *msg_load_numbered(MsgLists *lists, const char *dir, const char *program);
MsgLists *msg_parse_numbered_line(const char *line, MsgLists *lists);
// Appends an entry when the number lies in 0-50000.
MsgLists *msg_add_numbered(const char *number_text, const char *text, MsgLists *lists);
// The first entry of the number with a text that is not empty, or NULL.
MsgEntry *msg_find_numbered(MsgEntry *head, int number);
// Frees every entry and empties the lists.
void msg_free_numbered(MsgLists *lists);

// Table reader: the message table and the help table, each an array of
// record pointers ended by NULL.
struct MsgRecord {
    int number;
    char text[MSG_NUMBERED_TEXT_SIZE];
};

// Finds and opens the file of the kind (an empty directory counts as none)
// and keeps the stream for the next table load; 1, or 0 with the reason in
// g_msg_error.
int msg_open_table_file(const char *program, int kind, const char *dir);
// Loads the table of the kind, replacing the previous one: 1, or 0 with the
// reason in g_msg_error (the first faulty line ends the load; the table
// stays as it was). The verbose form writes "index N" for every record to
// standard error.
int msg_load_table(const char *program, int kind, const char *dir);
int msg_load_table_verbose(const char *program, int kind, const char *dir);
void msg_free_table(int kind);
// The number's text in the message table, else "Message number N is not
// defined !!!" in a module buffer.
const char *msg_text(int number);
// The same; the first call for each number from 0 to 9998 writes the number
// to standard error.
const char *msg_text_traced(int number);
int msg_has_number(int number);
// The help table's slot holding the number, else its terminating slot; NULL
// without a help table.
MsgRecord **msg_find_help_slot(int number);
// Prints every record of the table as "number. [ text ]" on standard output.
void msg_dump_table(int kind);

// Help reader: an array of record pointers ended by NULL, owned by the
// caller.
struct MsgHelpRecord {
    int number;
    char text[MSG_NUMBERED_TEXT_SIZE];
};

// Appends the entries of the program's "_he" file to the array (NULL: a new
// one) and returns it; NULL when no file was found (the array given stays
// the caller's). Faulty lines are reported on standard error and skipped.
MsgHelpRecord **msg_load_help(MsgHelpRecord **array, const char *dir, const char *program);
void msg_free_help(MsgHelpRecord **array);
