// Start-up of pardex: options, root directory, default names, log file,
// message file, then the windows and the main loop.
#include "programs/pardex/xmenu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "lister/vt.h"
#include "support/cmdline.h"
#include "support/dir.h"
#include "support/getx.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtk.h"

char g_font_name[120];
char g_template_file[120];
char g_root_dir[256];
char g_search_table_file[120];
char g_pf_output_file[120];
char g_log_file[120];
int g_log_open = 0;

static const char *const xm_option_names[XM_OPTION_COUNT] = {
    "-h", "-M:", "-R:", "-V:", "-OM:", "-E:", "-OP:", "-ebs", "-F:", "-l:", "-fn:", "-ms:",
};

static const char xm_options_list[] =
    "Options:\n"
    "   -h                         print this options list\n"
    "   -R     <root path name>    application root directory\n"
    "   -V     <search-path file>  directory search table\n"
    "   -OM    <matlist-output>    material lister output file name\n"
    "   -OP    <pdpfe-output>      parts file editor output file name\n"
    "   -l,-E  <log-file>          log file name\n"
    "   -fn,-F <font-name>         font like 8x13bold\n"
    "   -ebs                       emulate backing store\n"
    "   -ms,-M <message-file>      message file name\n"
    "\n"
    "The options after the comma are obsolete and not recommended.\n";

static const char xm_program_name[] = "pardex";
static const char xm_revision[] = "L.02.13";
static const char xm_date[] = "31.01.1998";

void xm_set_initial_values(void)
{
    STR_COPY(g_font_name, "8x13bold");
    g_header_line[0] = '\0';
    g_format_key[0] = '\0';
    g_template_file[0] = '\0';
}

static void append_slash_if_missing(char *dir, std::size_t capacity)
{
    std::size_t n = std::strlen(dir);
    if (n == 0 || dir[n - 1] != '/')
        str_cat_sized(dir, "/", capacity, __FILE__, __LINE__);
}

void xm_find_root(const char *argv0, const char *root_option)
{
    if (STR_COPY(g_root_dir, argv0) != nullptr) {
        getx_program_dir(g_root_dir);
        append_slash_if_missing(g_root_dir, sizeof g_root_dir);
        STR_CAT(g_root_dir, "../");
    }
    if (root_option != nullptr)
        STR_COPY(g_root_dir, root_option);
    dir_make_absolute(g_root_dir);
    append_slash_if_missing(g_root_dir, sizeof g_root_dir);
}

// A name that does not fit its setting is not used: the setting keeps its
// earlier value and the overflow is reported.
template <std::size_t N>
static void set_name_below_root(char (&setting)[N], const char *tail)
{
    char name[sizeof g_root_dir + 64];
    if (STR_FORMAT(name, "%s%s", g_root_dir, tail) >= 0)
        STR_COPY(setting, name);
}

void xm_set_default_names(void)
{
    set_name_below_root(g_msg_file, "msg/pardex_ms");
    set_name_below_root(g_search_table_file, "system/pardex_vs");
    STR_COPY(g_ml_output_file, "output_ml");
    STR_COPY(g_pf_output_file, "output_pf");
    set_name_below_root(g_log_file, "tmp/pardex.log");
}

static void print_header_lines(void)
{
    char line[256];
    STR_FORMAT(line, "PROGRAM : %s\n", xm_program_name);
    kvs_log(line, KVS_LOG_STDOUT);
    STR_FORMAT(line, "REVISION: %s\n", xm_revision);
    kvs_log(line, KVS_LOG_STDOUT);
    STR_FORMAT(line, "DATE    : %s\n\n", xm_date);
    kvs_log(line, KVS_LOG_STDOUT);
}

void xm_print_usage(void)
{
    print_header_lines();
    kvs_log(xm_options_list, KVS_LOG_BOTH);
}

template <std::size_t N>
static void take_option(char (&setting)[N], const int *found, char *const *values, XmOption option)
{
    if (found[option] && values[option] != nullptr)
        STR_COPY(setting, values[option]);
}

void xm_apply_options(const int *found, char *const *values)
{
    take_option(g_msg_file, found, values, XM_OPT_MSG_OLD);
    take_option(g_search_table_file, found, values, XM_OPT_SEARCH_TABLE);
    take_option(g_ml_output_file, found, values, XM_OPT_ML_OUTPUT);
    take_option(g_log_file, found, values, XM_OPT_LOG_OLD);
    take_option(g_pf_output_file, found, values, XM_OPT_PF_OUTPUT);
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    take_option(g_font_name, found, values, XM_OPT_FONT_OLD);
    take_option(g_log_file, found, values, XM_OPT_LOG);
    take_option(g_font_name, found, values, XM_OPT_FONT);
    take_option(g_msg_file, found, values, XM_OPT_MSG);
}

int xm_open_report_file(const char *path)
{
    struct stat info {};
    if (path == nullptr || path[0] == '\0')
        return -1;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode))
        return -1;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    close(fd);
    kvs_open_log(path);
    g_log_open = 1;
    return 0;
}

void xm_open_log_file(void)
{
    xm_open_report_file(g_log_file);
}

int xm_load_message_file(void)
{
    if (pdx_load_messages(g_msg_file, "_ms", "kelvo_ms", "msg") == 0)
        return 0;
    char local[120] = "pardex";
    if (pdx_load_messages(local, "_ms", "kelvo_ms", "./") == 0)
        return 0;
    print_header_lines();
    char line[256];
    kvs_log("Can't open message file: ", KVS_LOG_STDOUT);
    STR_FORMAT(line, "\"%s\" \n", g_msg_file);
    kvs_log(line, KVS_LOG_STDOUT);
    kvs_log("Program termination\n", KVS_LOG_STDOUT);
    kvs_log(xm_options_list, KVS_LOG_BOTH);
    return -1;
}

void xm_reset_dialogue_state(void)
{
    ml_clear_parts_files();
    g_num_fields = 1;
}

int xm_main(int argc, char **argv)
{
    int found[XM_OPTION_COUNT] = {};
    char *values[XM_OPTION_COUNT] = {};

    xm_set_initial_values();
    int parsed = cmd_parse(argc, argv, XM_OPTION_COUNT, xm_option_names, found, values);
    xm_find_root(argc > 0 ? argv[0] : "", found[XM_OPT_ROOT] ? values[XM_OPT_ROOT] : nullptr);
    xm_set_default_names();
    if (parsed != 0 || found[XM_OPT_HELP]) {
        xm_print_usage();
        return 1;
    }
    xm_apply_options(found, values);
    xm_open_log_file();
    vt_set_root("");
    if (xm_load_message_file() != 0)
        return -1;
    xm_reset_dialogue_state();
    xm_build_main_window();
    wtk_main_loop();
}
