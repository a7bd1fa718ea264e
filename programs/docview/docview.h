// Module docview: the help browser. This part holds what needs no window:
// the book table and its discovery, the topic list of the current book, the
// title line's text and the search over a book with its hit table. The
// window code keeps only window ids: the topic buttons sit in the topic
// list beside their topics, and every text it shows comes from here.
#pragma once

#include <cstddef>

#include "support/bintree.h"

enum {
    DV_MAX_BOOKS = 50,
    DV_MAX_TOPICS = 3000,
    DV_MAX_DIR_NAMES = 1000,
    DV_HELP_BOOK_OPTIONS = 5,
    DV_PATH_SIZE = 256,
    DV_BOOK_NAME_SIZE = 120,
    DV_DISPLAY_NAME_SIZE = 256,
    DV_TOPIC_NAME_SIZE = 80,
    DV_KEY_SIZE = 256,
    DV_TITLE_SIZE = DV_DISPLAY_NAME_SIZE + DV_TOPIC_NAME_SIZE + DV_KEY_SIZE + 16,
    DV_STATUS_SIZE = 8192 + DV_KEY_SIZE + 32,
    DV_NOTE_SIZE = 96,
};

// The text shown for a key that the message table lacks.
extern const char k_dv_no_message[];

// ---- Message texts ----

// The stored text of the key with up to two trailing line breaks removed
// (in the table itself); k_dv_no_message when the key is missing.
const char *dv_msg(const char *key);

// ---- Books ----

// One loaded help book: its row in the book table, the path it came from
// with the suffix of its directory, and its topics keyed by name.
struct DvBook {
    int index;
    char name[DV_BOOK_NAME_SIZE];
    BintreeNode *header;
    BintreeNode *sentinel;
};

// Rows 0 to g_dv_book_count - 1 are in use, in loading order.
extern DvBook g_dv_books[DV_MAX_BOOKS];
extern int g_dv_book_count;

// 1 when a directory entry's name is a book: longer than 3 characters and
// its first "_he" ends it.
int dv_is_book_name(const char *name);

// Loads the book at path into the next free row, its name being name (or
// path when name is NULL) followed by suffix. 0 when it loaded; -1 when it
// did not or the table is full (said once in the log).
int dv_load_book(const char *path, const char *name, const char *suffix);

// Loads the books of one directory in byte order of their names; books that
// fail to load are skipped. Names beyond DV_MAX_DIR_NAMES are dropped with a
// line in the log. Returns the number of books loaded.
int dv_load_books_from_dir(const char *dir, const char *suffix);

// The start-up's books: the help_books (NULL entries skipped; a failure
// writes error_text), then "msg", "msg/C" (" (e)"), "msg/german" (" (d)")
// and "msg/doc" (" (doc C)") below root, and when none loaded the default
// book msg/felto_he. 0, or -1 after writing error_text when there is no
// book at all.
int dv_load_books(const char *root, const char *const *help_books, int help_count, const char *error_text);

// The part of a book's name after its last "/".
const char *dv_book_display_name(const DvBook *book);

// 1 when a book was left out because the table was full.
int dv_books_left_out(void);

// Empties the book table (for tests).
void dv_free_books(void);

// ---- Topics of the current book ----

// One topic of the listing: the book tree's key and text (never changed),
// the label shown for it, the text's length (DV_LENGTH_UNKNOWN until the
// first search measures it: a start does not read every text of a large
// book) and the window id of its button (0 while there is none; the window
// code fills it in).
inline constexpr std::size_t DV_LENGTH_UNKNOWN = static_cast<std::size_t>(-1);
struct DvTopic {
    const char *key;
    const char *label;
    const char *text;
    std::size_t length;
    int button;
};

// The topic's text length, measured when still unknown.
std::size_t dv_topic_length(DvTopic *topic);

// The listing of the current book; book is -1 before any book is chosen.
// left_out counts the book's topics beyond DV_MAX_TOPICS.
struct DvTopicList {
    int book;
    int count;
    int left_out;
    DvTopic topics[DV_MAX_TOPICS];
};
extern DvTopicList g_dv_topics;

// The view around the listing: the book's display name, the last topic whose
// title was shown, and the text shown in the text pane (NULL for none).
struct DvView {
    char display_name[DV_DISPLAY_NAME_SIZE];
    char topic_name[DV_TOPIC_NAME_SIZE];
    const char *current_text;
};
extern DvView g_dv_view;

// The label of a topic key: the key without a leading "help_".
const char *dv_topic_label(const char *key);

// Makes book n current when 0 <= n < g_dv_book_count: lists its topics in
// key order (DV_MAX_TOPICS at most, the rest dropped with one log line per
// book), sets the display name, shows no text and ends the search's hits
// (the search key stays). 0, or -1 (nothing changed) for any other n.
// The window code destroys the buttons of the old listing first: every
// slot of the new one starts without a button.
int dv_choose_book(int n);

// The status line's note on what is not shown: topics of the current book
// beyond DV_MAX_TOPICS, books beyond DV_MAX_BOOKS; empty when nothing is
// left out.
void dv_left_out_text(char *dst, std::size_t capacity);

// The index of the topic whose text is text in the listing, -1 when none.
int dv_topic_of_text(const char *text);

// Remembers topic as the last titled topic (refused, with the overflow
// report, when it does not fit) and writes the title line's text into dst:
// "<book> topic - [key]" while there is a search key, else "<book> topic".
// A NULL topic titles the book alone.
void dv_title_text(const char *topic, char *dst, std::size_t capacity);

// ---- Search ----

// One hit: the topic's key and text, its button and its index in the
// listing.
struct DvHit {
    const char *key;
    const char *text;
    int button;
    int topic;
};

// The search: the key in lower case (empty for none) and in upper case for
// the marks, a row per topic of the hit table, the number of hits and the
// index of the hit shown last.
struct DvSearch {
    char key[DV_KEY_SIZE];
    char mark_key[DV_KEY_SIZE];
    DvHit hits[DV_MAX_TOPICS];
    int hit_count;
    int position;
};
extern DvSearch g_dv_search;

// Searches every topic of the listing for input without regard to case and
// fills the hit table. Returns the number of hits, or -1 for a NULL or empty
// input, which ends the search (empty key, no hits). A key that does not fit
// is refused with the overflow report and the previous key is searched.
int dv_search_run(const char *input);

// Drops the hits and the position; the key stays.
void dv_search_clear_hits(void);

// The hit shown last, NULL when there is none.
const DvHit *dv_current_hit(void);

// Steps to the next or previous hit without wrapping; status receives the
// status-line text. 0 when it moved, -1 otherwise.
int dv_step_next(char *status, std::size_t capacity);
int dv_step_prev(char *status, std::size_t capacity);

// The status text after a search: FOUND_MSG with its first "%s" replaced by
// the key and its first "%d" by the number of hits, or FOUND_MSG_NOT.
void dv_found_text(char *status, std::size_t capacity);

// Calls visit with the line (counted from 1) and column (from 0) of every
// occurrence of the search key in text, overlapping ones included, in one
// pass over the text. Returns the number of occurrences.
using DvOccurrenceVisit = void (*)(int line, int column, void *data);
int dv_for_each_occurrence(const char *text, DvOccurrenceVisit visit, void *data);

// ---- Start-up, windows and menus ----

enum {
    DV_FONT_NAME_SIZE = 80,
    DV_TEXT_BUFFER_SIZE = 8192,
    DV_MENU_TEXT_SIZE = 8000,
    DV_SEARCH_CAPTION_SIZE = 60,
};

extern const char k_dv_program_name[]; // "DocViewer"
extern const char k_dv_revision[];
// How long the start-up text stands.
constexpr double k_dv_startup_seconds = 2.0;
extern const char k_dv_about[];

// The window ids of the program (0 before they are made), the measures of
// the current font and the time of the start-up text.
struct DvWindows {
    int main_window;
    int work_area;
    int startup;
    int help_box;
    int error_box;
    int question_box;
    int search_box;
    int search_field;
    int search_ok;
    int search_abort;
    int search_panel;
    int search_button;
    int left_arrow;
    int right_arrow;
    int title_line;
    int status_line;
    int pane_container;
    int menu_bar;
    int topic_pane;
    int topic_page;
    int text_pane;
    int text_canvas;
    int char_width;
    int line_height;
    double startup_drawn; // when the start-up text was drawn (getx_monotonic)
};
extern DvWindows g_dv_windows;

// Start-up up to the main loop (options, files, windows, books, menus);
// ends the process with status 1 on "-h", a faulty option, a missing
// message or help file, or when there is no book.
void dv_start(int argc, char **argv);
// dv_start, then the toolkit's main loop.
[[noreturn]] void dv_main(int argc, char **argv);

// The main window and its boxes, then the start-up text drawn; the text
// stays until dv_end_startup_text.
void dv_create_windows(void);
// Keeps the start-up text above what was made in the main window since.
void dv_raise_startup_text(void);
// Waits until the start-up text has stood its k_dv_startup_seconds, then
// shows the work area in its place.
void dv_end_startup_text(void);
void dv_create_search_bar(void);
void dv_create_menus(void);
// The menu bar's callback: a book number, "SFK", "SN", "SP", "Quit",
// "Info", "PH", "GH" or "CLP"; anything else does nothing. 0.
int dv_run_menu_command(const char *action);
// Asks REALLYQUIT; Yes ends the process with status 0.
int dv_confirm_quit(void);
void dv_show_status(const char *text);

// ---- Topic list, title line and text pane ----

void dv_create_panes(void);
// Shows book *index (nothing for an index outside the table); 0 or -1.
int dv_show_book(const int *index);
int dv_show_text(const char *text);
int dv_show_title(const char *topic);
int dv_set_current_text(const char *text);

// ---- Search display ----

void dv_create_search_box(void);
int dv_open_search(void *ignored);
// Searches for the search field's text; 0, or -1 for an empty text.
int dv_search(void *ignored);
// Draws the marks over the current text; -1 while the text is being
// redrawn or when there is none.
int dv_mark_hits(void *ignored);
int dv_clear_hit_marks(void);
// The listing's buttons are gone: none is in the hit colours any more.
void dv_forget_hit_colours(void);
int dv_show_prev_hit(void *ignored);
int dv_show_next_hit(void *ignored);
