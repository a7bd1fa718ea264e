// The paths of the root, the message file and the search table, and the
// settings read from the message file.
#include <unistd.h>

#include <cstring>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"

LxSettings g_lx_settings;

static void drop_one_trailing_slash(char *path)
{
    std::size_t n = std::strlen(path);
    if (n > 0 && path[n - 1] == '/')
        path[n - 1] = '\0';
}

// The option value when given and not empty, else root/dir/name.
static bool set_path(char (&path)[LX_PATH_SIZE], const char *option, const char *dir, const char *name)
{
    bool by_option = option != nullptr && option[0] != '\0';
    if (by_option)
        STR_COPY(path, option);
    else
        STR_FORMAT(path, "%s%c%s%c%s", g_lx_settings.root_dir, '/', dir, '/', name);
    drop_one_trailing_slash(path);
    return by_option;
}

// The option's value, or its default root/dir/name, fits a path; when not,
// said.
static bool path_fits(const char *option, const char *what, const char *dir, const char *name)
{
    std::string path;
    if (option != nullptr && option[0] != '\0')
        path = option;
    else
        path = std::string(g_lx_settings.root_path) + dir + "/" + name;
    if (path.size() < LX_PATH_SIZE)
        return true;
    kvs_log_too_long(what, path.c_str(), LX_PATH_SIZE);
    return false;
}

bool lx_start_values_fit(const int *found, char *const *values)
{
    auto value = [&](LxOption option) { return found[option] ? values[option] : nullptr; };
    const char *geometry = value(LX_OPT_GEOMETRY);
    if (geometry != nullptr && std::strlen(geometry) >= LX_GEOMETRY_SIZE) {
        kvs_log_too_long("The value of option -G", geometry, LX_GEOMETRY_SIZE);
        return false;
    }
    return path_fits(value(LX_OPT_MESSAGES), "The message file name", "msg", "lnch_ms") &&
           path_fits(value(LX_OPT_TABLE), "The search table file name", "system", "lnch_vs");
}

void lx_set_file_names(const char *root, const char *message_option, const char *table_option)
{
    STR_COPY(g_lx_settings.root_dir, root);
    drop_one_trailing_slash(g_lx_settings.root_dir);
    if (access(g_lx_settings.root_dir, R_OK | X_OK) != 0)
        lx_report_error(1, g_lx_settings.root_dir);
    set_path(g_lx_settings.message_file, message_option, "msg", "lnch_ms");
    if (access(g_lx_settings.message_file, R_OK) != 0)
        lx_report_error(2, g_lx_settings.message_file);
    g_lx_settings.search_table_by_option = set_path(g_lx_settings.search_table_file, table_option, "system", "lnch_vs");
}

void lx_read_settings(void)
{
    if (g_lx_settings.search_table_by_option)
        return;
    const char *text = msg_get_text("volume_search_file");
    if (text != nullptr && text[0] != '\0')
        STR_COPY(g_lx_settings.search_table_file, text);
}
