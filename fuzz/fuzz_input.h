// The input file of a fuzz target: a file in a directory of its own (in
// /dev/shm when it can be made there, else in /tmp), made on first use and
// removed at exit, rewritten for every input.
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
        // In memory where there is a tmpfs: rewriting a file on a disk file
        // system for every input costs more than most targets' own work.
        char shm[] = "/dev/shm/fuzz_input_XXXXXX";
        char tmp[] = "/tmp/fuzz_input_XXXXXX";
        const char *made = mkdtemp(shm);
        if (made == nullptr)
            made = mkdtemp(tmp);
        if (made == nullptr)
            return file();
        dir() = made;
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
