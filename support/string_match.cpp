// Wildcard matching, sorting, measuring and counting.
#include <cstring>

#include "support/string.h"

// Length of the set that starts at pattern (which holds "["), "]" included;
// 0 when the "[" is an ordinary character (no "]" after it, or "[]").
static std::size_t set_length(const char *pattern)
{
    if (pattern[1] == ']')
        return 0;
    const char *close = std::strchr(pattern + 1, ']');
    return close != nullptr ? static_cast<std::size_t>(close - pattern) + 1 : 0;
}

// Matches one pattern element other than "*" against c; gives the length of
// the element when it matches, else 0.
static std::size_t element_match(const char *pattern, char c)
{
    if (c == '\0')
        return 0;
    if (*pattern == '?')
        return 1;
    if (*pattern == '[') {
        std::size_t len = set_length(pattern);
        if (len > 0)
            return std::memchr(pattern + 1, c, len - 2) != nullptr ? len : 0;
    }
    return *pattern == c ? 1 : 0;
}

// A "*" tries the rest of the pattern at each place that still has a
// character of the name, so a run of two or more "*" at the end of the
// pattern needs at least one character; a single final "*" takes any rest.
// Leftmost matching after the last "*" is enough: an element other than "*"
// always takes one character.
int str_match_wildcard(const char *name, const char *pattern)
{
    if (name == nullptr)
        name = "";
    if (pattern == nullptr)
        pattern = "";
    const char *star_rest = nullptr;
    const char *star_name = nullptr;
    const char *p = pattern;
    const char *n = name;
    for (;;) {
        if (*p == '*') {
            const char *q = p;
            while (*q == '*')
                q++;
            if (*q == '\0')
                return (q - p == 1 || *n != '\0') ? 1 : 0;
            star_rest = q;
            star_name = n;
            p = q;
            continue;
        }
        if (*p == '\0') {
            if (*n == '\0')
                return 1;
        } else {
            std::size_t used = element_match(p, *n);
            if (used > 0) {
                p += used;
                n++;
                continue;
            }
        }
        if (star_rest == nullptr || *star_name == '\0')
            return 0;
        star_name++;
        n = star_name;
        p = star_rest;
    }
}

void str_sort_array(char **texts, int count)
{
    if (texts == nullptr)
        return;
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < count; i++) {
            char *moving = texts[i];
            int j = i;
            while (j >= gap && str_compare(texts[j - gap], moving) > 0) {
                texts[j] = texts[j - gap];
                j -= gap;
            }
            texts[j] = moving;
        }
    }
}

int str_text_extent(const char *text, int *lines)
{
    int count = 0;
    std::size_t longest = 0;
    if (text != nullptr && text[0] != '\0') {
        count = 1;
        std::size_t current = 0;
        for (const char *p = text; *p != '\0'; p++) {
            if (*p == '\n') {
                count++;
                current = 0;
            } else if (++current > longest) {
                longest = current;
            }
        }
    }
    if (lines != nullptr)
        *lines = count;
    return static_cast<int>(longest);
}

int str_count_char(int c, const char *text, int n)
{
    if (text == nullptr)
        return 0;
    char wanted = static_cast<char>(c);
    std::size_t limit = n <= 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(n));
    int count = 0;
    for (std::size_t i = 0; i < limit; i++) {
        if (text[i] == wanted)
            count++;
    }
    return count;
}

int arr_count_int(int key, const int *array, int n)
{
    if (array == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < n; i++) {
        if (array[i] == key)
            count++;
    }
    return count;
}

int str_digit_prefix_len(const char *text, int n)
{
    if (text == nullptr)
        return 0;
    int len = 0;
    while ((n <= 0 || len < n) && text[len] >= '0' && text[len] <= '9')
        len++;
    return len;
}
