// The main loop, the modal loop of boxes, the handlers of the event table
// they share and the drain of stale events.
#include <X11/keysym.h>

#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkkeys.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"

// The main loop's own state.

namespace {

struct DrainState {
    int mode;
    bool blocked;
};

Bool removable(Display *, XEvent *event, XPointer arg)
{
    auto *state = reinterpret_cast<DrainState *>(arg);
    if (state->blocked)
        return False;
    switch (event->type) {
    case Expose:
        return True;
    case ConfigureNotify:
        // Only the main window's size matters to the loops; a box's own
        // notices are dropped.
        if (state->mode == 0 || event->xconfigure.window != g_wtk_osd.main_window)
            return True;
        state->blocked = true;
        return False;
    case KeyPress:
    case ButtonPress:
        state->blocked = true;
        return False;
    default:
        return False;
    }
}

}  // namespace

int wtk_drain_events(int mode)
{
    wtk_x_sync();
    int removed = 0;
    XEvent event;
    for (;;) {
        DrainState state{mode, false};
        if (!wtk_x_check_if_event(&event, removable, reinterpret_cast<XPointer>(&state)))
            break;
        removed++;
    }
    return removed;
}

void wtk_main_loop_start(void)
{
    g_wtk_event.main_loop_running = 1;
    if (g_wtk_object_count > 0 && !g_wtk_objects[0].shown)
        wtk_map_main_window();
    if (g_wtk_osd.style == 0)
        for (int index = 0; index < g_wtk_object_count; index++)
            if (g_wtk_objects[index].window != 0)
                wtk_x_set_window_border(g_wtk_objects[index].window, g_wtk_objects[index].border);
    g_wtk_event.main_loop.tab_direction = 0;
    g_wtk_event.hover_window = WTK_NO_WINDOW;
    g_wtk_event.focused_window = WTK_NO_WINDOW;
}

int wtk_loop_key(XEvent *event, WtkLoop *loop, char *character)
{
    char text[2];
    KeySym keysym = NoSymbol;
    wtk_x_lookup_string(event, text, 1, &keysym);
    *character = text[0];
    if (text[0] == '\t') {
        wtk_focus_step(loop->tab_direction);
        return 1;
    }
    bool modified = (event->xkey.state & (ShiftMask | ControlMask | Mod1Mask)) != 0;
    if (g_wtk_osd.emulate_backing_store && keysym == XK_F1 && !modified) {
        wtk_repaint_all();
        return 1;
    }
    if (wtk_key_reverses_tab(keysym)) {
        loop->tab_direction ^= 1;
        return 1;
    }
    return 0;
}

// A notice of the main window's size or place: the event's place is
// relative to a window manager's frame, so the place compared and kept is
// the window's real one on the root.
static void main_window_configured(const XConfigureEvent &configure)
{
    WtkObject &main = g_wtk_objects[0];
    int root_x = 0, root_y = 0;
    wtk_shell_root_position(main.window, &root_x, &root_y);
    if (configure.width == main.width && configure.height == main.height && root_x == main.x && root_y == main.y)
        return;
    wtk_event_main_changed();
    main.x = root_x;
    main.y = root_y;
    int size[2];
    wtk_window_size(main.window, size);
    main.width = size[0];
    main.height = size[1];
    wtk_relayout(g_wtk_objects[0].window, 1);
    wtk_drain_events(0);
    wtk_repaint_all();
    wtk_x_flush();
    wtk_x_sync();
}

// The top-level box whose input restriction is active, 0 when none.
static Window box_holding_input(void)
{
    if (!wtk_input_filter_active())
        return 0;
    for (Window window : g_wtk_event.restriction_windows)
        if (window != g_wtk_osd.main_window && wtk_shell_is_managed(window))
            return window;
    return 0;
}

static bool passes_restriction(Window target, int type)
{
    if (!wtk_input_filter_active())
        return true;
    bool listed = wtk_input_filter_find(target) >= 0;
    // A click elsewhere while a box holds the input brings the box back
    // over whatever covers it.
    if (!listed && type == ButtonPress)
        wtk_shell_raise_box(box_holding_input());
    if (!listed)
        return false;
    long mask = wtk_input_filter_mask();
    return mask == 0 || (type & mask) != 0;
}

// The object the event is for, found among buttons, text fields and scroll
// bars (a scroll bar's thumb and arrows count as its own window). An event
// on a window of no object goes to the window's claim, a press there to
// the press filters; an object's event must pass the input restriction.
// The object's index, or -1 when the event is done with.
static int event_object(XEvent *event, int *object_class, Window *target)
{
    Window window = event->xany.window;
    int index = wtk_find_object(window, WTK_CLASS_LOOP, object_class);
    if (index < 0) {
        WtkWindowHandler claim = wtk_event_claim_of(window);
        if (claim != nullptr)
            claim(event, -1);
        else if (event->type == ButtonPress)
            wtk_event_filter_press(event, -1, 0);
        return -1;
    }
    *target = *object_class == WTK_CLASS_SCROLLBAR ? g_wtk_objects[index].window : window;
    return passes_restriction(*target, event->type) ? index : -1;
}

static void on_key_press(XEvent *event, WtkLoop *loop)
{
    char character = 0;
    if (wtk_loop_key(event, loop, &character))
        return;
    int cls = 0;
    Window target = 0;
    int index = event_object(event, &cls, &target);
    if (index < 0)
        return;
    if (cls == WTK_CLASS_BUTTON && (character == '\r' || character == '\n'))
        wtk_button_activate(index);
    else if (cls == WTK_CLASS_FIELD)
        wtk_edit_run(index, event, 0);
}

static void on_button_press(XEvent *event, WtkLoop *)
{
    int cls = 0;
    Window target = 0;
    int index = event_object(event, &cls, &target);
    if (index < 0)
        return;
    WtkWindowHandler claim = wtk_event_claim_of(target);
    if (claim != nullptr) {
        claim(event, index);
        return;
    }
    if (wtk_event_filter_press(event, index, cls))
        return;
    if (cls == WTK_CLASS_BUTTON)
        wtk_button_activate(index);
    else if (cls == WTK_CLASS_FIELD)
        wtk_edit_run(index, event, 0);
}

static void on_button_release(XEvent *event, WtkLoop *)
{
    int cls = 0;
    Window target = 0;
    event_object(event, &cls, &target);
}

// Entering gives the border the hover colour, leaving takes it back; then
// the crossing goes to the window's claim on its crossings.
static void on_crossing(XEvent *event, WtkLoop *)
{
    int cls = 0;
    Window target = 0;
    int index = event_object(event, &cls, &target);
    if (index < 0)
        return;
    bool entering = event->type == EnterNotify;
    wtk_x_set_window_border(target, entering ? g_wtk_event.hover_colour : g_wtk_objects[index].border);
    g_wtk_event.hover_window = entering ? target : WTK_NO_WINDOW;
    WtkWindowHandler claim = wtk_event_crossings_of(target);
    if (claim != nullptr)
        claim(event, index);
}

// The main window's configure notification is no user input: it passes an
// input restriction.
static void on_configure(XEvent *event, WtkLoop *)
{
    if (g_wtk_object_count > 0 && event->xconfigure.window == g_wtk_objects[0].window)
        main_window_configured(event->xconfigure);
}

// The main window unmapped (iconified) or wholly covered; a box that holds
// the input and got covered (its main window raised over it) is raised
// again.
static void on_main_gone(XEvent *event, WtkLoop *)
{
    Window window = event->xany.window;
    if (event->type == VisibilityNotify && event->xvisibility.state != VisibilityUnobscured &&
        window == box_holding_input()) {
        wtk_shell_raise_box(window);
        return;
    }
    if (g_wtk_object_count == 0 || window != g_wtk_objects[0].window)
        return;
    if (event->type == VisibilityNotify && event->xvisibility.state != VisibilityFullyObscured)
        return;
    wtk_event_main_changed();
}

// The main window lost the input focus to a window of another client, as a
// window manager moves it to the program activated; the focus moving into
// the main window's own children, to a box of ours, or following the
// pointer, is no loss.
static void on_focus_out(XEvent *event, WtkLoop *)
{
    const XFocusChangeEvent &focus = event->xfocus;
    if (g_wtk_object_count == 0 || focus.window != g_wtk_objects[0].window)
        return;
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyInferior ||
        focus.detail == NotifyPointer)
        return;
    if (wtk_shell_focus_is_ours())
        return;
    wtk_event_main_changed();
}

static void on_expose(XEvent *, WtkLoop *loop)
{
    if (loop->always_repaint || g_wtk_osd.emulate_backing_store)
        wtk_exposure_tail(loop->repaint);
}

static void on_mapping(XEvent *event, WtkLoop *)
{
    wtk_keys_mapping_changed(event);
}

namespace {

struct HandlerTable {
    WtkEventHandler by_type[LASTEvent] = {};
    constexpr HandlerTable()
    {
        by_type[KeyPress] = on_key_press;
        by_type[ButtonPress] = on_button_press;
        by_type[ButtonRelease] = on_button_release;
        by_type[EnterNotify] = on_crossing;
        by_type[LeaveNotify] = on_crossing;
        by_type[ConfigureNotify] = on_configure;
        by_type[UnmapNotify] = on_main_gone;
        by_type[VisibilityNotify] = on_main_gone;
        by_type[FocusOut] = on_focus_out;
        by_type[Expose] = on_expose;
        by_type[MappingNotify] = on_mapping;
        by_type[ClientMessage] = wtk_event_client_message;
    }
};
constexpr HandlerTable s_handlers;

}  // namespace

int wtk_event_handle(XEvent *event, WtkLoop *loop)
{
    int type = event->type;
    if (type < 0 || type >= LASTEvent || s_handlers.by_type[type] == nullptr)
        return 0;
    s_handlers.by_type[type](event, loop);
    return 1;
}

void wtk_main_dispatch(XEvent *event)
{
    wtk_note_event(event);
    if (event->type != Expose && event->type != MappingNotify)
        wtk_timer_check();
    wtk_event_handle(event, &g_wtk_event.main_loop);
}

void wtk_main_loop(void)
{
    wtk_main_loop_start();
    for (;;) {
        XEvent event;
        wtk_x_next_event(&event);
        wtk_main_dispatch(&event);
    }
}

static int choose(int index, const WtkModalRequest &request)
{
    if (request.pressed != nullptr)
        *request.pressed = static_cast<int>(g_wtk_objects[index].window);
    int result = wtk_button_activate(index);
    if (request.hide_after) {
        int box = request.box;
        wtk_hide(&box);
    }
    wtk_x_flush();
    return result;
}

// A key anywhere in a one-button box goes to that button.
static void redirect_to_only_child(XEvent *event, Window box)
{
    int index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    if (index >= 0 && g_wtk_objects[index].container.child_count == 1) {
        int child = g_wtk_objects[index].container.children[0];
        if (child >= 0 && child < g_wtk_object_count)
            event->xkey.window = g_wtk_objects[child].window;
    }
}

// A press on an object whose window a widget family claimed goes to it.
static bool claimed_press(XEvent *event)
{
    int cls = 0;
    int index = wtk_find_object(event->xbutton.window, WTK_CLASS_LOOP, &cls);
    if (index < 0)
        return false;
    WtkWindowHandler claim = wtk_event_claim_of(g_wtk_objects[index].window);
    if (claim == nullptr)
        return false;
    claim(event, index);
    return true;
}

int wtk_run_modal(WtkModalRequest request)
{
    if (!g_wtk_event.main_loop_running)
        return 0;
    Window box = wtk_window_of(request.box);
    if (wtk_dialog_buttons_load(box) < 0)
        return 0;
    if (request.hide_after) {
        int variable = request.box;
        wtk_center_popup(&variable);
    }
    WtkLoop loop = {0, WTK_REPAINT_LIST, 1};
    loop.modal = 1;
    for (;;) {
        XEvent event;
        wtk_x_next_event(&event);
        wtk_note_event(&event);
        int type = event.type;
        // Exposures, keyboard mappings and what the window manager tells go
        // to the table as in the main loop: a resize meanwhile is laid out.
        if (type == MappingNotify || type == Expose || wtk_shell_is_manager_event(&event)) {
            loop.chosen = -1;
            wtk_event_handle(&event, &loop);
            if (loop.chosen >= 0)
                return choose(loop.chosen, request);
            continue;
        }
        if (type != KeyPress && type != ButtonPress && type != EnterNotify && type != LeaveNotify)
            continue;
        char character = 0;
        if (type == KeyPress) {
            if (wtk_loop_key(&event, &loop, &character))
                continue;
            redirect_to_only_child(&event, box);
        }
        if (!request.hide_after && type == ButtonPress && event.xbutton.button != Button1)
            return -1;
        if (type == ButtonPress && claimed_press(&event))
            continue;
        int index = wtk_find_object(event.xany.window, WTK_CLASS_BUTTON, nullptr);
        if (index < 0 || wtk_dialog_button_position(index) <= 0) {
            // A click beside the box brings it back over what covers it.
            if (type == ButtonPress)
                wtk_shell_raise_box(box);
            continue;
        }
        if (type == KeyPress) {
            if (character == 27 && !request.hide_after)
                return -1;
            if (character == '\r' || character == '\n')
                return choose(index, request);
        } else if (type == ButtonPress) {
            return choose(index, request);
        } else if (type == EnterNotify) {
            wtk_x_set_window_border(event.xany.window, g_wtk_event.hover_colour);
        } else {
            wtk_x_set_window_border(event.xany.window, g_wtk_objects[index].border);
        }
    }
}
