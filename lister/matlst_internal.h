// Helpers shared by the material lister's own source files.
#pragma once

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
bool ml_is_digit(char c);
bool ml_is_quote(char c);
// 1 when the text holds nothing but white space.
bool ml_is_blank_text(const char *text);
