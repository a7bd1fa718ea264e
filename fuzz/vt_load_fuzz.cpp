// Feeds arbitrary bytes as a directory search table to vt_load and checks
// the table: every entry normalised, every expansion within its buffer.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "lister/vt.h"

namespace {

// Each run writes the input to one file, takes the root directory from the lowest bit of the first
// byte, loads the table, checks its entries and the place just past them, and clears it before
// returning. A failed check traps, so the fuzzer sees a crash; an input that cannot be written is
// skipped.
const std::string &input_path()
{
    return fuzz_input::path("input_vs");
}

bool write_input(const uint8_t *data, size_t size)
{
    return !input_path().empty() && fuzz_input::write(input_path(), data, size);
}

void check_entry(const char *dir)
{
    size_t len = std::strlen(dir);
    // The empty string is tested first, since dir[len - 1] would otherwise read in front of the
    // buffer.
    if (len == 0 || len >= VT_DIR_SIZE || dir[len - 1] != '/')
        __builtin_trap();
    // The cast matters for bytes from 0x80 up: isspace is undefined for negative values other than
    // EOF.
    if (std::isspace(static_cast<unsigned char>(dir[0])) || std::strncmp(dir, "$$", 2) == 0)
        __builtin_trap();
    if (std::strchr(dir, '\\') != nullptr || std::strchr(dir, '\n') != nullptr)
        __builtin_trap();
}

void check_table()
{
    int count = vt_count();
    // Entries are numbered from 1, which makes count + 1 the first number that must give NULL.
    for (int n = 1; n <= count; n++) {
        const char *dir = vt_entry(n);
        if (dir == nullptr)
            __builtin_trap();
        check_entry(dir);
        char expanded[VT_DIR_SIZE];
        vt_get(n, expanded);
        if (std::strlen(expanded) >= sizeof expanded)
            __builtin_trap();
    }
    if (vt_entry(count + 1) != nullptr)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!write_input(data, size))
        return 0;
    vt_set_root(size > 0 && (data[0] & 1) ? "/a/rather/long/root/directory/for/expansion/" : "");
    int status = 1;
    vt_load(input_path().c_str(), &status);
    if (status != 0)
        __builtin_trap();
    check_table();
    vt_clear();
    return 0;
}
