// Module wtkevent: callbacks, button activation, showing and hiding, the
// main loop, input restriction of pop-up boxes and modal boxes.
#pragma once

#include "toolkit/wtkint.h"

// One element of the focus ring, a circular list.
struct WtkFocusNode {
    Window window;
    WtkFocusNode *next;
    WtkFocusNode *previous;
};

typedef void (*WtkExposeHook)(int value);

extern int g_wtk_main_loop_running;
extern int g_wtk_defer_drawing;
extern Window g_wtk_hover_window;  // (Window)-1: none
extern unsigned long g_wtk_hover_colour;
extern WtkFocusNode *g_wtk_focus_ring;
extern Window g_wtk_focused_window;  // (Window)-1: none
extern WtkExposeHook g_wtk_expose_hook;
extern int g_wtk_expose_hook_value;

enum : Window { WTK_NO_WINDOW = static_cast<Window>(-1) };
enum { WTK_PRESSED_STACK = 5 };

// ---- The loops ----

// The loop's start: marks it running, maps the main window, sets borders.
void wtk_main_loop_start(void);
// Handles one event as the main loop does.
void wtk_main_dispatch(XEvent *event);
// Removes pending exposures (and configure notifications in mode 0); stops
// at a key or button press, or in mode 1 at a configure notification. The
// number of events removed.
int wtk_drain_events(int mode);

// ---- Input restriction, the dialog list and the window list ----

void wtk_input_filter_set(const WtkInputFilter *filter);
// Position of the window in the active restriction, -1 when absent.
int wtk_input_filter_find(Window window);
// 1 while a restriction is active.
int wtk_input_filter_active(void);
// The active restriction's event mask (0: every event).
long wtk_input_filter_mask(void);
void wtk_input_filter_end(void);
// Hangs a filter on a box: the box's own copy of mask and windows.
int wtk_input_filter_attach(int index, long mask, const Window *windows, int count);
// The box's index, -1 when it is no container or has no child.
int wtk_dialog_buttons_load(Window box);
// 1-based position in the dialog list, 0 absent, -1 no list loaded.
int wtk_dialog_button_position(int index);
int wtk_dialog_list_count(void);
void wtk_window_list_add(Window window);
void wtk_window_list_remove(Window window);
int wtk_window_list_count(void);
Window wtk_window_list_at(int position);
// Moves to the ring entry after (0) or before (1) the hover window's.
void wtk_focus_step(int direction);

// ---- Timer and the last event ----

// Runs the timer's function when its interval has passed.
void wtk_timer_check(void);
// Remembers the event the loops took last.
void wtk_note_event(const XEvent *event);

// Buttons on the pressed stack (0 between activations).
int wtk_pressed_stack_count(void);
void wtk_pressed_stack_reset(void);

// Renumbers the stored object indices after compaction.
void wtk_event_renumber(const int *map, int count);
// Empties the lists and state of this module.
void wtk_event_reset(void);
