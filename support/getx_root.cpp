// The application root of a program, from its own path or an option.
#include <climits>
#include <cstring>
#include <string>

#include "support/dir.h"
#include "support/getx.h"
#include "support/libkvs.h"
#include "support/string.h"

// The parent of the program's directory, with its "/".
static std::string parent_of_program_dir(const char *argv0)
{
    char dir[PATH_MAX];
    if (STR_COPY(dir, argv0) == nullptr)
        return std::string(argv0);  // too long for any directory
    getx_program_dir(dir);
    std::string parent = dir;
    if (parent.empty() || parent.back() != '/')
        parent += '/';
    return parent + "../";
}

// The directory's absolute form when the system can enter it, else text.
static std::string made_absolute(const std::string &text)
{
    char dir[PATH_MAX];
    if (text.size() >= sizeof dir)
        return text;
    std::memcpy(dir, text.c_str(), text.size() + 1);
    return dir_make_absolute(dir) ? std::string(dir) : text;
}

std::size_t getx_app_root(const char *argv0, const char *root_option, char *root, std::size_t capacity)
{
    std::string given = root_option != nullptr ? root_option : parent_of_program_dir(argv0 != nullptr ? argv0 : "");
    std::string text = made_absolute(given);
    if (text.empty() || text.back() != '/')
        text += '/';
    if (root != nullptr && capacity > 0) {
        bool fits = text.size() < capacity;
        std::memcpy(root, fits ? text.c_str() : "", fits ? text.size() + 1 : 1);
    }
    return text.size();
}

bool getx_app_root_fitting(const char *argv0, const char *root_option, char *root, std::size_t capacity)
{
    if (getx_app_root(argv0, root_option, root, capacity) < capacity)
        return true;
    kvs_log_too_long("The root directory", root_option != nullptr ? root_option : argv0, capacity);
    return false;
}
