// Module wtktool: the application window (wtktool), button bars
// (wtktool_bar), the standard boxes with the help-topic selector
// (wtktool_boxes), menu description files (wtktool_menufile), number
// fields (wtktool_number), spinners (wtktool_spin) and the selector
// dialogs (wtktool_dialogs); calls in toolkit/wtk.h. Here the parts they
// share.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "toolkit/wtkint.h"

// One spinner button's record.
struct WtkSpinStep {
    int value_window;
    int direction;  // -2, -1, 1, 2
    double *value;  // shared by the spinner's buttons
    double maximum;
    double minimum;
    double step;
    double big_step;
};

// One arrow of a choice spinner.
struct WtkChoiceStep {
    int value_window;
    int direction;  // -1, 1
    int *index;     // shared, from 0
    int count;      // the last index
    const std::vector<std::string> *strings;
};

// The module's state.
struct WtkToolState {
    int help_box;
    int question_box;
    int help_selector;
    int ready;  // both standard boxes exist
    int file_dialog;  // the file and directory selectors of the dialog calls
    int dir_dialog;
    unsigned long fg;
    unsigned long bg;
    // What the spinners' callbacks point to, kept while the process runs.
    std::deque<WtkSpinStep> spin_steps;
    std::deque<double> spin_values;
    std::deque<WtkChoiceStep> choice_steps;
    std::deque<int> choice_indices;
    std::deque<std::vector<std::string>> choice_lists;
};
extern WtkToolState g_wtk_tool;
void wtk_tool_reset(void);

// Where a bar button goes: at the left edge, right-aligned, or 10 pixels
// right of the previous button.
enum { WTK_BAR_FIRST, WTK_BAR_LAST, WTK_BAR_MIDDLE };

// A bar button of the given kind and place; inset is the distance kept
// from the bar's right and bottom edges.
int wtk_bar_button(Window bar, int kind, const char *label, int place, int bevel, int margin, int inset,
                   int previous);

// ---- Menu description files (wtktool_menufile) ----

// What a line of a menu description file is.
enum {
    WTK_MENULINE_IGNORED,
    WTK_MENULINE_BAR,      // a bar line naming the asked-for bar
    WTK_MENULINE_MENU,     // a pull-down block starts; name = its title
    WTK_MENULINE_SUBMENU,  // a submenu block starts; name = its opener
    WTK_MENULINE_END,      // "}"
    WTK_MENULINE_ITEM,     // an entry: type, label, action
    WTK_MENULINE_FAULTY,   // ends reading with the line's number
};

enum { WTK_MENUFILE_LINE_SIZE = 256, WTK_MENUFILE_NAME_SIZE = 120 };

struct WtkMenuLine {
    int kind;
    int type;  // WtkMenuItem type of an item
    std::string label;
    std::string action;
    std::string name;  // block name of MENU and SUBMENU lines
};

// Classifies one line as read (trimmed here); bar_open tells whether a
// bar block has been opened.
WtkMenuLine wtk_menufile_classify(const char *line, const char *bar_name, bool bar_open);

// What the reader builds with at each "}"; each gives 0 on failure.
struct WtkMenuBuilder {
    int (*bar)(Window parent, WtkMenuCallback callback, int count, WtkMenuItem *items, const char *bar_name);
    int (*pulldown)(Window parent, int count, WtkMenuItem *items, const char *bar_name, const char *title);
    int (*submenu)(Window parent, int count, WtkMenuItem *items, const char *bar_name, const char *opener);
};

// wtk_menufile_read on an open file with the given builder and without
// the final layout: the bar window, 0 for none, -1 for no file, or the
// number of the line that ended reading. *finished: the end was reached.
int wtk_menufile_parse(FILE *fp, Window parent, const char *bar_name, WtkMenuCallback callback,
                       const WtkMenuBuilder &builder, bool *finished);

// ---- Number fields (wtktool_number) ----

// Which message a number check asks to show.
enum { WTK_NUMBER_SHOW_NONE, WTK_NUMBER_SHOW_EMPTY, WTK_NUMBER_SHOW_RANGE };

struct WtkNumberCheck {
    int result;   // as wtk_edit_get_number
    double value;  // stored when stored is set
    bool stored;
    int show;     // WTK_NUMBER_SHOW_*
};

// The rules of wtk_edit_get_number on a text (NULL: no text).
WtkNumberCheck wtk_number_check(const char *text, double maximum, double minimum, int mode);
// The factor of the unit letters in a text.
double wtk_number_unit_factor(const char *text);
// The text wtk_edit_set_number writes; false (out empty) for a refused format.
bool wtk_number_format(char (&out)[60], double value, const char *format, int unit);
// The spinners' display of a value: "%f" without trailing zeros and point.
void wtk_number_display(char (&out)[80], double value);

// ---- Spinners (wtktool_spin) ----

// The value a spinner button steps to from current.
double wtk_spin_next(const WtkSpinStep &step, double current);
// Moves *index one step: 0 moved, -1 at the first, 1 at the last string.
int wtk_choice_next(int direction, int count, int *index);
