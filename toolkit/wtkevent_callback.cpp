// Callbacks, button activation with its press flash, showing, hiding and
// centring pop-up boxes.
#include <cstdio>

#include "support/getx.h"
#include "support/libkvs.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtkpane.h"

// Runs objects' callbacks and the actions around them: activating a button, and showing, hiding
// and centring a window. Activation toggles the button, updates its container's radio member,
// flashes push and arrow buttons, and runs the callbacks last. Showing and hiding also keep the
// window list and the input restriction in step with what is mapped. Handlers and callbacks may
// change the object table, so callback lists are copied before they run and wtk_show looks its
// window up again after the shown handler. Buttons held pressed sit on a small stack in
// g_wtk_event, which both the flash and wtk_hide pop.
static bool valid(int index)
{
    return index >= 0 && index < g_wtk_object_count && g_wtk_objects[index].window != 0;
}

static bool pressed_push(Window window)
{
    if (g_wtk_event.pressed_count >= WTK_PRESSED_STACK) {
        // Reports the size that would have been needed, one more than the stack holds. The false
        // result tells flash_pressed that it has no entry to pop.
        kvs_report_overflow(KVS_OVERFLOW_CAT, WTK_PRESSED_STACK + 1, __FILE__, __LINE__);
        return false;
    }
    g_wtk_event.pressed_stack[g_wtk_event.pressed_count++] = window;
    return true;
}

static void pressed_pop(void)
{
    if (g_wtk_event.pressed_count > 0)
        g_wtk_event.pressed_stack[--g_wtk_event.pressed_count] = 0;
}

// Calls the callbacks in the order they were added and returns the last result, or fallback when
// none ran. With stop_at_refusal set, a negative result ends the run: results 0 and -1 from the
// first two of three skip the third and return -1.
int wtk_run_callbacks(int index, int fallback, int stop_at_refusal, void (*before_each)(void))
{
    const WtkObject &o = g_wtk_objects[index];
    int count = o.callback_count;
    // Local copies keep the run steady when a callback adds or removes callbacks or changes the
    // object table; after this loop the record is not read again.
    WtkCallback fns[WTK_MAX_CALLBACKS];
    void *data[WTK_MAX_CALLBACKS];
    for (int i = 0; i < count; i++) {
        fns[i] = o.callback_fn[i];
        data[i] = o.callback_data[i];
    }
    int result = fallback;
    for (int i = 0; i < count; i++) {
        if (fns[i] == nullptr)
            continue;
        if (before_each != nullptr)
            before_each();
        result = fns[i](data[i]);
        if (stop_at_refusal && result < 0)
            break;
    }
    return result;
}

void wtk_add_callback(Window window, WtkCallback fn, void *data)
{
    if (fn == nullptr)
        return;
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    if (o.callback_count >= WTK_MAX_CALLBACKS) {
        std::fputs("Maximum number of callbacks reached. Callback not added\n", stdout);
        std::fflush(stdout);
        return;
    }
    o.callback_fn[o.callback_count] = fn;
    o.callback_data[o.callback_count] = data;
    o.callback_count++;
}

void wtk_remove_callback(Window window, int position)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    // Positions count from 1. Removing position 2 of 3 moves the third callback into slot 1 and
    // clears slot 2, so the rest keep their order.
    if (position < 1 || position > o.callback_count)
        return;
    for (int i = position - 1; i + 1 < o.callback_count; i++) {
        o.callback_fn[i] = o.callback_fn[i + 1];
        o.callback_data[i] = o.callback_data[i + 1];
    }
    o.callback_count--;
    o.callback_fn[o.callback_count] = nullptr;
    o.callback_data[o.callback_count] = nullptr;
}

static bool flashes(int kind)
{
    // The range test needs the arrow kinds to stay consecutive in their enum, with ARROW_UP first
    // and ARROW_RIGHT last.
    return kind == WTK_BUTTON_PUSH || (kind >= WTK_BUTTON_ARROW_UP && kind <= WTK_BUTTON_ARROW_RIGHT);
}

// Activating one of these kinds leaves the container's radio member as it was; other kinds become
// the new member.
static bool keeps_radio_member(int kind)
{
    return kind == WTK_BUTTON_TOGGLE || kind == WTK_BUTTON_CHECK || kind == WTK_BUTTON_TOGGLE2 || flashes(kind);
}

// Shows a push or arrow button pressed for 0.1 s, then released.
static void flash_pressed(int index)
{
    // Xlib buffers requests, so without a flush the pressed look might not reach the screen before
    // the wait.
    wtk_x_flush();
    double start = getx_monotonic();
    bool pushed = pressed_push(g_wtk_objects[index].window);
    // Only the rest of the 0.1 s is slept: if 0.02 s has passed, 0.08 s remains, and a negative
    // rest becomes 0.
    double left = start + 0.1 - getx_monotonic();
    wtk_sleep(left > 0 ? left : 0);
    // The button is toggled only if it still exists and is still pressed; toggling one already
    // released would press it again.
    if (valid(index) && g_wtk_objects[index].button.pressed)
        wtk_button_toggle(index);
    if (!pushed)
        return;
    int top = wtk_find_object(g_wtk_event.pressed_stack[g_wtk_event.pressed_count - 1], WTK_CLASS_ANY, nullptr);
    if (top >= 0)
        wtk_x_set_window_border(g_wtk_objects[top].window, g_wtk_objects[top].bg);
    pressed_pop();
}

int wtk_button_activate(int index)
{
    if (index < 0 || index >= g_wtk_object_count)
        return 0;
    int kind = g_wtk_objects[index].button.kind;
    int container = g_wtk_objects[index].button.container;
    bool has_container = valid(container) && container != index;
    // The old member is toggled before the new button, using the radio index that is overwritten
    // further down. Activating the current member therefore toggles it twice.
    if (has_container && (kind == WTK_BUTTON_RADIO || kind == WTK_BUTTON_RADIO_CHECK)) {
        int member = g_wtk_objects[container].container.radio;
        if (valid(member) && g_wtk_objects[member].object_class == WTK_CLASS_BUTTON)
            wtk_button_toggle(member);
    }
    wtk_button_toggle(index);
    if (has_container && !keeps_radio_member(kind))
        g_wtk_objects[container].container.radio = index;
    if (flashes(kind))
        flash_pressed(index);
    // The index is the fallback, so a button without callbacks returns its own index.
    return wtk_run_callbacks(index, index);
}

int wtk_show(int *variable)
{
    Window window = wtk_window_of(variable);
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return -1;
    // The two mask bits are one-time requests, cleared once served so that a later show does not
    // repeat the layout. Widening comes before distributing because the children's widths have to
    // be settled first.
    if (g_wtk_objects[index].mask[0] & (1u << WTK_ARG_EQUAL_WIDTHS)) {
        wtk_buttons_widen(index);
        wtk_relayout(window, index);
        g_wtk_objects[index].mask[0] &= ~(1u << WTK_ARG_EQUAL_WIDTHS);
    }
    if (g_wtk_objects[index].mask[0] & (1u << WTK_ARG_DISTRIBUTE)) {
        wtk_distribute_children(window, 0);
        g_wtk_objects[index].mask[0] &= ~(1u << WTK_ARG_DISTRIBUTE);
    }
    int cls = g_wtk_objects[index].object_class;
    if (cls == WTK_CLASS_PAGE)
        wtk_viewport_update_scrollbar(index);
    g_wtk_objects[index].shown = 1;
    // A box is placed before it is mapped: the window manager frames it
    // where it shows.
    if (g_wtk_objects[index].input_filter != nullptr) {
        // Centring also makes the box's filter the active input restriction, so this call does
        // more than set the position.
        int box = static_cast<int>(window);
        wtk_center_popup(&box);
    }
    if (wtk_shell_is_toplevel(window))
        wtk_shell_show(window);
    else if (cls & WTK_CLASS_CONTAINER)
        wtk_x_map_raised(window);
    else
        wtk_x_map_window(window);
    if (WtkShowingHandler shown = wtk_event_shown_of(window))
        shown(window);
    // The shown handler may have moved or freed the object. If it is gone, its callbacks are
    // skipped and the result is still 0.
    index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index >= 0)
        wtk_run_callbacks(index, 0);
    if (g_wtk_osd.emulate_backing_store && (cls & WTK_CLASS_CONTAINER))
        wtk_window_list_add(window);
    return 0;
}

// The box shown last of those still shown, other than the one hidden,
// holds the input again.
static void restore_input_of_shown_box(Window hidden)
{
    const std::vector<Window> &shown = g_wtk_event.window_list;
    // The newest entry is at the back. The box being hidden is still in the list, because wtk_hide
    // removes it only later, so it is skipped by window. When no box qualifies, no restriction is
    // set.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        int index = *it != hidden ? wtk_find_object_exact(*it, WTK_CLASS_CONTAINER, nullptr) : -1;
        if (index >= 0 && g_wtk_objects[index].shown && g_wtk_objects[index].input_filter != nullptr) {
            wtk_input_filter_set(g_wtk_objects[index].input_filter);
            return;
        }
    }
}

int wtk_hide(int *variable)
{
    Window window = wtk_window_of(variable);
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return -1;
    // Releases the button on top of the pressed stack, whichever window is being hidden.
    if (g_wtk_event.pressed_count > 0) {
        Window top = g_wtk_event.pressed_stack[g_wtk_event.pressed_count - 1];
        if (wtk_find_object(top, WTK_CLASS_ANY, nullptr) >= 0) {
            int top_variable = static_cast<int>(top);
            wtk_release_button(&top_variable);
            pressed_pop();
        }
    }
    WtkObject &o = g_wtk_objects[index];
    o.shown = 0;
    if (wtk_shell_is_toplevel(window))
        wtk_shell_withdraw(window);
    else
        wtk_x_unmap_window(window);
    if (o.input_filter != nullptr) {
        // Ending comes first; done after the restore, it would cancel the restriction just given
        // back to the other box.
        wtk_input_filter_end();
        restore_input_of_shown_box(window);
    }
    if (WtkShowingHandler hidden = wtk_event_hidden_of(window))
        hidden(window);
    if (g_wtk_osd.emulate_backing_store && (o.object_class & WTK_CLASS_CONTAINER))
        wtk_window_list_remove(window);
    return 0;
}

int wtk_center_popup(int *variable)
{
    Window window = wtk_window_of(variable);
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    int parent = wtk_find_object(o.parent_window, WTK_CLASS_ANY, nullptr);
    if (parent >= 0) {
        const WtkObject &p = g_wtk_objects[parent];
        // With a parent 400 wide, a box 100 wide, margin 5 and bevel 2, x is 150 - 5 - 2 - 1 =
        // 142.
        int x = (p.width - o.width) / 2 - o.margin - o.bevel - 1;
        int y = (p.height - o.height) / 2 - o.margin - o.bevel - 1;
        // A top-level box is kept on the screen where it is placed.
        if (!o.toplevel && x + o.width > g_wtk_osd.screen_width)
            x = g_wtk_osd.screen_width - o.width - 10;
        // With y 450, height 200 and a screen height of 600, the box would end at 650, so y
        // becomes 390.
        if (!o.toplevel && y + o.height > g_wtk_osd.screen_height)
            y = g_wtk_osd.screen_height - o.height - 10;
        // An unchanged position needs no new placing, except for a top-level box, which is placed
        // each time.
        if (x != o.x || y != o.y || o.toplevel) {
            o.x = x;
            o.y = y;
            wtk_place_window(index);
        }
    }
    // The restriction is set even when no parent was found and the box was not moved.
    if (o.input_filter != nullptr)
        wtk_input_filter_set(o.input_filter);
    return 0;
}

int wtk_pressed_stack_count(void)
{
    return g_wtk_event.pressed_count;
}
