// Tracking the pointer on a scroll bar's arrows, trough and thumb until the
// first button is released, and the programmatic moves to either end.
#include <climits>
#include <vector>

#include "support/getx.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

namespace {

// Seconds before a held arrow or trough starts to repeat.
constexpr double REPEAT_DELAY = 0.4;
// Poll interval while waiting for the repeat.
constexpr double REPEAT_POLL = 0.005;

bool is_bar(int bar)
{
    return bar >= 0 && bar < g_wtk_object_count && g_wtk_objects[bar].window != 0 &&
           g_wtk_objects[bar].object_class == WTK_CLASS_SCROLLBAR;
}

int along(const WtkObject &bar, int width, int height)
{
    return wtk_bar_along(bar, width, height);
}

int bar_length(const WtkObject &bar)
{
    return along(bar, bar.width, bar.height);
}

enum Part { FIRST_ARROW, SECOND_ARROW, TROUGH, THUMB };

struct Track {
    Window bar_window;
    Window page_window;
    int start;      // L
    int end;        // M
    int step;       // S
    int last = -1;  // the thumb position applied last
    long long last_position = LLONG_MIN;
    mutable bool released = false;  // a release of the first button was seen
    mutable XButtonEvent release{};  // that release
};

// The bar's index again (a callback may have moved or removed it).
int bar_again(const Track &t)
{
    int bar = wtk_find_object_exact(t.bar_window, WTK_CLASS_SCROLLBAR, nullptr);
    return t.bar_window != 0 && is_bar(bar) ? bar : -1;
}

Bool is_first_button_release(Display *, XEvent *event, XPointer)
{
    return event->type == ButtonRelease && event->xbutton.button == Button1;
}

// Motion events queued while the button is held tell no more than the
// pointer query that follows them: dropped, so that none piles up behind
// a drag and only the latest position counts.
void drop_motion(void)
{
    XEvent motion;
    while (wtk_x_check_mask_event(PointerMotionMask | ButtonMotionMask | Button1MotionMask, &motion)) {
    }
}

// Pointer position along the bar and whether the first button is still
// held. A queued release ends the hold even when the button is down again
// by the time the pointer is asked: that is the next press, not this one.
bool pointer_along(const Track &t, int *position)
{
    int bar = bar_again(t);
    if (bar < 0 || g_wtk_osd.display == nullptr)
        return false;
    XEvent release;
    if (!t.released && wtk_x_check_if_event(&release, is_first_button_release, nullptr)) {
        t.released = true;
        t.release = release.xbutton;
    }
    if (t.released)
        return false;
    drop_motion();
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!wtk_x_query_pointer(t.bar_window, &root, &child, &root_x, &root_y, &x, &y, &mask))
        return false;
    *position = g_wtk_objects[bar].vertical ? y : x;
    return (mask & Button1Mask) != 0;
}

bool button_down(const Track &t)
{
    int position = 0;
    return pointer_along(t, &position);
}

// Waits for the repeat delay; false when the button came up meanwhile.
bool repeat_delay(const Track &t)
{
    double until = getx_monotonic() + REPEAT_DELAY;
    while (getx_monotonic() < until) {
        if (!button_down(t))
            return false;
        wtk_sleep(REPEAT_POLL);
    }
    return button_down(t);
}

int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// Redraws the objects on the page that show; each is looked up again by
// window, as a redraw may run callbacks.
void redraw_children(const Track &t)
{
    int page = wtk_find_object_exact(t.page_window, WTK_CLASS_PAGE, nullptr);
    std::vector<Window> windows;
    wtk_page_showing(page, &windows);
    for (Window window : windows) {
        int child = wtk_find_object_exact(window, WTK_CLASS_ANY, nullptr);
        if (bar_again(t) < 0 || child < 0 || window == 0)
            return;
        const WtkObject &o = g_wtk_objects[child];
        if (o.parked)
            continue;
        int variable = static_cast<int>(window);
        if ((o.object_class & WTK_CLASS_CONTAINER) && o.object_class != WTK_CLASS_PANE)
            wtk_repaint(&variable);
        else
            wtk_redraw(&variable);
    }
}

// Moves the page to a position along the bar, and redraws what shows.
// False when there was nothing to move.
bool move_page(Track &t, int position)
{
    int bar = bar_again(t);
    int page = wtk_find_object_exact(t.page_window, WTK_CLASS_PAGE, nullptr);
    if (bar < 0 || page < 0 || t.page_window == 0 || position == t.last_position)
        return false;
    t.last_position = position;
    WtkObject &p = g_wtk_objects[page];
    if (g_wtk_objects[bar].vertical)
        p.y = position;
    else
        p.x = position;
    wtk_place_window(page);
    if (g_wtk_objects[page].label != nullptr)
        wtk_x_clear_window(t.page_window);
    int variable = static_cast<int>(t.page_window);
    wtk_redraw(&variable);
    redraw_children(t);
    return true;
}

// The viewport's length along the bar.
int view_length(int bar)
{
    int pane = g_wtk_objects[bar].scroll.pane;
    if (!wtk_pane_is_frame(pane))
        return 0;
    int viewport = g_wtk_objects[pane].pane.viewport;
    if (viewport < 0 || viewport >= g_wtk_object_count)
        return 0;
    const WtkObject &v = g_wtk_objects[viewport];
    return along(g_wtk_objects[bar], v.width, v.height);
}

// Moves the page so that the thumb sits at q.
bool apply(Track &t, int q)
{
    if (q < t.start || q > t.end || q == t.last)
        return false;
    int bar = bar_again(t);
    int page = wtk_find_object_exact(t.page_window, WTK_CLASS_PAGE, nullptr);
    if (bar < 0 || page < 0 || t.page_window == 0)
        return false;
    t.last = q;
    const WtkObject &p = g_wtk_objects[page];
    int n = bar_length(g_wtk_objects[bar]);
    int extent = along(g_wtk_objects[bar], p.width, p.height);
    int view = view_length(bar);
    int position = wtk_page_position(n, t.start, extent, q);
    // The thumb's last place shows the page's very end.
    if (q == t.end && t.end > t.start && view > 0 && extent > view)
        position = view - extent;
    return move_page(t, wtk_page_end_clamp(position, view, extent));
}

// The page's position along the bar now.
int page_position(const Track &t)
{
    int bar = bar_again(t);
    int page = wtk_find_object_exact(t.page_window, WTK_CLASS_PAGE, nullptr);
    if (bar < 0 || page < 0)
        return 0;
    const WtkObject &p = g_wtk_objects[page];
    return along(g_wtk_objects[bar], p.x, p.y);
}

// One arrow step from where the page is (direction 1 towards the end).
bool arrow_step(Track &t, int direction)
{
    int bar = bar_again(t);
    int page = wtk_find_object_exact(t.page_window, WTK_CLASS_PAGE, nullptr);
    if (bar < 0 || page < 0)
        return false;
    const WtkObject &p = g_wtk_objects[page];
    int n = bar_length(g_wtk_objects[bar]);
    int extent = along(g_wtk_objects[bar], p.width, p.height);
    int target = wtk_arrow_target(n, t.start, extent, view_length(bar), t.step, page_position(t), direction);
    return move_page(t, target);
}

// Polling goes on without delay while the page moves, and at a gentler
// pace while it stands still.
void idle(bool moved)
{
    if (!moved)
        wtk_sleep(REPEAT_POLL);
}

// Arrow held: one step now, then after the delay steps until release.
void track_arrow(Track &t, int direction)
{
    arrow_step(t, direction);
    if (!repeat_delay(t))
        return;
    while (button_down(t))
        idle(arrow_step(t, direction));
}

// Trough held: the thumb steps towards the pointer until release.
void track_trough(Track &t, int from, int pointer)
{
    int position = from;
    for (int cycle = 0;; cycle++) {
        if (cycle == 1 && !repeat_delay(t))
            return;
        if (cycle > 0 && !pointer_along(t, &pointer))
            return;
        if (pointer > position + t.step)
            position += t.step;
        else if (pointer <= position - t.step || pointer - t.start < t.step)
            position -= t.step;
        position = clamp(position, t.start, t.end);
        bool moved = apply(t, position);
        if (position == t.start)
            return;
        idle(moved);
    }
}

// Where the first button was released, along the bar; false when no
// release came (the bar went, or the button is up without one queued).
bool release_along(const Track &t, int *position)
{
    if (!t.released) {
        XEvent release;
        wtk_x_sync();
        if (!wtk_x_check_if_event(&release, is_first_button_release, nullptr))
            return false;
        t.released = true;
        t.release = release.xbutton;
    }
    int bar = bar_again(t);
    int x = 0, y = 0;
    Window child = 0;
    // From the root: the event's own window may be the thumb, moved since.
    if (bar < 0 || !wtk_x_translate_coordinates(t.release.root, t.bar_window, t.release.x_root, t.release.y_root,
                                                &x, &y, &child))
        return false;
    *position = g_wtk_objects[bar].vertical ? y : x;
    return true;
}

// Thumb dragged: it follows the pointer, held at the grab offset; the
// release puts it where the pointer was let go, so that a quick flick
// past an end shows that end.
void track_thumb(Track &t, int grab)
{
    int pointer = 0;
    while (pointer_along(t, &pointer))
        idle(apply(t, clamp(pointer - grab, t.start, t.end)));
    if (release_along(t, &pointer))
        apply(t, clamp(pointer - grab, t.start, t.end));
}

void finish(void)
{
    if (!g_wtk_osd.emulate_backing_store)
        return;
    wtk_x_sync();
    wtk_drain_events(0);
}

}  // namespace

void wtk_scrollbar_track(int bar, Window window, int x, int y, int programmatic)
{
    if (is_bar(bar))
        wtk_scrollbar_track_page(bar, wtk_bar_page(g_wtk_objects[bar]), window, x, y, programmatic);
}

void wtk_scrollbar_track_page(int bar, int page, Window window, int x, int y, int programmatic)
{
    if (!is_bar(bar) || page < 0 || page >= g_wtk_object_count || g_wtk_objects[page].window == 0 ||
        g_wtk_objects[page].object_class != WTK_CLASS_PAGE)
        return;
    const WtkObject &o = g_wtk_objects[bar];
    const WtkObject &p = g_wtk_objects[page];
    int n = bar_length(o), start = o.scroll.track_start, extent = along(o, p.width, p.height);
    int track = n - 2 * start;
    if (track <= 0 || extent <= 0)
        return;
    int computed = n < extent ? wtk_thumb_length(n, start, extent) : track;
    int shown = along(o, o.scroll.thumb_width, o.scroll.thumb_height);
    int thumb_at = along(o, o.scroll.thumb_x, o.scroll.thumb_y);
    Part part = window == o.scroll.arrow1   ? FIRST_ARROW
                : window == o.scroll.arrow2 ? SECOND_ARROW
                : window == o.window        ? TROUGH
                                            : THUMB;
    double factor = part == TROUGH ? 0.5 : 0.1;
    Track t{o.window, p.window, start, wtk_thumb_end(n, start, computed), wtk_scroll_step(factor, shown)};
    int pressed = o.vertical ? y : x;
    if (programmatic)
        apply(t, part == SECOND_ARROW ? t.end : t.start);
    else if (part == FIRST_ARROW || part == SECOND_ARROW)
        track_arrow(t, part == FIRST_ARROW ? -1 : 1);
    else if (part == TROUGH)
        track_trough(t, thumb_at, pressed);
    else
        track_thumb(t, pressed);
    finish();
}
