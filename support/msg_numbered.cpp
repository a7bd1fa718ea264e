// Numbered message and help files: taking a line apart and finding the file.
#include "support/msg_numbered.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "support/string.h"

// Takes lines of numbered files apart and finds the files themselves. Splitting only sets pointers
// into the caller's line, so the parts hold until the next read into that buffer and the text has
// to be copied out before. The search builds one candidate path after another in the caller's
// buffer and stops at the first that exists. The two openers run this search, open the hit and
// report a failure on standard error.
static bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int msg_split_numbered_line(const char *line, MsgNumberedLine *parts)
{
    if (line == nullptr)
        return MSG_LINE_SKIP;
    const char *start = line;
    while (is_space(*start))
        start++;
    std::size_t length = std::strlen(start);
    while (length > 0 && is_space(start[length - 1]))
        length--;
    // Tested after trimming, so a "$$" behind leading blanks also marks a comment.
    if (length == 0 || (length >= 2 && start[0] == '$' && start[1] == '$'))
        return MSG_LINE_SKIP;
    const char *first = static_cast<const char *>(std::memchr(start, '\'', length));
    const char *last = static_cast<const char *>(memrchr(start, '\'', length));
    // A single quote is found from both sides and gives equal pointers. Two adjacent quotes pass
    // and make an entry with empty text.
    if (first == nullptr || first == last)
        return MSG_LINE_FAULTY;
    parts->start = start;
    parts->length = length;
    parts->text = first + 1;
    parts->text_length = static_cast<std::size_t>(last - first - 1);
    return MSG_LINE_ENTRY;
}

int msg_read_numbered_line(FILE *fp, char (&line)[MSG_NUMBERED_LINE_SIZE], int *line_number,
                           MsgNumberedLine *parts)
{
    while (str_read_line(line, sizeof line, fp) != nullptr) {
        // Counted before the kind is known, so skipped lines keep the number in step with the
        // file. A line longer than the buffer counts once for each piece.
        ++*line_number;
        int kind = msg_split_numbered_line(line, parts);
        if (kind != MSG_LINE_SKIP)
            return kind;
    }
    return MSG_LINE_END;
}

void msg_copy_numbered_text(char (&dst)[MSG_NUMBERED_TEXT_SIZE], const MsgNumberedLine &parts)
{
    // The text ends at a quote, not at a NUL, so the copy supplies the terminator that STR_COPY
    // needs.
    std::string text(parts.text, parts.text_length);
    dst[0] = '\0';
    STR_COPY(dst, text.c_str());
}

// ---- The search ----

// path becomes the parts joined; true when they fit and the path exists.
// A candidate that does not fit leaves path empty.
static bool try_candidate(char (&path)[MSG_PATH_SIZE], std::initializer_list<const char *> parts)
{
    path[0] = '\0';
    for (const char *part : parts) {
        if (STR_CAT(path, part) == nullptr) {
            path[0] = '\0';
            // No system call failed here, so the reason is set by hand for callers that report
            // errno.
            errno = ENAMETOOLONG;
            return false;
        }
    }
    struct stat st;
    // Existence is enough to end the search; a directory or FIFO passes here and is turned down
    // only by msg_open_text_file.
    return stat(path, &st) == 0;
}

static const char *slash_after(const char *dir)
{
    // An empty directory gets the slash too, so the name prog_ms becomes /prog_ms.
    std::size_t n = std::strlen(dir);
    return n > 0 && dir[n - 1] == '/' ? "" : "/";
}

// Tries base + "msg/C/" + name, then base + "msg/german/" + name.
static bool try_language_dirs(char (&path)[MSG_PATH_SIZE], const char *base, const char *slash, const char *name)
{
    return try_candidate(path, {base, slash, "msg/C/", name}) ||
           try_candidate(path, {base, slash, "msg/german/", name});
}

// The PATH step: every element up to the first empty one.
static bool try_path_elements(char (&path)[MSG_PATH_SIZE], const char *name)
{
    const char *value = std::getenv("PATH");
    if (value == nullptr)
        return false;
    enum { PATH_USED = 1039 };
    // Only the first 1039 characters of PATH take part; an element cut at that point is tried in
    // its cut form.
    std::string used(value, strnlen(value, PATH_USED));
    std::size_t begin = 0;
    // The last element ends at the string's size: for "/a:/b" begin runs 0, 3, 6, and 6 exceeds
    // the size 5, which ends the loop.
    while (begin <= used.size()) {
        std::size_t end = used.find(':', begin);
        if (end == std::string::npos)
            end = used.size();
        if (end == begin)
            return false;
        std::string element = used.substr(begin, end - begin);
        if (try_language_dirs(path, element.c_str(), "/../", name))
            return true;
        begin = end + 1;
    }
    return false;
}

int msg_search_numbered_file(const char *program, const char *suffix, const char *dir, bool empty_dir_is_none,
                             char (&path)[MSG_PATH_SIZE])
{
    path[0] = '\0';
    if (program == nullptr || suffix == nullptr) {
        errno = EINVAL;
        return 0;
    }
    const char *last_slash = std::strrchr(program, '/');
    char name[MSG_PATH_SIZE];
    if (STR_COPY(name, last_slash != nullptr ? last_slash + 1 : program) == nullptr ||
        STR_CAT(name, suffix) == nullptr) {
        errno = ENAMETOOLONG;
        return 0;
    }
    // A given directory is final, with no fallback to the other places. The path stays filled on a
    // miss so the caller can name it.
    if (dir != nullptr && !(empty_dir_is_none && dir[0] == '\0'))
        return try_candidate(path, {dir, slash_after(dir), name}) ? 1 : 0;

    const char *root = std::getenv("KORAAPP");
    if (root != nullptr && try_language_dirs(path, root, slash_after(root), name))
        return 1;
    if (last_slash != nullptr) {
        // The slash is kept: the program bin/prog gives "bin/" and the first candidate
        // bin/../msg/C/prog_ms.
        std::string program_dir(program, static_cast<std::size_t>(last_slash - program) + 1);
        if (try_language_dirs(path, program_dir.c_str(), "../", name))
            return 1;
    }
    if (try_path_elements(path, name))
        return 1;
    if (try_language_dirs(path, "", "../", name))
        return 1;
    if (try_candidate(path, {"./", name}))
        return 1;
    // Removes the last failed candidate; errno still holds the reason from its stat.
    path[0] = '\0';
    return 0;
}

// The search and the open with the messages of one kind of file.
static FILE *open_numbered_file(const char *dir, const char *program, const char *suffix, const char *what,
                                const char *none_found)
{
    char path[MSG_PATH_SIZE];
    FILE *fp = nullptr;
    // With false, an empty directory counts as given here, unlike in the table reader.
    if (msg_search_numbered_file(program, suffix, dir, false, path) == 1) {
        fp = msg_open_text_file(path);
        if (fp == nullptr)
            std::fprintf(stderr, "couldn't find %s [ %s ] !\n", what, path);
    } else if (dir != nullptr) {
        // Saved first, because the output call below may change errno.
        int reason = errno;
        std::fprintf(stderr, "couldn't find %s [ %s ] !\n", what, path);
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(reason));
    }
    if (fp == nullptr)
        std::fputs(none_found, stderr);
    return fp;
}

FILE *msg_open_message_file(int, const char *dir, const char *program)
{
    return open_numbered_file(dir, program, "_ms", "message file", "\nEXIT -> COULDN'T FIND ANY MESSAGE FILE !\n\n");
}

FILE *msg_open_help_file(int, const char *dir, const char *program)
{
    return open_numbered_file(dir, program, "_he", "help-file", "\nEXIT -> COULDN'T FIND ANY HELP-FILE !\n\n");
}
