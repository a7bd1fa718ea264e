// Repaint of the window list, keyboard focus, the focus ring and waits.
#include "toolkit/wtkext.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "support/getx.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"

// Repaints windows through their object records and keeps track of the focused window.
// wtk_repaint_all gathers the window list with its geometry, leaves out windows covered by a later
// sibling and hands the others to wtk_repaint, which returns 0 even when it finds nothing to draw.
// Focus state lives in g_wtk_event: wtk_focus moves the highlighted border and the pointer, and
// wtk_set_focus_ring owns a circular list of windows that is freed whole before a new one is
// built. wtk_sleep stands apart and waits for a monotonic deadline.
int wtk_repaint(int *variable)
{
    if (variable == nullptr)
        return 0;
    Window window = wtk_window_of(*variable);
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index >= 0)
        wtk_redraw_tree(window, index);
    return 0;
}

// Touching edges count as inside, so equal rectangles contain each other. With A at (0, 0) sized
// 100 by 50, B at (60, 10) sized 40 by 40 passes, as 100 >= 100 and 50 >= 50; one pixel wider and
// it fails.
int wtk_rect_inside(const WtkPoint *a_point, const WtkSize *a_size, const WtkPoint *b_point,
                    const WtkSize *b_size)
{
    return b_point->x >= a_point->x && b_point->y >= a_point->y &&
           a_point->x + a_size->width >= b_point->x + b_size->width &&
           a_point->y + a_size->height >= b_point->y + b_size->height;
}

void wtk_repaint_all(void)
{
    // All geometry is gathered before anything is drawn, so the covering test compares one
    // consistent set and the drawing loop does not depend on the live list.
    int count = wtk_window_list_count();
    std::vector<Window> windows;
    std::vector<Window> parents;
    std::vector<WtkPoint> points;
    std::vector<WtkSize> sizes;
    for (int i = 0; i < count; i++) {
        Window window = wtk_window_list_at(i);
        WtkPoint point{};
        WtkSize size{};
        wtk_get_geometry(window, &point, &size);
        windows.push_back(window);
        parents.push_back(wtk_get_parent(window));
        points.push_back(point);
        sizes.push_back(size);
    }
    // A window covers another of the same parent only: a pull-down on the
    // root window has its place in other coordinates.
    for (int i = 0; i < count; i++) {
        bool covered = false;
        // Only later entries can cover an earlier one, so of two siblings with equal rectangles
        // the later is repainted. A single window must do the covering; two that hide it together
        // do not count.
        for (int j = i + 1; j < count && i + 1 < count && !covered; j++)
            covered = parents[static_cast<size_t>(j)] == parents[static_cast<size_t>(i)] &&
                      wtk_rect_inside(&points[static_cast<size_t>(j)], &sizes[static_cast<size_t>(j)],
                                      &points[static_cast<size_t>(i)], &sizes[static_cast<size_t>(i)]) != 0;
        if (covered)
            continue;
        int variable = static_cast<int>(windows[static_cast<size_t>(i)]);
        wtk_repaint(&variable);
    }
}

static unsigned long own_border(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    // A window without an object record gets pixel value 0.
    return index >= 0 ? g_wtk_objects[index].border : 0;
}

void wtk_focus(Window window, int on)
{
    if (wtk_find_object(window, WTK_CLASS_ANY, nullptr) < 0)
        return;
    if (!on) {
        wtk_x_set_window_border(window, own_border(window));
        g_wtk_event.focused_window = WTK_NO_WINDOW;
        return;
    }
    // The former holder gets its own border colour back first, so the highlight moves instead of
    // spreading. Focusing the same window again skips this.
    if (g_wtk_event.focused_window != WTK_NO_WINDOW && g_wtk_event.focused_window != window)
        wtk_x_set_window_border(g_wtk_event.focused_window, own_border(g_wtk_event.focused_window));
    wtk_x_set_window_border(window, g_wtk_event.hover_colour);
    wtk_x_warp_pointer(window, 10, 10);
    g_wtk_event.focused_window = window;
}

static void free_focus_ring(void)
{
    if (g_wtk_event.focus_ring == nullptr)
        return;
    // The head is freed last because its address is what stops the loop; the null test also ends a
    // chain that was not closed.
    WtkFocusNode *node = g_wtk_event.focus_ring->next;
    while (node != nullptr && node != g_wtk_event.focus_ring) {
        WtkFocusNode *next = node->next;
        std::free(node);
        node = next;
    }
    std::free(g_wtk_event.focus_ring);
    g_wtk_event.focus_ring = nullptr;
}

// The ring stays owned by g_wtk_event: the returned head is valid until the next call or a reset,
// and the caller must not free it. Null means empty input or a failed allocation, and the previous
// ring is gone in either case. Order and duplicates of the input are kept.
WtkFocusNode *wtk_set_focus_ring(const Window *windows, int count)
{
    free_focus_ring();
    if (windows == nullptr || count <= 0)
        return nullptr;
    WtkFocusNode *head = nullptr, *last = nullptr;
    for (int i = 0; i < count; i++) {
        auto *node = static_cast<WtkFocusNode *>(std::calloc(1, sizeof(WtkFocusNode)));
        if (node == nullptr) {
            // The partial chain is closed and stored so that free_focus_ring can release it like a
            // finished ring.
            if (head != nullptr) {
                last->next = head;
                head->previous = last;
                g_wtk_event.focus_ring = head;
                free_focus_ring();
            }
            return nullptr;
        }
        node->window = windows[i];
        if (head == nullptr)
            head = node;
        else
            last->next = node;
        node->previous = last;
        last = node;
    }
    // With one window, head and last are the same node, which then points to itself both ways.
    last->next = head;
    head->previous = last;
    g_wtk_event.focus_ring = head;
    return head;
}

void wtk_focus_ring_reset(void)
{
    free_focus_ring();
    // The window's border is not restored here; wtk_focus does that.
    g_wtk_event.focused_window = WTK_NO_WINDOW;
}

void wtk_sleep(double seconds)
{
    double start = getx_monotonic();
    double deadline = start + (seconds > 0 ? seconds : 0);
    // nanosleep can return early on a signal, so the time left is worked out again from the clock
    // on each pass.
    for (;;) {
        double now = getx_monotonic();
        if (now > deadline)
            return;
        double left = deadline - now;
        // At now == deadline the rest would be 0 and the loop would spin; the floor of one
        // microsecond makes each pass ask for a real pause.
        if (left < 1e-6)
            left = 1e-6;
        timespec pause{};
        pause.tv_sec = static_cast<time_t>(left);
        // For 2.25 seconds left, tv_sec is 2 and tv_nsec 250000000. Taking off the whole seconds
        // keeps tv_nsec below one billion, as nanosleep demands.
        pause.tv_nsec = static_cast<long>((left - static_cast<double>(pause.tv_sec)) * 1e9);
        nanosleep(&pause, nullptr);
    }
}

void wtk_set_expose_hook(void (*hook)(int value), int value)
{
    g_wtk_event.expose_hook = hook;
    g_wtk_event.expose_hook_value = value;
}
