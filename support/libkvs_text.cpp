// Numbers embedded in text, letter-and-digit codes, rounding and digits.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"
#include "support/string.h"

namespace {

// Reads numbers out of text, splits letter-and-digit codes, and rounds doubles or counts their
// digits. The two take functions skip to the first number, convert it and cut everything up to its
// end from the caller's string, so repeated calls walk through the numbers one after another. When
// no number is left, the text is emptied and the result is 0.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Removes text[0 .. end) by moving the rest to the front.
void drop_front(char *text, std::size_t end)
{
    std::memmove(text, text + end, std::strlen(text + end) + 1);
}

int length_as_int(std::size_t n)
{
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

// Decimal digits to int, clamped to the int range.
int clamped_int(const char *digits, std::size_t n, bool negative)
{
    // One above INT_MAX is the magnitude of INT_MIN, so "-2147483648" converts exactly.
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    // Stopping once the limit is passed keeps magnitude below 2.2e10, well inside long long,
    // however many digits follow.
    for (std::size_t i = 0; i < n && magnitude <= limit; i++)
        magnitude = magnitude * 10 + (digits[i] - '0');
    if (negative)
        return magnitude >= limit ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

bool starts_decimal(const char *text)
{
    return is_digit(text[0]) || (text[0] == '.' && is_digit(text[1]));
}

// End of the decimal number that starts at text: digits, an optional point
// with digits, an optional exponent with at least one digit.
std::size_t decimal_end(const char *text)
{
    std::size_t i = 0;
    while (is_digit(text[i]))
        i++;
    if (text[i] == '.') {
        i++;
        while (is_digit(text[i]))
            i++;
    }
    if (text[i] == 'e' || text[i] == 'E') {
        // j looks ahead and i follows only when an exponent digit is found: "2e5" gives 3, but
        // "2em" gives 1 and "em" stays in the text.
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            j++;
        if (is_digit(text[j])) {
            while (is_digit(text[j]))
                j++;
            i = j;
        }
    }
    return i;
}

}  // namespace

std::size_t kvs_decimal_length(const char *text)
{
    return text != nullptr && starts_decimal(text) ? decimal_end(text) : 0;
}

int kvs_take_int(char *text, int *value)
{
    if (text == nullptr)
        return 0;
    std::size_t start = 0;
    while (text[start] != '\0' && !is_digit(text[start]))
        start++;
    if (text[start] == '\0') {
        text[0] = '\0';
        return 0;
    }
    // Only a minus directly before the first digit counts: "ab-12cd" gives -12, returns 3 and
    // leaves "cd".
    bool negative = start > 0 && text[start - 1] == '-';
    std::size_t end = start;
    while (is_digit(text[end]))
        end++;
    if (value != nullptr)
        *value = clamped_int(text + start, end - start, negative);
    drop_front(text, end);
    return length_as_int(end - start + (negative ? 1 : 0));
}

int kvs_take_double(char *text, double *value, int *decimals)
{
    if (decimals != nullptr)
        *decimals = 0;
    if (text == nullptr)
        return 0;
    std::size_t start = 0;
    while (text[start] != '\0' && !starts_decimal(text + start))
        start++;
    if (text[start] == '\0') {
        text[0] = '\0';
        return 0;
    }
    bool negative = start > 0 && text[start - 1] == '-';
    std::size_t end = start + decimal_end(text + start);

    // Cut the text at the number's end so strtod reads exactly this number.
    char saved = text[end];
    text[end] = '\0';
    double number = std::strtod(text + start, nullptr);
    // Searched while the cut is in place, so a point after the number is not found. In "-1.50kg"
    // the point at 2 and the end at 5 give 2 decimals.
    const char *point = std::strchr(text + start, '.');
    text[end] = saved;

    if (std::isinf(number))
        number = DBL_MAX;
    if (value != nullptr)
        *value = negative ? -number : number;
    if (decimals != nullptr && point != nullptr)
        *decimals = length_as_int(static_cast<std::size_t>(text + end - point - 1));
    drop_front(text, end);
    return length_as_int(end - start + (negative ? 1 : 0));
}

int kvs_split_code(char *text, char *head, std::size_t head_size, char *tail, std::size_t tail_size, int *pos,
                   const char *file, int line)
{
    // The outputs are cleared before any check, so a failing return leaves them empty wherever
    // they have room.
    if (head != nullptr && head_size > 0)
        head[0] = '\0';
    if (tail != nullptr && tail_size > 0)
        tail[0] = '\0';
    if (pos != nullptr)
        *pos = 0;
    if (text == nullptr || head == nullptr || tail == nullptr)
        return 0;
    str_trim(text);

    std::size_t letters = 0;
    while (is_letter(text[letters]))
        letters++;
    std::size_t head_len = letters;
    while (is_digit(text[head_len]))
        head_len++;
    if (letters == 0 || head_len == letters)
        return 0;

    std::size_t tail_len = std::strlen(text + head_len);
    // A length equal to the size is refused because the NUL needs a byte. Both lengths are checked
    // before either copy, so no half result is left.
    if (head_len >= head_size) {
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(head_len), file, line);
        return 0;
    }
    if (tail_len >= tail_size) {
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(tail_len), file, line);
        return 0;
    }
    std::memcpy(head, text, head_len);
    head[head_len] = '\0';
    std::memcpy(tail, text + head_len, tail_len + 1);
    // The position of the first digit, counted from 1: "AB12X" gives head "AB12", tail "X" and
    // position 3.
    if (pos != nullptr)
        *pos = static_cast<int>(letters) + 1;
    return 1;
}

double kvs_round(double x, int n)
{
    if (n < 0)
        n = 0;
    if (n > DBL_MAX_10_EXP)
        n = DBL_MAX_10_EXP;
    // exp and log reach a power of ten only approximately; rounding to a whole number makes the
    // factor for n = 2 exactly 100.
    double factor = std::floor(std::exp(n * std::log(10.0)) + 0.5);
    // Slightly more than a half, to lift values stored just below one: 1.005 * 100 falls just
    // short of 100.5, yet truncates to 101 and gives 1.01.
    double scaled = x * factor + 0.51;
    // Too large to carry n more decimals: nothing to round.
    if (!std::isfinite(scaled))
        return x;
    return std::trunc(scaled) / factor;
}

int kvs_count_digits(double x, double tolerance, int *decimals)
{
    // More fraction digits than a double can hold are noise.
    const int max_decimals = DBL_DIG + 3;
    if (decimals != nullptr)
        *decimals = 0;
    if (!std::isfinite(x))
        return 0;
    double magnitude = std::fabs(x);
    double whole = std::floor(magnitude);
    double fraction = magnitude - whole;
    int digits = 0;
    // A whole part of 0 counts as no digits, which also keeps zero away from log10; 12 gives 2.
    if (whole >= 1.0 && whole >= tolerance)
        digits = static_cast<int>(std::floor(std::log10(whole))) + 1;
    int count = 0;
    // Each pass shifts one decimal out: 0.25 with tolerance 0.001 becomes 0.5, then 0, so count is
    // 2. Without the cap a negative tolerance would loop forever.
    while (fraction > tolerance && count < max_decimals) {
        fraction *= 10.0;
        fraction -= std::floor(fraction);
        count++;
    }
    if (decimals != nullptr)
        *decimals = count;
    return digits;
}
