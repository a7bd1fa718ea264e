// Module wtkevent: callbacks, button activation, showing and hiding, the
// main loop, input restriction of pop-up boxes and modal boxes.
#pragma once

#include <unordered_map>
#include <vector>

#include "toolkit/wtkint.h"

// One element of the focus ring, a circular list.
struct WtkFocusNode {
    Window window;
    WtkFocusNode *next;
    WtkFocusNode *previous;
};

typedef void (*WtkExposeHook)(int value);

enum : Window { WTK_NO_WINDOW = static_cast<Window>(-1) };
enum { WTK_PRESSED_STACK = 5 };

// ---- The event-handler table (wtkevent_loop, registrations in wtkevent_table) ----
//
// Every loop reads its own events and hands each one it shares with the
// main loop to wtk_event_handle(event, &loop), which calls the handler of
// the event's type from one table: key press, button press and release,
// enter, leave, configure notify, expose and mapping notify. The main loop
// hands over every event; wtk_run_modal its exposures and mapping changes,
// and each key first to wtk_loop_key (Tab, F1, Shift). A nested loop (text
// editing, scroll-bar tracking, menus) does the same with a WtkLoop of its
// own, which holds that loop's Tab direction and repaint rule.
//
// A widget family never appears in a loop; it registers instead:
//   wtk_event_claim_window(window, handler)
//     A button press on the object whose own window this is goes to
//     handler(event, index) once the input restriction lets it pass; every
//     event the main loop takes on a window of no object goes to
//     handler(event, -1). wtk_event_release_window ends the claim;
//     freeing the object's record does it too.
//   wtk_event_claim_crossings(window, handler)
//     Enter and leave of the object whose own window this is go to
//     handler(event, index) after the loop has set the border's hover
//     colour; wtk_event_release_window ends this claim too.
//   wtk_event_claim_showing(window, shown, hidden)
//     wtk_show calls shown(window) after it has mapped and placed the
//     object whose own window this is, before its callbacks; wtk_hide calls
//     hidden(window) after it has unmapped it. Either may be NULL;
//     wtk_event_release_window ends this claim too.
//   wtk_event_add_press_filter(filter)
//     filter(event, index, object_class) sees each button press the main
//     loop would handle itself (index -1: a window of no object) before it
//     does; a result of 1 means the filter took the press.
//
// Close requests: a window manager's WM_DELETE_WINDOW message (a
// ClientMessage) goes through the table like any other event. The loop that
// takes it hands it to wtk_event_handle; the editing loop ends editing
// first, as a click elsewhere does, and leaves the message to the loop
// below it.
//
// Exposure: every loop ends an Expose with wtk_exposure_tail(repaint):
// the repaint, the save-under hook (wtk_event_set_save_under_hook, one
// hook, for the areas under pull-down menus), the program's expose hook
// (wtk_set_expose_hook), flush, sync and a drain of the exposures behind.

// What an Expose repaints: by drawing style (style 0 the window list,
// styles 1 and 2 its last window), or the whole window list.
enum { WTK_REPAINT_BY_STYLE = 0, WTK_REPAINT_LIST = 1 };

// The state a loop keeps of its own. A modal loop sets modal; a close
// request then leaves the index of the box's close button in chosen for
// the loop to choose, instead of clicking it.
struct WtkLoop {
    int tab_direction;      // 0 forward, 1 backward
    int repaint;            // WTK_REPAINT_*
    int always_repaint;     // 1: exposures repaint without emulated backing store too
    int modal = 0;
    int chosen = -1;
};

typedef void (*WtkEventHandler)(XEvent *event, WtkLoop *loop);
typedef void (*WtkWindowHandler)(XEvent *event, int index);
typedef int (*WtkPressFilter)(XEvent *event, int index, int object_class);
typedef void (*WtkSaveUnderHook)(void);
// Run when the main window moves, changes size, is unmapped or is wholly
// covered.
typedef void (*WtkMainChangeHook)(void);
typedef void (*WtkShowingHandler)(Window window);

// A top-level window's answer to a close request (wtk_set_close_action).
struct WtkCloseAction {
    WtkCallback fn;
    void *data;
};

// What a widget family or a program registered (see above).
struct WtkEventRegistrations {
    std::unordered_map<Window, WtkCloseAction> close_actions;  // by top-level window
    std::unordered_map<Window, Window> close_buttons;           // by box
    std::unordered_map<Window, WtkWindowHandler> claims;
    std::unordered_map<Window, WtkWindowHandler> crossings;
    std::unordered_map<Window, WtkShowingHandler> shown;
    std::unordered_map<Window, WtkShowingHandler> hidden;
    std::vector<WtkPressFilter> press_filters;
    std::vector<WtkMainChangeHook> main_change_hooks;
    WtkSaveUnderHook save_under = nullptr;
};

struct WtkEventTimer {
    bool armed = false;
    double start = 0;
    int milliseconds = 0;
    WtkTimerFn fn = nullptr;
    int argument = 0;
};

// The module's state: the loops, hover and focus, the lists, the timer,
// the registrations and the settings of the single-action waits.
struct WtkEventState {
    int main_loop_running = 0;
    int defer_drawing = 0;
    Window hover_window = WTK_NO_WINDOW;
    unsigned long hover_colour = 0;
    WtkFocusNode *focus_ring = nullptr;  // owned
    Window focused_window = WTK_NO_WINDOW;
    WtkExposeHook expose_hook = nullptr;
    int expose_hook_value = 0;
    WtkLoop main_loop = {0, WTK_REPAINT_BY_STYLE, 0};
    Window pressed_stack[WTK_PRESSED_STACK] = {};  // push and arrow buttons shown pressed
    int pressed_count = 0;
    long restriction_mask = 0;  // the active input restriction
    std::vector<Window> restriction_windows;
    std::vector<int> dialog_list;  // buttons of the modal box
    bool dialog_loaded = false;
    std::vector<Window> window_list;  // repainted with emulated backing store
    WtkEventTimer timer;
    WtkEventRegistrations registered;
    XEvent last_event = {};
    int skip_foreign = 0;
    int activate_char = '\r';
    Window button_filter_window = 0;
    long button_filter_mask = 0;
    int button_filter_value = 0;
};
extern WtkEventState g_wtk_event;

// Runs the handler of the event's type; 0 when the table has none.
int wtk_event_handle(XEvent *event, WtkLoop *loop);
// Tab steps the focus ring, plain F1 repaints the window list (with emulated
// backing store; F1 with a modifier is a key like any other), Shift
// reverses the loop's Tab direction: 1 when the key
// was one of these and is consumed. The key's character goes to *character.
int wtk_loop_key(XEvent *event, WtkLoop *loop, char *character);
// The steps after an exposure, as above.
void wtk_exposure_tail(int repaint);

void wtk_event_claim_window(Window window, WtkWindowHandler handler);
void wtk_event_release_window(Window window);
// The claim on the window, NULL when none.
WtkWindowHandler wtk_event_claim_of(Window window);
void wtk_event_claim_crossings(Window window, WtkWindowHandler handler);
// The claim on the window's crossings, NULL when none.
WtkWindowHandler wtk_event_crossings_of(Window window);
void wtk_event_claim_showing(Window window, WtkShowingHandler shown, WtkShowingHandler hidden);
// The claim's handler for showing or hiding the window, NULL when none.
WtkShowingHandler wtk_event_shown_of(Window window);
WtkShowingHandler wtk_event_hidden_of(Window window);
// A filter is added once, however often it is registered.
void wtk_event_add_press_filter(WtkPressFilter filter);
// 1 when a registered filter took the press.
int wtk_event_filter_press(XEvent *event, int index, int object_class);
void wtk_event_set_save_under_hook(WtkSaveUnderHook hook);
// A hook is added once, however often it is registered.
void wtk_event_add_main_change_hook(WtkMainChangeHook hook);
void wtk_event_main_changed(void);
// The table's handler of client messages: a close request goes to the
// close button of the box that holds the input, else to the window's close
// action (see wtk_set_close_action).
void wtk_event_client_message(XEvent *event, WtkLoop *loop);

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

// Renumbers the stored object indices after compaction.
void wtk_event_renumber(const int *map, int count);
// Frees the focus ring and empties the record.
void wtk_event_reset(void);
