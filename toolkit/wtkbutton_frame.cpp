// Framed windows: a movable container with a title bar of a raise button,
// a title button that moves the window and a close button.

#include "support/libkvs.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

// Builds a movable window from a container and three push buttons, and lets its title be read and
// changed later. The container comes first, then the two end buttons, each pinned to the top and
// one side, and then the title button, which is placed between them and so needs both. Callbacks
// are added only when all three exist. Last, the container is marked WTK_CONTENT_FRAMED, the mark
// that the title functions test before they use its title fields.
static int bar_button(int frame, const char *label, int code, int value)
{
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(code, value);
    return wtk_create_button(wtk_window_of(frame), WTK_BUTTON_PUSH, label);
}

// The title between the two bitmap buttons, as high as they are.
static int title_button(int frame, int raise, int close, const char *title)
{
    const WtkObject &left = g_wtk_objects[wtk_find_object(wtk_window_of(raise), WTK_CLASS_BUTTON, nullptr)];
    // The sizes are copied before the title button is created. With a margin of 2 and a left
    // button 24 wide the gap is 4 and the title's left offset is 28.
    int gap = 2 * left.margin, height = left.height;
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_REFERENCE, raise);
    wtk_set_arg(WTK_ARG_LEFT, left.width + gap);
    wtk_set_arg(WTK_ARG_TOP, 0);
    // Each reference comes before the offset measured from it, so these calls cannot be regrouped.
    wtk_set_arg(WTK_ARG_REFERENCE, close);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, -gap);
    int button = wtk_create_button(wtk_window_of(frame), WTK_BUTTON_PUSH, title);
    int index = wtk_find_object(wtk_window_of(button), WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    // The height computed from the title text gives way to that of the end buttons, which is why
    // the window is placed and painted again.
    o.height = height;
    wtk_place_window(index);
    if (!g_wtk_event.defer_drawing)
        wtk_draw_button(index);
    return button;
}

int wtk_create_frame_window(Window parent, const char *title, int frame_style, WtkCallback on_close,
                            void *close_data)
{
    // Tested before anything is created, so a full table leaves no half-built window. The size
    // reported is 17, the one that would have been needed.
    if (g_wtk_button.frame_count >= WTK_MAX_FRAMES) {
        kvs_report_overflow(KVS_OVERFLOW_CAT, WTK_MAX_FRAMES + 1, __FILE__, __LINE__);
        return -1;
    }
    int frame = wtk_create_container(parent, nullptr, frame_style);
    if (frame < 0)
        return -1;
    // The callbacks below receive this slot's address, which stays valid after the return because
    // the array is part of a global.
    int *variable = &g_wtk_button.frames[g_wtk_button.frame_count++];
    *variable = frame;
    int raise = bar_button(frame, "torvik_conf", WTK_ARG_LEFT, 0);
    int close = bar_button(frame, "torvik_close", WTK_ARG_RIGHT, 0);
    int title_window = raise >= 0 && close >= 0 ? title_button(frame, raise, close, title) : -1;
    if (title_window < 0)
        return -1;
    wtk_add_callback(wtk_window_of(raise), wtk_move_begin_callback, variable);
    void *frame_data = wtk_data_of_window(wtk_window_of(frame));
    wtk_add_callback(wtk_window_of(close), wtk_frame_close, frame_data);
    wtk_add_callback(wtk_window_of(close), on_close, close_data);
    wtk_add_callback(wtk_window_of(title_window), wtk_move_begin_callback, variable);
    // Only the title button gets the move callback as well; the raise button has the begin
    // callback alone.
    wtk_add_callback(wtk_window_of(title_window), wtk_move_callback, variable);
    WtkObject &o = g_wtk_objects[wtk_find_object(wtk_window_of(frame), WTK_CLASS_CONTAINER, nullptr)];
    o.content = WTK_CONTENT_FRAMED;
    const WtkObject &bar = g_wtk_objects[wtk_find_object(wtk_window_of(raise), WTK_CLASS_BUTTON, nullptr)];
    // A bar button at y 2, 24 high with margin 1, gives a title height of 2 + 24 + 2 = 28.
    o.container.title_height = bar.y + bar.height + 2 * bar.margin;
    o.container.title_button = wtk_window_of(title_window);
    return frame;
}

// Answers -1 for an unknown window and for a container that is not framed.
int wtk_frame_title_height(Window frame)
{
    int index = wtk_find_object(frame, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0 || g_wtk_objects[index].content != WTK_CONTENT_FRAMED)
        return -1;
    return g_wtk_objects[index].container.title_height;
}

void wtk_set_frame_title(Window frame, const char *title)
{
    int index = wtk_find_object(frame, WTK_CLASS_CONTAINER, nullptr);
    if (index >= 0 && g_wtk_objects[index].content == WTK_CONTENT_FRAMED)
        wtk_set_button_label(g_wtk_objects[index].container.title_button, title);
}
