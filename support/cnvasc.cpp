// Integer lists in text form.
#include "support/cnvasc.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"

// Turns int arrays into separated decimal text and back, and holds out-of-range numbers to the
// nearest int limit. The writer measures its whole output before it touches the buffer, so the
// caller gets a complete list or none. The reader cuts its text into short fields and hands each
// to cnv_leading_int, which does the clamping. Nothing is remembered between calls.
int cnv_ints_to_text(const int *ints, char *buf, std::size_t capacity, int n, char separator, const char *file,
                     int line)
{
    if (ints == nullptr || buf == nullptr || n <= 0)
        return 0;
    // The last number gets a separator too: {1, -20} with ',' becomes "1,-20," and needs 2 + 4 = 6
    // characters.
    std::size_t total = 0;
    for (int i = 0; i < n; i++)
        total += static_cast<std::size_t>(std::snprintf(nullptr, 0, "%d", ints[i])) + 1;
    if (total > capacity) {
        kvs_report_overflow(KVS_OVERFLOW_FORMAT, static_cast<long>(total), file, line);
        return -1;
    }
    std::size_t pos = 0;
    for (int i = 0; i < n; i++) {
        char number[16];
        int len = std::snprintf(number, sizeof number, "%d", ints[i]);
        std::memcpy(buf + pos, number, static_cast<std::size_t>(len));
        pos += static_cast<std::size_t>(len);
        buf[pos++] = separator;
    }
    return static_cast<int>(pos);
}

static bool is_number_char(char c)
{
    return c == '+' || c == '-' || (c >= '0' && c <= '9');
}

int cnv_leading_int(const char *text)
{
    if (text == nullptr)
        return 0;
    // strtol saturates at the limits of long on overflow, so even a very long digit string ends at
    // one of the clamps below.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int cnv_clamped_int(double x)
{
    if (std::isnan(x))
        return 0;
    // Converting a double outside the int range is undefined in C++, so both limits are tested
    // before the cast; infinities end here too.
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(x);
}

int cnv_text_to_ints(const char *text, int *ints, int n)
{
    if (ints == nullptr || n <= 0)
        return 0;
    for (int i = 0; i < n; i++)
        ints[i] = 0;
    if (text == nullptr)
        return 0;
    enum { FIELD_MAX = 50 };
    int last = 0;
    const char *p = text;
    for (int i = 0; i < n && *p != '\0'; i++) {
        char field[FIELD_MAX + 1];
        int len = 0;
        while ((*p == ' ' || *p == '\t') && len < FIELD_MAX)
            field[len++] = *p++;
        while (is_number_char(*p) && len < FIELD_MAX)
            field[len++] = *p++;
        field[len] = '\0';
        // An empty field reads as 0 and still uses up an element: "3,,5" gives 3, 0, 5.
        last = ints[i] = cnv_leading_int(field);
        if (len < FIELD_MAX && *p != '\0')
            p++;  // the character that ended the number
    }
    return last;
}
