// Helpers shared by the material lister's own source files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reports a faulty statement: key with its arguments, then (unless the
// key is one of the four that stand alone) "M1220" with the statement, and
// sets *error.
void ml_report_fault(const char *key, const std::string &arg1, const std::string &arg2, const char *statement,
                     char *error);
// The statement's characters before position pos.
std::string ml_text_before(const char *statement, const char *pos);
// The decimal number at the start of text as strtol reads it, clamped to
// the int range; *end receives the first character after it.
int ml_read_number(const char *text, const char **end);
inline bool ml_is_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool ml_is_quote(char c);
// 1 when the text holds nothing but white space.
bool ml_is_blank_text(const char *text);
// The quantity of a plain-mode quantity field of length bytes: 0 when it
// holds the "REF" text (in capitals), else the decimal number at its
// start as strtoll reads it, or 1 when it does not begin with one.
std::int64_t ml_field_quantity(const char *text, std::size_t length);
// Writes the lines of one entry, adding up its sum columns.
struct MlEntry;
void ml_write_entry(MlEntry *entry);
// ml_emit_line of a line whose length is known.
void ml_emit_line_sized(const char *line, std::size_t length);
