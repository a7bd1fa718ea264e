// The material lister's run (START) and the callbacks of its fields.
#include <sys/stat.h>

#include <cstring>

#include "lister/matlst.h"
#include "lister/pdx.h"
#include "lister/settings.h"
#include "lister/vt.h"
#include "programs/pardex/xmenu.h"
#include "support/cnvasc.h"
#include "support/dir.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "support/sys.h"
#include "toolkit/wtk.h"

const int g_xm_sort_forward = ML_SORT_FORWARD;
const int g_xm_sort_backward = ML_SORT_BACKWARD;

enum {
    // Room for the inputs field: what a user can type, and what is
    // written back (every accepted path followed by ", ").
    XM_INPUTS_TEXT_SIZE = ML_MAX_INPUTS * (ML_PATH_SIZE + 2) + 1 > WTK_EDIT_LINE_SIZE
                              ? ML_MAX_INPUTS * (ML_PATH_SIZE + 2) + 1
                              : WTK_EDIT_LINE_SIZE,
    XM_MISSING_SIZE = 512,
};

static void set_field_text(int field, char *text)
{
    wtk_text_set(wtk_window_of(field), {10, 0, text});
}

// ---- START ----

// Makes the Report File the log file again, emptied; false after
// "NOREPORTFILE".
static bool reopen_report_file(void)
{
    char report[256];
    xm_field_text(g_xm.report_field, report);
    if (STR_COPY(g_log_file, report) == nullptr || xm_open_report_file(g_log_file) != 0) {
        xm_show_message("NOREPORTFILE");
        return false;
    }
    return true;
}

// The settings without which no run starts; false after the message.
static bool settings_complete(void)
{
    const char *missing = nullptr;
    if (g_ml_input_count == 0 || g_ml_inputs[0][0] == '\0')
        missing = "NOMATFILE";
    else if (g_format_key[0] == '\0')
        missing = "NOFORMATSPEC";
    else if (ml_nth_selected_parts_file(1) == 0)
        missing = "NOPARTSSELECTED";
    if (missing == nullptr)
        return true;
    xm_show_message(missing);
    return false;
}

// One path of the run against the output (output_st valid when it exists).
static bool is_output(const char *path, const struct stat *path_st, const struct stat *output_st)
{
    if (std::strcmp(path, g_ml_output_file) == 0)
        return true;
    return path_st != nullptr && output_st != nullptr && sys_same_inode(*path_st, *output_st);
}

// Every input file must be a regular file (one stat each; the others are
// listed under "NOSUCHFILE"), and the output must be neither an input nor
// a selected parts file ("UNWRITABLE_RUN"). False after the message.
static bool run_files_usable(void)
{
    struct stat output_st;
    bool output_exists = stat(g_ml_output_file, &output_st) == 0;
    const struct stat *output = output_exists ? &output_st : nullptr;
    char missing[XM_MISSING_SIZE] = "";
    bool clash = false;
    for (int i = 0; i < g_ml_input_count && i < ML_MAX_INPUTS; i++) {
        struct stat st;
        bool exists = stat(g_ml_inputs[i], &st) == 0 && S_ISREG(st.st_mode);
        if (!exists) {
            char line[ML_PATH_SIZE + 2];
            STR_FORMAT(line, "%s\n", g_ml_inputs[i]);
            STR_CAT(missing, line);
        }
        clash = clash || is_output(g_ml_inputs[i], exists ? &st : nullptr, output);
    }
    if (missing[0] != '\0') {
        xm_show_message_with("NOSUCHFILE", missing);
        return false;
    }
    for (int i = 0; i < g_parts_file_count && !clash; i++) {
        if (!g_parts_files[i].selected)
            continue;
        struct stat st;
        bool exists = output != nullptr && stat(g_parts_files[i].path, &st) == 0;
        clash = is_output(g_parts_files[i].path, exists ? &st : nullptr, output);
    }
    if (clash) {
        xm_show_message("UNWRITABLE_RUN");
        return false;
    }
    return true;
}

// The key's whole text to the report file only, formatted by fmt ("%s"
// for the text as it is).
static void report_text(const char *key, const char *fmt)
{
    static char text[XM_TEXT_BUF_SIZE];
    xm_msg_text(key, text, -1);
    char line[XM_TEXT_BUF_SIZE + 2];
    STR_FORMAT(line, fmt, text);
    kvs_log(line, KVS_LOG_FILE_ONLY);
}

static void write_report_head(void)
{
    report_text("STARS", "%s");
    static char head[XM_TEXT_BUF_SIZE];
    xm_msg_text("MLREPHEAD", head, -1);
    str_strip_newline(head);
    char line[512];
    STR_FORMAT(line, "%s %s\n", head, g_ml_output_file);
    kvs_log(line, KVS_LOG_FILE_ONLY);
    report_text("STARS", "%s");
}

static void write_report_tail(void)
{
    report_text("STARS", "%s");
    report_text("MLREPEND", "%s");
    report_text("STARS", "%s\n\n");
}

int xm_matlist_start(void *)
{
    g_current_status_line = g_xm_ml.status_line;
    if (!reopen_report_file() || !settings_complete() || !run_files_usable())
        return 0;
    if (dir_path_type(g_ml_output_file) == 0 && xm_ask("MLFILEEXISTS") == 0)
        return 0;
    // A list in use by another program is told in the status line.
    int opened = ml_output_open(g_ml_output_file);
    if (opened != 0) {
        if (opened != -2)
            xm_show_message("UNWRITABLE_RUN");
        return 0;
    }
    write_report_head();
    bool written = ml_run() == ML_RUN_WRITTEN;
    write_report_tail();
    // A failed run keeps the old list; its report stays in the status line.
    if (ml_output_close(written) != 0 || !written)
        return 0;
    static char ready[XM_TEXT_BUF_SIZE];
    xm_msg_text("READYWAIT", ready, -1);
    str_strip_newline(ready);
    xm_show_status(ready);
    return 0;
}

// ---- The fields ----

// A text that does not fit the setting leaves the earlier one (with the
// overflow report).
int xm_set_matlist_output(void *field)
{
    char text[WTK_EDIT_LINE_SIZE];
    xm_field_text(*static_cast<int *>(field), text);
    if (pfe_is_unwritable(text)) {
        xm_show_message("UNWRITABLE");
        return 0;
    }
    STR_COPY(g_ml_output_file, text);
    return 0;
}

// The path under which name is found as a regular file: as typed, else in
// the first directory of the search table that holds it. False when it is
// found nowhere or its path does not fit.
static bool find_input(const char *name, char (&path)[ML_PATH_SIZE])
{
    if (sys_is_regular_file(name))
        return STR_COPY(path, name) != nullptr;
    for (int n = 1; n <= vt_count(); n++) {
        char dir[4096];
        vt_get(n, dir);
        if (dir[0] == '\0' || dir_make_absolute(dir) != 1)
            continue;
        char candidate[sizeof dir + 256];
        if (STR_FORMAT(candidate, "%s%s", dir, name) < 0 || !sys_is_regular_file(candidate))
            continue;
        return STR_COPY(path, candidate) != nullptr;
    }
    return false;
}

// Cuts the next name off the front of text (up to the first ",", trimmed);
// false when only commas and blanks were left.
static bool next_input_name(char *&text, char (&name)[256])
{
    for (;;) {
        str_trim(text);
        if (text[0] == '\0')
            return false;
        if (text[0] != ',')
            break;
        text++;
    }
    char *comma = std::strchr(text, ',');
    if (comma != nullptr)
        *comma = '\0';
    if (STR_COPY(name, text) == nullptr)
        name[0] = '\0';
    str_trim(name);
    text = comma != nullptr ? comma + 1 : text + std::strlen(text);
    return true;
}

int xm_set_matlist_inputs(void *field)
{
    static char typed[XM_INPUTS_TEXT_SIZE];
    xm_field_text(*static_cast<int *>(field), typed);
    for (char(&path)[ML_PATH_SIZE] : g_ml_inputs)
        path[0] = '\0';
    g_ml_input_count = 0;
    char missing[XM_MISSING_SIZE] = "";
    char *rest = typed;
    char name[256];
    while (g_ml_input_count < ML_MAX_INPUTS && next_input_name(rest, name)) {
        pdx_ensure_suffix(name, "_m");
        if (find_input(name, g_ml_inputs[g_ml_input_count])) {
            g_ml_input_count++;
            continue;
        }
        char line[sizeof name + 1];
        STR_FORMAT(line, "%s\n", name);
        STR_CAT(missing, line);
    }
    if (missing[0] != '\0')
        xm_show_message_with("NOSUCHFILE", missing);
    static char shown[XM_INPUTS_TEXT_SIZE];
    shown[0] = '\0';
    for (int i = 0; i < g_ml_input_count; i++) {
        STR_CAT(shown, g_ml_inputs[i]);
        STR_CAT(shown, ", ");
    }
    set_field_text(*static_cast<int *>(field), shown);
    return 0;
}

int xm_set_header_line(void *field)
{
    char text[WTK_EDIT_LINE_SIZE];
    xm_field_text(*static_cast<int *>(field), text);
    STR_COPY(g_header_line, text);
    return 0;
}

// Present: a single-line text that is not empty and not the sentinel.
static bool format_key_present(const char *key)
{
    static const char sentinel[] = "rapanui";
    char dflt[sizeof sentinel];
    STR_COPY(dflt, sentinel);
    return std::strcmp(xm_msg_text(key, dflt, 0), sentinel) != 0;
}

namespace {

struct FormatNames {
    char name[256];
    char second[256 + 8];
};

// The message key of a typed format name: the name in capitals and
// trimmed ("FORMATGEN1" for none) when present, else "FORMAT" followed by
// the text as typed, in capitals (names->second), when present; NULL when
// neither is.
const char *find_format_key(const char *typed, FormatNames *names)
{
    STR_COPY(names->name, typed);
    str_to_upper(names->name, 0);
    str_trim(names->name);
    if (names->name[0] == '\0')
        STR_COPY(names->name, "FORMATGEN1");
    names->second[0] = '\0';
    if (format_key_present(names->name))
        return names->name;
    STR_FORMAT(names->second, "FORMAT%s", typed);
    str_to_upper(names->second, 0);
    return format_key_present(names->second) ? names->second : nullptr;
}

}  // namespace

void xm_init_format_key(void)
{
    FormatNames names;
    const char *key = find_format_key("", &names);
    STR_COPY(g_format_key, key != nullptr ? key : "");
}

int xm_set_format_key(void *field)
{
    char typed[256];
    xm_field_text(*static_cast<int *>(field), typed);
    FormatNames names;
    const char *key = find_format_key(typed, &names);
    if (key == nullptr) {
        char tried[sizeof typed + sizeof names.second + 4];
        STR_FORMAT(tried, "\n%s\n%s\n", typed, names.second);
        xm_show_message_with("BAD_FORMAT", tried);
        key = "";
    }
    STR_COPY(g_format_key, key);
    set_field_text(*static_cast<int *>(field), g_format_key);
    return 0;
}

int xm_set_lines_per_page(void *field)
{
    char text[256];
    xm_field_text(*static_cast<int *>(field), text);
    int value = cnv_leading_int(text);
    if (value >= 0)
        g_lines_per_page = value;
    char shown[16];
    STR_FORMAT(shown, "%d", g_lines_per_page);
    set_field_text(*static_cast<int *>(field), shown);
    return 0;
}

int xm_set_sort_mode(void *value)
{
    if (value != nullptr)
        g_sort_mode = *static_cast<const int *>(value);
    return 0;
}
