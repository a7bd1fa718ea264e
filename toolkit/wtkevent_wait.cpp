// Waits for single user actions and event discards, for programs with an
// event loop of their own (none of ours), and the last event taken.
#include <X11/keysym.h>

#include <cstring>

#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"

// Waiting functions read X events until one settles the wait, while polling and discarding work on
// what is already queued. wtk_wait_action and wtk_wait_click both read through
// next_non_expose_event, which notes every event it reads in g_wtk_event.last_event;
// wtk_poll_event notes the one it takes. So wtk_copy_last_event, called after one of these returns
// an event, yields that same event. The discard functions leave the record as it was. The skip
// flag and the activation character steer wtk_wait_action and must be set before it is called.
void wtk_note_event(const XEvent *event)
{
    if (event != nullptr)
        g_wtk_event.last_event = *event;
}

void wtk_copy_last_event(XEvent *buffer)
{
    if (buffer != nullptr)
        *buffer = g_wtk_event.last_event;
}

void wtk_set_skip_foreign(int flag)
{
    g_wtk_event.skip_foreign = flag;
}

void wtk_set_activate_char(int character)
{
    g_wtk_event.activate_char = character;
}

void wtk_set_button_filter(Window window, long mask, int value)
{
    g_wtk_event.button_filter_window = window;
    g_wtk_event.button_filter_mask = mask;
    g_wtk_event.button_filter_value = value;
}

// The next event that is not an exposure; exposures on the way are
// repainted when the backing store is emulated.
static void next_non_expose_event(XEvent *event)
{
    for (;;) {
        wtk_x_next_event(event);
        // Noted before the type test, so last_event is an exposure while the repaint below runs;
        // on return it is the event handed to the caller.
        wtk_note_event(event);
        if (event->type != Expose)
            return;
        // An exposure of one window repaints the whole window list; without emulation it is
        // dropped.
        if (g_wtk_osd.emulate_backing_store)
            wtk_repaint_all();
    }
}

static bool outside_restriction(Window window)
{
    return wtk_input_filter_active() && wtk_input_filter_find(window) < 0;
}

// Returns 1 for the left button or the activation character, 4 for another button, 2 for another
// key, and 0 for a pointer crossing or a button release. position is filled for presses only, so
// it means nothing after a 0.
int wtk_wait_action(Window *window, int position[2])
{
    for (;;) {
        XEvent event;
        next_non_expose_event(&event);
        Window target = event.xany.window;
        // A rejected event has already left the queue; later readers will not see it, though
        // last_event still holds it.
        if (outside_restriction(target) || (g_wtk_event.skip_foreign && !wtk_is_toolkit_window(target)))
            continue;
        // Written before the type is known, so an event that does not end the wait lands here too;
        // the one that does overwrites it.
        if (window != nullptr)
            *window = target;
        if (event.type == ButtonPress) {
            if (position != nullptr) {
                position[0] = event.xbutton.x;
                position[1] = event.xbutton.y;
            }
            return event.xbutton.button == Button1 ? 1 : 4;
        }
        if (event.type == KeyPress) {
            char text[2];
            KeySym keysym = NoSymbol;
            wtk_x_lookup_string(&event, text, 1, &keysym);
            if (position != nullptr) {
                position[0] = event.xkey.x;
                position[1] = event.xkey.y;
            }
            // The test against 0 keeps a null character from matching an activate_char of 0; such
            // a key gives 2.
            return text[0] != 0 && text[0] == g_wtk_event.activate_char ? 1 : 2;
        }
        if (event.type == EnterNotify || event.type == LeaveNotify || event.type == ButtonRelease)
            return 0;
    }
}

int wtk_poll_event(long mask, Window *window, int *type, int *x, int *y, int *detail)
{
    XEvent event;
    // With no matching event the call returns 0 and leaves the caller's variables untouched.
    if (!wtk_x_check_mask_event(mask, &event))
        return 0;
    wtk_note_event(&event);
    if (window != nullptr)
        *window = event.xany.window;
    if (type != nullptr)
        *type = event.type;
    // Types without a position report zeros instead of leaving old values in the caller's
    // variables. Motion fills x and y but keeps detail at 0.
    int ex = 0, ey = 0, ed = 0;
    if (event.type == ButtonPress || event.type == ButtonRelease) {
        ex = event.xbutton.x;
        ey = event.xbutton.y;
        ed = static_cast<int>(event.xbutton.button);
    } else if (event.type == KeyPress || event.type == KeyRelease) {
        ex = event.xkey.x;
        ey = event.xkey.y;
        // For keys the detail is the hardware keycode, not a character or keysym.
        ed = static_cast<int>(event.xkey.keycode);
    } else if (event.type == MotionNotify) {
        ex = event.xmotion.x;
        ey = event.xmotion.y;
    }
    if (x != nullptr)
        *x = ex;
    if (y != nullptr)
        *y = ey;
    if (detail != nullptr)
        *detail = ed;
    return 1;
}

// Returns 1 for the left button, carriage return or line feed, and -1 for another button or
// Escape. Positions are relative to the root window, unlike those of wtk_wait_action, and neither
// the input filter nor skip_foreign is consulted.
int wtk_wait_click(Window *window, int root_position[2])
{
    for (;;) {
        XEvent event;
        next_non_expose_event(&event);
        if (event.type != ButtonPress && event.type != KeyPress)
            continue;
        if (window != nullptr)
            *window = event.xany.window;
        if (event.type == ButtonPress) {
            if (root_position != nullptr) {
                root_position[0] = event.xbutton.x_root;
                root_position[1] = event.xbutton.y_root;
            }
            return event.xbutton.button == Button1 ? 1 : -1;
        }
        char text[2];
        KeySym keysym = NoSymbol;
        wtk_x_lookup_string(&event, text, 1, &keysym);
        // Filled for any key, also one that does not end the wait; the event that ends it
        // overwrites the values.
        if (root_position != nullptr) {
            root_position[0] = event.xkey.x_root;
            root_position[1] = event.xkey.y_root;
        }
        if (text[0] == '\r' || text[0] == '\n')
            return 1;
        // 27 is Escape in ASCII. Any other key falls through and the loop reads on.
        if (text[0] == 27)
            return -1;
    }
}

int wtk_discard_window_events(Window window, long mask)
{
    int discarded = 0;
    XEvent event;
    while (wtk_x_check_window_event(window, mask, &event))
        discarded++;
    return discarded;
}

int wtk_discard_all_events(void)
{
    // The sync lets the server answer earlier requests first, so the events they cause are in the
    // queue and get counted instead of arriving after the loop.
    wtk_x_sync();
    int discarded = 0;
    XEvent event;
    while (wtk_x_pending() > 0) {
        // Exposures go the same way here, without a repaint.
        wtk_x_next_event(&event);
        discarded++;
    }
    return discarded;
}
