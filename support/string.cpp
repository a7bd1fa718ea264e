// Bounded writes, null-tolerant wrappers, comparisons, lines and trimming.
#include "support/string.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"

// Handles NUL-terminated text in buffers the caller owns, with null checks in front of the C
// library calls. The bounded writers pass an overflow to kvs_report_overflow, whose result the
// copy and the concatenation return directly. The pointer-returning trimmers work in place and
// hand back their argument, so they can be nested; str_trim instead finds its bounds with
// str_trim_range and moves the text once. Nothing is remembered between calls.
char *str_copy_sized(char *dst, const char *src, std::size_t capacity, const char *file, int line)
{
    if (dst == nullptr)
        return nullptr;
    if (src == nullptr) {
        // Even an empty result needs a byte for its NUL, so capacity 0 counts as overflow.
        if (capacity == 0)
            return kvs_report_overflow(KVS_OVERFLOW_COPY, 0, file, line);
        dst[0] = '\0';
        return dst;
    }
    std::size_t len = std::strlen(src);
    // len leaves out the NUL: 7 characters fit a capacity of 8, while 8 are refused.
    if (len >= capacity)
        return kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(len), file, line);
    std::memmove(dst, src, len + 1);
    return dst;
}

char *str_cat_sized(char *dst, const char *src, std::size_t capacity, const char *file, int line)
{
    if (dst == nullptr)
        return nullptr;
    if (src == nullptr)
        return dst;
    // strnlen stays inside the buffer when dst has no NUL; have then equals capacity and the test
    // below refuses.
    std::size_t have = strnlen(dst, capacity);
    std::size_t add = std::strlen(src);
    // The first test keeps the subtraction from wrapping. With capacity 8 and have 5, add may be
    // at most 2.
    if (have >= capacity || add >= capacity - have)
        return kvs_report_overflow(KVS_OVERFLOW_CAT, static_cast<long>(have + add), file, line);
    std::memmove(dst + have, src, add + 1);
    return dst;
}

int str_format_sized(const char *file, int line, std::size_t capacity, char *dst, const char *format, ...)
{
    if (dst == nullptr || format == nullptr)
        return -1;
    if (capacity == 0) {
        kvs_report_overflow(KVS_OVERFLOW_FORMAT, 0, file, line);
        return -1;
    }
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(dst, capacity, format, args);
    va_end(args);
    if (n < 0) {
        dst[0] = '\0';
        return -1;
    }
    // vsnprintf gives the length the whole text needs: 12 with a capacity of 10 means that 9
    // characters and a NUL were stored. The report carries the capacity, not that length.
    if (static_cast<std::size_t>(n) >= capacity) {
        kvs_report_overflow(KVS_OVERFLOW_FORMAT, static_cast<long>(capacity), file, line);
        return -1;
    }
    return n;
}

void *str_mem_copy(void *dst, const void *src, std::size_t n)
{
    if (dst != nullptr && src != nullptr && n > 0)
        std::memcpy(dst, src, n);
    return dst;
}

void *str_mem_move(void *dst, const void *src, std::size_t n)
{
    if (dst != nullptr && src != nullptr && n > 0)
        std::memmove(dst, src, n);
    return dst;
}

char *str_ncopy(char *dst, const char *src, std::size_t n)
{
    if (dst == nullptr)
        return nullptr;
    // As with strncpy, a src of n or more characters leaves dst without a NUL, and a shorter one
    // is filled up to n with NULs.
    return std::strncpy(dst, src != nullptr ? src : "", n);
}

char *str_ncat(char *dst, const char *src, std::size_t n)
{
    if (dst == nullptr || src == nullptr)
        return dst;
    // n limits what is taken from src, not the size of dst, which needs room for both texts and a
    // NUL.
    return std::strncat(dst, src, n);
}

char *str_dup(const char *text)
{
    // The caller frees the copy; NULL gives an allocated empty text.
    return strdup(text != nullptr ? text : "");
}

int str_compare(const char *a, const char *b)
{
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

int str_ncompare(const char *a, const char *b, std::size_t n)
{
    return std::strncmp(a != nullptr ? a : "", b != nullptr ? b : "", n);
}

static int ascii_lower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

int str_ncompare_nocase(const char *a, const char *b, std::size_t n)
{
    // Unsigned bytes place values from 0x80 up after ASCII, whatever the sign of char.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(a != nullptr ? a : "");
    const unsigned char *q = reinterpret_cast<const unsigned char *>(b != nullptr ? b : "");
    for (std::size_t i = 0; i < n; i++) {
        int d = ascii_lower(p[i]) - ascii_lower(q[i]);
        // A shorter text differs at its NUL, so neither text is read past its end.
        if (d != 0 || p[i] == '\0')
            return d;
    }
    return 0;
}

int str_compare_nocase(const char *a, const char *b)
{
    return str_ncompare_nocase(a, b, static_cast<std::size_t>(-1));
}

int str_close_file(FILE **fp)
{
    if (fp == nullptr || *fp == nullptr)
        return 0;
    // The caller's pointer is cleared even when fclose fails, because the stream may not be used
    // again; a second call then gives 0.
    int rc = std::fclose(*fp);
    *fp = nullptr;
    return rc;
}

char *str_read_line(char *buf, int size, FILE *fp)
{
    if (buf == nullptr || size < 1)
        return nullptr;
    buf[0] = '\0';
    if (size < 2 || fp == nullptr)
        return nullptr;
    if (std::fgets(buf, size, fp) == nullptr) {
        buf[0] = '\0';
        return nullptr;
    }
    return buf;
}

char *str_strip_newline(char *text)
{
    if (text == nullptr || text[0] == '\0')
        return text;
    std::size_t n = std::strlen(text);
    char last = text[n - 1];
    if (last != '\n' && last != '\r')
        return text;
    text[--n] = '\0';
    // Only the opposite character counts as a partner, so "a\r\n" becomes "a" but "a\n\n" keeps
    // one line feed.
    char partner = last == '\n' ? '\r' : '\n';
    if (n > 0 && text[n - 1] == partner)
        text[n - 1] = '\0';
    return text;
}

static bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char *str_trim_left(char *text)
{
    if (text == nullptr)
        return text;
    std::size_t skip = 0;
    while (is_white(text[skip]))
        skip++;
    if (skip > 0)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

char *str_trim_right(char *text)
{
    if (text == nullptr)
        return text;
    std::size_t n = std::strlen(text);
    // Only blanks and tabs go; a text that ends in a line feed stays as it is.
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        n--;
    text[n] = '\0';
    return text;
}

char *str_trim_line(char *text)
{
    return str_strip_newline(str_trim_right(str_trim_left(text)));
}

void str_trim_range(const char *text, std::size_t *start, std::size_t *end)
{
    while (*start < *end && is_white(text[*start]))
        (*start)++;
    while (*end > *start && (text[*end - 1] == ' ' || text[*end - 1] == '\t' || text[*end - 1] == '\r' ||
                             text[*end - 1] == '\n'))
        (*end)--;
}

int str_trim(char *text)
{
    if (text == nullptr)
        return 0;
    std::size_t start = 0, end = std::strlen(text);
    str_trim_range(text, &start, &end);
    // For "  ab " the range is 2 to 4: two bytes move to the front, the NUL goes to index 2 and
    // the result is 2.
    if (start > 0)
        std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
    return static_cast<int>(end - start);
}
