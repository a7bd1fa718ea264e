// libFuzzer target: the bytes as a text for kvs_take_int, kvs_take_double
// and kvs_split_code (the last with small outputs, so overflows are hit).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/libkvs.h"
#include "support/string.h"

namespace {

// What is left after a take must be the end of the original text.
void check_suffix(const std::string &original, const char *rest, int taken)
{
    std::size_t left = std::strlen(rest);
    if (left > original.size() || original.compare(original.size() - left, left, rest) != 0)
        std::abort();
    if (taken < 0 || static_cast<std::size_t>(taken) > original.size() - left)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Overflow reports would flood the fuzzer's output.
    FILE *sink = std::freopen("/dev/null", "w", stdout);
    (void)sink;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string original(reinterpret_cast<const char *>(data), size);
    original = original.c_str();  // up to the first NUL

    std::string text = original;
    int value = 0;
    check_suffix(original, text.data(), kvs_take_int(text.data(), &value));

    text = original;
    double number = 0;
    int decimals = -1;
    check_suffix(original, text.data(), kvs_take_double(text.data(), &number, &decimals));
    if (decimals < 0)
        std::abort();

    text = original;
    char head[8];
    char tail[8];
    int pos = -1;
    if (kvs_split_code(text.data(), head, tail, &pos) == 1) {
        std::string joined = std::string(head) + tail;
        if (joined != text.c_str() || pos < 2 || pos > static_cast<int>(std::strlen(head)))
            std::abort();
    } else if (head[0] != '\0' || tail[0] != '\0' || pos != 0) {
        std::abort();
    }
    return 0;
}
