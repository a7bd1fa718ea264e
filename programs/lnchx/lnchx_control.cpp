// Control files: menu lines, entry lines, tags and payloads into menus.
#include <cstdlib>
#include <cstring>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/memory.h"
#include "support/string.h"

LxMenuTable g_lx_menu_table;

// The menu new entry lines go to; -1 before the first menu line.
static int s_current_menu = -1;

static const char kRootToken[] = "<TORVIK-ROOT>";

int lx_find_menu(const char *name)
{
    for (int i = 0; i < g_lx_menu_table.count; i++)
        if (std::strcmp(g_lx_menu_table.menus[i].name, name) == 0)
            return i;
    return -1;
}

int lx_entry_has_payload(const LxMenuEntry &entry)
{
    switch (entry.kind) {
    case LX_KIND_MENU:
        return entry.menu_name != nullptr;
    case LX_KIND_EXECUTE:
        return entry.command != nullptr;
    case LX_KIND_QUIT:
    case LX_KIND_REREAD:
        return 1;
    default:
        return 0;
    }
}

LxCommandLine *lx_command_new(const char *line)
{
    if (line == nullptr || line[0] == '\0')
        return nullptr;
    char *text = str_dup(line);
    if (text == nullptr)
        return nullptr;
    LxCommandLine *command = static_cast<LxCommandLine *>(std::calloc(1, sizeof(LxCommandLine)));
    if (command == nullptr) {
        std::free(text);
        return nullptr;
    }
    command->text = text;
    return command;
}

LxCommandLine *lx_command_append(LxCommandLine *last, const char *line)
{
    LxCommandLine *next = lx_command_new(line);
    if (next == nullptr)
        return last;
    last->next = next;
    return next;
}

int lx_command_length(const LxCommandLine *command)
{
    int n = 0;
    for (; command != nullptr; command = command->next)
        n++;
    return n;
}

static void command_free(LxCommandLine *command)
{
    while (command != nullptr) {
        LxCommandLine *next = command->next;
        std::free(command->text);
        std::free(command);
        command = next;
    }
}

void lx_free_menus(void)
{
    for (int m = 0; m < g_lx_menu_table.count; m++) {
        for (int e = 0; e < g_lx_menu_table.menus[m].entry_count; e++) {
            std::free(g_lx_menu_table.menus[m].entries[e].menu_name);
            command_free(g_lx_menu_table.menus[m].entries[e].command);
        }
        std::free(g_lx_menu_table.menus[m].entries);
    }
    std::free(g_lx_menu_table.menus);
    g_lx_menu_table.menus = nullptr;
    g_lx_menu_table.count = 0;
    g_lx_menu_table.capacity = 0;
    s_current_menu = -1;
}

// The menu of that name, made when missing; -1 when it cannot be.
static int menu_named(const char *name)
{
    int found = lx_find_menu(name);
    if (found >= 0)
        return found;
    char checked[LX_NAME_SIZE];
    if (STR_COPY(checked, name) == nullptr)
        return -1;
    if (g_lx_menu_table.count == g_lx_menu_table.capacity) {
        int capacity = g_lx_menu_table.capacity;
        void *grown = mem_grow(g_lx_menu_table.menus, 10, sizeof(LxMenu), &capacity);
        if (grown == nullptr) {
            lx_report_error(18, nullptr);
            return -1;
        }
        g_lx_menu_table.menus = static_cast<LxMenu *>(grown);
        g_lx_menu_table.capacity = capacity;
    }
    LxMenu &menu = g_lx_menu_table.menus[g_lx_menu_table.count];
    STR_COPY(menu.name, checked);
    menu.page = -1;
    return g_lx_menu_table.count++;
}

// Appends a new entry to the menu; NULL when the array cannot grow.
static LxMenuEntry *append_entry(int m)
{
    LxMenu &menu = g_lx_menu_table.menus[m];
    if (menu.entry_count == menu.entry_capacity) {
        int capacity = menu.entry_capacity;
        void *grown = mem_grow(menu.entries, 5, sizeof(LxMenuEntry), &capacity);
        if (grown == nullptr) {
            lx_report_error(18, nullptr);
            return nullptr;
        }
        menu.entries = static_cast<LxMenuEntry *>(grown);
        menu.entry_capacity = capacity;
    }
    LxMenuEntry *entry = &menu.entries[menu.entry_count++];
    entry->button = -1;
    return entry;
}

namespace {

bool is_comment(const std::string &line)
{
    return line.compare(0, 2, "$$") == 0;
}

// The next line that, trimmed, does not begin with "$$", trimmed; false
// (line empty) at the end of the file. A line too long to be read keeps
// its place, with r.dropped set.
bool next_meaningful_line(LxLineReader &r, std::string &line)
{
    while (lx_read_line(r, line)) {
        lx_trim(line);
        if (!is_comment(line))
            return true;
    }
    line.clear();
    return false;
}

int kind_of_tag(const std::string &tag)
{
    static const char *const tags[] = {"<menu>", "<execute>", "<quit>", "<reread>", "<null>"};
    for (int i = 0; i < 5; i++)
        if (tag == tags[i])
            return i + 1;
    return 0;
}

// The command block after "<execute>": the first line with the root put
// in for the shell, then the lines up to an empty one. NULL when the first
// line is empty or any line of the block was too long (*dropped); the
// block is still read to its end, its lines dropped.
LxCommandLine *read_command(LxLineReader &r, bool *dropped)
{
    std::string line;
    next_meaningful_line(r, line);
    *dropped = r.dropped;
    LxCommandLine *command = nullptr;
    if (!*dropped) {
        lx_replace_root_token(line, kRootToken, g_lx_settings.root_dir);
        command = lx_command_new(line.c_str());
    }
    LxCommandLine *last = command;
    while (lx_read_line(r, line)) {
        *dropped = *dropped || r.dropped;
        lx_trim(line);
        // A line too long to read is no empty line, whatever its first bytes.
        if (line.empty() && !r.dropped)
            break;
        if (last != nullptr)
            last = lx_command_append(last, line.c_str());
    }
    if (*dropped) {
        command_free(command);
        command = nullptr;
    }
    return command;
}

// Reads the tag and payload of an entry labelled label and adds it to menu
// m. With m -1 (no menu) or a line of the entry too long to read (damaged
// on entry or found here) the entry is read to its end and dropped.
void read_entry(LxLineReader &r, int m, const std::string &label, bool damaged)
{
    std::string tag;
    if (!next_meaningful_line(r, tag) || r.dropped)
        return;
    int kind = kind_of_tag(tag);
    if (kind == 0)
        return;
    char *menu_name = nullptr;
    LxCommandLine *command = nullptr;
    bool payload_error = false;
    if (kind == LX_KIND_MENU) {
        std::string name;
        next_meaningful_line(r, name);
        damaged = damaged || r.dropped;
        if (!damaged) {
            menu_name = str_dup(name.c_str());
            payload_error = menu_name == nullptr;
        }
    } else if (kind == LX_KIND_EXECUTE) {
        bool dropped = false;
        command = read_command(r, &dropped);
        damaged = damaged || dropped;
        payload_error = command == nullptr;
    }
    char checked[LX_NAME_SIZE];
    LxMenuEntry *entry = nullptr;
    if (!damaged) {
        if (payload_error)
            lx_report_error(11, r.path);
        if (m >= 0 && STR_COPY(checked, label.c_str()) != nullptr)
            entry = append_entry(m);
    }
    if (entry == nullptr) {
        std::free(menu_name);
        command_free(command);
        return;
    }
    STR_COPY(entry->label, checked);
    entry->kind = kind;
    entry->menu_name = menu_name;
    entry->command = command;
}

void report_orphan(const char *path, const std::string &label)
{
    std::string line = "lnchx: entry \"" + label + "\" in " + path + " comes before any menu line; dropped\n";
    kvs_log(line.c_str(), KVS_LOG_FILE_ONLY);
}

// One menu line, entry line or comment, with the entry that follows it.
void read_item(LxLineReader &r, std::string &line)
{
    if (is_comment(line))
        return;
    // A label line too long to read: its entry goes, whatever menu it named.
    if (r.dropped) {
        read_entry(r, -1, "", true);
        return;
    }
    std::size_t marker = line.find("^D^");
    bool menu_line = marker != std::string::npos && line[0] != ' ' && line[0] != '\t';
    std::string label;
    if (menu_line) {
        std::string name = line.substr(0, marker);
        label = line.substr(marker + 3);
        lx_trim(name);
        lx_trim(label);
        int m = menu_named(name.c_str());
        if (m >= 0)
            s_current_menu = m;
        read_entry(r, m, label, false);
        return;
    }
    label = line;
    lx_trim(label);
    if (s_current_menu < 0)
        report_orphan(r.path, label);
    read_entry(r, s_current_menu, label, false);
}

}  // namespace

void lx_parse_control_file(const char *path)
{
    LxLineReader r;
    if (!lx_reader_open(r, path)) {
        lx_report_error(19, path);
        return;
    }
    std::string line;
    while (lx_read_line(r, line))
        read_item(r, line);
    lx_reader_close(r);
}

int lx_parse_control_files(int count)
{
    for (int i = 0; i < count && i < g_lx_scan.control_files.count; i++)
        lx_parse_control_file(g_lx_scan.control_files.paths[i]);
    lx_path_list_free(&g_lx_scan.control_files);
    return 1;
}
