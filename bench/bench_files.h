// A directory for a bench's generated files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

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
