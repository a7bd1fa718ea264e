// The lister's process-wide settings and the table of known parts files.
#include "lister/settings.h"

#include <cstring>

#include "lister/pdx_report.h"
#include "support/string.h"

XmPartsFileEntry g_parts_files[XM_MAX_PARTS_FILES];
int g_parts_file_count = 0;

int g_num_fields = 1;
int g_key_fields[5] = {0, 0, 0, 0, 0};

char g_msg_file[120];

char g_format_key[256];
char g_header_line[256];
int g_lines_per_page = 60;
int g_sort_mode = ML_SORT_FORWARD;
char g_ml_inputs[ML_MAX_INPUTS][ML_PATH_SIZE];
int g_ml_input_count = 0;
FILE *g_ml_output_fp = nullptr;
char g_ml_output_file[ML_PATH_SIZE];

void ml_clear_parts_files(void)
{
    // Handles are overwritten here, not closed, so their opener has to close them first.
    std::memset(g_parts_files, 0, sizeof g_parts_files);
    g_parts_file_count = 0;
}

void ml_add_parts_file(const char *path)
{
    // Tested before the path is looked at, so a full table reports even for a null or already
    // listed path.
    if (g_parts_file_count >= XM_MAX_PARTS_FILES) {
        pdx_report("M0050", "", "");
        return;
    }
    if (path == nullptr)
        return;
    for (int i = 0; i < g_parts_file_count; i++)
        if (std::strcmp(g_parts_files[i].path, path) == 0)
            return;
    XmPartsFileEntry *row = &g_parts_files[g_parts_file_count];
    if (STR_COPY(row->path, path) == nullptr)
        return;
    row->handle = nullptr;
    row->selected = 0;
    // Counted last: a row whose path copy failed stays outside the used rows and the next add
    // overwrites it.
    g_parts_file_count++;
}

int ml_nth_selected_parts_file(int n)
{
    int found = 0;
    int seen = 0;
    for (int i = 0; i < g_parts_file_count; i++) {
        if (!g_parts_files[i].selected)
            continue;
        // With rows 2 and 5 selected, n = 1 gives 2, while n = 2 and n = 3 both give 5; n below 1
        // acts as 1.
        found = i + 1;
        if (++seen >= n)
            break;
    }
    return found;
}
