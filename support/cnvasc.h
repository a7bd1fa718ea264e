// Module cnvasc: integer lists in text form and numbers held to the int range.
#pragma once

#include <cstddef>

// Writes each of the n ints in decimal followed by the separator, with no
// terminating null; returns the number of characters written. When they do
// not fit in capacity characters nothing is written, the overflow is
// reported at the caller's place and the result is -1.
int cnv_ints_to_text(const int *ints, char *buf, std::size_t capacity, int n, char separator,
                     const char *file = __builtin_FILE(), int line = __builtin_LINE());
template <std::size_t N>
int cnv_ints_to_text(const int *ints, char (&buf)[N], int n, char separator, const char *file = __builtin_FILE(),
                     int line = __builtin_LINE())
{
    return cnv_ints_to_text(ints, buf, N, n, separator, file, line);
}

// Sets the n ints to 0, then reads up to n signed decimal integers from the
// text, each ended by any character other than "+", "-" or a digit (which
// is passed over); returns the last integer read (0 when none was).
int cnv_text_to_ints(const char *text, int *ints, int n);

// The decimal integer at the start of the text (after blanks, with an
// optional sign), clamped to the int range; 0 when the text does not start
// with one.
int cnv_leading_int(const char *text);

// x truncated toward zero and held to the int range; 0 for NaN.
int cnv_clamped_int(double x);
