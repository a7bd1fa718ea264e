// Feeds arbitrary bytes as a menu description file to the reader, with a
// builder that checks every block it is handed and refuses some names;
// checks that the result is the bar built, 0, or a line number in range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "toolkit/wtktool.h"

namespace {

const int k_bar_window = 1 << 20;
int g_bars = 0;

void check_items(int count, const WtkMenuItem *items)
{
    if (count <= 0 || items == nullptr)
        __builtin_trap();
    for (int i = 0; i < count; i++) {
        if (items[i].label == nullptr || items[i].action == nullptr || items[i].type > WTK_MENU_DOUBLE_SELECTOR)
            __builtin_trap();
        if (items[i].type == WTK_MENU_SEPARATOR && (items[i].label[0] != '\0' || items[i].action[0] != '\0'))
            __builtin_trap();
    }
}

void check_name(const char *name)
{
    if (name == nullptr || std::strlen(name) >= WTK_MENUFILE_NAME_SIZE)
        __builtin_trap();
}

int bar(Window, WtkMenuCallback, int count, WtkMenuItem *items, const char *bar_name)
{
    check_items(count, items);
    if (std::strcmp(bar_name, "main") != 0)
        __builtin_trap();
    return k_bar_window + ++g_bars;
}

// Names beginning with "x" stand for titles and openers that do not exist.
int pulldown(Window, int count, WtkMenuItem *items, const char *, const char *title)
{
    check_items(count, items);
    check_name(title);
    return title[0] == 'x' ? 0 : 7;
}

int submenu(Window, int count, WtkMenuItem *items, const char *, const char *opener)
{
    check_items(count, items);
    check_name(opener);
    return opener[0] == 'x' ? 0 : 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz_input::path("input_mn");
    if (path.empty() || !fuzz_input::write(path, data, size))
        return 0;
    FILE *fp = std::fopen(path.c_str(), "r");
    if (fp == nullptr)
        return 0;
    g_bars = 0;
    bool finished = false;
    const WtkMenuBuilder builder = {bar, pulldown, submenu};
    int result = wtk_menufile_parse(fp, 0, "main", nullptr, builder, &finished);
    std::fclose(fp);
    if (finished && result != 0 && result != k_bar_window + g_bars)
        __builtin_trap();
    if (!finished && (result < 1 || static_cast<size_t>(result) > size))
        __builtin_trap();
    return 0;
}
