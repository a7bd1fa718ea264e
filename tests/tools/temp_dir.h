// Temporary directories and small file helpers for the tests.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_files {

// The names in a directory, hidden ones included, "." and ".." left out,
// sorted; empty when it cannot be read.
inline std::vector<std::string> names_in(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str()); d != nullptr) {
        while (const struct dirent *de = readdir(d))
            if (std::strcmp(de->d_name, ".") != 0 && std::strcmp(de->d_name, "..") != 0)
                names.push_back(de->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a tree, giving every directory back its owner's permissions first,
// so a test may leave directories unreadable or unwritable. Links are removed,
// never followed.
inline void remove_tree(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path.c_str());
        return;
    }
    chmod(path.c_str(), 0700);
    for (const std::string &name : names_in(path))
        remove_tree(path + "/" + name);
    rmdir(path.c_str());
}

// The bytes of a file; "<missing>" when it cannot be opened, so that a
// missing file never passes for an empty one.
inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes content to path, making the missing parent directories first.
inline void write_file(const std::string &path, const std::string &content)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

// A mkdtemp directory under /tmp, named by its real path, removed with
// everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/torvik_test.XXXXXX";
        if (mkdtemp(name) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
            return;
        }
        char *real = realpath(name, nullptr);
        path_ = real != nullptr ? real : name;
        std::free(real);
    }
    ~TempDir()
    {
        if (!path_.empty())
            remove_tree(path_);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

    // Writes a file below the directory, parents included; gives its path.
    std::string write(const std::string &name, const std::string &content) const
    {
        std::string path = file(name);
        write_file(path, content);
        return path;
    }
    // The same, then gives the file the mode.
    std::string write(const std::string &name, const std::string &content, mode_t mode) const
    {
        std::string path = write(name, content);
        EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
        return path;
    }
    // Makes a directory below this one with the mode; gives its path.
    std::string make_dir(const std::string &name, mode_t mode = 0755) const
    {
        std::string path = file(name);
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        EXPECT_EQ(chmod(path.c_str(), mode), 0) << path;
        return path;
    }
    std::string read(const std::string &name) const { return read_file(file(name)); }
    // The names in the directory, as names_in.
    std::vector<std::string> names() const { return names_in(path_); }

private:
    std::string path_;
};

}  // namespace test_files
