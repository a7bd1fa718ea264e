// Numbers with unit letters read from and written into the texts of
// fields and labels.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support/cnvasc.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtktool.h"

namespace {

enum { READ_SIZE = 256 };

// Modes 1 and 3 test only maximum, 2 and 4 only minimum, 5 and 6 both; 1, 2 and 5 exclude the
// limit itself. With maximum 10, the value 10 fails in mode 1 and passes in mode 3. Mode 0 checks
// nothing.
bool in_range(double v, double maximum, double minimum, int mode)
{
    switch (mode) {
    case 1:
        return v < maximum;
    case 2:
        return v > minimum;
    case 3:
        return v <= maximum;
    case 4:
        return v >= minimum;
    case 5:
        return minimum < v && v < maximum;
    case 6:
        return minimum <= v && v <= maximum;
    default:
        return true;
    }
}

bool is_flag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of a double conversion starting at the "%" at p, NULL when it is
// none: flags, width, "." and precision, one of f e g E G.
const char *double_conversion_end(const char *p)
{
    // Neither "*" nor a length letter is accepted: "%*f" would take an int argument and "%Lf" a
    // long double, while the caller passes a single double.
    p++;
    while (is_flag(*p))
        p++;
    while (is_digit(*p))
        p++;
    if (*p == '.') {
        p++;
        while (is_digit(*p))
            p++;
    }
    // strchr also finds the closing zero of its search string, so the end of the format is ruled
    // out first; otherwise "%5" would pass and the caller would read on past the text.
    return *p != '\0' && std::strchr("feEgG", *p) != nullptr ? p + 1 : nullptr;
}

// One double conversion, any number of "%%" besides.
bool takes_one_double(const char *format)
{
    int conversions = 0;
    for (const char *p = format; *p != '\0';) {
        if (*p != '%') {
            p++;
        } else if (p[1] == '%') {
            p += 2;
        } else {
            p = double_conversion_end(p);
            if (p == nullptr)
                return false;
            conversions++;
        }
    }
    // "%.1f%%" counts one and passes; two conversions would fetch an argument that was never
    // passed.
    return conversions == 1;
}

// Tests the largest unit first, as 2.5e6 would otherwise stop at K; it becomes 2.5 with " M". The
// value changes in place, so it belongs with the returned text.
const char *scale_to_unit(double *x)
{
    if (*x >= 1e9) {
        *x /= 1e9;
        return " G";
    }
    if (*x >= 1e6) {
        *x /= 1e6;
        return " M";
    }
    if (*x >= 1e3) {
        *x /= 1e3;
        return " K";
    }
    return "";
}

}  // namespace

// A letter anywhere in the text counts, in either case. The loop runs on after a hit, so the entry
// furthest down the table wins: "5 kM" gives 1e6. Without a letter the factor is 0.001.
double wtk_number_unit_factor(const char *text)
{
    static const struct {
        char letter;
        double factor;
    } units[] = {{'k', 1e3}, {'m', 1e6}, {'g', 1e9}, {'K', 1e3}, {'M', 1e6}, {'G', 1e9}};
    double factor = 0.001;
    for (const auto &u : units)
        if (std::strchr(text, u.letter) != nullptr)
            factor = u.factor;
    return factor;
}

// The result is 0 for an accepted number, -1 out of range, -2 for unreadable text; empty text
// gives -1, or -2 when mode is negative. A negative mode silences the message for empty and
// unreadable text but keeps the range message. Adding 100 to a mode turns on the unit letters.
WtkNumberCheck wtk_number_check(const char *text, double maximum, double minimum, int mode)
{
    WtkNumberCheck check = {0, 0.0, false, WTK_NUMBER_SHOW_NONE};
    if (text == nullptr || text[0] == '\0') {
        check.result = mode < 0 ? -2 : -1;
        check.show = mode < 0 ? WTK_NUMBER_SHOW_NONE : WTK_NUMBER_SHOW_EMPTY;
        return check;
    }
    // The number is taken from a copy of the first 255 characters.
    char copy[READ_SIZE];
    str_ncopy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    double factor = 1.0;
    if (mode >= 100) {
        mode -= 100;
        factor = wtk_number_unit_factor(copy);
    }
    double v = 0.0;
    if (kvs_take_double(copy, &v, nullptr) == 0) {
        check.result = -2;
        check.show = mode < 0 ? WTK_NUMBER_SHOW_NONE : WTK_NUMBER_SHOW_EMPTY;
        return check;
    }
    check.stored = true;
    // The limits apply before the unit factor: in mode 103 with maximum 10, "5 k" passes as 5 and
    // yields 5000. A number out of range is handed back unscaled.
    if (!in_range(v, maximum, minimum, std::abs(mode))) {
        check.result = -1;
        check.value = v;
        check.show = WTK_NUMBER_SHOW_RANGE;
        return check;
    }
    check.value = v * factor;
    return check;
}

int wtk_edit_get_number(int window, double *value, double maximum, double minimum, const char *empty_message,
                        const char *range_message, int mode)
{
    const WtkLabel *label = wtk_get_text(wtk_window_of(window));
    WtkNumberCheck check = wtk_number_check(label != nullptr ? label->text : nullptr, maximum, minimum, mode);
    // A number out of range still reaches the caller; empty or unreadable text leaves *value as it
    // was.
    if (check.stored && value != nullptr)
        *value = check.value;
    const char *message = check.show == WTK_NUMBER_SHOW_EMPTY   ? empty_message
                          : check.show == WTK_NUMBER_SHOW_RANGE ? range_message
                                                                : nullptr;
    // Only a message really shown needs the standard boxes.
    if (message != nullptr && message[0] != '\0')
        wtk_help_box_wait(message);
    return check.result;
}

// False leaves out empty. "%d" is accepted only as the whole format and is given a clamped int,
// because the value itself is a double.
bool wtk_number_format(char (&out)[60], double value, const char *format, int unit)
{
    out[0] = '\0';
    bool whole = format != nullptr && std::strcmp(format, "%d") == 0;
    if (!whole && (format == nullptr || !takes_one_double(format)))
        return false;
    const char *unit_text = unit ? scale_to_unit(&value) : "";
    char number[60];
    if (whole)
        STR_FORMAT(number, "%d", cnv_clamped_int(value));
    else
        STR_FORMAT(number, format, value);
    STR_FORMAT(out, "%s%s", number, unit_text);
    return true;
}

// A refused format is logged and the window keeps its text.
void wtk_edit_set_number(int window, double value, const char *format, int unit)
{
    char text[60];
    if (!wtk_number_format(text, value, format, unit)) {
        char report[300];
        STR_FORMAT(report, "wtk_edit_set_number: format refused: %.200s\n", format != nullptr ? format : "(null)");
        kvs_log(report, KVS_LOG_BOTH);
        return;
    }
    wtk_text_set(wtk_window_of(window), {10, 0, text});
}

void wtk_number_display(char (&out)[80], double value)
{
    STR_FORMAT(out, "%f", value);
    // A text cut short has no point: its digits all count.
    if (std::strchr(out, '.') == nullptr)
        return;
    // 2.5 goes from "2.500000" to "2.5". 100 goes to "100." and then "100": the point stops the
    // loop before the zeros of the whole part.
    std::size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == '0')
        out[--n] = '\0';
    if (n > 0 && out[n - 1] == '.')
        out[--n] = '\0';
}
