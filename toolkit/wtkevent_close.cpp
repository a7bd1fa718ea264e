// A window manager's close requests: the close actions of top-level
// windows, the close buttons of boxes, and the handler that picks one.
#include "toolkit/wtkevent.h"
#include "toolkit/wtkosd.h"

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

// The close button of the shown box that holds the input, -1 when no box
// with one does.
static int close_button_in_front(void)
{
    for (const auto &[box, button] : g_wtk_event.registered.close_buttons) {
        int index = wtk_find_object_exact(box, WTK_CLASS_CONTAINER, nullptr);
        if (index < 0 || !g_wtk_objects[index].shown || wtk_input_filter_find(box) < 0)
            continue;
        return wtk_find_object_exact(button, WTK_CLASS_BUTTON, nullptr);
    }
    return -1;
}

void wtk_event_client_message(XEvent *event, WtkLoop *loop)
{
    if (!wtk_x_is_close_request(event))
        return;
    if (wtk_input_filter_active()) {
        int button = close_button_in_front();
        if (button < 0)
            return;
        if (!loop->modal)
            wtk_button_activate(button);
        else if (wtk_dialog_button_position(button) > 0)
            loop->chosen = button;
        return;
    }
    if (loop->modal)
        return;
    const auto &actions = g_wtk_event.registered.close_actions;
    auto found = actions.find(event->xclient.window);
    if (found == actions.end())
        return;
    WtkCloseAction action = found->second;  // the action may change the table
    action.fn(action.data);
}
