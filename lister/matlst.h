// Module matlst: the material lister. Reads material-list input files,
// merges equal entries, looks them up in the selected parts files, sorts
// them and writes the list as paged text or as drawing commands. The layout
// is a format specification held in the message table (g_format_key).
//
// The run settings and the table of known parts files are in
// lister/settings.h; ml_add_parts_file and ml_nth_selected_parts_file live
// there too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lister/clist.h"
#include "lister/str.h"

enum {
    ML_TEXT_SIZE = 256,   // a field, cell, keyword, designator or spec line
    ML_MAX_COLUMNS = 15,  // columns of a format
    ML_MAX_CELL = 255,    // widest cell; wider columns print this wide
    // A whole line: every column's cell and its blank, and the NUL.
    ML_LINE_SIZE = ML_MAX_COLUMNS * (ML_MAX_CELL + 1) + 1,
    ML_MAX_KEY_FIELDS = 5,
    ML_MAX_SORT_KEYS = 10,
    ML_MAX_MERGE_KEYS = 10,
    ML_DRAWID_LINES = 5,
    ML_MIN_GRAPHIC_NUMBER = 1,
    ML_MAX_GRAPHIC_NUMBER = 2047,
};

// Column and key kinds.
enum { ML_KIND_NONE = 0, ML_KIND_L = 1, ML_KIND_P = 2 };

// Results of ml_run.
enum {
    ML_RUN_WRITTEN = 0,      // the list was written completely
    ML_RUN_BAD_FORMAT = 1,   // a faulty format statement; nothing written
    ML_RUN_BAD_INPUT = 2,    // an input file cannot be opened ("M1730"); nothing written
    ML_RUN_WRITE_ERROR = 3,  // the output stream failed ("M1740")
};

// One part of the list, shared by reference count.
struct MlEntry {
    std::int32_t refs;   // 1 at creation
    std::int64_t quantity;
    CList *lfields;      // StrObj: input fields, field n is element n
    char found;          // 1 once the lookup gave it parts data
    CList *pfields;      // StrObj: values of the matching parts record
    CList *refdes;       // StrObj: reference designators (refdes mode)
};

// One output column.
struct MlColumn {
    StrObj *header;
    int kind;           // ML_KIND_NONE, ML_KIND_L or ML_KIND_P
    int width;          // > 0 fixed; -1 automatic, unknown; < -1 automatic, found
    int field;          // input field (0 the quantity) or parts field
    int wrap_position;  // 1-based start of the cell's next piece
};

// One sort or merge key.
struct MlKey {
    int kind;   // ML_KIND_NONE, ML_KIND_L or ML_KIND_P
    int field;
};

// The parsed format specification.
struct MlFormat {
    int filter_field;  // F; 0 none
    char graphic;      // G given
    double graphic_x;
    double graphic_y;
    double graphic_pitch;   // absolute value
    double graphic_height;
    int graphic_number;
    int key_fields[ML_MAX_KEY_FIELDS];  // K; 0 unused slot
    int qty_field;                      // Q; 0 none
    int refdes_field;                   // R
    char refdes_mode;                   // R given
    MlKey sort_keys[ML_MAX_SORT_KEYS];    // S
    MlKey merge_keys[ML_MAX_MERGE_KEYS];  // U
    MlColumn columns[ML_MAX_COLUMNS];     // L and P in statement order
    int column_count;
    char sum_flags[ML_MAX_COLUMNS];  // A
    double sums[ML_MAX_COLUMNS];
};

// The lister's state, one for the process.
struct MlState {
    // Keywords: first lines of their message keys.
    char yes[ML_TEXT_SIZE];
    char no[ML_TEXT_SIZE];
    char forward[ML_TEXT_SIZE];
    char backward[ML_TEXT_SIZE];
    char lmdc[ML_TEXT_SIZE];
    char lccs[ML_TEXT_SIZE];
    char defrefdes[ML_TEXT_SIZE];
    char delim1[ML_TEXT_SIZE];
    char delim2[ML_TEXT_SIZE];
    char delim3[ML_TEXT_SIZE];
    char ref[ML_TEXT_SIZE];
    char drawid1[ML_TEXT_SIZE];
    char drawid2[ML_TEXT_SIZE];
    char nfm[ML_TEXT_SIZE];
    char separator;  // first character of lmdc; NUL makes a line one field

    char drawid_lines[ML_DRAWID_LINES][ML_TEXT_SIZE];
    char output_name[ML_TEXT_SIZE];  // copy of g_ml_output_file
    FILE *output_fp;
    FILE *input_fp;    // the input file being read, NULL between files
    CList *entries;    // MlEntry, during a run
    int unresolved;    // entries not yet found by the lookup
    MlFormat format;
};

extern MlState g_ml;

// ---- The run and the entries ----

// One complete run on the run settings; ML_RUN_WRITTEN or the reason why
// the list was not written (each reason reported).
int ml_run(void);
// Reads the keywords from the message table ("M0300" for each missing one).
void ml_read_keywords(void);

// A new entry (refs 1, quantity 0, not found, three empty StrObj lists) in
// *var, which must be NULL; 0, or -1.
int ml_entry_create(MlEntry **var);
// CList callbacks of the entry list.
int ml_entry_share(MlEntry *entry, MlEntry **slot);
int ml_entry_release(MlEntry **slot);
int ml_entry_share(void *entry, void **slot);
int ml_entry_release(void **slot);

// Input field n (1-based) into buf; empty when n is out of range.
void ml_entry_lfield(char *buf, std::size_t capacity, MlEntry *entry, int n);
void ml_entry_add_lfield(MlEntry *entry, const char *text);
// The same with the first length bytes of text.
void ml_entry_add_lfield_sized(MlEntry *entry, const char *text, std::size_t length);
void ml_entry_set_lfield(MlEntry *entry, int n, const char *text);
// Parts field n into buf; empty when not found or n is out of range.
void ml_entry_pfield(char *buf, std::size_t capacity, MlEntry *entry, int n);
void ml_entry_add_pfield(MlEntry *entry, const char *text);
// The same with the first length bytes of text (no NUL among them).
void ml_entry_add_pfield_sized(MlEntry *entry, const char *text, std::size_t length);
// The entry's own text of input or parts field n (as the two above pick
// it), "" when there is none; valid while the field is unchanged.
const char *ml_entry_lfield_text(MlEntry *entry, int n);
const char *ml_entry_pfield_text(MlEntry *entry, int n);

// ---- Format specification ----

// Resets the format and applies the lines of g_format_key's text; sets
// *error to 1 at the first faulty statement (never clears it).
void ml_parse_format(char *error);
// The format's reset values (headers made anew).
void ml_reset_format(void);
// Removes every blank that stands outside quotes.
void ml_strip_blanks(char *text);
void ml_stmt_filter(const char *statement, char *error);
void ml_stmt_graphic(const char *statement, char *error);
void ml_stmt_keys(const char *statement, char *error);
void ml_stmt_column(const char *statement, char *error);
void ml_stmt_qty(const char *statement, char *error);
void ml_stmt_refdes(const char *statement, char *error);
void ml_stmt_sort(const char *statement, char *error);
void ml_stmt_unify(const char *statement, char *error);

// ---- Input lines, merging, parts lookup ----

// The next separator-delimited field from 1-based *pos, trimmed.
void ml_next_token(char *token, std::size_t capacity, int *pos, const char *line);
// Fills a new entry from a line (plain mode); *skip = 1 for no entry.
void ml_parse_line(MlEntry *entry, const char *line, char *skip);
// A plain-mode line's fields before they make or join an entry: ranges
// of the line, valid while it is unchanged. The ranges are kept from line
// to line; those past count are stale.
struct MlLineFields {
    struct Range {
        std::uint32_t start;
        std::uint32_t length;
    };
    const char *line = nullptr;
    std::vector<Range> ranges;
    int count = 0;
    std::int64_t quantity = 0;
    // Where the parse stands: the line's length, the start of the next
    // field, and whether every field has been read.
    std::size_t length = 0;
    std::size_t at = 0;
    bool complete = true;
    // Field n (1-based); empty when absent.
    std::string_view text(int n) const
    {
        if (n < 1 || n > count)
            return std::string_view();
        const Range &range = ranges[static_cast<std::size_t>(n - 1)];
        return std::string_view(line + range.start, range.length);
    }
};
// What ml_parse_line gives a new entry, into fields.
void ml_parse_line_fields(MlLineFields *fields, const char *line, char *skip);
// The same, reading fields only as far as field upto and every field that
// the quantity, the drawing-id markers or an automatic width asks for;
// a line to skip is read whole. Later fields change nothing but the
// fields themselves: ml_parse_line_rest reads them when they are needed.
void ml_parse_line_head(MlLineFields *fields, const char *line, int upto, char *skip);
// The same for a line of length bytes (no NUL among them), which need not
// end in a NUL.
void ml_parse_line_head_sized(MlLineFields *fields, const char *line, std::size_t length, int upto, char *skip);
void ml_parse_line_rest(MlLineFields *fields, char *skip);
void ml_auto_lcol_width(int n, int length);
// 1 and *found (a new reference) when a listed entry equals entry on
// every merge key, else 0 and *found NULL.
int ml_find_equal_entry(MlEntry *entry, MlEntry **found);
void ml_open_parts_files(void);
int ml_pfield_width(int n);
void ml_pfield_name(char *buf, std::size_t capacity, int n);
void ml_default_pcol_widths(void);
void ml_default_pcol_headers(void);
void ml_lookup_parts(void);

// ---- Input files and reference designators ----

// Read every input file, merge and look up. 0, or -1 when an input file
// cannot be opened ("M1730" reported; the run then writes nothing).
int ml_read_inputs(void);
int ml_read_inputs_refdes(void);
void ml_parse_line_refdes(MlEntry *entry, char *line, bool *skip);
bool ml_find_equal_entry_refdes(MlEntry *entry, MlEntry **found);
bool ml_refdes_in_text(const char *designator, const char *text);
bool ml_refdes_in_list(const char *designator, CList *list);
// Natural order of designators: 0 equal, 1 a after b, 2 a before b.
int ml_refdes_compare(StrObj *a, StrObj *b);
int ml_refdes_compare(void *a, void *b);
void ml_refdes_compress(CList *list);

// ---- Sorting and output ----

// Sorts the entries and writes the list; 0, or -1 when the output stream
// reports an error.
int ml_write_list(void);
// Order of two entries by the sort keys: 0, 1 a after b, 2 a before b.
int ml_entry_compare(MlEntry *a, MlEntry *b);
int ml_entry_compare(void *a, void *b);
// Sorts the entry list ascending by ml_entry_compare with the heapsort of
// clist_sort (the same order, equal entries included); 0, -1 out of
// memory, -2 no list.
int ml_sort_entries(void);
// Steps *entry forwards or backwards (g_sort_mode); true while one is given.
bool ml_next_entry(CList **list, MlEntry **entry);
// The next piece of a column's cell (columns counted from 1), padded.
void ml_lcell(char *cell, std::size_t capacity, MlEntry *entry, int column);
void ml_pcell(char *cell, std::size_t capacity, MlEntry *entry, int column);
void ml_fit_refdes(char *cell, std::size_t capacity, MlEntry *entry, int column);
void ml_wrap_cell(char *cell, std::size_t capacity, int column);
// A piece of a cell's text: where it starts in the text, its length, and
// whether nothing but white space follows it (the next piece is empty).
struct MlPiece {
    std::size_t start;
    std::size_t length;
    bool last;
};
// The column's next piece of text (length bytes, at most ML_MAX_CELL), cut
// and trimmed as ml_wrap_cell cuts it; the wrap position advances.
MlPiece ml_next_piece(const char *text, std::size_t length, int column);
// Room of a quantity in decimal, sign and NUL included.
enum { ML_QUANTITY_SIZE = 21 };
// The quantity in decimal ("%" PRId64) into buf; its length.
std::size_t ml_quantity_text(char (&buf)[ML_QUANTITY_SIZE], std::int64_t quantity);
// The whole text of an "L" or "P" column's cell, as ml_lcell and ml_pcell
// take it (a quantity is written into scratch), with its length; a text
// too long for a cell is empty, with the overflow report.
const char *ml_cell_text(MlEntry *entry, int column, char (&scratch)[ML_QUANTITY_SIZE], std::size_t *length);
// Pads text with blanks to width characters, or cuts it there.
void ml_pad(char *text, std::size_t capacity, int width);
// The printed width of a column: |width|, at most ML_MAX_CELL.
int ml_column_width(int column);
// Writes one line (text, or an ADD command) and counts it on the page.
void ml_emit_line(const char *line);
char ml_pick_quote(const char *line);
void ml_write_page_header(void);

// Array forms: the capacity is the array's.
template <std::size_t N>
void ml_entry_lfield(char (&buf)[N], MlEntry *entry, int n)
{
    ml_entry_lfield(buf, N, entry, n);
}
template <std::size_t N>
void ml_entry_pfield(char (&buf)[N], MlEntry *entry, int n)
{
    ml_entry_pfield(buf, N, entry, n);
}
template <std::size_t N>
void ml_next_token(char (&token)[N], int *pos, const char *line)
{
    ml_next_token(token, N, pos, line);
}
template <std::size_t N>
void ml_pfield_name(char (&buf)[N], int n)
{
    ml_pfield_name(buf, N, n);
}
template <std::size_t N>
void ml_pad(char (&text)[N], int width)
{
    ml_pad(text, N, width);
}

// ---- The output file of a run (matlst_outfile.cpp) ----

// Opens g_ml_output_fp for a list to path. A regular file, or a name not
// taken yet, is locked and gets a temporary file beside it, which takes
// its place only at ml_output_close(true); a terminal or another device is
// written directly, opened without waiting for a FIFO's reader. 0; -2
// when another program holds the file's lock for longer than the store
// waits ("M0131" reported); -1 with nothing opened (a directory, no
// rights, an empty path).
int ml_output_open(const char *path);
// Closes g_ml_output_fp and sets it to NULL. keep: the new list takes the
// place of the file; otherwise a replaced file stays as it was. 0, or -1
// when the list could not be put in place ("M1740" reported, the file as
// it was).
int ml_output_close(bool keep);

// ---- Reading phase: merging through a hash map (matlst_merge.cpp) ----

// The listed entries by the texts that their merge keys compare. Fed with
// every entry appended to the entry list, in list order, it answers what
// ml_find_equal_entry (or, in refdes mode, ml_find_equal_entry_refdes)
// answers without walking the whole list.
struct MlMergeIndex;

// A new empty index in *var, which must be NULL; 0, or -1. It takes the
// merge keys and the refdes field as the format has them now.
int ml_merge_index_create(MlMergeIndex **var);
// Gives up the index's references and frees it; *var becomes NULL.
void ml_merge_index_free(MlMergeIndex **var);
// 1 and *found (a new reference) for the first indexed entry equal to
// entry on every merge key, else 0 and *found NULL. In refdes mode the
// new entry's quantity becomes 0 as ml_find_equal_entry_refdes sets it.
int ml_merge_index_find(MlMergeIndex *index, MlEntry *entry, MlEntry **found);
// Adds an entry just appended to the entry list.
void ml_merge_index_add(MlMergeIndex *index, MlEntry *entry);
// The same for a plain-mode entry made of the line's fields, all read.
void ml_merge_index_add_line(MlMergeIndex *index, MlEntry *entry, const MlLineFields &fields);
// A new entry joins the equal listed one: quantities added, empty input
// fields of found (up to its own count) filled from entry, and entry's
// first designator appended to found's.
void ml_merge_entry(MlEntry *found, MlEntry *entry);
// A plain-mode line not yet made an entry joins the first indexed entry
// equal to it as an entry made of it would (ml_merge_entry): 1, or 0 when
// no entry is equal. A line read in part needs the rest only when the
// equal entry has an empty input field: then -1, and nothing is joined.
int ml_merge_index_join_line(MlMergeIndex *index, const MlLineFields &fields);
// The last input field that the index's merge keys compare (0 for none).
int ml_merge_index_last_field(const MlMergeIndex *index);
// A new entry in *var (must be NULL) made of the line's fields; 0, or -1.
int ml_entry_from_line(MlEntry **var, const MlLineFields &fields);
