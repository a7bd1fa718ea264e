// The directory search table of lnchx and the search for control files.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "programs/lnchx/lnchx.h"
#include "support/memory.h"
#include "support/string.h"

// Builds the list of control files in two passes over g_lx_scan. lx_read_search_table fills the
// directories from the table file, then lx_scan_control_files turns each directory into the paths
// of its readable "_cnx" files and hands over to the parser. The order matters, since the scan
// empties the directory list when it is done. Both lists grow through lx_path_list_add, which
// refuses paths that do not fit a row.
LxScan g_lx_scan;

// Resets count and capacity with the pointer, so the list can be filled again from empty.
void lx_path_list_free(LxPathList *list)
{
    std::free(list->paths);
    *list = {};
}

int lx_path_list_add(LxPathList *list, const char *path, int grow_error)
{
    char checked[LX_PATH_SIZE];
    // Checked before any growth: a path that does not fit leaves the list as it was and gives -1
    // without a report.
    if (STR_COPY(checked, path) == nullptr)
        return -1;
    if (list->count == list->capacity) {
        int capacity = list->capacity;
        // Growth works on a copy of the capacity, so the list takes the new array and its size
        // together, and only on success.
        void *grown = mem_grow(list->paths, 10, LX_PATH_SIZE, &capacity);
        if (grown == nullptr) {
            lx_report_error(grow_error, path);
            return -1;
        }
        list->paths = static_cast<char (*)[LX_PATH_SIZE]>(grown);
        list->capacity = capacity;
    }
    STR_COPY(list->paths[list->count], checked);
    list->count++;
    return 0;
}

// A trimmed line of the table as an entry; false for a skipped line.
static bool table_entry(std::string &line)
{
    lx_trim(line);
    if (line.empty() || line.compare(0, 2, "$$") == 0 || line[0] == '{' || line.size() > LX_PATH_SIZE - 1)
        return false;
    // The length test above saw the line before this replacement, which can lengthen it;
    // lx_path_list_add checks the final length.
    lx_replace_token(line, "<TORVIK-ROOT>", g_lx_settings.root_dir);
    // Runs after the root is put in, so backslashes from the root become slashes too.
    std::replace(line.begin(), line.end(), '\\', '/');
    return true;
}

int lx_read_search_table(void)
{
    LxLineReader r;
    if (!lx_reader_open(r, g_lx_settings.search_table_file)) {
        lx_report_error(8, g_lx_settings.search_table_file);
        return -1;
    }
    std::string line;
    // A path that cannot be added is left out and reading goes on; the result is still 0.
    while (lx_read_line(r, line))
        if (!r.dropped && table_entry(line))
            lx_path_list_add(&g_lx_scan.directories, line.c_str(), 10);
    lx_reader_close(r);
    return 0;
}

static bool is_control_file_name(const char *name)
{
    std::size_t n = std::strlen(name);
    // The length test keeps the pointer inside the name. For "menu_cnx", n is 8 and the comparison
    // starts at index 4; "_cnx" alone also counts.
    return n >= 4 && std::strcmp(name + n - 4, "_cnx") == 0;
}

// The control-file names of a directory in byte order; false when it
// cannot be opened.
static bool control_file_names(const char *dir, std::vector<std::string> &names)
{
    DIR *d = opendir(dir);
    if (d == nullptr)
        return false;
    while (const struct dirent *de = readdir(d))
        if (is_control_file_name(de->d_name))
            names.push_back(de->d_name);
    closedir(d);
    // readdir promises no order; sorting makes the order of the control files repeatable.
    std::sort(names.begin(), names.end());
    return true;
}

static void add_control_files(const char *dir)
{
    std::vector<std::string> names;
    if (!control_file_names(dir, names)) {
        lx_report_error(12, dir);
        return;
    }
    for (const std::string &name : names) {
        // No separator is put in, so the directory entry has to end in "/": "/a/" and "x_cnx" give
        // "/a/x_cnx".
        std::string path = std::string(dir) + name;
        char checked[LX_PATH_SIZE];
        if (STR_COPY(checked, path.c_str()) == nullptr)
            continue;
        if (access(checked, R_OK) == 0)
            lx_path_list_add(&g_lx_scan.control_files, checked, 13);
        else
            lx_report_error(14, checked);
    }
}

int lx_scan_control_files(void)
{
    // Files keep the table's directory order first and the byte order of names within each
    // directory.
    for (int i = 0; i < g_lx_scan.directories.count; i++)
        add_control_files(g_lx_scan.directories.paths[i]);
    lx_path_list_free(&g_lx_scan.directories);
    return lx_parse_control_files(g_lx_scan.control_files.count);
}
