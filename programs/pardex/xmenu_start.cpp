// Start-up of pardex: options, root directory, default names, log file,
// message file, then the windows and the main loop.
#include "programs/pardex/xmenu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "lister/vt.h"
#include "support/cmdline.h"
#include "support/dir.h"
#include "support/getx.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "support/sys.h"
#include "toolkit/wtk.h"

// Turns the command line into global file names and a font name, opens the log, loads the messages
// and enters the window loop. xm_main drives this in a fixed order: parse, find the root, derive
// default names from g_root_dir, lay the option values over them, then check the defaults still in
// use. The settings are fixed-size arrays, and a value that does not fit ends start-up instead of
// being cut short. Such a name, a bad option or -h ends the run before the log file is opened.
char g_font_name[120];
char g_template_file[120];
char g_root_dir[256];
char g_search_table_file[120];
char g_pf_output_file[120];
char g_log_file[120];
int g_log_open = 0;

// Indexed by XmOption, so the order here must follow that enum; take_option also quotes these
// texts when a value is too long. The marker ":" makes cmd_parse demand a value, while -h and -ebs
// stand alone.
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

bool xm_find_root(const char *argv0, const char *root_option)
{
    return getx_app_root_fitting(argv0, root_option, g_root_dir);
}

namespace {

// A setting whose default is a name below the root, and the options that
// replace that default.
struct RootName {
    char *setting;
    std::size_t capacity;
    const char *tail;
    const char *what;
    XmOption option;
    XmOption older_option;
};

const RootName k_root_names[] = {
    {g_msg_file, sizeof g_msg_file, "msg/pardex_ms", "The message file name", XM_OPT_MSG, XM_OPT_MSG_OLD},
    {g_search_table_file, sizeof g_search_table_file, "system/pardex_vs", "The search table file name",
     XM_OPT_SEARCH_TABLE, XM_OPT_SEARCH_TABLE},
    {g_log_file, sizeof g_log_file, "tmp/pardex.log", "The log file name", XM_OPT_LOG, XM_OPT_LOG_OLD},
};

std::string name_below_root(const RootName &name)
{
    // No separator is added, so g_root_dir has to end in a slash: "/opt/p/" gives
    // "/opt/p/msg/pardex_ms".
    return std::string(g_root_dir) + name.tail;
}

}  // namespace

void xm_set_default_names(void)
{
    // A name that does not fit is left empty; xm_default_names_fit says so.
    for (const RootName &name : k_root_names) {
        std::string path = name_below_root(name);
        // Strictly less, to leave room for the final NUL. With 120 bytes and the 16-character tail
        // "system/pardex_vs", a root of 103 characters fits and one of 104 does not.
        bool fits = path.size() < name.capacity;
        std::memcpy(name.setting, fits ? path.c_str() : "", fits ? path.size() + 1 : 1);
    }
    STR_COPY(g_ml_output_file, "output_ml");
    STR_COPY(g_pf_output_file, "output_pf");
}

// Works the paths out again, since the settings may by now be empty or hold option values. A
// default that is too long is an error just when neither of its options was given, so a deep root
// remains usable if the files are named explicitly.
bool xm_default_names_fit(const int *found)
{
    for (const RootName &name : k_root_names) {
        std::string path = name_below_root(name);
        if (!found[name.option] && !found[name.older_option] && path.size() >= name.capacity) {
            kvs_log_too_long(name.what, path.c_str(), name.capacity);
            return false;
        }
    }
    return true;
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

// The option's value into setting, whose used part may be smaller than
// the array; false, said, when the value does not fit.
static bool take_option(char *setting, std::size_t capacity, const int *found, char *const *values, XmOption option)
{
    // An absent option counts as success and leaves the default in place.
    if (!found[option] || values[option] == nullptr)
        return true;
    if (std::strlen(values[option]) >= capacity) {
        kvs_log_option_too_long(xm_option_names[option], values[option], capacity);
        return false;
    }
    str_copy_sized(setting, values[option], capacity, __FILE__, __LINE__);
    return true;
}

bool xm_apply_options(const int *found, char *const *values)
{
    static_assert(XM_FONT_FIELD_SIZE <= sizeof g_font_name);
    // The chain stops at the first value that does not fit; settings taken before it keep their
    // new values. The older -M and -E are applied here and -ms and -l later, so "-l a -E b" makes
    // the log file a, whatever the order on the command line.
    bool taken = take_option(g_msg_file, sizeof g_msg_file, found, values, XM_OPT_MSG_OLD) &&
                 take_option(g_search_table_file, sizeof g_search_table_file, found, values, XM_OPT_SEARCH_TABLE) &&
                 take_option(g_ml_output_file, sizeof g_ml_output_file, found, values, XM_OPT_ML_OUTPUT) &&
                 take_option(g_log_file, sizeof g_log_file, found, values, XM_OPT_LOG_OLD) &&
                 take_option(g_pf_output_file, sizeof g_pf_output_file, found, values, XM_OPT_PF_OUTPUT);
    if (!taken)
        return false;
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    // -F comes before -fn for the same reason. The font limit is XM_FONT_FIELD_SIZE, which the
    // assertion above keeps within the array.
    return take_option(g_font_name, XM_FONT_FIELD_SIZE, found, values, XM_OPT_FONT_OLD) &&
           take_option(g_log_file, sizeof g_log_file, found, values, XM_OPT_LOG) &&
           take_option(g_font_name, XM_FONT_FIELD_SIZE, found, values, XM_OPT_FONT) &&
           take_option(g_msg_file, sizeof g_msg_file, found, values, XM_OPT_MSG);
}

int xm_open_report_file(const char *path)
{
    if (path == nullptr || path[0] == '\0')
        return -1;
    // A trial open: it shows that the path can be opened for appending, and creates the file if
    // need be, before kvs_open_log gets the name. Without O_TRUNC existing text stays.
    int fd = sys_open_nowait(AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT, SYS_OPEN_REGULAR, 0666);
    if (fd < 0)
        return -1;
    close(fd);
    kvs_open_log(path);
    g_log_open = 1;
    return 0;
}

void xm_open_log_file(void)
{
    // The result is not used: with an empty or unopenable name, start-up goes on without a log and
    // g_log_open stays 0.
    xm_open_report_file(g_log_file);
}

int xm_load_message_file(void)
{
    if (pdx_load_messages(g_msg_file, "_ms", "kelvo_ms", "msg") == 0)
        return 0;
    // Second try, with a bare name and "./" in place of "msg". The failure text below quotes
    // g_msg_file, not this name.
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
    if (parsed != 0 || found[XM_OPT_HELP]) {
        xm_print_usage();
        return 1;
    }
    // Nothing below a root is touched unless every name fits.
    if (!xm_find_root(argc > 0 ? argv[0] : "", found[XM_OPT_ROOT] ? values[XM_OPT_ROOT] : nullptr))
        return 1;
    // Needs the root found above, and has to run before xm_apply_options, or the defaults would
    // overwrite the user's names.
    xm_set_default_names();
    if (!xm_apply_options(found, values) || !xm_default_names_fit(found))
        return 1;
    xm_open_log_file();
    vt_set_root("");
    if (xm_load_message_file() != 0)
        return -1;
    xm_reset_dialogue_state();
    xm_build_main_window();
    wtk_main_loop();
}
