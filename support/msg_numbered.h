// Shared by the readers of numbered message and help files: one line taken
// apart, its number and its text.
#pragma once

#include <cstddef>
#include <cstdio>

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

enum { MSG_LINE_END = 2 };

// Reads lines of fp until an entry or a faulty line, taken apart into
// parts; MSG_LINE_END at the end of the stream or on a read error.
// line_number counts every line read.
int msg_read_numbered_line(FILE *fp, char (&line)[MSG_NUMBERED_LINE_SIZE], int *line_number,
                           MsgNumberedLine *parts);

// dst receives the line's text; a text that does not fit is stored empty
// and the overflow reported.
void msg_copy_numbered_text(char (&dst)[MSG_NUMBERED_TEXT_SIZE], const MsgNumberedLine &parts);
