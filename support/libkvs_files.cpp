// Directories, paths, name filters, options and terminal chores.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"
#include "support/string.h"
#include "support/msg.h"

char g_kvs_option_name[256];
char *g_kvs_option_value;

int kvs_is_directory(const char *path, const char *file, int line)
{
    if (path == nullptr)
        return 0;
    std::size_t len = std::strlen(path);
    if (len >= 256) {
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(len), file, line);
        return 0;
    }
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int kvs_file_exists(const char *path)
{
    struct stat st;
    return path != nullptr && stat(path, &st) == 0 ? 1 : 0;
}

// Puts name into the sorted names[first .. *count), keeping at most
// capacity names: when full, a name after the last one is not taken and
// otherwise the last one gives way. false when memory runs out.
static bool insert_sorted(char **names, int first, int *count, int capacity, const char *name)
{
    if (*count >= capacity) {
        if (*count <= first || std::strcmp(name, names[*count - 1]) >= 0)
            return true;
        std::free(names[--*count]);
    }
    int low = first;
    int high = *count;
    while (low < high) {
        int mid = low + (high - low) / 2;
        if (std::strcmp(names[mid], name) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    char *copy = str_dup(name);
    if (copy == nullptr)
        return false;
    std::memmove(names + low + 1, names + low, static_cast<std::size_t>(*count - low) * sizeof(char *));
    names[low] = copy;
    ++*count;
    return true;
}

// ".", ".." and the entries not beginning with "." of the open directory,
// each trimmed first when trim is set; *unreadable tells whether the
// directory could not be opened, *left_out how many entries found no room.
static int read_entries(char **names, int capacity, const char *path, bool trim, bool *unreadable, int *left_out)
{
    *unreadable = false;
    *left_out = 0;
    int count = 0;
    static const char *const k_first[] = {".", ".."};
    for (const char *name : k_first) {
        if (count >= capacity || (names[count] = str_dup(name)) == nullptr)
            return count;
        count++;
    }
    DIR *dir = opendir(path);
    if (dir == nullptr) {
        *unreadable = true;
        return count;
    }
    const int first = count;
    while (struct dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char name[sizeof entry->d_name];
        if (STR_COPY(name, entry->d_name) == nullptr || (trim && str_trim(name) == 0))
            continue;
        // When full, this name or the last one kept is dropped.
        if (count >= capacity)
            ++*left_out;
        if (!insert_sorted(names, first, &count, capacity, name))
            break;
    }
    closedir(dir);
    return count;
}

int kvs_read_directory(char **names, int capacity, const char *path, const char *file, int line)
{
    if (names == nullptr || capacity <= 0 || path == nullptr || path[0] == '\0')
        return 0;
    if (!kvs_is_directory(path, file, line))
        return 0;
    bool unreadable = false;
    int left_out = 0;
    return read_entries(names, capacity, path, true, &unreadable, &left_out);
}

int kvs_read_directory_untrimmed(char **names, int capacity, const char *path, int *left_out)
{
    int dropped = 0;
    if (left_out == nullptr)
        left_out = &dropped;
    *left_out = 0;
    struct stat st;
    if (names == nullptr || capacity <= 0 || path == nullptr || path[0] == '\0' || stat(path, &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return -1;
    bool unreadable = false;
    int count = read_entries(names, capacity, path, false, &unreadable, left_out);
    if (unreadable) {
        *left_out = 0;
        for (int i = 0; i < count; i++)
            std::free(names[i]);
        return -1;
    }
    return count;
}

int kvs_at_end(FILE *stream)
{
    if (stream == nullptr)
        return 1;
    // Peeking at a terminal would wait for the user.
    if (stream == stdin)
        return std::feof(stdin) ? 1 : 0;
    int c = std::getc(stream);
    if (c == EOF)
        return 1;
    std::ungetc(c, stream);
    return 0;
}

// Calls keep(name) for each name, frees the names it refuses and closes the
// array up; returns the new count.
template <typename Keep>
static int filter_names(int count, char **names, Keep keep)
{
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (keep(names[i] != nullptr ? names[i] : ""))
            names[kept++] = names[i];
        else
            std::free(names[i]);
    }
    return kept;
}

// The patterns as one heap block with a NUL after each blank-separated word;
// *length receives its size. NULL when memory runs out.
static char *split_patterns(const char *patterns, std::size_t *length)
{
    char *words = str_dup(patterns);
    if (words == nullptr)
        return nullptr;
    *length = std::strlen(words);
    for (std::size_t i = 0; i < *length; i++)
        if (words[i] == ' ')
            words[i] = '\0';
    return words;
}

// Counts the patterns in the block that the name matches; *total receives
// the number of patterns.
static int count_matches(const char *name, const char *words, std::size_t length, int *total)
{
    int matches = 0;
    *total = 0;
    for (const char *p = words; p < words + length; p += std::strlen(p) + 1) {
        if (*p == '\0')
            continue;
        ++*total;
        matches += str_match_wildcard(name, p) ? 1 : 0;
    }
    return matches;
}

// Keeps the names that match every pattern (keep_matching) or none of them.
static int filter_by_patterns(int count, char **names, const char *patterns, bool keep_matching)
{
    if (names == nullptr || count <= 0)
        return count;
    std::size_t length = 0;
    char *words = split_patterns(patterns, &length);
    if (words == nullptr)
        return count;
    int kept = filter_names(count, names, [&](const char *name) {
        int total = 0;
        int matches = count_matches(name, words, length, &total);
        return keep_matching ? matches == total : matches == 0;
    });
    std::free(words);
    return kept;
}

int kvs_filter_names(int count, char **names, const char *patterns)
{
    return filter_by_patterns(count, names, patterns, true);
}

int kvs_filter_out_names(int count, char **names, const char *patterns)
{
    return filter_by_patterns(count, names, patterns, false);
}

// Starts "ls -l -- path" with standard output and error on the pipe's
// write end; the child's pid, or -1.
static pid_t start_listing(const char *path, int write_fd)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (dup2(write_fd, STDOUT_FILENO) < 0 || dup2(write_fd, STDERR_FILENO) < 0)
        _exit(127);
    char *argv[] = {const_cast<char *>("ls"), const_cast<char *>("-l"), const_cast<char *>("--"),
                    const_cast<char *>(path), nullptr};
    execvp("ls", argv);
    _exit(127);
}

// Reads lines from the stream into lines, each cut at 99 characters, at
// most max - 1 of them; the rest is read and dropped.
static int read_listing(FILE *in, char (*lines)[KVS_LIST_LINE_SIZE], int max)
{
    int count = 0;
    std::size_t used = 0;
    int c;
    while ((c = std::getc(in)) != EOF) {
        if (count >= max - 1)
            continue;
        if (c == '\n') {
            lines[count++][used] = '\0';
            used = 0;
        } else if (used < KVS_LIST_LINE_SIZE - 1) {
            lines[count][used++] = static_cast<char>(c);
        }
    }
    if (used > 0 && count < max - 1)
        lines[count++][used] = '\0';
    return count;
}

int kvs_list_directory_long(char (*lines)[KVS_LIST_LINE_SIZE], const char *path, int max)
{
    if (lines == nullptr || max <= 1 || !kvs_is_directory(path))
        return 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    pid_t pid = start_listing(path, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return 0;
    }
    int count = 0;
    FILE *in = fdopen(fds[0], "r");
    if (in != nullptr) {
        count = read_listing(in, lines, max);
        std::fclose(in);
    } else {
        close(fds[0]);
    }
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return count;
}

char *kvs_parent_path(const char *path, char *dst, std::size_t dst_size, const char *file, int line)
{
    if (path == nullptr || dst == nullptr)
        return nullptr;
    std::size_t len = std::strlen(path);
    while (len > 1 && path[len - 1] == '/')
        len--;
    while (len > 0 && path[len - 1] != '/')
        len--;
    while (len > 1 && path[len - 1] == '/')
        len--;
    if (len >= dst_size)
        return kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(len), file, line);
    std::memmove(dst, path, len);
    dst[len] = '\0';
    return dst;
}

// Steps over the leading "./" and "../" of path, taking base up one
// directory for each "../"; returns the rest of the path.
static const char *resolve_leading_steps(const char *path, char *base, std::size_t base_size)
{
    for (;;) {
        if (path[0] == '.' && (path[1] == '/' || path[1] == '\0')) {
            path += 1;
        } else if (path[0] == '.' && path[1] == '.' && (path[2] == '/' || path[2] == '\0')) {
            kvs_parent_path(base, base, base_size);
            path += 2;
        } else {
            return path;
        }
        while (path[0] == '/')
            path++;
    }
}

char *kvs_absolute_path(const char *path, char *dst, std::size_t dst_size, const char *file, int line)
{
    if (path == nullptr || dst == nullptr)
        return nullptr;
    if (path[0] == '/')
        return path == dst ? dst : str_copy_sized(dst, path, dst_size, file, line);
    char base[PATH_MAX];
    if (getcwd(base, sizeof base) == nullptr)
        return nullptr;
    const char *rest = resolve_leading_steps(path, base, sizeof base);
    char result[PATH_MAX];
    int n = str_format_sized(file, line, sizeof result, result, "%s%s%s", base,
                             rest[0] != '\0' && base[std::strlen(base) - 1] != '/' ? "/" : "", rest);
    if (n < 0)
        return nullptr;
    return str_copy_sized(dst, result, dst_size, file, line);
}

int kvs_find_option(int argc, char **argv, const char *name)
{
    g_kvs_option_name[0] = '\0';
    g_kvs_option_value = nullptr;
    if (argv == nullptr || name == nullptr || STR_COPY(g_kvs_option_name, name) == nullptr)
        return 0;
    std::size_t len = std::strlen(g_kvs_option_name);
    bool needs_value = len > 0 && g_kvs_option_name[len - 1] == ':';
    if (needs_value)
        g_kvs_option_name[len - 1] = '\0';
    for (int i = 1; i < argc && argv[i] != nullptr; i++) {
        if (std::strcmp(argv[i], g_kvs_option_name) != 0)
            continue;
        if (!needs_value)
            return 1;
        if (i + 1 < argc && argv[i + 1] != nullptr) {
            g_kvs_option_value = argv[i + 1];
            return 1;
        }
        return 0;
    }
    return 0;
}

struct tm *kvs_local_time(void)
{
    static struct tm now;
    time_t seconds = time(nullptr);
    if (seconds == static_cast<time_t>(-1) || localtime_r(&seconds, &now) == nullptr)
        return nullptr;
    now.tm_mon += 1;
    return &now;
}

void kvs_print_banner(const char *const *lines)
{
    static const char k_about_line[] = "TORVIK software by Velmora";
    if (g_msg_banner_off)
        return;
    std::printf("\033H\033J%s\n\n", k_about_line);
    for (; lines != nullptr && *lines != nullptr; lines++)
        std::fputs(*lines, stdout);
    std::fflush(stdout);
}

void kvs_print_error(const char *text)
{
    if (text != nullptr)
        std::fputs(text, stderr);
}
