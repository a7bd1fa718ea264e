// A window manager's close requests: the close actions of top-level
// windows, the close buttons of boxes, and the handler that picks one.
#include "toolkit/wtkevent.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"

void wtk_set_close_action(Window window, WtkCallback fn, void *data)
{
    if (window == 0)
        return;
    if (fn == nullptr)
        g_wtk_event.registered.close_actions.erase(window);
    else
        g_wtk_event.registered.close_actions[window] = {fn, data};
}

void wtk_set_close_button(Window box, Window button)
{
    if (box == 0)
        return;
    if (button == 0)
        g_wtk_event.registered.close_buttons.erase(box);
    else
        g_wtk_event.registered.close_buttons[box] = button;
}

// The close button of the box, -1 when the box has none, is not shown or
// does not hold the input.
static int close_button_of(Window box)
{
    const auto &buttons = g_wtk_event.registered.close_buttons;
    auto found = buttons.find(box);
    if (found == buttons.end())
        return -1;
    int index = wtk_find_object_exact(box, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0 || !g_wtk_objects[index].shown || wtk_input_filter_find(box) < 0)
        return -1;
    return wtk_find_object_exact(found->second, WTK_CLASS_BUTTON, nullptr);
}

// The close button of a box inside the main window (a selector) that
// holds the input, -1 when none does: a close request for the main window
// closes it.
static int inner_box_close_button(void)
{
    for (const auto &[box, button] : g_wtk_event.registered.close_buttons)
        if (!wtk_shell_is_toplevel(box) && close_button_of(box) >= 0)
            return close_button_of(box);
    return -1;
}

static void press_close_button(int button, WtkLoop *loop)
{
    if (!loop->modal)
        wtk_button_activate(button);
    else if (wtk_dialog_button_position(button) > 0)
        loop->chosen = button;
}

// A close request for a box is its close button's press, and one for the
// main window the press of the close button of a selector inside it that
// holds the input. Otherwise it is the window's close action, unless a
// modal loop runs: its box waits for an answer first.
void wtk_event_client_message(XEvent *event, WtkLoop *loop)
{
    if (!wtk_shell_is_close_request(event))
        return;
    Window window = event->xclient.window;
    if (g_wtk_event.registered.close_buttons.count(window) != 0) {
        int button = close_button_of(window);
        if (button >= 0)
            press_close_button(button, loop);
        return;
    }
    if (window == g_wtk_osd.main_window) {
        int button = inner_box_close_button();
        if (button >= 0) {
            press_close_button(button, loop);
            return;
        }
    }
    if (loop->modal)
        return;
    const auto &actions = g_wtk_event.registered.close_actions;
    auto found = actions.find(window);
    if (found == actions.end())
        return;
    WtkCloseAction action = found->second;  // the action may change the table
    action.fn(action.data);
}
