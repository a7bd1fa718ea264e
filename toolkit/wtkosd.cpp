// The layer over Xlib: display, screen, windows and window properties.
#include "toolkit/wtkosd.h"

#include <X11/Xutil.h>

#include "support/string.h"
#include "toolkit/wtkint.h"

// Wraps Xlib calls around one shared state, whose display has to be set before the window
// functions do anything. Without a display they return 0 or do nothing, and most also ignore
// window 0, so callers need no checks of their own. Sizes and widths arrive as int and are tested
// for their sign in the resizing calls before the cast to unsigned. Only wtk_x_move_resize_window
// also updates the toolkit's object records.
WtkOsdState g_wtk_osd;

// A null name makes Xlib take the display from the DISPLAY environment variable. The result is
// null on failure and is not stored in g_wtk_osd here.
Display *wtk_x_open_display(const char *name)
{
    return XOpenDisplay(name);
}

Window wtk_x_root_window(Display *display, int screen)
{
    // RootWindow is a macro that reads through the display pointer, hence the test.
    return display != nullptr ? RootWindow(display, screen) : 0;
}

int wtk_x_default_screen(Display *display)
{
    return display != nullptr ? DefaultScreen(display) : 0;
}

int wtk_x_screen_width(int screen)
{
    return g_wtk_osd.display != nullptr ? DisplayWidth(g_wtk_osd.display, screen) : 0;
}

int wtk_x_screen_height(int screen)
{
    return g_wtk_osd.display != nullptr ? DisplayHeight(g_wtk_osd.display, screen) : 0;
}

// Both sizes become 0 without a display; the two pointers must not be null.
void wtk_x_display_size(int *width, int *height)
{
    int screen = wtk_x_default_screen(g_wtk_osd.display);
    *width = wtk_x_screen_width(screen);
    *height = wtk_x_screen_height(screen);
}

int wtk_x_backing_store_always(void)
{
    if (g_wtk_osd.display == nullptr)
        return 0;
    // A server that keeps contents only while a window is mapped (WhenMapped) counts as no here.
    return DoesBackingStore(DefaultScreenOfDisplay(g_wtk_osd.display)) == Always ? 1 : 0;
}

// The caller's value_mask decides which attributes X reads: backing store, event mask and
// background are filled in regardless but count only if their bits are set. Width and height must
// be above 0, since X rejects an empty window.
Window wtk_x_create_window(Window parent, int x, int y, int width, int height, int border,
                           unsigned long value_mask, int input_flag, unsigned long background, long border_pixel)
{
    if (g_wtk_osd.display == nullptr)
        return 0;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = background;
    // The border is the one attribute whose mask bit is added here, so WTK_NO_BORDER_PIXEL leaves
    // the choice to the caller's mask.
    if (border_pixel != WTK_NO_BORDER_PIXEL) {
        attributes.border_pixel = static_cast<unsigned long>(border_pixel);
        value_mask |= CWBorderPixel;
    }
    // When the toolkit repaints by itself, the server is not asked to keep the contents as well.
    attributes.backing_store = g_wtk_osd.emulate_backing_store ? NotUseful : Always;
    attributes.event_mask = input_flag ? WTK_EVENTS_INPUT : WTK_EVENTS_WINDOW;
    Window window = XCreateWindow(g_wtk_osd.display, parent, x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), static_cast<unsigned>(border), CopyFromParent,
                                  CopyFromParent, CopyFromParent, value_mask, &attributes);
    return window;
}

void wtk_x_destroy_window(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XDestroyWindow(g_wtk_osd.display, w);
}

void wtk_x_map_window(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XMapWindow(g_wtk_osd.display, w);
}

void wtk_x_map_raised(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XMapRaised(g_wtk_osd.display, w);
}

void wtk_x_unmap_window(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XUnmapWindow(g_wtk_osd.display, w);
}

void wtk_x_raise_window(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XRaiseWindow(g_wtk_osd.display, w);
}

void wtk_x_lower_window(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XLowerWindow(g_wtk_osd.display, w);
}

void wtk_x_move_window(Window w, int x, int y)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XMoveWindow(g_wtk_osd.display, w, x, y);
}

void wtk_x_resize_window(Window w, int width, int height)
{
    if (g_wtk_osd.display != nullptr && w != 0 && width > 0 && height > 0)
        XResizeWindow(g_wtk_osd.display, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// The object record takes the new geometry even if the size is not positive or there is no
// display, in which case the window itself stays as it is. The exact lookup limits this to an
// object whose own window is w.
void wtk_x_move_resize_window(Window w, int x, int y, int width, int height)
{
    int index = wtk_find_object_exact(w, WTK_CLASS_ANY, nullptr);
    if (index >= 0 && w != 0) {
        WtkObject *object = &g_wtk_objects[index];
        object->x = x;
        object->y = y;
        object->width = width;
        object->height = height;
    }
    if (g_wtk_osd.display != nullptr && w != 0 && width > 0 && height > 0)
        XMoveResizeWindow(g_wtk_osd.display, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// Same request to X as wtk_x_move_resize_window, but the object record is left alone.
void wtk_x_configure_window(Window w, int x, int y, int width, int height)
{
    if (g_wtk_osd.display != nullptr && w != 0 && width > 0 && height > 0)
        XMoveResizeWindow(g_wtk_osd.display, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// X takes a mapped window off the screen, moves it and maps it again; x and y are relative to the
// new parent.
void wtk_x_reparent_window(Window w, Window parent, int x, int y)
{
    if (g_wtk_osd.display != nullptr && w != 0 && parent != 0)
        XReparentWindow(g_wtk_osd.display, w, parent, x, y);
}

void wtk_x_clear_window(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XClearWindow(g_wtk_osd.display, w);
}

void wtk_x_clear_exposing(Window w)
{
    // Width and height 0 mean up to the window's edges, and True asks for Expose events, so the
    // program repaints what was cleared.
    if (g_wtk_osd.display != nullptr && w != 0)
        XClearArea(g_wtk_osd.display, w, 0, 0, 0, 0, True);
}

// A width or height of 0 is let through and reaches to the right or bottom edge; negative values
// would turn into huge ones in the cast.
void wtk_x_clear_area(Window w, int x, int y, int width, int height)
{
    if (g_wtk_osd.display != nullptr && w != 0 && width >= 0 && height >= 0)
        XClearArea(g_wtk_osd.display, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), False);
}

// The mask replaces this client's earlier selection on the window, so it has to name all wanted
// events.
void wtk_x_select_input(Window w, long mask)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XSelectInput(g_wtk_osd.display, w, mask);
}

void wtk_x_set_window_border(Window w, unsigned long pixel)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XSetWindowBorder(g_wtk_osd.display, w, pixel);
}

// What is on the screen stays until the window is next cleared or exposed.
void wtk_x_set_window_background(Window w, unsigned long pixel)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XSetWindowBackground(g_wtk_osd.display, w, pixel);
}

void wtk_x_set_window_border_width(Window w, int width)
{
    if (g_wtk_osd.display != nullptr && w != 0 && width >= 0)
        XSetWindowBorderWidth(g_wtk_osd.display, w, static_cast<unsigned>(width));
}

void wtk_x_set_window_colormap(Window w, Colormap colormap)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XSetWindowColormap(g_wtk_osd.display, w, colormap);
}

// Returns 0 on failure and then leaves out untouched. A null out is allowed when only the status
// matters.
int wtk_x_get_window_attributes(Window w, WtkWindowAttributes *out)
{
    if (g_wtk_osd.display == nullptr || w == 0)
        return 0;
    XWindowAttributes attributes{};
    Status status = XGetWindowAttributes(g_wtk_osd.display, w, &attributes);
    if (status != 0 && out != nullptr) {
        out->x = attributes.x;
        out->y = attributes.y;
        out->width = attributes.width;
        out->height = attributes.height;
        out->depth = attributes.depth;
        out->colormap = attributes.colormap;
    }
    return status;
}

// Xlib writes the child in any case, so a null child is replaced by a local. Without a display the
// results are not written, which is why callers preset them.
int wtk_x_translate_coordinates(Window src, Window dst, int x, int y, int *dst_x, int *dst_y, Window *child)
{
    if (g_wtk_osd.display == nullptr)
        return 0;
    Window ignored = 0;
    return XTranslateCoordinates(g_wtk_osd.display, src, dst, x, y, dst_x, dst_y, child != nullptr ? child : &ignored);
}

int wtk_x_query_pointer(Window w, Window *root, Window *child, int *root_x, int *root_y, int *win_x, int *win_y,
                        unsigned int *mask)
{
    if (g_wtk_osd.display == nullptr)
        return 0;
    // Also returns 0 when the pointer is on another screen than w.
    return XQueryPointer(g_wtk_osd.display, w, root, child, root_x, root_y, win_x, win_y, mask);
}

void wtk_x_warp_pointer(Window dst, int x, int y)
{
    // With None as source the move happens wherever the pointer is, and x and y count from the
    // origin of dst.
    if (g_wtk_osd.display != nullptr)
        XWarpPointer(g_wtk_osd.display, None, dst, 0, 0, 0, 0, x, y);
}

// On success the caller owns the children list and frees it with XFree; it may be null when there
// are none.
int wtk_x_query_tree(Window w, Window *root, Window *parent, Window **children, unsigned int *count)
{
    if (g_wtk_osd.display == nullptr)
        return 0;
    return XQueryTree(g_wtk_osd.display, w, root, parent, children, count);
}

// A null name is stored as an empty one, as XStoreName needs a string.
void wtk_x_set_window_name(Window w, const char *name)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XStoreName(g_wtk_osd.display, w, name != nullptr ? name : "");
}
