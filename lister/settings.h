// Module settings: the globals that the material lister and the parts-file
// store read and that pardex's dialogues fill.
#pragma once

#include <cstdio>

struct PdxFile;

enum {
    XM_MAX_PARTS_FILES = 20,  // rows of g_parts_files
    ML_MAX_INPUTS = 20,       // paths of g_ml_inputs
    ML_PATH_SIZE = 120,       // capacity of an input or output path
};

// The order of the written list (g_sort_mode).
enum { ML_SORT_FORWARD = 0, ML_SORT_BACKWARD = 1 };

// One known parts file: its path, its handle while a run has it open, and
// whether the user chose it for the material lister.
struct XmPartsFileEntry {
    char path[256];
    PdxFile *handle;
    char selected;
};

// Known parts files; rows 0 to g_parts_file_count - 1 are in use.
extern XmPartsFileEntry g_parts_files[XM_MAX_PARTS_FILES];
extern int g_parts_file_count;

// Creation dialogue: field count and the five key field numbers (0 = none).
extern int g_num_fields;
extern int g_key_fields[5];

// The message file path; the argument of "M0300".
extern char g_msg_file[120];

// Run settings of the material lister.
extern char g_format_key[256];       // message key of the format specification
extern char g_header_line[256];      // extra page-header line
extern int g_lines_per_page;         // 0 for no paging
extern int g_sort_mode;              // ML_SORT_FORWARD or ML_SORT_BACKWARD
extern char g_ml_inputs[ML_MAX_INPUTS][ML_PATH_SIZE];
extern int g_ml_input_count;
extern FILE *g_ml_output_fp;         // opened and closed by the dialogue
extern char g_ml_output_file[ML_PATH_SIZE];

// Empties every row of g_parts_files (no path, no handle, not selected) and
// sets its count to 0.
void ml_clear_parts_files(void);
// Appends path as a new unselected row. With 20 rows in use "M0050" is
// reported and nothing is added; a path already present is not added again.
void ml_add_parts_file(const char *path);
// The 1-based row of the n-th selected row, of the last selected row when
// fewer are selected, 0 when none is.
int ml_nth_selected_parts_file(int n);
