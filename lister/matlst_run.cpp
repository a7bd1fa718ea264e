// The material-list run: keywords, format, parts files, reading and
// writing, in that order.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "lister/matlst.h"
#include "lister/pdx.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

// Used when "LMDC" is missing and no earlier run had one.
const char k_default_separator = ';';

struct Keyword {
    const char *key;
    char *text;
};

// The first line of the key's text into text; false when the key is
// missing ("M0300", text unchanged).
bool read_keyword(const Keyword &keyword)
{
    char line[ML_TEXT_SIZE];
    int status = 0;
    if (msg_get_line(keyword.key, 1, &status, line, sizeof line) == MSG_KEY_ABSENT) {
        pdx_report("M0300", g_msg_file, "");
        return false;
    }
    if (status == -1)
        line[0] = '\0';
    str_copy_sized(keyword.text, line, ML_TEXT_SIZE, __FILE__, __LINE__);
    return true;
}

void close_parts_files()
{
    for (XmPartsFileEntry &row : g_parts_files)
        pdx_close(&row.handle);
}

// The entries are given up in the order of their memory, about the order
// they were made in, so that freeing them runs through the pool forwards
// rather than in the list's order.
void release_entries()
{
    CList *list = g_ml.entries;
    if (clist_is_valid(list) && list->refs == 1 && list->count > 1) {
        std::vector<void *> values;
        values.reserve(static_cast<std::size_t>(list->count));
        CListNode *node = list->first;
        for (int i = 0; i < list->count; i++, node = node->next)
            values.push_back(node->value);
        std::sort(values.begin(), values.end(), std::less<void *>());
        node = list->first;
        for (void *value : values) {
            node->value = value;
            node = node->next;
        }
    }
    clist_release(&g_ml.entries);
    g_ml.unresolved = 0;
}

void report_write_error()
{
    pdx_report("M1740", g_ml.output_name[0] != '\0' ? g_ml.output_name : "-", "");
}

}  // namespace

void ml_read_keywords(void)
{
    const Keyword keywords[] = {
        {"YES", g_ml.yes},         {"NO", g_ml.no},         {"FORWARD", g_ml.forward},
        {"BACKWARD", g_ml.backward}, {"LMDC", g_ml.lmdc},   {"LCCS", g_ml.lccs},
        {"DEFREFDES", g_ml.defrefdes}, {"DELIM1", g_ml.delim1}, {"DELIM2", g_ml.delim2},
        {"DELIM3", g_ml.delim3},   {"REF", g_ml.ref},       {"DRAWID1", g_ml.drawid1},
        {"DRAWID2", g_ml.drawid2}, {"NFM", g_ml.nfm},
    };
    bool separator_known = true;
    for (const Keyword &keyword : keywords) {
        bool present = read_keyword(keyword);
        if (keyword.text == g_ml.lmdc)
            separator_known = present || g_ml.lmdc[0] != '\0';
    }
    g_ml.separator = separator_known ? g_ml.lmdc[0] : k_default_separator;
}

int ml_run(void)
{
    g_ml.output_fp = g_ml_output_fp;
    g_ml.input_fp = nullptr;
    ml_read_keywords();
    for (char *line : g_ml.drawid_lines)
        line[0] = '\0';
    if (g_parts_file_count == 0)
        pdx_report("M0060", "", "");
    STR_COPY(g_ml.output_name, g_ml_output_file);
    g_ml.unresolved = 0;
    release_entries();
    if (clist_create(&g_ml.entries, ml_entry_release, ml_entry_share) != 0) {
        report_write_error();
        return ML_RUN_WRITE_ERROR;
    }

    char error = 0;
    ml_parse_format(&error);
    if (error) {
        release_entries();
        return ML_RUN_BAD_FORMAT;
    }
    if (ml_nth_selected_parts_file(1) != 0) {
        pdx_report("M1110", "", "");
        ml_open_parts_files();
    }
    ml_default_pcol_widths();
    ml_default_pcol_headers();
    int read = g_ml.format.refdes_mode ? ml_read_inputs_refdes() : ml_read_inputs();
    close_parts_files();
    if (read != 0) {
        release_entries();
        return ML_RUN_BAD_INPUT;
    }
    int written = ml_write_list();
    release_entries();
    if (written != 0) {
        report_write_error();
        return ML_RUN_WRITE_ERROR;
    }
    return ML_RUN_WRITTEN;
}
