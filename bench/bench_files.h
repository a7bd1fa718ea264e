// A directory for a bench's generated files.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// A fresh directory /tmp/<prefix>_XXXXXX (/tmp itself when none can be
// made), removed with everything in it when the object goes.
class BenchDir {
public:
    explicit BenchDir(const std::string &prefix)
    {
        std::string name = "/tmp/" + prefix + "_XXXXXX";
        path_ = mkdtemp(name.data()) != nullptr ? name : "/tmp";
    }

    ~BenchDir()
    {
        std::error_code ignored;
        if (path_ != "/tmp")
            std::filesystem::remove_all(path_, ignored);
    }

    BenchDir(const BenchDir &) = delete;
    BenchDir &operator=(const BenchDir &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// The key of record n of a generated parts file: n * 7 + 1 in 8 digits.
inline std::string bench_part_key(int n)
{
    char key[16];
    std::snprintf(key, sizeof key, "%08d", n * 7 + 1);
    return key;
}

// A parts file of n records of 4 fields (about 45 bytes each), key field
// 1, in shuffled key order.
inline void bench_write_parts_file(const std::string &path, int n)
{
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; i++)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    std::ofstream out(path, std::ios::binary);
    out << "4\n1 0 0 0 0\nPart\n8\n0..9\nText\n40\n\nMaker\n20\n\nPrice\n10\n0..9.\n\n";
    for (int i : order)
        out << bench_part_key(i) << "\nPart description " << i << "\nMaker " << i % 97 << "\n" << i % 1000 << ".50\n\n";
}
