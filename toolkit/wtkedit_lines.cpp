// Splitting a field's text into lines and joining lines back.
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/string.h"
#include "toolkit/wtkedit.h"

// A heap copy of one line, cut to the line buffer with the overflow report.
static char *copy_line(const char *start, std::size_t length)
{
    char line[WTK_EDIT_LINE_SIZE];
    // The limit is the full buffer size, not one less, so an overlong line still overflows the
    // formatter and gets reported instead of being cut silently.
    int limit = length > sizeof line ? static_cast<int>(sizeof line) : static_cast<int>(length);
    STR_FORMAT(line, "%.*s", limit, start);
    return str_dup(line);
}

char **wtk_edit_split_lines(const char *text, int *count, int *longest)
{
    *count = 0;
    *longest = 0;
    // A null result with count 1 stands for one empty line; a failed allocation below gives null
    // with count 0.
    if (text == nullptr || text[0] == '\0') {
        *count = 1;
        return nullptr;
    }
    // One more than the line feeds is enough: "a\nb\n" reserves 3 entries and uses 2.
    int capacity = 1;
    for (const char *p = text; *p != '\0'; p++)
        if (*p == '\n')
            capacity++;
    auto **lines = static_cast<char **>(std::calloc(static_cast<std::size_t>(capacity), sizeof(char *)));
    if (lines == nullptr)
        return nullptr;
    const char *start = text;
    while (*start != '\0') {
        const char *end = std::strchr(start, '\n');
        std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
        char *line = copy_line(start, length);
        // When memory runs out, the lines copied so far are returned with a matching count.
        if (line == nullptr)
            break;
        int kept = static_cast<int>(std::strlen(line));
        if (kept > *longest)
            *longest = kept;
        lines[(*count)++] = line;
        if (end == nullptr)
            break;
        start = end + 1;
    }
    return lines;
}

void wtk_edit_free_lines(char **lines, int count)
{
    if (lines == nullptr)
        return;
    for (int i = 0; i < count; i++)
        std::free(lines[i]);
    std::free(lines);
}

char *wtk_edit_join_lines(char *const *lines, int count)
{
    std::string text;
    bool multi = g_wtk_edit.current_mode == WTK_EDIT_MULTI;
    // The lines "ab" and "cd" give "ab\ncd\n" in multi-line mode and "ab" otherwise. Splitting
    // ignores the final line feed, so the line count survives the round trip.
    int used = multi ? count : (count > 0 ? 1 : 0);
    for (int i = 0; i < used; i++) {
        if (lines != nullptr && lines[i] != nullptr)
            text += lines[i];
        if (multi)
            text += '\n';
    }
    return str_dup(text.c_str());
}
