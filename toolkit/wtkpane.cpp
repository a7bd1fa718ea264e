// Scroll panes: the frame with its viewport and bars, pages, and the
// scroll calls that programs register as callbacks.
#include "toolkit/wtkpane.h"

#include "support/memory.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkosd.h"

// Builds scroll panes from ordinary toolkit objects and turns scroll calls into tracking on a bar.
// wtk_pane_create makes the frame, its bars and last the viewport; wtk_pane_add_page then adds
// pages, and the frame's pane words hold the indices of them all. A scroll call goes from a window
// to its pane with wtk_pane_of, to a page with page_of_window, and on to the bar in step_bar.
// Links are indices with -1 for none, so they pass through this check, which also demands that the
// object has a window.
static bool valid(int index)
{
    return index >= 0 && index < g_wtk_object_count && g_wtk_objects[index].window != 0;
}

int wtk_pane_is_frame(int index)
{
    // Frame and viewport share a class and differ in this link. A frame 4 with viewport 7 passes
    // as 7 > 4, while the viewport's own link is -1 and fails. The viewport must therefore have
    // the higher index, and a frame does not count as one until its viewport exists.
    return valid(index) && g_wtk_objects[index].object_class == WTK_CLASS_PANE &&
           g_wtk_objects[index].pane.viewport > index;
}

int wtk_pane_of(int index)
{
    if (!valid(index))
        return -1;
    const WtkObject &o = g_wtk_objects[index];
    int pane = -1;
    switch (o.object_class) {
    case WTK_CLASS_PANE:
        // A viewport was created with the frame as its parent object.
        pane = wtk_pane_is_frame(index) ? index : o.parent;
        break;
    case WTK_CLASS_CONTAINER:
    case WTK_CLASS_PAGE:
        pane = o.container.pane;
        break;
    case WTK_CLASS_BUTTON:
        // A button belongs where its container does. The test against itself stops a button that
        // is its own container from recursing for ever.
        if (valid(o.button.container) && o.button.container != index)
            pane = wtk_pane_of(o.button.container);
        break;
    case WTK_CLASS_SCROLLBAR:
        pane = o.scroll.pane;
        break;
    default:
        // Other objects take the pane of the container they lie in directly; deeper ancestors are
        // not searched.
        if (valid(o.parent) && o.parent != index && (g_wtk_objects[o.parent].object_class & WTK_CLASS_CONTAINER))
            pane = g_wtk_objects[o.parent].container.pane;
        break;
    }
    // Whatever link was followed is checked here once, so a missing or unfinished pane gives -1.
    return wtk_pane_is_frame(pane) ? pane : -1;
}

static void draw_frame_and_panel(int frame)
{
    wtk_draw_frame(frame);
    wtk_draw_text_panel(frame);
}

// Attributes of a vertical bar in the left or right margin, along the viewport.
static void vertical_bar_args(const WtkMargins &m, int flags, int frame_margin)
{
    if (flags == WTK_PANE_VERTICAL_LEFT) {
        // Centres the bar in the margin: with a left margin of 40 and a thickness of 24 it runs
        // from 20 - 12 = 8 to 64 / 2 = 32. The right margin is done the same way, measured from
        // the right edge.
        wtk_set_arg(WTK_ARG_LEFT, m.left / 2 - WTK_SCROLLBAR_THICKNESS / 2);
        wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, (m.left + WTK_SCROLLBAR_THICKNESS) / 2);
    } else {
        wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, (m.right + WTK_SCROLLBAR_THICKNESS) / 2);
        wtk_set_arg(WTK_ARG_RIGHT, m.right / 2 - WTK_SCROLLBAR_THICKNESS / 2);
    }
    wtk_set_arg(WTK_ARG_TOP, m.top - frame_margin);
    wtk_set_arg(WTK_ARG_BOTTOM, frame_margin + m.bottom);
}

static void horizontal_bar_args(const WtkMargins &m, int flags, int frame_margin)
{
    if (flags == WTK_PANE_HORIZONTAL_TOP) {
        wtk_set_arg(WTK_ARG_TOP, (m.top - WTK_SCROLLBAR_THICKNESS) / 2);
        wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, (m.top + WTK_SCROLLBAR_THICKNESS) / 2);
    } else {
        // Both edges use the same halved margin, so an odd one keeps the thickness: 41 gives 20 +
        // 12 = 32 and 20 - 12 = 8, still 24 apart.
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, m.bottom / 2 + WTK_SCROLLBAR_THICKNESS / 2);
        wtk_set_arg(WTK_ARG_BOTTOM, m.bottom / 2 - WTK_SCROLLBAR_THICKNESS / 2);
    }
    wtk_set_arg(WTK_ARG_LEFT, m.left - frame_margin);
    wtk_set_arg(WTK_ARG_RIGHT, frame_margin + m.right);
}

// Creates a bar, unmapped, into the frame's first free slot.
static void add_bar(int frame, int flags)
{
    int bar = wtk_scrollbar_create(frame, flags);
    if (bar < 0)
        return;
    wtk_x_unmap_window(g_wtk_objects[bar].window);
    WtkPaneWords &words = g_wtk_objects[frame].pane;
    // Slots go by order of creation, not by direction. The vertical bar is added first, so with
    // both present it is bar1 and the horizontal one bar2; a horizontal bar alone lands in bar1.
    if (words.bar1 < 0)
        words.bar1 = bar;
    else
        words.bar2 = bar;
}

static Window make_viewport(int frame, Window frame_window)
{
    const WtkObject &f = g_wtk_objects[frame];
    int b = f.bevel;
    wtk_set_arg(WTK_ARG_LEFT, b + f.pane.view_x);
    wtk_set_arg(WTK_ARG_TOP, b + f.pane.view_y);
    // Turns the view's width back into a distance from the right edge. A frame 300 wide with
    // margins 10 and 30 has a view 260 wide, so this gives 300 - 10 - 260 = 30, and a bevel of 2
    // makes it 32.
    wtk_set_arg(WTK_ARG_RIGHT, b + (f.width - f.pane.view_x - f.pane.view_width));
    wtk_set_arg(WTK_ARG_BOTTOM, b + (f.height - f.pane.view_y - f.pane.view_height));
    int viewport = wtk_create_object(frame, WTK_CLASS_PANE, nullptr);
    if (viewport < 0)
        return 0;
    WtkObject &v = g_wtk_objects[viewport];
    v.frame_style = WTK_FRAME_NONE;
    // The viewport's own viewport link stays -1, which keeps wtk_pane_is_frame from taking it for
    // a frame.
    v.pane = WtkPaneWords{0, -1, -1, -1, -1, nullptr, 0, 0, 0, 0};
    Window window = wtk_create_window(viewport, frame_window, 0);
    // Linked only once the window exists, since this link is what makes the frame count as a pane.
    if (window != 0)
        g_wtk_objects[frame].pane.viewport = viewport;
    return window;
}

int wtk_pane_create(Window parent, const WtkMargins *margins, WtkPaneFlags flags, const WtkLabel *caption)
{
    // A bar may sit on one side per direction: left and right together, or top and bottom
    // together, are refused.
    if ((flags & WTK_PANE_VERTICAL_BITS) == WTK_PANE_VERTICAL_BITS ||
        (flags & WTK_PANE_HORIZONTAL_BITS) == WTK_PANE_HORIZONTAL_BITS)
        return -1;
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    const WtkMargins m = margins != nullptr ? *margins : WtkMargins{0, 0, 0, 0};
    // Remembered so that the caller's font can be selected again after the objects are made.
    int font = g_wtk_font.current;
    int frame = wtk_create_object(p, WTK_CLASS_PANE, caption);
    if (frame < 0)
        return -1;
    Window window = wtk_create_window(frame, parent, 0);
    if (window == 0) {
        wtk_select_font(font);
        return -1;
    }
    WtkObject &f = g_wtk_objects[frame];
    f.frame_style = WTK_FRAME_SUNKEN;
    // Has to be set before the bars and the viewport: add_bar looks for a slot holding -1, and
    // make_viewport reads the view rectangle, which is the frame less its margins.
    f.pane = WtkPaneWords{0, -1, -1, -1, -1, nullptr, m.left, m.top, f.width - m.left - m.right,
                          f.height - m.top - m.bottom};
    if (flags & WTK_PANE_VERTICAL_BITS) {
        vertical_bar_args(m, flags & WTK_PANE_VERTICAL_BITS, f.margin);
        add_bar(frame, flags & WTK_PANE_VERTICAL_BITS);
    }
    if (flags & WTK_PANE_HORIZONTAL_BITS) {
        horizontal_bar_args(m, flags & WTK_PANE_HORIZONTAL_BITS, g_wtk_objects[frame].margin);
        add_bar(frame, flags & WTK_PANE_HORIZONTAL_BITS);
    }
    // While drawing is deferred the frame is left undrawn here.
    if (!g_wtk_event.defer_drawing)
        draw_frame_and_panel(frame);
    // Created after the frame, as the index test in wtk_pane_is_frame needs. Without a viewport
    // the whole call reports failure.
    Window viewport = make_viewport(frame, window);
    wtk_select_font(font);
    return viewport != 0 ? static_cast<int>(window) : -1;
}

static bool append_page(int frame, int page)
{
    WtkPaneWords &words = g_wtk_objects[frame].pane;
    // The list is full exactly when the count is a multiple of the step, so it grows at 0, 10, 20
    // and so on. This holds as long as pages are only appended one at a time. If memory runs out,
    // the list and the current page stay as they were.
    if (words.page_count % WTK_PAGE_LIST_STEP == 0) {
        int capacity = words.page_count;
        auto *grown = static_cast<int *>(mem_grow(words.pages, WTK_PAGE_LIST_STEP, sizeof(int), &capacity));
        if (grown == nullptr)
            return false;
        words.pages = grown;
    }
    words.pages[words.page_count++] = page;
    words.current_page = page;
    return true;
}

int wtk_pane_add_page(Window pane)
{
    int frame = wtk_find_object_exact(pane, WTK_CLASS_PANE, nullptr);
    // A viewport has the same class as a frame but is turned away here, so pages can only be added
    // through the frame's window.
    if (pane == 0 || !wtk_pane_is_frame(frame))
        return -1;
    int viewport = g_wtk_objects[frame].pane.viewport;
    int font = g_wtk_font.current;
    int page = wtk_create_object(frame, WTK_CLASS_PAGE, nullptr);
    if (page < 0)
        return -1;
    WtkObject *o = &g_wtk_objects[page];
    const WtkObject &v = g_wtk_objects[viewport];
    o->frame_style = WTK_FRAME_NONE;
    // A page starts at the viewport's origin and size; it can grow beyond that later.
    o->x = 0;
    o->y = 0;
    o->width = v.width;
    o->height = v.height;
    o->container.radio = -1;
    o->container.linked = -1;
    // The link names the frame, although the page's window is created inside the viewport's.
    o->container.pane = frame;
    Window window = wtk_create_window(page, v.window, 0);
    wtk_select_font(font);
    if (window == 0)
        return -1;
    // Fetched again by index, so that nothing depends on the pointer taken before the window was
    // created.
    o = &g_wtk_objects[page];
    o->mask[0] |= 1u << WTK_ARG_EQUAL_WIDTHS;
    // The page enters the list last, so one whose window failed never becomes the current page.
    if (!append_page(frame, page))
        return -1;
    return static_cast<int>(window);
}

// The page a window is or lies on, else the pane's current page.
static int page_of_window(int index, int pane)
{
    if (valid(index) && g_wtk_objects[index].object_class == WTK_CLASS_PAGE)
        return index;
    int page = wtk_page_of_child(index);
    return page >= 0 ? page : g_wtk_objects[pane].pane.current_page;
}

static void step_bar(Window window, int direction, bool first)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    int pane = wtk_pane_of(index);
    if (pane < 0)
        return;
    // A window on a page other than the current one scrolls its own page.
    int page = page_of_window(index, pane);
    const WtkPaneWords &words = g_wtk_objects[pane].pane;
    int bar = first ? words.bar1 : words.bar2;
    // A pane without the requested bar has -1 in that slot, and the call does nothing.
    if (!valid(bar) || g_wtk_objects[bar].object_class != WTK_CLASS_SCROLLBAR)
        return;
    const WtkScrollWords &scroll = g_wtk_objects[bar].scroll;
    // Direction 0 picks the first arrow and anything else the second. The closing 1 marks the call
    // as programmatic, so no pointer position is needed and both coordinates are 0.
    wtk_scrollbar_track_page(bar, page, direction == 0 ? scroll.arrow1 : scroll.arrow2, 0, 0, 1);
}

void wtk_pane_step_bar1(Window window, int direction)
{
    step_bar(window, direction, true);
}

void wtk_pane_step_bar2(Window window, int direction)
{
    step_bar(window, direction, false);
}

// The scroll callbacks take a page pointer, find its window and return 0 whether or not anything
// moved.
int wtk_pane_scroll_up(int *page)
{
    wtk_pane_step_bar1(wtk_window_of(page), 0);
    return 0;
}

// Left and right use bar2, which is the horizontal bar only in a pane that also has a vertical
// one.
int wtk_pane_scroll_left(int *page)
{
    wtk_pane_step_bar2(wtk_window_of(page), 0);
    return 0;
}

int wtk_pane_scroll_down(int *page)
{
    wtk_pane_step_bar1(wtk_window_of(page), 1);
    return 0;
}

// Direction 1 selects the second arrow, at the far end of the bar.
int wtk_pane_scroll_right(int *page)
{
    wtk_pane_step_bar2(wtk_window_of(page), 1);
    return 0;
}
