// The quantity field of a plain-mode input line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "lister/matlst_internal.h"
#include "support/string.h"

namespace {

std::string upper_copy(const char *text)
{
    char buf[ML_TEXT_SIZE];
    if (STR_COPY(buf, text) == nullptr)
        return std::string();
    str_to_upper(buf, 0);
    return buf;
}

// Whether needle occurs in text, both taken in capitals.
bool contains_in_capitals(const char *text, const char *needle)
{
    if (strnlen(text, ML_TEXT_SIZE) == ML_TEXT_SIZE || strnlen(needle, ML_TEXT_SIZE) == ML_TEXT_SIZE)
        return str_find_nth(upper_copy(needle).c_str(), upper_copy(text).c_str(), 0, 1) >= 0;
    std::size_t m = std::strlen(needle);
    std::size_t len = std::strlen(text);
    if (m == 0)
        return false;
    for (std::size_t j = 0; j + m <= len; j++) {
        std::size_t i = 0;
        while (i < m && str_char_upper(text[j + i]) == str_char_upper(needle[i]))
            i++;
        if (i == m)
            return true;
    }
    return false;
}

// The quantity of a plain-mode quantity field.
std::int64_t token_quantity(const char *token)
{
    if (contains_in_capitals(token, g_ml.ref))
        return 0;
    char *end = nullptr;
    long long value = std::strtoll(token, &end, 10);
    return end == token ? 1 : value;
}

// Whether the "REF" text could stand in a field of digits alone.
bool ref_is_digits()
{
    const char *ref = g_ml.ref;
    if (ref[0] == '\0')
        return false;
    for (; *ref != '\0'; ref++)
        if (!ml_is_digit(*ref))
            return false;
    return true;
}

// The quantity of the field as a token; out of line, so that a field of
// digits takes no room for a token.
[[gnu::noinline]] std::int64_t field_token_quantity(const char *text, std::size_t length)
{
    char token[ML_TEXT_SIZE];
    if (length >= sizeof token)
        length = 0;
    std::memcpy(token, text, length);
    token[length] = '\0';
    return token_quantity(token);
}

}  // namespace

// A field of a few digits alone is its number, unless the "REF" text is
// digits too; anything else takes the whole test.
std::int64_t ml_field_quantity(const char *text, std::size_t length)
{
    const std::size_t k_safe_digits = 18;  // no overflow in 64 bits
    std::int64_t value = 0;
    bool digits = length > 0 && length <= k_safe_digits;
    for (std::size_t i = 0; digits && i < length; i++) {
        digits = ml_is_digit(text[i]);
        value = 10 * value + (text[i] - '0');
    }
    if (digits && !ref_is_digits())
        return value;
    return field_token_quantity(text, length);
}

