// Start-up of docview: options, root directory, log file, message and help
// files, then the windows; the books, the menus and the panes are made
// while the start-up text stands; then the event loop.
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/docview/docview.h"
#include "support/cmdline.h"
#include "support/getx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "toolkit/wtk.h"

const char k_dv_program_name[] = "DocViewer";
const char k_dv_revision[] = "L.01.07";
const char k_dv_about[] = "(c) TORVIK, all rights reserved";
static const char k_dv_date[] = "30.01.1998";

enum {
    DV_OPT_HELP,
    DV_OPT_EBS,
    DV_OPT_MESSAGES,
    DV_OPT_ROOT,
    DV_OPT_BOOK1,
    DV_OPT_FONT = DV_OPT_BOOK1 + DV_HELP_BOOK_OPTIONS,
    DV_OPTION_COUNT,
};

static const char *const k_option_names[DV_OPTION_COUNT] = {"-h",   "-ebs", "-M:",  "-R:",  "-H1:",
                                                             "-H2:", "-H3:", "-H4:", "-H5:", "-F:"};

static const char k_options_list[] =
    " -h                         print this options list\n"
    " -ebs                       emulate backing store\n"
    " -R   <root path name>      application root directory\n"
    " -H1  <1. help data file>   data file name in message file format\n"
    " -H2  <2. help data file>   data file name in message file format\n"
    " -H3  <3. help data file>   data file name in message file format\n"
    " -H4  <4. help data file>   data file name in message file format\n"
    " -H5  <5. help data file>   data file name in message file format\n"
    " -M   <message-file>        message file name\n"
    " -F   <font-name>           font name like 8x13bold\n";

char g_dv_root[DV_PATH_SIZE];
char g_dv_help_file[DV_PATH_SIZE];
char g_dv_message_file[DV_PATH_SIZE];
char g_dv_font_name[DV_FONT_NAME_SIZE];
static char s_book_error[DV_TEXT_BUFFER_SIZE];

// The log below the root; false, said, when its name does not fit.
static bool open_log(void)
{
    std::string path = std::string(g_dv_root) + "tmp/docview.log";
    return kvs_open_log_fitting(path.c_str()) == 0;
}

[[noreturn]] static void print_usage_and_exit(void)
{
    char line[DV_PATH_SIZE];
    STR_FORMAT(line, "PROGRAM  : %s\n", k_dv_program_name);
    kvs_log(line, KVS_LOG_STDOUT);
    STR_FORMAT(line, "REVISION : %s\n", k_dv_revision);
    kvs_log(line, KVS_LOG_STDOUT);
    STR_FORMAT(line, "DATE     : %s\n", k_dv_date);
    kvs_log(line, KVS_LOG_STDOUT);
    STR_FORMAT(line, "ABOUT    : %s\n", k_dv_about);
    kvs_log(line, KVS_LOG_STDOUT);
    kvs_log(k_options_list, KVS_LOG_BOTH);
    std::exit(1);
}

// The file at path, else name in the working directory, into the message
// table; otherwise failure is said and the process ends.
static void load_texts_or_exit(const char *path, const char *name, const char *failure)
{
    if (msg_load_texts(path) == 0 || msg_load_texts(name) == 0)
        return;
    kvs_log(failure, KVS_LOG_BOTH);
    std::exit(1);
}

// root + "msg/" + name into path; false, said, when it does not fit.
static bool set_path_below_root(char (&path)[DV_PATH_SIZE], const char *name, const char *what)
{
    std::string text = std::string(g_dv_root) + "msg/" + name;
    if (text.size() >= sizeof path) {
        kvs_log_too_long(what, text.c_str(), sizeof path);
        return false;
    }
    std::memcpy(path, text.c_str(), text.size() + 1);
    return true;
}

// The value of option fits a buffer of capacity bytes; when not, said.
static bool fits_option(char *const *values, int option, std::size_t capacity)
{
    if (values[option] == nullptr || std::strlen(values[option]) < capacity)
        return true;
    kvs_log_option_too_long(k_option_names[option], values[option], capacity);
    return false;
}

// The option's value, checked to fit, into setting.
template <std::size_t N>
static void take_option(char (&setting)[N], const int *found, char *const *values, int option)
{
    if (found[option] && values[option] != nullptr)
        STR_COPY(setting, values[option]);
}

// Every value that goes into a buffer of its own fits.
static bool option_values_fit(const int *found, char *const *values)
{
    for (int i = 0; i < DV_HELP_BOOK_OPTIONS; i++)
        if (found[DV_OPT_BOOK1 + i] && !fits_option(values, DV_OPT_BOOK1 + i, DV_BOOK_NAME_SIZE))
            return false;
    return (!found[DV_OPT_MESSAGES] || fits_option(values, DV_OPT_MESSAGES, sizeof g_dv_message_file)) &&
           (!found[DV_OPT_FONT] || fits_option(values, DV_OPT_FONT, sizeof g_dv_font_name));
}

// The names below the root and the option values; false, said, at the
// first that does not fit.
static bool set_paths(const int *found, char *const *values)
{
    if (!option_values_fit(found, values) ||
        !set_path_below_root(g_dv_help_file, "docview_he", "The help file name") ||
        (!found[DV_OPT_MESSAGES] && !set_path_below_root(g_dv_message_file, "docview_ms", "The message file name")))
        return false;
    take_option(g_dv_message_file, found, values, DV_OPT_MESSAGES);
    take_option(g_dv_font_name, found, values, DV_OPT_FONT);
    return true;
}

void dv_start(int argc, char **argv)
{
    STR_COPY(g_dv_help_file, "docview_he");
    STR_COPY(g_dv_message_file, "docview_ms");
    STR_COPY(g_dv_font_name, "8x13bold");
    int found[DV_OPTION_COUNT] = {};
    char *values[DV_OPTION_COUNT] = {};
    int parsed = cmd_parse(argc, argv, DV_OPTION_COUNT, k_option_names, found, values);
    const char *argv0 = argc > 0 ? argv[0] : "";
    // The log stays below the program's own root whatever "-R" says.
    bool own_root = getx_app_root_fitting(argv0, nullptr, g_dv_root) && open_log();
    if (parsed != 0 || found[DV_OPT_HELP])
        print_usage_and_exit();
    if (!own_root)
        std::exit(1);
    const char *root_option = found[DV_OPT_ROOT] ? values[DV_OPT_ROOT] : nullptr;
    if ((root_option != nullptr && !getx_app_root_fitting(argv0, root_option, g_dv_root)) || !set_paths(found, values))
        std::exit(1);
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    load_texts_or_exit(g_dv_message_file, "docview_ms", "Unable to load message file !!!\n");
    load_texts_or_exit(g_dv_help_file, "docview_he", "Unable to load help file !!!\n");
    STR_FORMAT(s_book_error, "%s\n", dv_msg("HELP_ERROR_1"));
    dv_create_windows();
    // Under the start-up text until dv_end_startup_text.
    const char *books[DV_HELP_BOOK_OPTIONS] = {};
    for (int i = 0; i < DV_HELP_BOOK_OPTIONS; i++)
        books[i] = found[DV_OPT_BOOK1 + i] ? values[DV_OPT_BOOK1 + i] : nullptr;
    if (dv_load_books(g_dv_root, books, DV_HELP_BOOK_OPTIONS, s_book_error) != 0)
        std::exit(1);
    dv_create_menus();
    dv_raise_startup_text();
    dv_create_search_bar();
    dv_create_panes();
    dv_end_startup_text();
    // What the first book leaves out matters more than the greeting.
    char note[DV_NOTE_SIZE];
    dv_left_out_text(note, sizeof note);
    dv_show_status(note[0] != '\0' ? note : dv_msg("BOTTOM_MSG_1"));
}

void dv_main(int argc, char **argv)
{
    dv_start(argc, argv);
    wtk_main_loop();
}
