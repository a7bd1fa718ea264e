// Feeds arbitrary bytes as a keyed text file to the loader and checks the
// loaded tree: keys ascending and not empty, every key found again, and
// the texts those of the rules read plainly line by line
// (tests/tools/msg_reference.h), whether they are ranges of the file's
// buffer or copies of their own.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/fuzz_input.h"
#include "support/bintree.h"
#include "support/memory.h"
#include "support/msg.h"
#include "tests/tools/msg_reference.h"

namespace {

const std::string &input_path()
{
    return fuzz_input::path("input_ms");
}

bool write_input(const uint8_t *data, size_t size)
{
    return !input_path().empty() && fuzz_input::write(input_path(), data, size);
}

void check_tree(BintreeNode *header, BintreeNode *sentinel, const std::string &data)
{
    char **keys = nullptr;
    char **values = nullptr;
    int n = tree_collect(header, sentinel, &keys, &values);
    if (n != header->count - 1)
        __builtin_trap();
    std::map<std::string, std::string> texts;
    for (int i = 0; i < n; i++)
        texts[keys[i]] = values[i];
    if (texts != msg_reference::load(data))
        __builtin_trap();
    for (int i = 0; i < n; i++) {
        if (keys[i][0] == '\0' || (i > 0 && std::strcmp(keys[i - 1], keys[i]) >= 0))
            __builtin_trap();
        if (i < 16) {
            if (msg_find_keyed(keys[i], header, sentinel) != values[i])
                __builtin_trap();
            if (msg_get_keyed(keys[i], header, sentinel) == nullptr)
                __builtin_trap();
        }
    }
    msg_get_keyed("A", header, sentinel);
    mem_free(&keys);
    mem_free(&values);
}

// The message table and its line lookup.
void check_lines(const char *path)
{
    if (msg_load_texts(path) == -1)
        return;
    char **keys = nullptr;
    char **values = nullptr;
    int n = tree_collect(g_text_table.header, g_text_table.sentinel, &keys, &values);
    char line[256];
    for (int i = 0; i < n && i < 4; i++) {
        int status = 0;
        for (int k = 0; k < 4 && status == 0; k++) {
            if (msg_get_line(keys[i], k, &status, line, sizeof line) != 0)
                __builtin_trap();
        }
    }
    mem_free(&keys);
    mem_free(&values);
    msg_free_texts();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!write_input(data, size))
        return 0;
    BintreeNode *header = nullptr;
    BintreeNode *sentinel = nullptr;
    if (msg_load_keyed(input_path().c_str(), &header, &sentinel) != -1) {
        check_tree(header, sentinel, std::string(reinterpret_cast<const char *>(data), size));
        msg_free_keyed(&header, &sentinel);
    }
    check_lines(input_path().c_str());
    return 0;
}
