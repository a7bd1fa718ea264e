// Feeds arbitrary bytes as a numbered message file and as a help file to
// the list, table and help readers and checks what they keep: entries in
// the range of their list, texts that fit, every table number found again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "support/msg.h"

namespace {

// The input as "input_ms", with "input_he" a link to it; the directory.
const char *input_dir(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz_input::path("input_ms");
    if (path.empty() || !fuzz_input::write(path, data, size))
        return nullptr;
    static bool linked = symlink("input_ms", (fuzz_input::dir() + "/input_he").c_str()) == 0;
    if (!linked)
        return nullptr;
    return fuzz_input::dir().c_str();
}

void check_lists(const char *dir)
{
    MsgLists lists = {};
    if (msg_load_numbered(&lists, dir, "input") == nullptr)
        __builtin_trap();
    const int low[] = {0, 100, 5000};
    const int high[] = {99, 4999, 50000};
    for (int range = 0; range < MSG_RANGE_COUNT; range++)
        for (MsgEntry *entry = lists.heads[range]; entry != nullptr; entry = entry->next)
            if (entry->number < low[range] || entry->number > high[range] ||
                std::strlen(entry->text) >= MSG_NUMBERED_TEXT_SIZE)
                __builtin_trap();
    msg_find_numbered(lists.heads[0], 1);
    msg_free_numbered(&lists);
}

void check_tables(const char *dir)
{
    if (msg_load_table("input", MSG_KIND_MESSAGES, dir) != 1)
        return;
    msg_load_table("input", MSG_KIND_HELP, dir);
    for (int number = -2; number < 12; number++) {
        const char *text = msg_text_traced(number);
        if (text == nullptr || std::strlen(text) >= MSG_NUMBERED_TEXT_SIZE)
            __builtin_trap();
        if (msg_has_number(number) == 1 && msg_find_help_slot(number) != nullptr &&
            *msg_find_help_slot(number) == nullptr)
            __builtin_trap(); // the same file holds the same numbers
    }
    msg_free_table(MSG_KIND_MESSAGES);
    msg_free_table(MSG_KIND_HELP);
}

void check_help(const char *dir)
{
    MsgHelpRecord **help = msg_load_help(nullptr, dir, "input");
    if (help == nullptr)
        __builtin_trap();
    for (MsgHelpRecord **slot = help; *slot != nullptr; slot++)
        if (std::strlen((*slot)->text) >= MSG_NUMBERED_TEXT_SIZE)
            __builtin_trap();
    msg_free_help(help);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Overflow reports of long number fields go to standard output.
    return std::freopen("/dev/null", "w", stdout) != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *dir = input_dir(data, size);
    if (dir == nullptr)
        return 0;
    check_lists(dir);
    check_tables(dir);
    check_help(dir);
    return 0;
}
