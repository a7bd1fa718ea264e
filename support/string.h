// Module string: bounded copying and formatting, comparisons, lines,
// trimming and the other small text routines.
#pragma once

#include <cstddef>
#include <cstdio>

// Capacity of a destination array; refuses pointers at compile time.
template <std::size_t N>
constexpr std::size_t str_capacity_of(char (&)[N])
{
    return N;
}

// Bounded writes. On overflow a copy or concatenation leaves dst unchanged
// and gives NULL; a formatted write keeps the cut text and gives -1. Every
// overflow is reported through kvs_report_overflow with the caller's place.
char *str_copy_sized(char *dst, const char *src, std::size_t capacity, const char *file, int line);
char *str_cat_sized(char *dst, const char *src, std::size_t capacity, const char *file, int line);
int str_format_sized(const char *file, int line, std::size_t capacity, char *dst, const char *format, ...)
    __attribute__((format(printf, 5, 6)));

// The same, with the capacity taken from the destination array and the
// caller's own file and line.
#define STR_COPY(dst, src) str_copy_sized((dst), (src), str_capacity_of(dst), __FILE__, __LINE__)
#define STR_CAT(dst, src) str_cat_sized((dst), (src), str_capacity_of(dst), __FILE__, __LINE__)
#define STR_FORMAT(dst, ...) str_format_sized(__FILE__, __LINE__, str_capacity_of(dst), (dst), __VA_ARGS__)

// Null-tolerant wrappers.
void *str_mem_copy(void *dst, const void *src, std::size_t n);
void *str_mem_move(void *dst, const void *src, std::size_t n);
char *str_ncopy(char *dst, const char *src, std::size_t n);
char *str_ncat(char *dst, const char *src, std::size_t n);
char *str_dup(const char *text);

// Comparisons; NULL counts as the empty text.
int str_compare(const char *a, const char *b);
int str_ncompare(const char *a, const char *b, std::size_t n);
int str_compare_nocase(const char *a, const char *b);
int str_ncompare_nocase(const char *a, const char *b, std::size_t n);

// Streams and lines.
int str_close_file(FILE **fp);
char *str_read_line(char *buf, int size, FILE *fp);
char *str_strip_newline(char *text);

// Trimming and white space.
char *str_trim_left(char *text);
char *str_trim_right(char *text);
char *str_trim_line(char *text);
int str_trim(char *text);
// Narrows text[*start, *end) to what str_trim keeps of it: white space off
// the front, blanks, tabs and line ends off the back.
void str_trim_range(const char *text, std::size_t *start, std::size_t *end);
int str_remove_blanks(char *text, int n);
int str_remove_chars(char *text, const char *set);
int str_find_blank(const char *text, int n);
int str_find_nonblank(const char *text, int n);
int str_length_trimmed(const char *text, int n);

// Conversions in place. The padding, insert and repeat routines take the
// destination's capacity; on overflow the text stays unchanged, the overflow
// is reported with the caller's place and the result is NULL.
int str_to_slashes(char *text);
int str_to_backslashes(char *text);
char *str_tabs_to_blanks(char *text);
char *str_pad_left(char *text, int width, std::size_t capacity, const char *file = __builtin_FILE(),
                   int line = __builtin_LINE());
char *str_pad_right(char *text, int width, std::size_t capacity, const char *file = __builtin_FILE(),
                    int line = __builtin_LINE());
char *str_center(char *text, int width, std::size_t capacity, const char *file = __builtin_FILE(),
                 int line = __builtin_LINE());
char *str_insert(const char *src, char *dst, int pos, std::size_t capacity, const char *file = __builtin_FILE(),
                 int line = __builtin_LINE());
char *str_repeat(char *dst, const char *src, int n, std::size_t capacity, const char *file = __builtin_FILE(),
                 int line = __builtin_LINE());
// 1 when the suffix (or its "_"/"." twin) was cut off, else 0.
int str_strip_suffix(char *name, const char *suffix);
char str_pick_quote(const char *text);

// Matching, sorting, measuring.
int str_match_wildcard(const char *name, const char *pattern);
void str_sort_array(char **texts, int count);
int str_text_extent(const char *text, int *lines);

// Counting; n <= 0 means the whole text, a larger n stops at its end.
int str_count_char(int c, const char *text, int n);
int arr_count_int(int key, const int *array, int n);
int str_digit_prefix_len(const char *text, int n);

// Case mapping: a-z and the umlaut pairs 0xCC/0xD8, 0xCE/0xDA, 0xCF/0xDB.
// n is a length: 0 the whole text, negative none.
void str_to_upper(char *text, int n);
void str_to_lower(char *text, int n);
char str_char_upper(int c);
char str_char_lower(int c);

// Searching; -1 means not found. For texts n is a length: 0 the whole text,
// negative none, a larger n stops at the text's end. Needles of n-th
// occurrences may overlap.
int str_find_char(int c, const char *text, int n);
int str_find_char_last(int c, const char *text, int n);
int arr_find_int(int key, const int *array, int count);
int arr_find_int_last(int key, const int *array, int count);
int str_find_nth(const char *needle, const char *text, int needle_len, int n);
int str_find_nth_last(const char *needle, const char *text, int needle_len, int n);
int str_array_find(const char *text, char *const *array, int count);
int str_array_find_last(const char *text, char *const *array, int count);
int arr_index_of_max(const int *array, int count);
int arr_index_of_min(const int *array, int count);
