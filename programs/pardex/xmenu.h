// Module xmenu: pardex. Each job of the module has a file of its own,
// xmenu_<job>.cpp: the start-up and settings (xmenu_start), and as they
// come the messages and boxes, the editor windows, the parts-file choice,
// the lister dialogue, creation and records. A job keeps the window ids of
// its windows in one record of its own, declared here.
#pragma once

#include "lister/settings.h"

// Program settings; each capacity is the limit for every write into it.
// Those the material lister reads too are in lister/settings.h.
extern char g_font_name[120];
extern char g_template_file[120];
extern char g_root_dir[256];
extern char g_search_table_file[120];
extern char g_pf_output_file[120];
extern char g_log_file[120];
extern int g_log_open;

// Positions of the options in the table handed to cmd_parse.
enum XmOption {
    XM_OPT_HELP,
    XM_OPT_MSG_OLD,
    XM_OPT_ROOT,
    XM_OPT_SEARCH_TABLE,
    XM_OPT_ML_OUTPUT,
    XM_OPT_LOG_OLD,
    XM_OPT_PF_OUTPUT,
    XM_OPT_EBS,
    XM_OPT_FONT_OLD,
    XM_OPT_LOG,
    XM_OPT_FONT,
    XM_OPT_MSG,
    XM_OPTION_COUNT
};

void xm_set_initial_values(void);
// Root from the program's path (argv0), or root_option when given.
void xm_find_root(const char *argv0, const char *root_option);
void xm_set_default_names(void);
void xm_print_usage(void);
void xm_apply_options(const int *found, char *const *values);
void xm_open_log_file(void);

// Start-up up to the log file; returns the exit status.
int xm_main(int argc, char **argv);
