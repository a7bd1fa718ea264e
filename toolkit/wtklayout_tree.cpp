// Re-layout and repaint of subtrees, movable windows, spreading and
// widening the buttons of a container.
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtkpane.h"

namespace {

// State of one walk, handed down by reference so that every branch shares the same visited marks.
struct Walk {
    bool repaint;  // wtk_redraw_tree: shown objects only, no clearing
    int start;
    std::vector<char> visited;
};

bool seen(const Walk &walk, int index)
{
    // An index past the end counts as not seen, which covers objects added after the marks were
    // sized.
    return static_cast<size_t>(index) < walk.visited.size() && walk.visited[static_cast<size_t>(index)];
}

void mark(Walk &walk, int index)
{
    if (static_cast<size_t>(index) >= walk.visited.size())
        walk.visited.resize(static_cast<size_t>(index) + 1, 0);
    walk.visited[static_cast<size_t>(index)] = 1;
}

void relayout_one(int index)
{
    WtkObject *o = &g_wtk_objects[index];
    // The size is kept before the layout overwrites it, because a pane's view is resized by the
    // difference.
    int old_width = o->width, old_height = o->height;
    wtk_layout_object(index);
    // The record is looked up again after the layout and placing calls, so nothing here relies on
    // a pointer taken before them.
    o = &g_wtk_objects[index];
    Window window = o->window;
    // A hidden window is mapped for its redraw, except a top-level one: the
    // window manager would show it. That one is drawn again when shown.
    bool hidden = !o->shown && !wtk_shell_is_toplevel(window);
    if (hidden)
        wtk_x_map_window(window);
    wtk_place_window(index);
    o = &g_wtk_objects[index];
    wtk_gc_set_colours(index);
    // The current font is global state, so the one found here is put back after the object has
    // drawn with its own.
    int font = g_wtk_font.current;
    wtk_select_font(o->font);
    wtk_x_clear_window(window);
    if (!o->parked)
        wtk_redraw_by_class(index, old_width, old_height);
    if (hidden)
        wtk_x_unmap_window(window);
    wtk_select_font(font);
}

void repaint_one(int index, int start)
{
    WtkObject *o = &g_wtk_objects[index];
    // A repaint of the whole tree passes over the children of pages that
    // are out of view: a page of thousands costs what its view holds.
    if (o->parked && start <= 0)
        return;
    int old_width = o->width, old_height = o->height;
    wtk_layout_object(index);
    o = &g_wtk_objects[index];
    if (!o->shown)
        return;
    // A walk from index 0 only repaints; one from a later index also moves the windows to their
    // new layout, parked ones included, before those are left undrawn.
    if (start > 0)
        wtk_place_window(index);
    if (o->parked)
        return;
    wtk_gc_set_colours(index);
    int font = g_wtk_font.current;
    wtk_select_font(o->font);
    wtk_redraw_by_class(index, old_width, old_height);
    wtk_select_font(font);
}

bool selectable_child(int index, Window parent_window, const Walk &walk)
{
    if (index < 0 || index >= g_wtk_object_count || seen(walk, index))
        return false;
    const WtkObject &o = g_wtk_objects[index];
    // Children with an input filter of their own are left out of both kinds of walk, as are
    // records without a window.
    if (o.window == 0 || o.parent_window != parent_window || o.input_filter != nullptr)
        return false;
    return !walk.repaint || o.shown;
}

std::vector<int> children_after(Window window, int after, const Walk &walk)
{
    // The selection is copied out before any child is visited, so drawing cannot disturb the list
    // being walked. Only indices above the given one are taken, which keeps the walk moving
    // forward through the table.
    const int *list = nullptr;
    int count = wtk_objects_children(window, &list);
    std::vector<int> selected;
    for (int i = 0; i < count; i++)
        if (list[i] > after && selectable_child(list[i], window, walk))
            selected.push_back(list[i]);
    return selected;
}

void visit(int index, Walk &walk)
{
    // Marked before the work and the descent, so that an object reachable by two routes is still
    // handled once. The descent goes on even when repaint_one returned without drawing.
    mark(walk, index);
    if (walk.repaint)
        repaint_one(index, walk.start);
    else
        relayout_one(index);
    // Drawing can leave the table shorter, so the index is checked again before its window is
    // read.
    if (index >= g_wtk_object_count)
        return;
    Window window = g_wtk_objects[index].window;
    // Tested again although children_after did so: visiting an earlier sibling may have reached
    // this child or shortened the table.
    for (int child : children_after(window, index, walk))
        if (child < g_wtk_object_count && !seen(walk, child))
            visit(child, walk);
}

// W itself, its children and (from index 0) object 0, in table order.
void walk_tree(Window window, int self, Walk &walk)
{
    walk.visited.assign(static_cast<size_t>(g_wtk_object_count) + 1, 0);
    // The bound is exclusive, hence start - 1: a start of 5 takes children from index 5 on.
    std::vector<int> top = children_after(window, walk.start - 1, walk);
    if (self >= walk.start)
        top.push_back(self);
    if (walk.start <= 0)
        top.push_back(0);
    // Sorting puts the window's object before its children of higher index, and unique drops the
    // double 0 when that object is 0 itself. With object 3, children 5 and 8 and start 0, the list
    // is 0, 3, 5, 8; the visit to 3 handles 5 and 8, and the loop then skips them.
    std::sort(top.begin(), top.end());
    top.erase(std::unique(top.begin(), top.end()), top.end());
    for (int index : top) {
        if (index < g_wtk_object_count && !seen(walk, index))
            visit(index, walk);
    }
}

}  // namespace

void wtk_redraw_by_class(int index, int old_width, int old_height)
{
    WtkObject *o = &g_wtk_objects[index];
    switch (o->object_class) {
    case WTK_CLASS_CONTAINER:
    case WTK_CLASS_FIELD:
        wtk_draw_container(index);
        break;
    case WTK_CLASS_BUTTON:
        wtk_draw_button(index);
        break;
    case WTK_CLASS_PANE:
        // The viewport shares the class but has no inner bevel of its own.
        if (!wtk_pane_is_frame(index))
            break;
        // The view changes by as much as the frame, keeping the space around it constant: a frame
        // going from 200 to 260 wide adds 60. An unchanged size adds 0, so plain repaints leave
        // the view alone.
        o->pane.view_width += o->width - old_width;
        o->pane.view_height += o->height - old_height;
        wtk_draw_text_panel(index);
        break;
    case WTK_CLASS_SCROLLBAR:
        wtk_scrollbar_place_far_arrow(index);
        break;
    case WTK_CLASS_PAGE: {
        Window window = o->window;
        wtk_x_flush();
        wtk_draw_container(index);
        // The page is found again by its window after drawing, since its index may no longer hold;
        // a page that has gone ends the case.
        index = wtk_find_object_exact(window, WTK_CLASS_PAGE, nullptr);
        if (window == 0 || index < 0)
            break;
        o = &g_wtk_objects[index];
        int pane = o->container.pane;
        // Only the page its pane currently shows may set the scrollbars; another page would
        // overwrite them with its own extent.
        if (wtk_pane_is_frame(pane) && g_wtk_objects[pane].pane.current_page == index)
            wtk_pane_update_scrollbars(pane, o->x, o->y, o->width, o->height, 2);
        break;
    }
    default:
        break;
    }
}

int wtk_relayout_tree(Window window, int start)
{
    int self = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (self < 0)
        return -1;
    bool toplevel = wtk_shell_is_toplevel(window) != 0;
    // Unmapped so the intermediate steps stay out of sight. Object 0 and top-level windows stay
    // mapped, and the mapping below makes the same exceptions.
    if (self != 0 && !toplevel)
        wtk_x_unmap_window(window);
    Walk walk{false, start, {}};
    walk_tree(window, self, walk);
    // Looked up again because the walk may have changed the table; the window is mapped only if
    // its object still exists and is marked shown.
    self = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (self >= 0 && self != 0 && g_wtk_objects[self].shown && !toplevel)
        wtk_x_map_window(window);
    return 0;
}

int wtk_redraw_tree(Window window, int start)
{
    int self = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (self < 0)
        return -1;
    int cls = g_wtk_objects[self].object_class;
    // Drawn ahead of the walk because a start above its own index leaves this object out of it,
    // and its children must be painted over its background.
    if (cls == WTK_CLASS_CONTAINER || cls == WTK_CLASS_PAGE)
        wtk_draw_container(self);
    Walk walk{true, start, {}};
    walk_tree(window, self, walk);
    self = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (self >= 0 && g_wtk_objects[self].shown && !wtk_shell_is_toplevel(window))
        wtk_x_map_window(window);
    return 0;
}

int wtk_relayout(Window window, int start)
{
    int result = wtk_relayout_tree(window, start);
    // Goes through the whole table, not just the subtree, so framed windows elsewhere are also
    // brought back inside their parents.
    for (int index = 0; index < g_wtk_object_count; index++) {
        WtkObject *o = &g_wtk_objects[index];
        if (o->window == 0 || o->content != WTK_CONTENT_FRAMED)
            continue;
        wtk_clamp_to_parent(index);
        wtk_place_window(index);
    }
    return result;
}

void wtk_relayout_flush(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    // Starting at the object's own index includes it and its later children, but leaves object 0
    // out unless it is the one asked for.
    wtk_relayout(window, index);
    wtk_x_flush();
    wtk_x_sync();
}

void wtk_clamp_to_parent(int index)
{
    WtkObject *o = &g_wtk_objects[index];
    int parent = wtk_find_object(o->parent_window, WTK_CLASS_CONTAINER, nullptr);
    if (o->x < 0)
        o->x = 1;
    if (o->y < 0)
        o->y = 1;
    // Without a parent container only the left and top edges are bounded.
    if (parent < 0)
        return;
    const WtkObject &p = g_wtk_objects[parent];
    // An exact fit is left alone; anything beyond it ends one pixel inside the edge. In a parent
    // 300 wide, an object 100 wide stays at x 200, but from 250 it moves to 199.
    if (o->x + o->width > p.width)
        o->x = p.width - o->width - 1;
    if (o->y + o->height > p.height)
        o->y = p.height - o->height - 1;
}

std::vector<int> wtk_place_children(Window window, int y)
{
    int index = wtk_find_object(window, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return {};
    WtkObject *k = &g_wtk_objects[index];
    int n = k->container.child_count;
    if (n <= 0 || k->container.children == nullptr)
        return {};
    int item_width = k->container.item_width;
    // Divides the free width into n + 1 gaps, rounded down. For width 400, margin 10 and three
    // items of 80, the step is 150 / 4 = 37, giving x 37, 154 and 271. Every child counts as
    // item_width wide, whatever its own width.
    int step = (k->width - n * item_width - k->margin) / (n + 1);
    // Read before any child moves, so that y 0 lines the whole row up with the first child's old
    // position.
    int first_y = g_wtk_objects[k->container.children[0]].y;
    std::vector<int> children(k->container.children, k->container.children + n);
    int x = step;
    for (int child : children) {
        WtkObject *c = &g_wtk_objects[child];
        c->x = x;
        c->y = y != 0 ? y : first_y;
        wtk_place_window(child);
        x += step + item_width;
    }
    return children;
}

void wtk_distribute_children(Window window, int y)
{
    // The indices were collected before the windows were placed, so each is checked against the
    // table again.
    for (int child : wtk_place_children(window, y))
        if (child < g_wtk_object_count && g_wtk_objects[child].object_class == WTK_CLASS_BUTTON)
            wtk_draw_button(child);
}

static std::vector<int> narrow_buttons(int container)
{
    std::vector<int> found;
    const WtkObject &k = g_wtk_objects[container];
    for (int i = 0; i < k.container.child_count; i++) {
        int child = k.container.children[i];
        if (child < 0 || child >= g_wtk_object_count)
            continue;
        const WtkObject &c = g_wtk_objects[child];
        // Only buttons below the container's item width qualify, so widening never shrinks one and
        // a second call finds nothing to do.
        if (c.window != 0 && c.object_class == WTK_CLASS_BUTTON && c.width < k.container.item_width)
            found.push_back(child);
    }
    return found;
}

void wtk_buttons_widen(int container)
{
    if (container < 0 || container >= g_wtk_object_count)
        return;
    int width = g_wtk_objects[container].container.item_width;
    for (int child : narrow_buttons(container)) {
        WtkObject *c = &g_wtk_objects[child];
        c->width = width;
        wtk_x_clear_window(c->window);
        wtk_place_window(child);
        wtk_draw_button(child);
    }
}

void wtk_buttons_widen_centre(Window container_window)
{
    int container = wtk_find_object(container_window, WTK_CLASS_CONTAINER, nullptr);
    if (container < 0)
        return;
    int width = g_wtk_objects[container].container.item_width;
    for (int child : narrow_buttons(container)) {
        WtkObject *c = &g_wtk_objects[child];
        c->width = width;
        wtk_place_window(child);
        c = &g_wtk_objects[child];
        wtk_x_clear_window(c->window);
        if (c->label != nullptr && c->label->text != nullptr) {
            int chars = static_cast<int>(std::strlen(c->label->text));
            // Centres the text by its byte count times the font's character width: 5 characters of
            // 8 in a width of 100 leave 60, so x is 30. Text that is too long gets a negative x
            // rounded away from zero: with 7 pixels missing it is -4, where plain division would
            // give -3.
            int free_width = c->width - chars * g_wtk_font.char_width;
            c->label->x = free_width >= 0 ? free_width / 2 : -((-free_width + 1) / 2);
        }
        wtk_draw_button(child);
    }
}

void wtk_viewport_update_scrollbar(int index)
{
    if (index < 0 || index >= g_wtk_object_count)
        return;
    int pane = g_wtk_objects[index].container.pane;
    // Index 0 is refused as well, so a page with pane 0 counts as having no pane.
    if (pane <= 0 || pane >= g_wtk_object_count || g_wtk_objects[pane].object_class != WTK_CLASS_PANE)
        return;
    // Set before the scrollbars are updated; later redraws of this page also compare against it in
    // wtk_redraw_by_class.
    g_wtk_objects[pane].pane.current_page = index;
    wtk_pane_update_scrollbars(pane, 0, 0, 0, 0, 1);
}
