// Module pardex (functions pdx_): the parts-file store. A parts file is a
// text file holding a header (field count, five key field numbers, per
// field its name, width and allowed characters, one empty line) and then
// records of one value per line, each record followed by an empty separator
// line. Lines end in LF, CR, CR LF or LF CR; "$$" lines are comments.
//
// A handle reads the whole file into memory once, keeps an index of the
// records sorted by key and serves finds by binary search. Every change
// reaches the file either as one checked append or as a complete new file
// renamed over the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lister/clist.h"
#include "lister/block.h"
#include "lister/str.h"

// Result codes.
enum {
    PDX_OK = 0,
    PDX_CANNOT_OPEN = 1,     // the file cannot be opened
    PDX_MALFORMED = -1,      // malformed file
    PDX_REREAD_FAILED = -2,  // (find) re-reading a changed file failed
    PDX_KEY = 10,            // key missing, or already present
    PDX_VALUE_COUNT = 11,    // wrong number of values
    PDX_BAD_VALUE = 12,      // a value is invalid
    PDX_NOT_WRITTEN = 13,    // the file could not be written (reported, "M0127")
    PDX_IN_USE = 14,         // another program held the file's lock too long (reported, "M0131")
    PDX_KEY_TOO_LONG = 15,   // the record's key would be longer than 255 characters
    PDX_GONE = 16,           // (replace) the record is no longer in the file
    PDX_NO_SPACE = 17,       // no room left for the file (reported, "M0132")
    PDX_UNREADABLE = 18,     // the file could not be read (reported, "M0133")
    PDX_CHANGED = 19,        // (replace) the record no longer holds the values expected
};

// Results of pdx_validate_value.
enum { PDX_VALID = 0, PDX_TOO_LONG = 1, PDX_BAD_CHAR = 2, PDX_NO_FIELD = 3 };

enum {
    PDX_KEY_COUNT = 5,            // key field numbers in a header
    PDX_PATH_SIZE = 256,          // room of a path
    PDX_TEXT_SIZE = 256,          // room of a value or a key
    PDX_MAX_WIDTH = 250,          // widths read from a file are capped here
    PDX_CHARSET_TEXT_SIZE = 512,  // room of any allowed-characters text in written form
    PDX_ASIDE_PATH_SIZE = PDX_PATH_SIZE + 32,  // room of a path with ".unfinished-N" after it
};

// The bytes of a file as last read, read into a block. A read into 2 MiB
// pages costs less than a mapping, whose every 4 KiB page is faulted in
// when it is first read, and bytes of our own cannot be taken away by a
// program that cuts the file short while we hold them.
using PdxBytes = Block<char>;

// One field definition, shared by reference count.
struct PdxFieldDef {
    std::int32_t refs;
    StrObj *name;
    int width;                  // maximum characters of a value
    unsigned char allowed[256]; // 1 for every allowed byte value
};

// One entry of a handle's index as the cursor of a walk hands it out; it
// belongs to the caller.
struct PdxIndexEntry {
    std::int32_t refs;
    std::int32_t slot;  // its place in the index it was made from
    StrObj *key;
    long offset;        // byte offset of the record's first value line
};

// One entry of a handle's index: the first 16 bytes of its key as numbers
// that order like them (zeros past the key's end), so that a search seldom
// reads the key itself; where the key's bytes start (in the file's bytes,
// or in key_text when several fields make the key); the record's offset. A
// key ends at its first CR, LF or NUL byte, and after PDX_TEXT_SIZE - 1
// bytes.
struct PdxKey {
    std::uint64_t head[2];
    const char *key;
    long offset;  // byte offset of the record's first value line
};

// The handle of one parts file. Callers read its fields through the
// functions below.
struct PdxFile {
    char path[PDX_PATH_SIZE];
    int keys[PDX_KEY_COUNT];
    char changed;                         // the file may differ from what was read
    Block<PdxKey> index;               // the records in ascending key order
    RoomBlock<char> key_text;          // keys made of several fields, each closed by a NUL
    int field_count;
    long position;                        // next byte to read in data
    int record_count;                     // records indexed
    CList *field_defs;                    // PdxFieldDef in file order
    long size;                            // end of what was read (file or header)
    PdxBytes data;                        // the file's bytes as last read
    long nul_offset;                      // first NUL byte in data, -1 for none
    long records_end;                     // end of the last indexed record (or of the header)
    int records_end_break;                // kind of the line end in front of records_end
    int header_missing_lines;             // header lines the file ends without
    bool header_only;                     // read without its records
    bool index_in_file_order;             // index not yet sorted (pdx_open_unsorted)
    char aside_path[PDX_ASIDE_PATH_SIZE]; // where the last change moved an unfinished record, "" for nowhere
};

// ---- Handles ----

// A new handle for path in *var: no key numbers, no definitions, empty
// index, changed flag set. A handle that *var still holds is closed. Does
// not touch the file. 0, or -1 (var unchanged) when path does not fit or
// memory is exhausted.
int pdx_new(PdxFile **var, const char *path);
// Reads the file: header, and unless header_only every record into the index.
// With override_keys the file's key numbers are replaced by keys[0..4].
// 1 the file cannot be opened (the handle stays as made), 0, or -1 malformed.
int pdx_open(PdxFile **var, int header_only, int override_keys, const int *keys);
// pdx_open in full without a key override, the index left in the records'
// file order: a caller that wants a few keys once each may look for them in
// it (pdx_index_unsorted, pdx_index_entries). The first find, read or walk
// sorts it; until then places (pdx_place_values) count in file order.
int pdx_open_unsorted(PdxFile **var);
// True while the handle's index is in file order, not yet sorted.
bool pdx_index_unsorted(const PdxFile *pf);
// The entries of the handle's index as they stand, count in *count.
const PdxKey *pdx_index_entries(const PdxFile *pf, std::size_t *count);
// The key of the index entry at place (0 <= place < the record count).
std::string_view pdx_place_key(const PdxFile *pf, long place);
// The same reading without the open check: 0, or -1 for a malformed or
// unreadable file.
int pdx_load_header(PdxFile **var, int header_only, int override_keys, const int *keys);
// Frees the handle and sets *var to NULL; nothing for a NULL handle.
void pdx_close(PdxFile **var);

// A new reference to the handle's list of PdxFieldDef (caller releases).
CList *pdx_field_defs(PdxFile *pf);
void pdx_get_keys(PdxFile *pf, int *keys);
int pdx_field_count(PdxFile *pf);
int pdx_record_count(PdxFile *pf);
// The file that the last add, delete or replace through the handle moved
// the file's unfinished last record into (path.unfinished or
// path.unfinished-N, as "M0129" names it); "" when that change moved none.
const char *pdx_aside_path(const PdxFile *pf);
// 1 when n equals one of the five numbers (so 0 counts when a slot is empty).
int pdx_is_key_field(const int *keys, int n);

// Checks value for field n: PDX_VALID, PDX_TOO_LONG (longer than the width),
// PDX_BAD_CHAR (buf then receives the field's allowed characters in written
// form), PDX_NO_FIELD (n above the field count). n below 1 is valid.
int pdx_validate_value(const char *value, int n, PdxFile *pf, char *buf, std::size_t capacity);

// ---- Records ----
// These re-read a handle whose changed flag is set before they start.

// The offset (> 0) of the first record in key order with this key; -1 when
// there is none; -2 when re-reading failed.
long pdx_find(PdxFile **var, const char *key);
// Appends a record of the list's StrObj values (field 1 first). 0 appended
// (the handle then holds the file as it now is); 11 wrong number of values;
// 12 a value is invalid, longer than 255 characters, holds CR or LF or
// starts with "$$"; 15 the key fields' values together pass 255
// characters; 10 the key is already indexed (in the handle, or, unless it
// was opened for the header only, in the file as it is now) or re-reading
// failed; 1 the file has gone or is no regular file; -1 the file is
// malformed now; 13 the file could not be written, 17 for want of space,
// 18 it could not be read, 14 another program held its lock too long (all
// reported; the file is then as before).
// The file is locked from its reading to the end of the write. A writer
// under the lock knows that no other is within an append, so it mends the
// end of the file first: a last record that lacks only its empty line gets
// it, and an unfinished last record (fewer value lines, or a NUL byte) is
// moved into a file of its own beside the parts file, named by "M0129" and
// by pdx_aside_path (the file that a writer killed before it replaced the
// parts file left with the same bytes is taken as it is). Appending
// removes the temporaries that replaces killed before their end left.
int pdx_add_record(PdxFile **var, CList *values);
// The place (0 or more, in key order) of the first record with this key;
// -1 when there is none; -2 when re-reading failed.
long pdx_find_place(PdxFile **var, const char *key);
// The values of the record at place (key order) as views into the handle's
// bytes, valid until the handle is read again or closed; false past the
// last record or when a value line is missing. Places come from
// pdx_find_place on the handle as it is.
bool pdx_place_values(PdxFile *pf, long place, std::vector<std::string_view> *values);
// The record's values as a new list of StrObj in *values (must be NULL).
// 0 found; 10 no such key; -1 re-reading failed.
int pdx_read_record(PdxFile **var, const char *key, CList **values);
// One step of a walk in key order. Start with *cursor NULL: the first record
// whose key is not less than start_key; after that the record after
// *cursor. *values receives its values as a new list, or NULL when the walk
// has ended (then *cursor is NULL too). 0, or -1 when re-reading failed.
// A caller leaving a walk early releases *cursor with pdx_index_release.
int pdx_next_record(PdxFile **var, PdxIndexEntry **cursor, const char *start_key, CList **values);
// Removes the record from the file as it is under the file's lock by
// writing the file anew. 0 removed; 10 no such key or re-reading failed;
// 11 the file's header is no longer the one the handle read; 1 the file
// has gone or is no regular file; -1 it is malformed now; 13, 14, 17, 18
// as for pdx_add_record. Unless 0 the file is as before.
int pdx_delete_record(PdxFile **var, const char *key);
// Replaces the record of old_key by a record of the values (NULL: only
// removes it), as one change of the file as it is under its lock: the old
// record is taken out and the new one appended in one new file. 0
// replaced (also with no values when the old record has gone); 16 the old
// record has gone meanwhile, nothing written (the handle then holds the
// file as it now is, so that the caller may add the values as a new
// record); 11 the number of values differs from the field count, or the
// file's header is no longer the one the handle read; 12 and 15 as for
// pdx_add_record; 10 another record has the new key; 1 the file has gone
// or is no regular file; -1 it is malformed now; 13, 14, 17, 18 as for
// pdx_add_record. Unless 0 or 16 the file and the handle are as before.
// With expected given, the old record is replaced only while it holds
// exactly those values; 19 when it holds others, nothing written.
int pdx_replace_record(PdxFile **var, const char *old_key, CList *values,
                       const std::vector<std::string> *expected = nullptr);

// Writes a header with no records to the handle's file (replacing it
// completely, under its lock); the handle takes count, keys and a reference
// to defs and has to be read again. 0; -1 when a name would not read back
// (line end in it, or a leading "$$"); 13, 14 or 17 when the file cannot
// be written (reported).
int pdx_write_header(int count, const int *keys, CList *defs, PdxFile **var);

// ---- Allowed characters ----

// Fills flags[256] from an allowed-characters text: 0, or 1 for a reversed
// range (the codes before it stay allowed).
int pdx_parse_charset(const char *text, unsigned char *flags);
// The written form of a set, which pdx_parse_charset reads back as the same
// set; the empty text for all 256 codes.
void pdx_format_charset(char *buf, std::size_t capacity, const unsigned char *flags);

// ---- Index entries and definitions (CList callbacks) ----

// 0 equal keys, 1 a's key greater, 2 a's key smaller (byte order).
int pdx_index_compare(void *a, void *b);
int pdx_index_share(void *entry, void **slot);
int pdx_index_release(void **slot);
int pdx_index_share(PdxIndexEntry *entry, PdxIndexEntry **slot);
int pdx_index_release(PdxIndexEntry **slot);
// A new definition (refs 1, no name, width 0, nothing allowed) in *var,
// which must be NULL; 0 or -1.
int pdx_fielddef_create(PdxFieldDef **var);
int pdx_fielddef_share(void *def, void **slot);
int pdx_fielddef_release(void **slot);
int pdx_fielddef_share(PdxFieldDef *def, PdxFieldDef **slot);
int pdx_fielddef_release(PdxFieldDef **slot);

// ---- Creation, export and discovery ----

// A new parts file of g_num_fields fields with the key numbers of
// g_key_fields: field i has names[i], widths[i] (not capped) and the
// allowed characters parsed from charsets[i]. 1 written, 0 not written
// completely (an existing file is then as before).
int pdx_create(const char *path, const char *const *names, const int *widths, const char *const *charsets);
// A new parts file with the header of the template; g_key_fields receives
// the template's key numbers. 0 written; 1 the template cannot be opened;
// -1 the template is malformed; 2 new_path is the template itself; -2 the
// new file could not be written. Nothing is written or changed unless 0.
int pdx_copy_structure(const char *template_path, const char *new_path);
// Lists the records from start_key on, in key order (of keys when one of
// them is not 0), into list_path: per record its values and the first line
// of "STARS", every line ended by LF. An existing list that is no regular
// file (a terminal, /dev/null) is written directly, a regular one replaced
// safely under its lock. 0, or -1 when the path is empty, is the parts file
// itself or the list cannot be written completely ("M0127" reported).
int pdx_export_list(PdxFile *pf, const char *list_path, const int *keys, const char *start_key);
// Empties g_parts_files and refills it from the directories of the search
// table; 0.
int pdx_scan_parts_files(void);
// Adds every regular "*_pf" file of the directory (ending in "/") to g_parts_files.
void pdx_scan_dir(const char *dir);
// True when both paths exist and name the same file.
bool pdx_same_file(const char *a, const char *b);
// Trims name and appends ending unless name is empty or already ends with it.
void pdx_ensure_suffix(char *name, std::size_t capacity, const char *ending);

template <std::size_t N>
int pdx_validate_value(const char *value, int n, PdxFile *pf, char (&buf)[N])
{
    return pdx_validate_value(value, n, pf, buf, N);
}

template <std::size_t N>
void pdx_format_charset(char (&buf)[N], const unsigned char *flags)
{
    pdx_format_charset(buf, N, flags);
}

template <std::size_t N>
void pdx_ensure_suffix(char (&name)[N], const char *ending)
{
    pdx_ensure_suffix(name, N, ending);
}
