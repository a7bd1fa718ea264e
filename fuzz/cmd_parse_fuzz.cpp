// libFuzzer target: the bytes, split at NUL bytes, are an argument vector
// for cmd_parse, first with pardex's option table, then with the same table
// plus an optional-value entry and the positional entry. The bytes up to the
// first NUL also go through cmd_split_words.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/cmdline.h"

namespace {

const char *const k_pardex[] = {"-h", "-M:", "-R:", "-V:", "-OM:", "-E:", "-OP:", "-ebs", "-F:", "-l:", "-fn:", "-ms:"};
const char *const k_general[] = {"-h",  "-M:", "-R:",  "-V:",  "-OM:", "-E:", "-OP:",
                                 "-ebs", "-F:", "-l:", "-fn:", "-ms:", "-d?", ":"};

// A value must point into one of the arguments, its end included.
bool points_into_argv(const char *value, int argc, char **argv)
{
    for (int a = 0; a < argc; a++)
        if (value >= argv[a] && value <= argv[a] + std::strlen(argv[a]))
            return true;
    return false;
}

void parse_and_check(int argc, char **argv, int n, const char *const *names)
{
    int found[CMD_MAX_NAMES];
    char *values[CMD_MAX_NAMES] = {};
    int result = cmd_parse(argc, argv, n, names, found, values);
    if (result != 0 && result != -1)
        std::abort();
    for (int i = 0; i < n; i++) {
        if (found[i] != 0 && found[i] != 1)
            std::abort();
        if (values[i] != nullptr && !points_into_argv(values[i], argc, argv))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The parser's messages would flood the fuzzer's output.
    FILE *sink = std::freopen("/dev/null", "w", stdout);
    (void)sink;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    char program[] = "pardex";
    std::vector<char *> argv{program};
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\0') {
            argv.push_back(bytes.data() + start);
            start = i + 1;
        }
    }
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);

    parse_and_check(argc, argv.data(), sizeof k_pardex / sizeof k_pardex[0], k_pardex);
    parse_and_check(argc, argv.data(), sizeof k_general / sizeof k_general[0], k_general);

    int count = -1;
    char **words = cmd_split_words(bytes.data(), &count);
    if ((words == nullptr) != (count == 0))
        std::abort();
    cmd_free_words(words, count);
    return 0;
}
