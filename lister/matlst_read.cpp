// The reading phase of a run: every input file line by line into entries,
// merged as they come, then the parts lookup and, in refdes mode, the
// ordering and compression of the designator lists.
#include <sys/stat.h>

#include <cstdio>

#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/string.h"
#include "support/sys.h"

namespace {

// One plain-mode line: merged into its equal, else a new entry appended.
void read_plain_line(char *line, MlMergeIndex *index, MlLineFields *fields)
{
    str_strip_newline(line);
    str_trim(line);
    char skip = 0;
    ml_parse_line_fields(fields, line, &skip);
    if (skip)
        return;
    MlEntry *found = nullptr;
    if (ml_merge_index_find_line(index, *fields, &found)) {
        ml_merge_line(found, *fields);
        ml_entry_release(&found);
        return;
    }
    MlEntry *entry = nullptr;
    if (ml_entry_from_line(&entry, *fields) != 0)
        return;
    if (clist_append(g_ml.entries, entry) == 0) {
        g_ml.unresolved++;
        ml_merge_index_add(index, entry);
    }
    ml_entry_release(&entry);
}

// One refdes-mode line: a new entry, merged into its equal or appended.
void read_refdes_line(char *line, MlMergeIndex *index)
{
    MlEntry *entry = nullptr;
    if (ml_entry_create(&entry) != 0)
        return;
    str_strip_newline(line);
    str_trim(line);
    bool skip = false;
    ml_parse_line_refdes(entry, line, &skip);
    if (!skip) {
        MlEntry *found = nullptr;
        if (ml_merge_index_find(index, entry, &found)) {
            ml_merge_entry(found, entry);
            ml_entry_release(&found);
        } else if (clist_append(g_ml.entries, entry) == 0) {
            g_ml.unresolved++;
            ml_merge_index_add(index, entry);
        }
    }
    ml_entry_release(&entry);
}

// One input file; false (reported with "M1730") when it cannot be opened
// or read, or is no regular file (a FIFO reads as empty, a device may
// never end).
bool read_file(const char *path, MlMergeIndex *index, bool refdes)
{
    g_ml.input_fp = sys_open_regular_read(path);
    if (g_ml.input_fp == nullptr) {
        pdx_report("M1730", path, "");
        return false;
    }
    char line[ML_TEXT_SIZE];
    MlLineFields fields;
    while (str_read_line(line, sizeof line, g_ml.input_fp) != nullptr) {
        if (refdes)
            read_refdes_line(line, index);
        else
            read_plain_line(line, index, &fields);
    }
    bool failed = std::ferror(g_ml.input_fp) != 0;
    str_close_file(&g_ml.input_fp);
    if (failed)
        pdx_report("M1730", path, "");
    return !failed;
}

// Reading, merging and the lookup; -1 when an input file failed.
int read_inputs(bool refdes)
{
    g_ml.unresolved = 0;
    pdx_report("M1710", "", "");
    MlMergeIndex *index = nullptr;
    if (ml_merge_index_create(&index) != 0)
        return -1;
    bool ok = true;
    for (int i = 0; i < g_ml_input_count && i < ML_MAX_INPUTS && ok; i++)
        ok = read_file(g_ml_inputs[i], index, refdes);
    ml_merge_index_free(&index);
    if (!ok)
        return -1;
    if (ml_nth_selected_parts_file(1) != 0)
        ml_lookup_parts();
    return 0;
}

void compress_designators(void)
{
    MlEntry *entry = nullptr;
    while (clist_next(g_ml.entries, &entry) == 1) {
        if (clist_count(entry->refdes) <= 0)
            continue;
        clist_sort(entry->refdes, ml_refdes_compare);
        ml_refdes_compress(entry->refdes);
    }
}

}  // namespace

int ml_read_inputs(void)
{
    return read_inputs(false);
}

int ml_read_inputs_refdes(void)
{
    if (read_inputs(true) != 0)
        return -1;
    compress_designators();
    return 0;
}
