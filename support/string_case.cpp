// Case mapping of the 8-bit texts, and searching in texts and arrays.
#include <cstring>

#include "support/string.h"

// Maps the case of single bytes and of buffers, and looks up positions in texts and arrays. The
// buffer routines apply the byte functions to each character, and bytes outside the mapped letters
// come back unchanged. Forward and backward text searches share their length helpers, so both
// cover the same characters and differ only in direction. Searches give a zero-based index or -1,
// whereas the maximum and minimum routines give 0 even when there is no element.
char str_char_upper(int c)
{
    // As unsigned char, the byte 0xCC compares as 0xCC even where a signed char has passed it in
    // as -52.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        b = static_cast<unsigned char>(b - 'a' + 'A');
    else if (b == 0xCC)
        b = 0xD8;
    else if (b == 0xCE)
        b = 0xDA;
    else if (b == 0xCF)
        b = 0xDB;
    return static_cast<char>(b);
}

char str_char_lower(int c)
{
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z')
        b = static_cast<unsigned char>(b - 'A' + 'a');
    else if (b == 0xD8)
        b = 0xCC;
    else if (b == 0xDA)
        b = 0xCE;
    else if (b == 0xDB)
        b = 0xCF;
    return static_cast<char>(b);
}

// Number of characters a case-mapping length covers: 0 the whole text,
// negative none; a positive n is taken as it is, NULs included.
static std::size_t mapped_length(const char *text, int n)
{
    if (n < 0)
        return 0;
    return n == 0 ? std::strlen(text) : static_cast<std::size_t>(n);
}

void str_to_upper(char *text, int n)
{
    if (text == nullptr)
        return;
    // A positive n is not checked against the text's end, so the buffer must really hold n bytes.
    std::size_t len = mapped_length(text, n);
    for (std::size_t i = 0; i < len; i++)
        text[i] = str_char_upper(text[i]);
}

void str_to_lower(char *text, int n)
{
    if (text == nullptr)
        return;
    std::size_t len = mapped_length(text, n);
    for (std::size_t i = 0; i < len; i++)
        text[i] = str_char_lower(text[i]);
}

// Number of characters a search length covers: 0 the whole text, negative
// none, otherwise the first n characters but never past the text's end.
static std::size_t searched_length(const char *text, int n)
{
    if (text == nullptr || n < 0)
        return 0;
    return n == 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(n));
}

int str_find_char(int c, const char *text, int n)
{
    std::size_t len = searched_length(text, n);
    // Narrowed to char like the text itself, so 0xCC and -52 find the same byte. Searching for NUL
    // gives -1, since the terminator lies outside len.
    char wanted = static_cast<char>(c);
    for (std::size_t i = 0; i < len; i++) {
        if (text[i] == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

int str_find_char_last(int c, const char *text, int n)
{
    std::size_t len = searched_length(text, n);
    char wanted = static_cast<char>(c);
    // i runs one above the index read, which lets the unsigned counter stop at 0 without wrapping.
    for (std::size_t i = len; i > 0; i--) {
        if (text[i - 1] == wanted)
            return static_cast<int>(i - 1);
    }
    return -1;
}

int arr_find_int(int key, const int *array, int count)
{
    if (array == nullptr)
        return -1;
    for (int i = 0; i < count; i++) {
        if (array[i] == key)
            return i;
    }
    return -1;
}

int arr_find_int_last(int key, const int *array, int count)
{
    if (array == nullptr)
        return -1;
    // A count of 0 or less starts i below 0, so the loop is skipped and the result is -1.
    for (int i = count - 1; i >= 0; i--) {
        if (array[i] == key)
            return i;
    }
    return -1;
}

// The needle is its first needle_len characters (0: all of it; a shorter
// needle counts whole). Gives 0 when there is nothing to look for.
static std::size_t needle_length(const char *needle, int needle_len)
{
    if (needle == nullptr || needle_len < 0)
        return 0;
    return needle_len == 0 ? std::strlen(needle) : strnlen(needle, static_cast<std::size_t>(needle_len));
}

int str_find_nth(const char *needle, const char *text, int needle_len, int n)
{
    std::size_t m = needle_length(needle, needle_len);
    if (m == 0 || text == nullptr || n < 1)
        return -1;
    std::size_t len = std::strlen(text);
    int hits = 0;
    // Written as a sum, the bound does not wrap when the needle is longer than the text. Steps of
    // one find overlapping hits: the second "aa" in "aaaa" is at 1.
    for (std::size_t j = 0; j + m <= len; j++) {
        if (std::memcmp(text + j, needle, m) == 0 && ++hits == n)
            return static_cast<int>(j);
    }
    return -1;
}

int str_find_nth_last(const char *needle, const char *text, int needle_len, int n)
{
    std::size_t m = needle_length(needle, needle_len);
    if (m == 0 || text == nullptr || n < 1)
        return -1;
    std::size_t len = std::strlen(text);
    // Without this test len - m would wrap and the loop would read far outside the text.
    if (m > len)
        return -1;
    int hits = 0;
    // j is the position plus one. For "aa" in "aaaa" it starts at 3, so the first hit from the end
    // is at 2 and the second at 1.
    for (std::size_t j = len - m + 1; j > 0; j--) {
        if (std::memcmp(text + j - 1, needle, m) == 0 && ++hits == n)
            return static_cast<int>(j - 1);
    }
    return -1;
}

int str_array_find(const char *text, char *const *array, int count)
{
    if (array == nullptr)
        return -1;
    for (int i = 0; i < count; i++) {
        // str_compare takes NULL as empty, so a NULL text matches the first entry that is NULL or
        // empty.
        if (str_compare(text, array[i]) == 0)
            return i;
    }
    return -1;
}

int str_array_find_last(const char *text, char *const *array, int count)
{
    if (array == nullptr)
        return -1;
    for (int i = count - 1; i >= 0; i--) {
        if (str_compare(text, array[i]) == 0)
            return i;
    }
    return -1;
}

int arr_index_of_max(const int *array, int count)
{
    int best = 0;
    for (int i = 1; array != nullptr && i < count; i++) {
        // The strict comparison keeps the first of equal values: {3, 7, 7} gives 1. As 0 also
        // stands for a null or empty array, the caller must check for that before using the index.
        if (array[i] > array[best])
            best = i;
    }
    return best;
}

int arr_index_of_min(const int *array, int count)
{
    int best = 0;
    for (int i = 1; array != nullptr && i < count; i++) {
        // Ties go to the lowest index here too: {5, 2, 2} gives 1.
        if (array[i] < array[best])
            best = i;
    }
    return best;
}
