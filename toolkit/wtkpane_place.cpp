// Placing pages and their children: content coordinates in the records,
// X windows only for what shows (see wtkpane.h).
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtkpane.h"

namespace {

// A child of a page, as the page's index keeps it.
struct Entry {
    int top, bottom, left, right;
    Window window;
};

// What a page knows of its children.
struct PageState {
    bool stale = true;          // the index no longer matches the records
    bool pending = false;       // moved or grown: its windows wait for the next flush
    std::vector<Entry> by_top;  // children of ordinary height, by their top edge
    std::vector<Entry> tall;    // children taller than WTK_TALL_CHILD
    int tallest = 0;            // the greatest height in by_top
    std::vector<Window> placed; // children whose windows are in the page's view
    Window parking = 0;         // an unmapped child of the page that holds the rest
};

struct PlaceState {
    std::unordered_map<Window, PageState> pages;
    bool any_pending = false;
};
PlaceState s_place;

// Children taller than this are kept apart from the sorted index.
constexpr int WTK_TALL_CHILD = 4096;

bool live(int index)
{
    return index >= 0 && index < g_wtk_object_count && g_wtk_objects[index].window != 0;
}

int page_at(Window window)
{
    int index = window != 0 ? wtk_find_object_exact(window, WTK_CLASS_PAGE, nullptr) : -1;
    return live(index) && g_wtk_objects[index].object_class == WTK_CLASS_PAGE ? index : -1;
}

bool same(const WtkRect &a, const WtkRect &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

WtkRect record_rect(const WtkObject &o)
{
    return {o.x, o.y, o.width, o.height};
}

// Sends a geometry unless the window has it already.
void send(WtkObject &o, const WtkRect &geometry)
{
    if (o.placed && same(o.sent, geometry))
        return;
    o.sent = geometry;
    wtk_x_configure_window(o.window, geometry.x, geometry.y, geometry.width, geometry.height);
}

// The span [start, start + size) seen through [low, high): the part's
// start and size, at least 1 wide; false when nothing of it shows.
bool clip_span(int start, int size, int low, int high, int *from, int *length)
{
    long long a = std::max<long long>(start, low), b = std::min<long long>(1LL * start + size, high);
    *from = static_cast<int>(a);
    *length = static_cast<int>(b - a);
    if (b > a)
        return true;
    *length = 1;
    return false;
}

// A page shows through its viewport: the X window covers the part of the
// page inside the viewport, and area tells which part of the content it is.
WtkRect page_geometry(int page, WtkRect *area)
{
    const WtkObject &p = g_wtk_objects[page];
    int pane = p.container.pane;
    int viewport = wtk_pane_is_frame(pane) ? g_wtk_objects[pane].pane.viewport : -1;
    int view_width = live(viewport) ? g_wtk_objects[viewport].width : p.width;
    int view_height = live(viewport) ? g_wtk_objects[viewport].height : p.height;
    WtkRect g{};
    bool across = clip_span(p.x, p.width, 0, std::max(view_width, 1), &g.x, &g.width);
    bool down = clip_span(p.y, p.height, 0, std::max(view_height, 1), &g.y, &g.height);
    if (!across || !down)
        g = {-1, -1, 1, 1};
    *area = {g.x - p.x, g.y - p.y, g.width, g.height};
    return g;
}

// Where a child of a page goes: in view at its content position less the
// view's origin (a child too large for X shows only the part in view), out
// of view into the page's parking window at its corner. The X server's
// work on a window's children grows with their number, so the page's own
// window holds only those in view.
WtkRect child_geometry(const WtkObject &c, const WtkRect &view, WtkRect *area, bool *parked)
{
    int b = c.x_border;
    WtkRect g{};
    int outer_x = 0, outer_y = 0, outer_w = 0, outer_h = 0;
    bool across = clip_span(c.x, c.width + 2 * b, view.x, view.x + view.width, &outer_x, &outer_w);
    bool down = clip_span(c.y, c.height + 2 * b, view.y, view.y + view.height, &outer_y, &outer_h);
    int width = std::min<int>(std::max(c.width, 1), WTK_X_EXTENT);
    int height = std::min<int>(std::max(c.height, 1), WTK_X_EXTENT);
    *parked = !across || !down;
    if (*parked) {
        *area = {0, 0, width, height};
        return {0, 0, width, height};
    }
    if (c.width <= WTK_X_EXTENT && c.height <= WTK_X_EXTENT) {
        *area = {0, 0, c.width, c.height};
        return {c.x - view.x, c.y - view.y, c.width, c.height};
    }
    clip_span(c.x, c.width, view.x, view.x + view.width, &g.x, &g.width);
    clip_span(c.y, c.height, view.y, view.y + view.height, &g.y, &g.height);
    *area = {g.x - c.x, g.y - c.y, g.width, g.height};
    return {g.x - view.x, g.y - view.y, g.width, g.height};
}

PageState &state_of(Window page_window)
{
    return s_place.pages[page_window];
}

// The page's parking window, made when first needed.
Window parking_of(int page)
{
    const WtkObject &p = g_wtk_objects[page];
    PageState &state = state_of(p.window);
    if (state.parking == 0)
        state.parking = wtk_x_create_window(p.window, 0, 0, 1, 1, 0, WTK_WINDOW_VALUE_MASK, 0, p.bg);
    return state.parking;
}

void rebuild_index(Window page_window, PageState &state)
{
    state.by_top.clear();
    state.tall.clear();
    state.tallest = 0;
    const int *list = nullptr;
    int count = wtk_objects_children(page_window, &list);
    for (int i = 0; i < count; i++) {
        const WtkObject &c = g_wtk_objects[list[i]];
        if (c.window == 0)
            continue;
        int b = 2 * c.x_border;
        Entry e{c.y, c.y + c.height + b, c.x, c.x + c.width + b, c.window};
        if (e.bottom - e.top > WTK_TALL_CHILD) {
            state.tall.push_back(e);
        } else {
            state.by_top.push_back(e);
            state.tallest = std::max(state.tallest, e.bottom - e.top);
        }
    }
    std::stable_sort(state.by_top.begin(), state.by_top.end(),
                     [](const Entry &a, const Entry &b) { return a.top < b.top; });
    state.stale = false;
}

bool overlaps(const Entry &e, const WtkRect &view)
{
    return e.top < view.y + view.height && e.bottom > view.y && e.left < view.x + view.width && e.right > view.x;
}

// The children that show in the view, found through the index.
std::vector<Window> children_in_view(Window page_window, PageState &state, const WtkRect &view)
{
    if (state.stale)
        rebuild_index(page_window, state);
    std::vector<Window> found;
    auto first = std::lower_bound(state.by_top.begin(), state.by_top.end(), view.y - state.tallest,
                                  [](const Entry &e, int y) { return e.top < y; });
    for (auto e = first; e != state.by_top.end() && e->top < view.y + view.height; ++e)
        if (overlaps(*e, view))
            found.push_back(e->window);
    for (const Entry &e : state.tall)
        if (overlaps(e, view))
            found.push_back(e.window);
    return found;
}

// Places one child against its page's view, moving it between the page's
// window and the parking window when it enters or leaves the view; true
// when it shows.
bool place_child(int index, int page, const WtkRect &view)
{
    WtkRect area{};
    bool parked = false;
    WtkRect geometry = child_geometry(g_wtk_objects[index], view, &area, &parked);
    bool was_parked = g_wtk_objects[index].placed && g_wtk_objects[index].parked;
    if (parked != was_parked) {
        Window parent = parked ? parking_of(page) : g_wtk_objects[page].window;
        WtkObject &c = g_wtk_objects[index];
        wtk_x_reparent_window(c.window, parent, geometry.x, geometry.y);
        c.sent.x = geometry.x;
        c.sent.y = geometry.y;
        if (!parked && c.map_when_placed) {
            c.map_when_placed = 0;
            if (c.shown)
                wtk_x_map_window(c.window);
        }
    }
    WtkObject &c = g_wtk_objects[index];
    send(c, geometry);
    // A window over part of its content now shows another part: what it
    // showed goes, and the exposure brings the new part.
    if (!parked && c.placed && (c.area.x != area.x || c.area.y != area.y))
        wtk_x_clear_exposing(c.window);
    c.area = area;
    c.laid = record_rect(c);
    c.parked = parked ? 1 : 0;
    c.placed = 1;
    return !parked;
}

void park(Window window, int page)
{
    int index = wtk_find_object_exact(window, WTK_CLASS_ANY, nullptr);
    if (window == 0 || !live(index))
        return;
    WtkObject &c = g_wtk_objects[index];
    if (c.placed && c.parked)
        return;
    place_child(index, page, WtkRect{0, 0, 0, 0});
}

// Places the page's window and every child that shows or showed.
void place_page_now(int page)
{
    WtkObject &p = g_wtk_objects[page];
    Window page_window = p.window;
    WtkRect area{};
    WtkRect geometry = page_geometry(page, &area);
    send(p, geometry);
    p.area = area;
    p.laid = record_rect(p);
    p.parked = 0;
    p.placed = 1;
    PageState &state = state_of(page_window);
    state.pending = false;
    std::vector<Window> showing = children_in_view(page_window, state, area);
    std::vector<Window> before;
    before.swap(state.placed);
    std::sort(showing.begin(), showing.end());
    for (Window window : before)
        if (!std::binary_search(showing.begin(), showing.end(), window))
            park(window, page);
    for (Window window : showing) {
        int child = wtk_find_object_exact(window, WTK_CLASS_ANY, nullptr);
        if (live(child) && place_child(child, page, g_wtk_objects[page].area))
            state_of(page_window).placed.push_back(window);
    }
}

void flush_pending(void)
{
    if (!s_place.any_pending)
        return;
    s_place.any_pending = false;
    std::vector<Window> waiting;
    for (auto &[window, state] : s_place.pages)
        if (state.pending)
            waiting.push_back(window);
    for (Window window : waiting) {
        int page = page_at(window);
        if (page >= 0)
            place_page_now(page);
        else
            s_place.pages.erase(window);
    }
}

// Where a top-level box goes on the screen: its place relative to its
// parent, moved as little as it takes to lie wholly on the screen (its
// top left corner on it first). The record takes the place it got.
WtkRect toplevel_geometry(WtkObject &o)
{
    int parent_x = 0, parent_y = 0;
    Window child = 0;
    wtk_x_translate_coordinates(o.parent_window, g_wtk_osd.root_window, 0, 0, &parent_x, &parent_y, &child);
    auto on_screen = [](int at, int outer, int screen) {
        if (screen > 0 && at + outer > screen)
            at = screen - outer;
        return at < 0 ? 0 : at;
    };
    int outer = 2 * o.x_border;
    int x = on_screen(parent_x + o.x, o.width + outer, g_wtk_osd.screen_width);
    int y = on_screen(parent_y + o.y, o.height + outer, g_wtk_osd.screen_height);
    o.x = x - parent_x;
    o.y = y - parent_y;
    return {x, y, std::clamp(o.width, 1, static_cast<int>(WTK_X_EXTENT)),
            std::clamp(o.height, 1, static_cast<int>(WTK_X_EXTENT))};
}

// Sends the place and size, with the window manager's hints, unless the
// window has them already.
void place_toplevel(WtkObject &o)
{
    WtkRect g = toplevel_geometry(o);
    if (o.placed && same(o.sent, g))
        return;
    o.sent = g;
    o.area = {0, 0, g.width, g.height};
    o.placed = 1;
    wtk_shell_place(o.window, g);
}

}  // namespace

int wtk_page_of_child(int index)
{
    return live(index) ? page_at(g_wtk_objects[index].parent_window) : -1;
}

WtkRect wtk_creation_geometry(int index, int border_width, Window *x_parent)
{
    WtkObject &o = g_wtk_objects[index];
    *x_parent = o.parent_window;
    o.x_border = border_width;
    o.area = {0, 0, o.width, o.height};
    o.placed = 0;
    o.parked = 0;
    WtkRect geometry = record_rect(o);
    if (o.toplevel) {
        *x_parent = g_wtk_osd.root_window;
        o.sent = toplevel_geometry(o);
        o.placed = 1;
        return o.sent;
    }
    int page = page_at(o.parent_window);
    if (o.object_class == WTK_CLASS_PAGE) {
        geometry = page_geometry(index, &o.area);
    } else if (page >= 0) {
        PageState &state = state_of(g_wtk_objects[page].window);
        state.stale = true;
        bool parked = state.pending;
        const WtkRect view = parked ? WtkRect{0, 0, 0, 0} : g_wtk_objects[page].area;
        geometry = child_geometry(o, view, &o.area, &parked);
        if (parked)
            *x_parent = parking_of(page);
        o.parked = parked ? 1 : 0;
    } else {
        return geometry;
    }
    o.sent = geometry;
    o.laid = record_rect(o);
    o.placed = 1;
    return geometry;
}

void wtk_created_window(int index)
{
    const WtkObject &o = g_wtk_objects[index];
    int page = page_at(o.parent_window);
    if (page >= 0 && o.placed && !o.parked)
        state_of(g_wtk_objects[page].window).placed.push_back(o.window);
}

void wtk_place_window(int index)
{
    if (!live(index))
        return;
    WtkObject &o = g_wtk_objects[index];
    if (o.object_class == WTK_CLASS_PAGE) {
        WtkRect area{};
        WtkRect geometry = page_geometry(index, &area);
        bool moved = !o.placed || !same(o.sent, geometry) || !same(o.area, area) ||
                     !same(o.laid, record_rect(o)) || state_of(o.window).pending;
        if (moved)
            place_page_now(index);
        return;
    }
    if (o.toplevel) {
        place_toplevel(o);
        return;
    }
    int page = page_at(o.parent_window);
    if (page < 0) {
        wtk_x_configure_window(o.window, o.x, o.y, o.width, o.height);
        return;
    }
    PageState &state = state_of(g_wtk_objects[page].window);
    if (!o.placed || !same(o.laid, record_rect(o)))
        state.stale = true;
    if (state.pending)
        return;
    bool was_parked = o.placed && o.parked;
    bool shows = place_child(index, page, g_wtk_objects[page].area);
    PageState &again = state_of(g_wtk_objects[page].window);
    if (shows && was_parked)
        again.placed.push_back(g_wtk_objects[index].window);
}

void wtk_page_moved(int page)
{
    if (!live(page) || g_wtk_objects[page].object_class != WTK_CLASS_PAGE)
        return;
    state_of(g_wtk_objects[page].window).pending = true;
    s_place.any_pending = true;
    g_wtk_osd.before_wait = flush_pending;
}

void wtk_page_showing(int page, std::vector<Window> *windows)
{
    windows->clear();
    if (!live(page) || g_wtk_objects[page].object_class != WTK_CLASS_PAGE)
        return;
    *windows = state_of(g_wtk_objects[page].window).placed;
}

void wtk_place_forget(int index)
{
    if (index < 0 || index >= g_wtk_object_count || g_wtk_objects[index].window == 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    if (o.object_class == WTK_CLASS_PAGE) {
        s_place.pages.erase(o.window);
        return;
    }
    auto found = s_place.pages.find(o.parent_window);
    if (found == s_place.pages.end())
        return;
    found->second.stale = true;
    std::vector<Window> &placed = found->second.placed;
    placed.erase(std::remove(placed.begin(), placed.end(), o.window), placed.end());
}

void wtk_place_reset(void)
{
    s_place = PlaceState();
    g_wtk_osd.before_wait = nullptr;
}

WtkRect wtk_window_area(Window window, int *object)
{
    int index = window != 0 ? wtk_find_object_exact(window, WTK_CLASS_ANY, nullptr) : -1;
    if (object != nullptr)
        *object = index;
    if (!live(index))
        return {0, 0, 0, 0};
    const WtkObject &o = g_wtk_objects[index];
    if (!o.placed)
        return {0, 0, o.width, o.height};
    return o.area;
}
