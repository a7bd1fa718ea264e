// Module lnchx: the application manager. Menus of buttons read from control
// files; each button switches menu, runs a command or ends the program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// ---- Settings and start-up (lnchx_start.cpp, lnchx_settings.cpp) ----

enum { LX_PATH_SIZE = 256 };

// The paths of the program, fixed during start-up.
struct LxSettings {
    char root_dir[LX_PATH_SIZE];   // the root without a trailing "/"
    char root_path[LX_PATH_SIZE];  // the root as found, ending in "/"
    char message_file[LX_PATH_SIZE];
    char search_table_file[LX_PATH_SIZE];
    int search_table_by_option;  // 1 when "-V" named the table
};
extern LxSettings g_lx_settings;

// Positions of the options in the table handed to cmd_parse.
enum LxOption { LX_OPT_HELP, LX_OPT_GEOMETRY, LX_OPT_EBS, LX_OPT_ROOT, LX_OPT_MESSAGES, LX_OPT_TABLE, LX_OPTIONS };

extern const char g_lx_title[];
extern const char g_lx_version[];
extern const char g_lx_about_text[];

// The program; returns only with a status during start-up.
int lx_main(int argc, char **argv);
// Root from the program's path (argv0), or root_option when given; always
// ending in "/" in g_lx_settings.root_path. False, said, when it does not
// fit.
bool lx_find_root(const char *argv0, const char *root_option);
// The option values and the names made from the root fit their buffers;
// false, said, at the first that does not.
bool lx_start_values_fit(const int *found, char *const *values);
// The header lines and the usage text to standard output and the log.
void lx_print_usage(void);
void lx_set_file_names(const char *root, const char *message_option, const char *table_option);
void lx_read_settings(void);

// The longest "-G" value taken.
enum { LX_GEOMETRY_SIZE = 512 };
// Window geometry from the "-G" value (NULL: the defaults), within limits.
struct LxGeometry {
    int width, height, x, y;
};
LxGeometry lx_parse_geometry(const char *value);

// ---- Numbered errors (lnchx_errors.cpp) ----

enum { LX_ERROR_COUNT = 24, LX_MESSAGE_SIZE = 513 };
extern const char *const g_lx_error_texts[LX_ERROR_COUNT];
// The errors counted so far and where a report goes.
struct LxErrors {
    int count;  // the quit entry ends with status 2 when it is not 0
    // Set once the event loop is about to run: errors then go to the box
    // and the log only, before that to standard output and the log.
    int loop_started;
};
extern LxErrors g_lx_errors;

// The text of error n (1 to 23) with its first "%s" replaced by arg (NULL:
// empty): the "errmsg_<n>" text when it is not empty, else the built-in one.
// Nothing else in either is interpreted. Cut to LX_MESSAGE_SIZE - 1.
std::string lx_error_message(int n, const char *arg);
// Text with its first "%s" replaced by arg; nothing else interpreted.
std::string lx_fill_placeholder(const char *text, const char *arg);
// Shows error n with the bell, writes it to the log and counts it.
void lx_report_error(int n, const char *arg);

// ---- Windows (lnchx_windows.cpp) ----

// The window ids of the program (-1 before they are made) and the measures
// of the main window's header and font (0 before).
struct LxWindows {
    int main_window = -1;
    int work_area = -1;
    int button_bar = -1;  // under the header; shows the current menu's name
    int quit_button = -1;
    int help_button = -1;
    int error_box = -1;
    int help_box = -1;
    int startup_text = -1;  // the container shown while the program starts
    int menu_pane = -1;     // the scroll pane with one page per menu
    int header_height = 0;
    int char_width = 0;
    int line_height = 0;
    int descent = 0;
};
extern LxWindows g_lx_windows;
// The smallest main window, for -G and for the window manager.
enum { LX_MIN_WIDTH = 500, LX_MIN_HEIGHT = 400 };

void lx_create_windows(const char *geometry_option);
// Drops the pointer and key presses and releases that wait in the queue;
// exposures and the rest stay.
void lx_drop_pending_input(void);
void lx_show_error_box(const char *text);
int lx_help_callback(void *data);
[[noreturn]] int lx_exit_callback(void *data);

// ---- Menus and control files (lnchx_control.cpp, lnchx_table.cpp) ----

enum { LX_NAME_SIZE = 81, LX_LINE_PIECE = 512 };

enum LxEntryKind { LX_KIND_MENU = 1, LX_KIND_EXECUTE = 2, LX_KIND_QUIT = 3, LX_KIND_REREAD = 4, LX_KIND_NULL = 5 };

struct LxCommandLine {
    char *text;
    LxCommandLine *next;
};

// The payload is kept by kind: the menu to switch to (kind 1) or the
// command (kind 2); quit and reread need none, null entries have none.
struct LxMenuEntry {
    char label[LX_NAME_SIZE];
    int button;
    int kind;
    int index;
    char *menu_name;
    LxCommandLine *command;
};

struct LxMenu {
    char name[LX_NAME_SIZE];
    int page;
    int entry_count;
    int entry_capacity;
    LxMenuEntry *entries;
};

// The menus in the order defined (menu 0 is the start page), and which of
// them the pages show (lnchx_pages.cpp).
struct LxMenuTable {
    LxMenu *menus;
    int count;
    int capacity;
    int current;   // the menu whose entries the buttons run
    int previous;  // current before the last entry ran; its page is hidden
};
extern LxMenuTable g_lx_menu_table;

// Directory list and control-file list: texts of at most 255 characters.
struct LxPathList {
    char (*paths)[LX_PATH_SIZE];
    int count;
    int capacity;
};
// The search for control files during start-up: the directories of the
// search table, then the control files found in them.
struct LxScan {
    LxPathList directories;
    LxPathList control_files;
};
extern LxScan g_lx_scan;

// Reads the search table into the directory list; 0, or -1 when it cannot
// be opened (error 8 reported).
int lx_read_search_table(void);
// Lists the control files of every directory (names in byte order within
// a directory), frees the directory list and parses the files.
int lx_scan_control_files(void);
int lx_parse_control_files(int count);
// Parses one control file into the menus; the current menu carries over
// from one file to the next until lx_free_menus.
void lx_parse_control_file(const char *path);
int lx_find_menu(const char *name);
// 1 when the entry gets a button.
int lx_entry_has_payload(const LxMenuEntry &entry);
// Frees every menu, entry and command (fresh state for tests).
void lx_free_menus(void);
void lx_path_list_free(LxPathList *list);
// Appends a copy of path; 0, or -1 when it is too long (reported) or the
// list cannot grow (error given, with path).
int lx_path_list_add(LxPathList *list, const char *path, int grow_error);

int lx_trim_line(char *line);
// Trims a whole line held in a string.
void lx_trim(std::string &line);
void lx_replace_token(std::string &line, const char *token, const char *replacement);
// The environment variable that hands the root to every command.
extern const char g_lx_root_variable[];
// As lx_replace_token, for a command line: a root of letters, digits and
// "/._-+," only goes in as text, any other as a reference to the root's
// environment variable quoted to fit the place of the token in the
// shell's syntax, so that the shell never parses the root itself.
void lx_replace_root_token(std::string &line, const char *token, const char *root);
LxCommandLine *lx_command_new(const char *line);
LxCommandLine *lx_command_append(LxCommandLine *last, const char *line);
int lx_command_length(const LxCommandLine *command);

// Longest line taken from a text file; a longer one is dropped.
enum { LX_LINE_LIMIT = 1 << 20, LX_READ_BUFFER = 65536 };

// A text file read line by line through a buffer of its own.
struct LxLineReader {
    int fd;
    const char *path;
    std::size_t start, end;
    bool failed;
    bool dropped;  // the last line read was longer than LX_LINE_LIMIT
    char buffer[LX_READ_BUFFER];
};
// Opens a file for reading without waiting on a FIFO or device; false for
// anything but a regular file.
bool lx_reader_open(LxLineReader &r, const char *path);
void lx_reader_close(LxLineReader &r);
// The next line without its line end, cut at a NUL byte; false at the end
// of the file or after a read error (error 5 with the path, once). A line
// longer than LX_LINE_LIMIT is reported (the overflow report and error 5)
// and comes back with r.dropped set, holding only its first bytes: it keeps
// its place, so that the caller can drop what it belongs to.
bool lx_read_line(LxLineReader &r, std::string &line);

// ---- Running entries (lnchx_run.cpp) ----

// The exit code of a wait status from system: -1 for -1, the exit status,
// or 128 plus the signal number for a command stopped by a signal.
int lx_exit_code(int wait_status);
// Quotes text for the shell between apostrophes.
std::string lx_shell_quote(const char *text);
enum { LX_SETTING_SIZE = 256 };
// A setting of at most LX_SETTING_SIZE - 1 characters from the message
// table; the empty text when it is missing or longer.
std::string lx_setting(const char *key);
// A command file while it exists: its path and the descriptor whose lock
// tells other lnchx processes that it is in use.
struct LxCommandFile {
    std::string path;
    int lock;
};
// Writes the command file from exec_file + ".XXXXXX" (a relative exec_file
// taken from the working directory): the shell line, an empty line, each
// command line; mode 0500; locked until lx_remove_command_file. Removes the
// abandoned command files of exec_file first. False (nothing left behind)
// when it cannot be made.
bool lx_write_command_file(const char *exec_file, const char *shell, const LxCommandLine *command,
                           LxCommandFile &file);
void lx_remove_command_file(LxCommandFile &file);
// Removes the command files of exec_file that an lnchx made (the user's own
// regular files named exec_file + "." and six letters or digits, of mode
// 0500, beginning with a line that ends in a blank and an empty line) and
// that no process holds locked: those of an lnchx that ended before it
// could remove them. Every other file stays.
void lx_remove_abandoned_command_files(const char *exec_file);
// Runs a multi-line command through the command file in the terminal;
// the wait status, or 0 when the file was not made or the line would not fit.
int lx_run_command_script(const LxCommandLine *command);
// Runs a command of any length with the root in the environment variable
// g_lx_root_variable; the presses made meanwhile are dropped. Reports
// error 22 for a non-zero exit code.
void lx_run_command(const LxCommandLine *command);

// ---- Pages (lnchx_pages.cpp) ----

void lx_build_menu_pages(void);
void lx_show_menu(int n);
void lx_show_menu_title(const LxMenu &menu);
int lx_entry_callback(void *data);
// What an entry does, without windows: the menu to show (-1 none), or the
// process ends for a quit entry.
void lx_run_entry(int menu, int index);
