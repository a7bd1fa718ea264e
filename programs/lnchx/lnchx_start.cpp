// Start-up of lnchx: options, root directory, log file, then the windows,
// the settings, the menus and the event loop.
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/cmdline.h"
#include "support/dir.h"
#include "support/getx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "toolkit/wtk.h"

const char g_lx_title[] = "TORVIK Application Manager";
const char g_lx_version[] = "L.02.41";
const char g_lx_about_text[] = "TORVIK Application Manager - (c) TORVIK, all rights reserved";

static const char lx_date[] = "31.01.1998";

static const char *const lx_option_names[LX_OPTIONS] = {"-h", "-G:", "-ebs", "-R:", "-M:", "-V:"};

static const char lx_usage_text[] =
    "Usage: lnchx\n"
    "         -h                             # print this options list\n"
    "         -G <x-size,y-size,x-pos,y-pos> # size and position of the window\n"
    "         -R <root path name>\t        # application root directory\n"
    "         -M <message-file>\t\t# message file name\n"
    "         -V <search-path file>\t        # directory search table\n"
    "         -ebs\t                        # emulates backing store\n";

bool lx_find_root(const char *argv0, const char *root_option)
{
    return getx_app_root_fitting(argv0, root_option, g_lx_settings.root_path);
}

void lx_print_usage(void)
{
    char line[128];
    STR_FORMAT(line, "PROGRAM : %s - %s\n", "lnchx", g_lx_title);
    kvs_log(line, KVS_LOG_BOTH);
    STR_FORMAT(line, "REVISION: %s\n", g_lx_version);
    kvs_log(line, KVS_LOG_BOTH);
    STR_FORMAT(line, "DATE    : %s\n\n", lx_date);
    kvs_log(line, KVS_LOG_BOTH);
    kvs_log(lx_usage_text, KVS_LOG_BOTH);
}

// The log below the root; false, said, when its name does not fit.
static bool open_log(void)
{
    std::string path = std::string(g_lx_settings.root_path) + "tmp/lnchx.log";
    return kvs_open_log_fitting(path.c_str()) == 0;
}

// Loads the message file; ends the process when it cannot.
static void load_messages(void)
{
    if (msg_load_texts(g_lx_settings.message_file) == 0)
        return;
    char line[LX_PATH_SIZE + 64];
    STR_FORMAT(line, "Unable to load message file: %s\nProgram exits now !!! \n", g_lx_settings.message_file);
    kvs_log(line, KVS_LOG_BOTH);
    std::exit(1);
}

// Reads the search table and the control files; ends the process when the
// table cannot be opened or no menu was defined.
static void read_menus(void)
{
    if (lx_read_search_table() != 0)
        std::exit(1);
    lx_scan_control_files();
    if (g_lx_menu_table.count > 0)
        return;
    char line[LX_PATH_SIZE + 96];
    STR_FORMAT(line, "No menu defined in the control files of the directory search table %s\n",
               g_lx_settings.search_table_file);
    kvs_log(line, KVS_LOG_BOTH);
    std::exit(1);
}

int lx_main(int argc, char **argv)
{
    bool display_set = std::getenv("DISPLAY") != nullptr;
    int found[LX_OPTIONS] = {};
    char *values[LX_OPTIONS] = {};
    int parsed = cmd_parse(argc, argv, LX_OPTIONS, lx_option_names, found, values);
    // No file below a root is touched unless the root fits.
    bool root_fits = lx_find_root(argc > 0 ? argv[0] : "", found[LX_OPT_ROOT] ? values[LX_OPT_ROOT] : nullptr) &&
                     open_log();
    if (parsed != 0 || found[LX_OPT_HELP]) {
        lx_print_usage();
        return 1;
    }
    if (!root_fits || !lx_start_values_fit(found, values))
        return 1;
    if (!display_set)
        return 1;
    if (found[LX_OPT_EBS])
        wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    lx_create_windows(found[LX_OPT_GEOMETRY] ? values[LX_OPT_GEOMETRY] : nullptr);
    lx_set_file_names(g_lx_settings.root_path, found[LX_OPT_MESSAGES] ? values[LX_OPT_MESSAGES] : nullptr,
                      found[LX_OPT_TABLE] ? values[LX_OPT_TABLE] : nullptr);
    load_messages();
    lx_read_settings();
    lx_remove_abandoned_command_files(lx_setting("system_exec_file").c_str());
    read_menus();
    lx_build_menu_pages();
    wtk_hide(&g_lx_windows.startup_text);
    wtk_show(&g_lx_windows.work_area);
    wtk_show(&g_lx_windows.menu_pane);
    lx_show_menu(0);
    g_lx_errors.loop_started = 1;
    wtk_main_loop();
}
