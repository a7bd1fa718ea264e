// Shared by the readers of numbered message and help files: one line taken
// apart, its number and its text.
#pragma once

#include <cstddef>

#include "support/msg.h"

// One line of a numbered file, trimmed at both ends.
struct MsgNumberedLine {
    const char *start;   // the trimmed line
    std::size_t length;
    const char *text;    // between the first and the last quote
    std::size_t text_length;
};

enum { MSG_LINE_SKIP = 0, MSG_LINE_ENTRY = 1, MSG_LINE_FAULTY = -1 };

// MSG_LINE_SKIP for an empty or "$$" line, MSG_LINE_FAULTY for a line with
// fewer than two single quotes, else MSG_LINE_ENTRY with parts filled.
int msg_split_numbered_line(const char *line, MsgNumberedLine *parts);

// The decimal number at the start of text (white space allowed in front),
// clamped to the int range; 0 when there is none.
int msg_number_at(const char *text);

// dst receives the line's text; a text that does not fit is stored empty
// and the overflow reported.
void msg_copy_numbered_text(char (&dst)[MSG_NUMBERED_TEXT_SIZE], const MsgNumberedLine &parts);
