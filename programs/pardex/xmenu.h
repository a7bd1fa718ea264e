// Module xmenu: pardex. Each job of the module has a file of its own,
// xmenu_<job>.cpp: the start-up and settings (xmenu_start), the message
// texts, boxes and status lines (xmenu_msg), the main window (xmenu_main),
// the editor windows (xmenu_editor), the parts-file choice (xmenu_choice),
// the lister window and the file check (xmenu_lister), and the dialogues
// behind them: the lister's run and fields (xmenu_run), creation
// (xmenu_create) and records (xmenu_records). A job keeps the window ids of
// its windows in one record of its own, declared here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lister/settings.h"
#include "toolkit/wtk.h"

struct CList;
struct PdxFile;

// Program settings; each capacity is the limit for every write into it.
// Those the material lister reads too are in lister/settings.h.
extern char g_font_name[120];
extern char g_template_file[120];
extern char g_root_dir[256];
extern char g_search_table_file[120];
extern char g_pf_output_file[120];
extern char g_log_file[120];
extern int g_log_open;

// Positions of the options in the table handed to cmd_parse.
enum XmOption {
    XM_OPT_HELP,
    XM_OPT_MSG_OLD,
    XM_OPT_ROOT,
    XM_OPT_SEARCH_TABLE,
    XM_OPT_ML_OUTPUT,
    XM_OPT_LOG_OLD,
    XM_OPT_PF_OUTPUT,
    XM_OPT_EBS,
    XM_OPT_FONT_OLD,
    XM_OPT_LOG,
    XM_OPT_FONT,
    XM_OPT_MSG,
    XM_OPTION_COUNT
};

// The part of g_font_name that the main window's font field takes.
enum { XM_FONT_FIELD_SIZE = 80 };

void xm_set_initial_values(void);
// Root from the program's path (argv0), or root_option when given; false,
// said, when it does not fit g_root_dir.
bool xm_find_root(const char *argv0, const char *root_option);
// The names below the root; one that does not fit is left empty.
void xm_set_default_names(void);
// False, said, when a name below the root that no option in found replaces
// does not fit its setting.
bool xm_default_names_fit(const int *found);
void xm_print_usage(void);
// Copies the option values over the defaults; false, said, at the first
// value that does not fit its setting.
bool xm_apply_options(const int *found, char *const *values);
void xm_open_log_file(void);
// Makes path the log file (emptied) when it can be written without
// waiting: a new or regular file; 0, else -1 with nothing changed.
int xm_open_report_file(const char *path);

// The whole start-up; returns the exit status when it ends before the main
// loop (which never returns).
int xm_main(int argc, char **argv);
// Loads g_msg_file, else "pardex" or "pardex_ms" in the working directory;
// 0, or -1 after the termination report.
int xm_load_message_file(void);
// Empties g_parts_files and sets the field count of new parts files to 1.
void xm_reset_dialogue_state(void);

// ---- Message texts, boxes and status lines (xmenu_msg) ----

enum { XM_TEXT_BUF_SIZE = 8192, XM_LINE_TEXT_SIZE = 2048 };

// Shared by every dialogue for texts shown in boxes and written into fields.
extern char g_text_buf[XM_TEXT_BUF_SIZE];

// n = -1: the key's whole text into buf (emptied first), every line
// followed by a line feed; buf is returned. Other n (n < 1: 255): the
// lines joined into a static buffer and cut after n characters; when that
// is empty buf is returned unchanged (it holds the default). A line longer
// than 255 characters is cut with the overflow report in single-line mode.
const char *xm_msg_text(const char *key, char *buf, std::size_t capacity, int n);
template <std::size_t N>
const char *xm_msg_text(const char *key, char (&buf)[N], int n)
{
    return xm_msg_text(key, buf, N, n);
}
// The single-line text of key, or dflt, copied into label; a text that does
// not fit leaves the default (with the overflow report). Then append.
void xm_label_text(const char *key, const char *dflt, const char *append, char *label, std::size_t capacity);
template <std::size_t N>
void xm_label_text(const char *key, const char *dflt, const char *append, char (&label)[N])
{
    xm_label_text(key, dflt, append, label, N);
}
// Appends the key's whole text to buf: fetched into a buffer of its own
// first, so what buf holds stays. A piece that does not fit is left out.
void xm_append_msg_text(const char *key, char *buf, std::size_t capacity);
template <std::size_t N>
void xm_append_msg_text(const char *key, char (&buf)[N])
{
    xm_append_msg_text(key, buf, N);
}

// The key's whole text in the HELP-BOX; does not wait.
void xm_show_message(const char *key);
// The same followed by extra (what does not fit is left out).
void xm_show_message_with(const char *key, const char *extra);
// The key's whole text in the HELP-BOX, or dflt when the key has none.
void xm_show_message_default(const char *key, const char *dflt);
// The key's whole text in the HELP-BOX, waiting until it is closed.
void xm_show_message_wait(const char *key);
// What g_text_buf holds, asked in the question box: 1 Yes, 0 No.
int xm_ask_text_buf(void);
// The key's whole text asked in the question box.
int xm_ask(const char *key);
// Callback of the question box's buttons: the int data points to.
int xm_answer_value(void *data);
// A callback form of wtk_hide.
int xm_hide(void *window);

// The status line xm_show_status draws in; 0 for none.
extern int g_current_status_line;
// The text drawn in the current status line, and logged (mode 2).
void xm_show_status(const char *text);
// The text stored in the editor's status line.
void pfe_show_status(const char *text);

// ---- The main window (xmenu_main) ----

struct XmMainWindows {
    int main_window;
    int work_area;
    int help_box;      // HELP-BOX: every message of pardex
    int question_box;  // Yes and No
    int topic_box;     // the help-topic list selector
    int search_field;  // Search Table File
    int report_field;  // Report File
    int splash;
    int dialogue_bar;
    int matlist_button;
    int editor_button;
};
extern XmMainWindows g_xm;
extern WtkAppSpec g_xm_app_spec;
// Line height of the program's font and height of the main window's header.
extern int g_xm_line_height;
extern int g_xm_header_height;

extern const char *const g_xm_topics_english[19];
extern const char *const g_xm_topics_german[19];

// Shared pieces of the windows. A caption: a push button without bevel
// and margin; place it first.
int xm_make_caption(int parent, const char *text);
// A text field of the dialogues: sunken, 1.5 line heights, text at x 10.
int xm_make_field(int parent, const char *text);
// A push button with bevel 2, margin 4 and its text centred vertically.
int xm_make_push_button(int parent, const char *text, WtkCallback fn, void *data);
// A container over the parent's width from the bottom of above to the top
// of below (0: to the parent's bottom).
int xm_make_body(int parent, int above, int below);
// A two-button bar along the top of parent; the buttons into buttons.
int xm_make_top_bar(int parent, const char *caption, const char *left, const char *right, int buttons[2]);
// A bar of count buttons along the bottom of parent; the last one at its
// right end.
int xm_make_bottom_bar(int parent, int count, const char *const *labels, int *buttons);

void xm_build_main_window(void);
void xm_build_main_menu(void);
void xm_build_help_box(void);
int xm_quit(void *data);
int xm_help(void *topic_box);
int xm_help_apply(void *topic_box);
int xm_show_if_log_open(void *window);

// ---- The lister window and the file check (xmenu_lister) ----

struct XmListerWindows {
    int window;
    int status_line;
    int output_field;
    int inputs_field;
    int header_field;
    int format_field;
    int lines_field;
    int pf_display;  // the selected parts files
    int forward_button;
    int backward_button;
    int start_button;
    int select_table_button;
    int select_individual_button;
};
extern XmListerWindows g_xm_ml;

void xm_build_matlist_window(void);
// The text of a field or button into buf; the empty text when it has none
// or it does not fit (with the overflow report).
void xm_field_text(int window, char *buf, std::size_t capacity);
template <std::size_t N>
void xm_field_text(int window, char (&buf)[N])
{
    xm_field_text(window, buf, N);
}
// Opens the report file if none is open, loads the search table named in
// the field and refills g_parts_files.
int xm_check_files(void *search_field);

// The lister's run and field callbacks (xmenu_run).
extern const int g_xm_sort_forward;
extern const int g_xm_sort_backward;
int xm_matlist_start(void *window);
int xm_set_matlist_output(void *field);
int xm_set_matlist_inputs(void *field);
int xm_set_header_line(void *field);
int xm_set_format_key(void *field);
// The format key that the empty format field stands for, taken quietly
// (empty when the message file has none), so that an untouched field
// counts as confirmed.
void xm_init_format_key(void);
int xm_set_lines_per_page(void *field);
int xm_set_sort_mode(void *value);

// ---- The parts-file editor windows (xmenu_editor) ----

struct PfeWindows {
    int window;
    int status_line;
    int file_field;
    int new_name_field;
    int template_field;
    int num_fields_field;
    int key_fields_field;
    int create_window;
    int create_page;
    int record_window;
    int record_page;
    int search_box;  // the search form made last
    // Its text fields: for a key search the key fields in field order, for
    // a list the output file and then the key fields; 0 for none.
    int search_fields[9];
    int list_item_count;  // items of the list form with OKAY
};
enum { PFE_SEARCH_FIELDS = 9 };
extern PfeWindows g_pfe;

// The rows of the creation and record windows, entry n - 1 for field n
// (0 = empty). They grow with the field count of the file in work.
struct PfeRows {
    std::vector<int> name_fields;
    std::vector<int> length_fields;
    std::vector<int> legal_fields;
    std::vector<int> name_captions;
    std::vector<int> length_captions;
    std::vector<int> legal_captions;
    int end_label = 0;  // the blank label below the last row, 0 = none
};
extern PfeRows g_pfe_rows;
// Empties every row table and gives each room for count rows.
void pfe_rows_reset(int count);
// Destroys every row and the end label, then empties the tables.
void pfe_rows_destroy(void);

// The parts file of the operation in progress; null between operations.
extern PdxFile *g_open_pf;
// The window of an unfinished creation or record form, 0 when none.
int pfe_unfinished_window(void);
// Marks the creation or record window as an operation in progress (shown
// again over the editor until it ends); 0 ends it.
void pfe_set_unfinished_window(int window);
// 1 when an operation may start now, else the unfinished one is shown
// again and 0 returned.
int pfe_may_start_operation(void);

void pfe_build_windows(void);

// Creation (xmenu_create, xmenu_create_rows).
// 1 when path names an existing file that is no directory; 1 when it names
// such a file that cannot be written.
int pfe_is_plain_file(const char *path);
int pfe_is_unwritable(const char *path);
// The key field numbers of text (1 to 20, each once, at most five) into
// keys[5], the rest 0; their count. text is used up.
int pfe_parse_key_fields(char *text, int *keys);
// Every non-zero key number followed by ", ".
void pfe_format_key_fields(const int *keys, char *text, std::size_t capacity);
// The first number of a length text, within 0 to 255; 0 for none.
int pfe_width_of(const char *text);
// The page of a form about to be built back at the size of its view, so
// that it reaches only as far as the rows made next.
void pfe_start_page(int page);
// A caption of a creation or record row at x 10 and y, its right edge 35
// from the page's; a field under it; the closing blank label at y (kept in
// g_pfe_rows.end_label, destroyed with the rows) and the page scrolled to
// its start.
int pfe_make_row_caption(int page, int y, const char *text);
int pfe_make_row_field(int page, int caption, const char *text);
void pfe_end_page(int page, int y);
// The creation window with one row per field, shown; 0.
int pfe_show_create_rows(int *create_window);
int pfe_set_new_file_name(void *field);
int pfe_set_template_file(void *field);
int pfe_set_number_of_fields(void *field);
int pfe_set_key_fields(void *field);
int pfe_create_file(void *create_window);
int pfe_create_ok(void *create_window);

// Records (xmenu_records, xmenu_search).
// The start of an operation: the current parts file read with its index
// into g_open_pf; 0, or -1 after "NOPFSPEC" or "NOPFFOUND" (or, with
// delete_check, "PFCORRUPT" for a file the store refuses and
// "PFUNREADABLE" for one it cannot read), or while another operation is
// unfinished.
int pfe_open_current(int delete_check);
// The record window with one field per data field of g_open_pf, filled
// with values unless NULL; shown.
void pfe_show_record_form(CList *values);
// The record window for the record of key; the record stays in the file
// until the window's OK replaces it by the edited one.
int pfe_begin_change(const char *key, CList *values);
// The whole text of key in the editor's status line.
void pfe_show_status_key(const char *key);
// The message for a result other than 0 of the store's add, replace or
// delete of a record: what kept the file as it was. OK of the record
// window asks instead, with the same text, whether to leave the form.
void pfe_show_not_stored(int result);
// After a change of the file by the store through pf: when the store put
// an unfinished last record aside into a file of its own, the editor's
// status line says so and names that file; 1 then, else 0.
int pfe_tell_put_aside(const PdxFile *pf);
// The names of the key fields of g_open_pf in field order; their numbers
// go to g_key_fields.
std::vector<std::string> pfe_key_field_names(void);
// The key of the search form: the trimmed texts of its fields from entry
// first on; 0, or -1 when it is longer than 255 characters.
int pfe_form_key(int first, std::string *key);
// 0 when path can be written as a list without emptying it and is not the
// parts file; a file that only this check made is removed again.
int pfe_probe_output(const char *path, const char *parts_file);
int pfe_add(void *record_window);
int pfe_change(void *data);
int pfe_delete(void *data);
int pfe_list(void *data);
int pfe_record_ok(void *record_window);
int pfe_change_key_ok(void *search_box);
int pfe_delete_key_ok(void *search_box);
int pfe_list_ok(void *search_box);

// ---- Choosing parts files (xmenu_choice) ----

struct XmChoiceWindows {
    int ml_box;        // the lister's selection box
    int pfe_box;       // the editor's selection box
    int ml_selector;   // the lister's file selector
    int pfe_selector;  // the editor's file selector
};
extern XmChoiceWindows g_xm_pf;
// The editor's current parts file; empty for none.
extern char g_current_pf[120];

void xm_build_pf_select_boxes(void);
void xm_build_file_selectors(void);
int xm_pf_select_from_table(void *box);
int xm_pf_toggle(void *box);
int xm_pf_select_all(void *data);
int xm_pf_clear(void *data);
int xm_pf_show_selected(void *display);
int xm_pf_select_individual(void *selector);
int xm_pf_individual_apply(void *selector);
int pfe_set_parts_file(void *field);
int pfe_select_from_table(void *box);
int pfe_select_individual(void *selector);
int pfe_from_table_apply(void *box);
int pfe_individual_apply(void *selector);
