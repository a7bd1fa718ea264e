// The input file of a fuzz target: a file in a directory of its own,
// made on first use and removed at exit, rewritten for every input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_input {

inline std::string &dir()
{
    static std::string path;
    return path;
}

inline std::string &file()
{
    static std::string path;
    return path;
}

inline void remove_all()
{
    unlink(file().c_str());
    rmdir(dir().c_str());
}

// The path of the input file, named name; empty when no directory can be made.
inline const std::string &path(const char *name)
{
    if (file().empty()) {
        char templ[] = "/tmp/fuzz_input_XXXXXX";
        if (mkdtemp(templ) == nullptr)
            return file();
        dir() = templ;
        file() = dir() + "/" + name;
        std::atexit(remove_all);
    }
    return file();
}

// Replaces the file's content with the bytes; false when that fails.
inline bool write(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr)
        return false;
    bool ok = std::fwrite(data, 1, size, fp) == size;
    return std::fclose(fp) == 0 && ok;
}

}  // namespace fuzz_input
