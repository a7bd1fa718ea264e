// Feeds arbitrary bytes to lnchx as a control file and as a directory
// search table, and checks the menus and the directory list it builds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "programs/lnchx/lnchx.h"
#include "support/string.h"

namespace {

const std::string &input_path()
{
    return fuzz_input::path("input_cnx");
}

bool bounded(const char *text, std::size_t size)
{
    return text != nullptr && strnlen(text, size) < size;
}

void check_menus()
{
    if (g_lx_menu_table.count < 0 || g_lx_menu_table.count > g_lx_menu_table.capacity)
        __builtin_trap();
    for (int m = 0; m < g_lx_menu_table.count; m++) {
        const LxMenu &menu = g_lx_menu_table.menus[m];
        if (!bounded(menu.name, sizeof menu.name) || lx_find_menu(menu.name) != m)
            __builtin_trap();
        if (menu.entry_count < 0 || menu.entry_count > menu.entry_capacity)
            __builtin_trap();
        for (int e = 0; e < menu.entry_count; e++) {
            const LxMenuEntry &entry = menu.entries[e];
            if (!bounded(entry.label, sizeof entry.label) || entry.kind < LX_KIND_MENU || entry.kind > LX_KIND_NULL)
                __builtin_trap();
            // A stored command has no empty line and none with a line feed.
            for (const LxCommandLine *c = entry.command; c != nullptr; c = c->next)
                if (c->text[0] == '\0' || std::strchr(c->text, '\n') != nullptr)
                    __builtin_trap();
        }
    }
}

void check_directories()
{
    for (int i = 0; i < g_lx_scan.directories.count; i++) {
        const char *dir = g_lx_scan.directories.paths[i];
        if (!bounded(dir, LX_PATH_SIZE) || dir[0] == '\0' || std::strchr(dir, '\\') != nullptr ||
            std::strncmp(dir, "$$", 2) == 0 || dir[0] == '{')
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (input_path().empty() || !fuzz_input::write(input_path(), data, size))
        return 0;
    // Reports go to the (unset) log only.
    g_lx_errors.loop_started = 1;
    // A short root, a long one and one that commands get quoted.
    static const char *const roots[] = {"/r", "/a/rather/long/root/directory/for/expansion", "/it's a \"root\" $x"};
    STR_COPY(g_lx_settings.root_dir, roots[size > 0 ? data[0] % 3 : 0]);
    lx_parse_control_file(input_path().c_str());
    check_menus();
    lx_free_menus();
    STR_COPY(g_lx_settings.search_table_file, input_path().c_str());
    lx_read_search_table();
    check_directories();
    lx_path_list_free(&g_lx_scan.directories);
    return 0;
}
