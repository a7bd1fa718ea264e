// Menu description files: a bar block of titles, then a block per title's
// pull-down and per submenu, each built when its "}" is read.
#include <cstring>
#include <vector>

#include "support/string.h"
#include "support/sys.h"
#include "toolkit/wtktool.h"

namespace {

// Turns a menu description file into menu windows in a single pass. wtk_menufile_read opens the
// file and passes it to wtk_menufile_parse, which has each line classified and gathers the entries
// of the current block. At a closing brace the block goes to one of three builder functions chosen
// by its kind. Lines ahead of the asked-for bar are skipped, so its bar block must come before its
// menus. Reading stops at the first faulty line or refused block, and that line's number is the
// result.
bool starts_with(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The item type a keyword in the first n characters of the upper-cased
// line gives; -1 for none.
int item_type(const std::string &upper, std::size_t n)
{
    // No keyword is contained in another, so the order of the table does not matter. Two spellings
    // of the separator are accepted.
    static const struct {
        const char *keyword;
        int type;
    } keywords[] = {
        {"F.EXEC", WTK_MENU_EXEC},          {"F.MENU", WTK_MENU_EXEC},
        {"F.SUBMENU", WTK_MENU_SUBMENU},    {"F.SWITCH", WTK_MENU_SWITCH},
        {"F.SELECTOR", WTK_MENU_SELECTOR},  {"F.DSELECTOR", WTK_MENU_DOUBLE_SELECTOR},
        {"F.SEPERATOR", WTK_MENU_SEPARATOR}, {"F.SEPARATOR", WTK_MENU_SEPARATOR},
    };
    // Only the part before the first quote is searched, so a keyword inside a label is not taken
    // for the type. Without a quote n is npos and the whole line is searched.
    std::string head = upper.substr(0, n);
    for (const auto &k : keywords)
        if (head.find(k.keyword) != std::string::npos)
            return k.type;
    return -1;
}

// A MENU or SUBMENU line: its block name is the trimmed rest of the line.
WtkMenuLine block_start(const char *text, std::size_t keyword_length, int kind)
{
    char rest[WTK_MENUFILE_LINE_SIZE];
    // Copies at most 255 characters and ends the text by hand.
    str_ncopy(rest, text + keyword_length, sizeof rest - 1);
    rest[sizeof rest - 1] = '\0';
    str_trim(rest);
    WtkMenuLine line{};
    // A name of 119 characters still passes; 120 make the line faulty.
    line.kind = std::strlen(rest) < WTK_MENUFILE_NAME_SIZE ? kind : WTK_MENULINE_FAULTY;
    line.name = rest;
    return line;
}

// An entry: a keyword before the first quote, then "label" "action".
WtkMenuLine item_line(const std::string &text, const std::string &upper)
{
    WtkMenuLine line{};
    std::size_t first_quote = text.find('"');
    // The offset found in text also fits the upper-cased copy, since only the case differs.
    int type = item_type(upper, first_quote);
    if (type < 0) {
        line.kind = WTK_MENULINE_FAULTY;
        return line;
    }
    line.kind = WTK_MENULINE_ITEM;
    line.type = type;
    // A separator needs no label or action, so it returns before the quotes are counted.
    if (type == WTK_MENU_SEPARATOR)
        return line;
    std::size_t quotes[4];
    int count = 0;
    for (std::size_t i = 0; i < text.size(); i++)
        if (text[i] == '"' && count++ < 4)
            quotes[count - 1] = i;
    if (count != 4) {
        line.kind = WTK_MENULINE_FAULTY;
        return line;
    }
    // For F.EXEC "Open" "open" the quotes are at 7, 12, 14 and 19, so the label is 4 characters
    // from 8 and the action 4 from 15.
    line.label = text.substr(quotes[0] + 1, quotes[1] - quotes[0] - 1);
    line.action = text.substr(quotes[2] + 1, quotes[3] - quotes[2] - 1);
    return line;
}

}  // namespace

WtkMenuLine wtk_menufile_classify(const char *line, const char *bar_name, bool bar_open)
{
    char text[WTK_MENUFILE_LINE_SIZE];
    str_ncopy(text, line, sizeof text - 1);
    text[sizeof text - 1] = '\0';
    str_trim_line(text);
    WtkMenuLine ignored{};
    ignored.kind = WTK_MENULINE_IGNORED;
    // Blank lines and lines starting with $$ are skipped, inside a block too.
    if (text[0] == '\0' || starts_with(text, "$$"))
        return ignored;
    // Keywords are matched in this copy, in either case, while names, labels and actions come from
    // text with their case kept.
    char upper[WTK_MENUFILE_LINE_SIZE];
    STR_COPY(upper, text);
    str_to_upper(upper, 0);
    if (starts_with(upper, "BAR")) {
        WtkMenuLine bar{};
        // The name may stand anywhere in the line and its case counts: Main is found in "BAR
        // MainMenu" but not in "BAR main".
        bar.kind = std::strstr(text, bar_name != nullptr ? bar_name : "") != nullptr ? WTK_MENULINE_BAR
                                                                                      : WTK_MENULINE_IGNORED;
        return bar;
    }
    // Until the bar is open everything else is skipped, even lines that would be faulty later.
    if (!bar_open || text[0] == '{')
        return ignored;
    if (starts_with(upper, "MENU"))
        return block_start(text, 4, WTK_MENULINE_MENU);
    if (starts_with(upper, "SUBMENU"))
        return block_start(text, 7, WTK_MENULINE_SUBMENU);
    if (text[0] == '}') {
        WtkMenuLine end{};
        end.kind = WTK_MENULINE_END;
        return end;
    }
    // Whatever is left must be an entry; text without a known keyword comes back as faulty.
    return item_line(text, upper);
}

namespace {

enum { BLOCK_BAR, BLOCK_PULLDOWN, BLOCK_SUBMENU };

// A block being read. It owns the strings of its entries until the builder has been called.
struct Block {
    int kind = BLOCK_BAR;
    std::string name;
    std::vector<WtkMenuLine> items;
};

// Builds the block; its window, 0 when the constructor refused it.
int build_block(const Block &block, Window parent, const char *bar_name, WtkMenuCallback callback,
                const WtkMenuBuilder &builder)
{
    std::vector<WtkMenuItem> items;
    // The line must be taken by reference: the items hold pointers into its strings, and a copy
    // would be gone before the builder runs.
    for (const WtkMenuLine &line : block.items)
        items.push_back({static_cast<unsigned char>(line.type), 0, line.label.c_str(), line.action.c_str()});
    int count = static_cast<int>(items.size());
    switch (block.kind) {
    case BLOCK_SUBMENU:
        return builder.submenu(parent, count, items.data(), bar_name, block.name.c_str());
    case BLOCK_PULLDOWN:
        return builder.pulldown(parent, count, items.data(), bar_name, block.name.c_str());
    default:
        // Only the bar is given the callback.
        return builder.bar(parent, callback, count, items.data(), bar_name);
    }
}

}  // namespace

int wtk_menufile_parse(FILE *fp, Window parent, const char *bar_name, WtkMenuCallback callback,
                       const WtkMenuBuilder &builder, bool *finished)
{
    *finished = false;
    if (fp == nullptr)
        return -1;
    const char *name = bar_name != nullptr ? bar_name : "";
    char buf[WTK_MENUFILE_LINE_SIZE];
    int number = 0;
    bool bar_open = false;
    int bar = 0;
    Block block;
    while (str_read_line(buf, sizeof buf, fp) != nullptr) {
        // Counts every line read, skipped ones included, so the number returned matches the file.
        number++;
        WtkMenuLine line = wtk_menufile_classify(buf, name, bar_open);
        switch (line.kind) {
        case WTK_MENULINE_BAR:
            // A second line naming the same bar ends the reading.
            if (bar_open)
                return number;
            bar_open = true;
            block = Block{BLOCK_BAR, "", {}};
            break;
        case WTK_MENULINE_MENU:
        case WTK_MENULINE_SUBMENU:
            // Starts afresh; entries gathered since the last closing brace are dropped.
            block = Block{line.kind == WTK_MENULINE_MENU ? BLOCK_PULLDOWN : BLOCK_SUBMENU, line.name, {}};
            break;
        case WTK_MENULINE_ITEM:
            block.items.push_back(line);
            break;
        case WTK_MENULINE_END:
            // An empty block builds nothing and is no error.
            if (!block.items.empty()) {
                int window = build_block(block, parent, name, callback, builder);
                // Windows built from earlier blocks stay when a later one is refused.
                if (window == 0)
                    return number;
                // Only the bar's window is kept for the result; those of pull-downs and submenus
                // just count as success.
                if (block.kind == BLOCK_BAR)
                    bar = window;
            }
            block.items.clear();
            break;
        case WTK_MENULINE_FAULTY:
            return number;
        default:
            break;
        }
    }
    *finished = true;
    return bar;
}

int wtk_menufile_read(Window parent, const char *path, const char *bar_name, WtkMenuCallback callback)
{
    // Opening a directory for reading can succeed on Unix systems, so it is ruled out first.
    if (path == nullptr || sys_is_directory(path))
        return -1;
    FILE *fp = sys_open_read(path);
    if (fp == nullptr)
        return -1;
    const WtkMenuBuilder builder = {wtk_menu_create_bar, wtk_menu_create_pulldown, wtk_menu_create_submenu};
    bool finished = false;
    int result = wtk_menufile_parse(fp, parent, bar_name, callback, builder, &finished);
    std::fclose(fp);
    // A window id and a line number are both positive, and only finished tells them apart. After
    // an early stop the layout is left alone.
    if (finished && result > 0) {
        // Lays the bar's parent out again with the bar's recorded geometry.
        WtkPoint point = {0, 0};
        WtkSize size = {0, 0};
        wtk_get_geometry(wtk_window_of(result), &point, &size);
        wtk_move_resize(wtk_window_of(result), &point, &size);
    }
    return result;
}
