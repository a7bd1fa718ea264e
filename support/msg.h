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
#pragma once

#include <cstddef>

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

// Free every key and text and the tree; the next load creates a new table.
void msg_free_texts();
void msg_free_texts2();
void msg_free_keyed(BintreeNode **header, BintreeNode **sentinel);
