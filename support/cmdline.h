// Module cmdline: the command-line option parser and a word splitter.
#pragma once

// A names table holds at most this many names, each shorter than
// CMD_NAME_SIZE characters. A name's last character may be a marker:
// ":" the option needs a value, "?" its value is optional. The name ":"
// alone is the positional entry.
enum { CMD_MAX_NAMES = 100, CMD_NAME_SIZE = 50 };

// Sets found[i] for every option seen and, for marked entries, values[i]
// to its value inside argv (NULL when none). Unmarked entries' values are
// left untouched. Returns 0, or -1 at the first argument that cannot be
// placed, after writing "Unknown option %s\n" or "Incorrect option use %s\n"
// with kvs_log mode 0. Names beyond CMD_MAX_NAMES never match.
int cmd_parse(int argc, char **argv, int n, const char *const *names, int *found, char **values);

// Splits the trimmed text (at most 2047 characters) at blanks into new heap
// words; a word that begins with a double quote, an apostrophe or a back
// quote runs to the next identical quote and loses both quotes. Returns a
// new array of *count words, NULL for a NULL or empty text.
char **cmd_split_words(const char *text, int *count);

// Frees the words and the array of cmd_split_words.
void cmd_free_words(char **words, int count);
