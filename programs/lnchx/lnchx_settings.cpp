// The paths of the root, the message file and the search table, and the
// settings read from the message file.
#include <unistd.h>

#include <cstring>
#include <string>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"

// Works out where the root directory, the message file and the search table are, and keeps the
// paths in g_lx_settings. An option value wins over the default place under the root.
// lx_start_values_fit only measures the paths, from root_path; lx_set_file_names stores them.
// lx_read_settings may then replace the search table path with one from the message file, unless
// an option named it.
LxSettings g_lx_settings;

static void drop_one_trailing_slash(char *path)
{
    std::size_t n = std::strlen(path);
    if (n > 0 && path[n - 1] == '/')
        path[n - 1] = '\0';
}

static bool given(const char *option)
{
    return option != nullptr && option[0] != '\0';
}

// The option value when given and not empty, else root_dir/dir/name.
static std::string path_of(const std::string &root_dir, const char *option, const char *dir, const char *name)
{
    return given(option) ? std::string(option) : root_dir + "/" + dir + "/" + name;
}

// Returns whether the option chose the path, not whether the file exists.
static bool set_path(char (&path)[LX_PATH_SIZE], const char *option, const char *dir, const char *name)
{
    STR_COPY(path, path_of(g_lx_settings.root_dir, option, dir, name).c_str());
    drop_one_trailing_slash(path);
    return given(option);
}

// The path set_path will make from the root found fits; when not, said.
static bool path_fits(const char *option, const char *what, const char *dir, const char *name)
{
    std::string root_dir = g_lx_settings.root_path;
    // Trims as drop_one_trailing_slash does, so the length measured matches the path set_path
    // builds: "/srv/x/" gives "/srv/x/msg/lnch_ms".
    if (!root_dir.empty() && root_dir.back() == '/')
        root_dir.pop_back();
    std::string path = path_of(root_dir, option, dir, name);
    // Strictly less, to leave room for the terminating NUL.
    if (path.size() < LX_PATH_SIZE)
        return true;
    kvs_log_too_long(what, path.c_str(), LX_PATH_SIZE);
    return false;
}

bool lx_start_values_fit(const int *found, char *const *values)
{
    // An option that was not found counts as null, whatever its slot in values holds.
    auto value = [&](LxOption option) { return found[option] ? values[option] : nullptr; };
    const char *geometry = value(LX_OPT_GEOMETRY);
    if (geometry != nullptr && std::strlen(geometry) >= LX_GEOMETRY_SIZE) {
        kvs_log_option_too_long("-G", geometry, LX_GEOMETRY_SIZE);
        return false;
    }
    return path_fits(value(LX_OPT_MESSAGES), "The message file name", "msg", "lnch_ms") &&
           path_fits(value(LX_OPT_TABLE), "The search table file name", "system", "lnch_vs");
}

void lx_set_file_names(const char *root, const char *message_option, const char *table_option)
{
    // The root must be in place first, since set_path builds both defaults from it.
    STR_COPY(g_lx_settings.root_dir, root);
    drop_one_trailing_slash(g_lx_settings.root_dir);
    // An unreadable root is reported, but the paths are still set.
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
    // A missing or empty setting keeps the path lx_set_file_names chose.
    if (text != nullptr && text[0] != '\0')
        STR_COPY(g_lx_settings.search_table_file, text);
}
