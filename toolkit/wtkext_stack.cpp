// Showing raised, closing framed windows, the window-list query, and the
// seldom-used setters: adopted windows, the text-drawing switch, geometry
// texts and stored values nothing reads.
#include <cstring>

#include "support/libkvs.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"

namespace {

int s_pair[2];
// Slots 0 to 15 and 16 to 19 are filled independently by wtk_set_colour_scheme.
int s_colour_scheme[20];

}  // namespace

int wtk_show_raised(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return -1;
    g_wtk_objects[index].shown = 1;
    // An object with an input filter is centred before it is shown, so that it does not appear
    // elsewhere first.
    if (g_wtk_objects[index].input_filter != nullptr) {
        int variable = static_cast<int>(g_wtk_objects[index].window);
        wtk_center_popup(&variable);
    }
    Window own = g_wtk_objects[index].window;
    if (wtk_shell_is_toplevel(own))
        wtk_shell_show(own);
    else
        wtk_x_map_raised(own);
    return 0;
}

int wtk_frame_close(void *data)
{
    Window window = wtk_window_of_data(data);
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    o.shown = 0;
    if (wtk_shell_is_toplevel(o.window))
        wtk_shell_withdraw(o.window);
    else
        wtk_x_unmap_window(o.window);
    // The filter confines events to the box's windows, so it is ended once the box is hidden;
    // otherwise the rest of the program would stay without input.
    if (o.input_filter != nullptr)
        wtk_input_filter_end();
    return 0;
}

int wtk_window_listed(const int *window)
{
    // Without backing store emulation every window counts as listed, even a null pointer; the list
    // is consulted only after this test.
    if (!g_wtk_osd.emulate_backing_store)
        return 1;
    if (window == nullptr)
        return 0;
    Window wanted = wtk_window_of(*window);
    for (int i = 0; i < wtk_window_list_count(); i++)
        if (wtk_window_list_at(i) == wanted)
            return 1;
    return 0;
}

// Gives an existing X window a container record without creating a window. Returns the new index,
// or -1 when no record could be made.
int wtk_adopt_window(Window window, Window parent, int x, int y, int width, int height, unsigned long fg,
                     unsigned long bg)
{
    int p = parent != 0 ? wtk_find_object(parent, WTK_CLASS_ANY, nullptr) : -1;
    int index = wtk_create_object(p, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return -1;
    // The reference is taken after the creation, which may move the table. The parent is held as
    // an index for the same reason.
    WtkObject &o = g_wtk_objects[index];
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    o.orig_width = width;
    o.orig_height = height;
    o.fg = fg;
    o.bg = bg;
    o.border = bg;
    o.shown = 1;
    // With no parent given, the root window stands in.
    o.parent_window = parent != 0 ? parent : g_wtk_osd.root_window;
    // Zero is a valid object index, so "none" has to be written as -1.
    o.container.radio = -1;
    o.container.linked = -1;
    o.container.pane = -1;
    // The class words share a union, so the parent's pane may be read only when its class has the
    // container bit.
    if (p >= 0 && (g_wtk_objects[p].object_class & WTK_CLASS_CONTAINER))
        o.container.pane = g_wtk_objects[p].container.pane;
    // Enters the window in the map; lookups by this id find the record from here on.
    wtk_object_set_window(index, window);
    return index;
}

void wtk_set_text_drawing(const int *value)
{
    if (value != nullptr)
        g_wtk_draw.text_drawing = *value;
}

int wtk_parse_geometry(char *text, int *x, int *y, int *width, int *height)
{
    if (text == nullptr)
        return 0;
    int *out[4] = {x, y, width, height};
    int found = 0;
    for (int *value : out) {
        int taken = 0;
        // The same pointer is passed each round, so reaching the next number relies on
        // kvs_take_int consuming the last one from the text.
        if (kvs_take_int(text, &taken) > 0) {
            found++;
            if (value != nullptr)
                *value = taken;
        }
    }
    // Null outputs still count, so success means four numbers were found. With fewer, the values
    // already taken stay written.
    return found == 4;
}

void wtk_store_pair(int first, int second)
{
    s_pair[0] = first;
    s_pair[1] = second;
}

void wtk_set_colour_scheme(const int values[16], const int extra[4])
{
    if (values != nullptr)
        std::memcpy(s_colour_scheme, values, 16 * sizeof(int));
    bool any = false;
    // Four zeros count as no extra colours and leave slots 16 to 19 as they were; a single nonzero
    // value copies all four.
    for (int i = 0; extra != nullptr && i < 4; i++)
        any = any || extra[i] != 0;
    if (any)
        std::memcpy(s_colour_scheme + 16, extra, 4 * sizeof(int));
}
