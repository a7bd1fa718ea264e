// The main loop, the modal loop of boxes and the drain of stale events.
#include <X11/keysym.h>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkkeys.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtksel.h"

// Tab direction of the main loop: 0 forward, 1 backward.
static int s_tab_direction = 0;

static void repaint_exposed(void)
{
    if (g_wtk_style == 0) {
        wtk_repaint_all();
    } else if (wtk_window_list_count() > 0) {
        int last = static_cast<int>(wtk_window_list_at(wtk_window_list_count() - 1));
        wtk_repaint(&last);
    }
    if (g_wtk_expose_hook != nullptr)
        g_wtk_expose_hook(g_wtk_expose_hook_value);
    wtk_x_flush();
    wtk_x_sync();
    wtk_drain_events(1);
}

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
        if (state->mode == 0)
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
    g_wtk_main_loop_running = 1;
    if (g_wtk_object_count > 0 && !g_wtk_objects[0].shown)
        wtk_map_main_window();
    if (g_wtk_style == 0)
        for (int index = 0; index < g_wtk_object_count; index++)
            if (g_wtk_objects[index].window != 0)
                wtk_x_set_window_border(g_wtk_objects[index].window, g_wtk_objects[index].border);
    s_tab_direction = 0;
    g_wtk_hover_window = WTK_NO_WINDOW;
    g_wtk_focused_window = WTK_NO_WINDOW;
}

// Tab, F1 and the Shift keys act in the loop itself; 1 when consumed.
static int loop_key(XEvent *event, int *direction, char *character)
{
    char text[2];
    KeySym keysym = NoSymbol;
    wtk_x_lookup_string(event, text, 1, &keysym);
    *character = text[0];
    if (text[0] == '\t') {
        wtk_focus_step(*direction);
        return 1;
    }
    if (g_wtk_emulate_backing_store && keysym == XK_F1) {
        wtk_repaint_all();
        return 1;
    }
    if (wtk_key_reverses_tab(keysym)) {
        *direction ^= 1;
        return 1;
    }
    return 0;
}

static void main_window_configured(const XConfigureEvent &configure)
{
    WtkObject &main = g_wtk_objects[0];
    if (configure.width == main.width && configure.height == main.height && configure.x == main.x &&
        configure.y == main.y)
        return;
    main.x = configure.x;
    main.y = configure.y;
    int size[2];
    wtk_window_size(main.window, size);
    main.width = size[0];
    main.height = size[1];
    int root_x = 0, root_y = 0;
    if (wtk_x_translate_coordinates(main.window, g_wtk_root_window, 0, 0, &root_x, &root_y, nullptr)) {
        main.x = root_x;
        main.y = root_y;
    }
    wtk_relayout(g_wtk_objects[0].window, 1);
    wtk_drain_events(0);
    wtk_repaint_all();
    wtk_x_flush();
    wtk_x_sync();
}

static bool passes_restriction(Window target, int type)
{
    if (!wtk_input_filter_active())
        return true;
    if (wtk_input_filter_find(target) < 0)
        return false;
    long mask = wtk_input_filter_mask();
    return mask == 0 || (type & mask) != 0;
}

static void dispatch_to_object(XEvent *event, int index, int cls, Window target, char character)
{
    switch (event->type) {
    case KeyPress:
        if (cls == WTK_CLASS_BUTTON && (character == '\r' || character == '\n'))
            wtk_button_activate(index);
        else if (cls == WTK_CLASS_FIELD)
            wtk_edit_run(index, event, 0);
        break;
    case ButtonPress:
        if (cls == WTK_CLASS_BUTTON) {
            if (g_wtk_menus_open > 0 && !wtk_menu_is_button(event->xbutton.window))
                wtk_menu_close_all(nullptr);
            else
                wtk_button_activate(index);
        } else if (cls == WTK_CLASS_SCROLLBAR) {
            wtk_scrollbar_track(index, event->xbutton.window, event->xbutton.x, event->xbutton.y, 0);
        } else if (cls == WTK_CLASS_FIELD) {
            wtk_edit_run(index, event, 0);
        }
        break;
    case EnterNotify:
        wtk_x_set_window_border(target, g_wtk_hover_colour);
        g_wtk_hover_window = target;
        if (wtk_sel_is_item(target))
            wtk_draw_button_highlight(index, WTK_COLOUR_FG, WTK_COLOUR_BG);
        break;
    case LeaveNotify:
        wtk_x_set_window_border(target, g_wtk_objects[index].border);
        g_wtk_hover_window = WTK_NO_WINDOW;
        if (wtk_sel_is_item(target))
            wtk_draw_button(index);
        break;
    case ConfigureNotify:
        main_window_configured(event->xconfigure);
        break;
    default:
        break;
    }
}

void wtk_main_dispatch(XEvent *event)
{
    wtk_note_event(event);
    if (event->type == MappingNotify) {
        wtk_keys_mapping_changed(event);
        return;
    }
    if (event->type == Expose) {
        if (g_wtk_emulate_backing_store)
            repaint_exposed();
        return;
    }
    wtk_timer_check();
    int type = event->type;
    if (type != KeyPress && type != ButtonPress && type != ButtonRelease && type != EnterNotify &&
        type != LeaveNotify && type != ConfigureNotify)
        return;
    char character = 0;
    if (type == KeyPress && loop_key(event, &s_tab_direction, &character))
        return;
    Window window = event->xany.window;
    int cls = 0;
    int index = -1;
    if (type == ConfigureNotify) {
        if (g_wtk_object_count == 0 || event->xconfigure.window != g_wtk_objects[0].window)
            return;
        index = 0;
        cls = g_wtk_objects[0].object_class;
    } else {
        index = wtk_find_object(window, WTK_CLASS_LOOP, &cls);
    }
    if (index < 0) {
        if (wtk_sel_is_canvas(window))
            wtk_sel_button_press(window, event);
        else if (type == ButtonPress && g_wtk_menus_open > 0)
            wtk_menu_close_all(nullptr);
        return;
    }
    Window target = cls == WTK_CLASS_SCROLLBAR ? g_wtk_objects[index].window : window;
    if (!passes_restriction(target, type))
        return;
    dispatch_to_object(event, index, cls, target, character);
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

int wtk_run_modal(WtkModalRequest request)
{
    if (!g_wtk_main_loop_running)
        return 0;
    Window box = wtk_window_of(request.box);
    if (wtk_dialog_buttons_load(box) < 0)
        return 0;
    if (request.hide_after) {
        int variable = request.box;
        wtk_center_popup(&variable);
    }
    int direction = 0;
    for (;;) {
        XEvent event;
        wtk_x_next_event(&event);
        wtk_note_event(&event);
        int type = event.type;
        if (type == MappingNotify) {
            wtk_keys_mapping_changed(&event);
            continue;
        }
        if (type == Expose) {
            wtk_repaint_all();
            if (g_wtk_expose_hook != nullptr)
                g_wtk_expose_hook(g_wtk_expose_hook_value);
            wtk_x_flush();
            wtk_x_sync();
            wtk_drain_events(1);
            continue;
        }
        if (type != KeyPress && type != ButtonPress && type != EnterNotify && type != LeaveNotify)
            continue;
        char character = 0;
        if (type == KeyPress) {
            if (loop_key(&event, &direction, &character))
                continue;
            redirect_to_only_child(&event, box);
        }
        if (!request.hide_after && type == ButtonPress && event.xbutton.button != Button1)
            return -1;
        if (type == ButtonPress) {
            int bar = wtk_find_object(event.xbutton.window, WTK_CLASS_SCROLLBAR, nullptr);
            if (bar >= 0) {
                wtk_scrollbar_track(bar, event.xbutton.window, event.xbutton.x, event.xbutton.y, 0);
                continue;
            }
        }
        int index = wtk_find_object(event.xany.window, WTK_CLASS_BUTTON, nullptr);
        if (index < 0 || wtk_dialog_button_position(index) <= 0)
            continue;
        if (type == KeyPress) {
            if (character == 27 && !request.hide_after)
                return -1;
            if (character == '\r' || character == '\n')
                return choose(index, request);
        } else if (type == ButtonPress) {
            return choose(index, request);
        } else if (type == EnterNotify) {
            wtk_x_set_window_border(event.xany.window, g_wtk_hover_colour);
        } else {
            wtk_x_set_window_border(event.xany.window, g_wtk_objects[index].border);
        }
    }
}
