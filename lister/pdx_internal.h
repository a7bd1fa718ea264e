// Parts-file store: what its source files share and callers never use.
#pragma once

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
// One line without its line end; false when nothing was there or the line
// ran into a NUL byte. last_break tells the line end of the last line read.
bool pdx_read_line(PdxReader *r, bool skip_comments, std::string_view *line);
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

// Asks for huge pages for the room (not yet written) of a large block; no
// effect where the system has none.
void pdx_advise_large(void *start, std::size_t size);
// Reads the whole file: 0, 1 when it cannot be opened, -1 on a read error.
int pdx_read_file(const char *path, std::string *data);
// Replaces the file (its real target when it is a symbolic link) by
// content: a temporary file beside it is written, synced, given the old
// mode and renamed over it. 0, or -1 with the file as before.
int pdx_replace_file(const char *path, std::string_view content);
// True when both paths exist and name the same file.
bool pdx_same_file(const char *a, const char *b);

// Reads pf->data into the handle (see pdx_load_header); quiet leaves out
// the "M0125" report, and without index the records are only checked.
int pdx_parse(PdxFile *pf, int header_only, int override_keys, const int *keys, bool quiet, bool index);
// Reads the file again, with every record, when the changed flag is set;
// false when that failed.
bool pdx_refresh(PdxFile *pf);
// Definition n (1-based) of the handle, not shared; NULL when out of range.
PdxFieldDef *pdx_field_def(PdxFile *pf, int n);
// A new empty list of StrObj in *list (which must be NULL); 0 or -1.
int pdx_new_value_list(CList **list);
// Appends a new StrObj holding text to the list; 0 or -1.
int pdx_append_value(CList *list, std::string_view text);
// The first 255 bytes of a value line.
std::string_view pdx_value_text(std::string_view line);
