// Scroll bars: the rules of thumb and page, creation, drawing, and
// following the current page's size.
#include <cstdlib>
#include <initializer_list>

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"

namespace {

// Builds a pane's scroll bars, works out thumb and page positions with plain integer rules, and
// keeps the thumb in step with the current page. A bar starts with its thumb filling the trough;
// wtk_pane_update_scrollbars later grows the page if asked and refits the thumb from the page's
// extent and position. The geometry lives in the bar record's scroll words, which the drawing and
// the pointer tracking read too. A press on a bar goes through track_press to the tracking loop,
// which turns thumb places back into page positions with the same rules.
bool is_bar(int bar)
{
    return bar >= 0 && bar < g_wtk_object_count && g_wtk_objects[bar].window != 0 &&
           g_wtk_objects[bar].object_class == WTK_CLASS_SCROLLBAR;
}

int along(const WtkObject &o, int width, int height)
{
    return wtk_bar_along(o, width, height);
}

int bar_length(const WtkObject &bar)
{
    return along(bar, bar.width, bar.height);
}

// Passing the height and width swapped makes along return the bar's thickness. Less a bevel on
// both sides, that is the side of the square arrows: 18 thick with a bevel of 2 gives 14.
int arrow_size(const WtkObject &bar)
{
    int size = along(bar, bar.height, bar.width) - 2 * bar.bevel;
    return size < 1 ? 1 : size;
}

void draw_thumb(int bar)
{
    const WtkObject &o = g_wtk_objects[bar];
    const WtkScrollWords &s = o.scroll;
    wtk_fill_object(s.thumb, 0, 0, s.thumb_height, s.thumb_width, bar, WTK_COLOUR_BG);
    wtk_draw_bevel(s.thumb, 0, 0, s.thumb_height, s.thumb_width, bar, WTK_RAISED, 0);
}

Window make_part(Window bar_window, int x, int y, int width, int height, unsigned long background)
{
    Window part = wtk_x_create_window(bar_window, x, y, width, height, 0, WTK_WINDOW_VALUE_MASK, 0, background);
    wtk_x_map_window(part);
    return part;
}

}  // namespace

// Works for positions as well as sizes: given x and y it returns the offset along the bar.
int wtk_bar_along(const WtkObject &bar, int width, int height)
{
    return bar.vertical ? height : width;
}

// Returns -1 when the bar's pane is not a frame, or when its current page is out of range or has
// no window, so callers must test the result before indexing.
int wtk_bar_page(const WtkObject &bar)
{
    int pane = bar.scroll.pane;
    if (!wtk_pane_is_frame(pane))
        return -1;
    int page = g_wtk_objects[pane].pane.current_page;
    if (page < 0 || page >= g_wtk_object_count || g_wtk_objects[page].window == 0)
        return -1;
    return page;
}

// ---- The pure rules ----

int wtk_thumb_length(int length, int track_start, int extent)
{
    // The trough is what remains between the two track starts. Long long keeps the product below
    // from overflowing: length 200, start 16 and extent 800 give a track of 168 and a thumb of 200
    // * 168 / 800 = 42.
    long long track = length - 2LL * track_start;
    if (track <= 0 || extent <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(length) * track / extent);
}

int wtk_thumb_position(int length, int track_start, int extent, int page_position)
{
    long long track = length - 2LL * track_start;
    if (track <= 0 || extent <= 0)
        return track_start;
    // A scrolled page has a negative position, so its distance is taken: at -400 of 800, with a
    // track of 168 from 16, the thumb sits at 168 * 400 / 800 + 16 = 100.
    long long offset = std::llabs(static_cast<long long>(page_position));
    return static_cast<int>(track * offset / extent + track_start);
}

// The inverse of wtk_thumb_position: thumb place 100 gives -(84 * 800 / 168) = -400. Both
// divisions truncate, so a round trip can be off by some pixels.
int wtk_page_position(int length, int track_start, int extent, int q)
{
    long long track = length - 2LL * track_start;
    if (track <= 0)
        return 0;
    return static_cast<int>(-((static_cast<long long>(q) - track_start) * extent / track));
}

int wtk_page_end_clamp(int position, int view, int extent)
{
    // The position at which the page's end meets the view's end: view 200 and extent 800 give
    // -600, and -650 is pulled back to it. A page that fits, or an unknown view of 0, leaves the
    // position as it was.
    int end = view - extent;
    return view > 0 && extent > view && position < end ? end : position;
}

// The last place the thumb may take: 200 - 16 - 42 = 142. A thumb longer than the trough yields
// the track start, so the range is never reversed.
int wtk_thumb_end(int length, int track_start, int computed)
{
    int end = length - track_start - computed;
    return end < track_start ? track_start : end;
}

// At least 2 pixels, however short the thumb: 0.1 of 42 gives 4, 0.1 of 8 gives 2.
int wtk_scroll_step(double factor, int displayed)
{
    int step = static_cast<int>(factor * displayed);
    return step < 2 ? 2 : step;
}

int wtk_arrow_target(int length, int track_start, int extent, int view, int step, int page_position,
                     int direction)
{
    long long track = length - 2LL * track_start;
    if (view <= 0)
        view = length;
    long long last = 1LL * extent - view;
    if (track <= 0 || last <= 0)
        return 0;
    // Turns a thumb step into page pixels: step 4, extent 800 and track 168 give 19. The bounds
    // below keep a quarter of the view in sight on long pages and still move by 1 when the
    // division gives 0.
    long long move = 1LL * step * extent / track;
    long long most = 3LL * view / 4;
    if (move > most)
        move = most;
    if (move < 1)
        move = 1;
    // Counted as a positive distance from the page's start, held between 0 and last, then negated
    // again: from -400 a move of 19 towards the end returns -419.
    long long content = -1LL * page_position + (direction > 0 ? move : -move);
    content = content < 0 ? 0 : content > last ? last : content;
    return static_cast<int>(-content);
}

int wtk_page_growth(int far, int extent)
{
    int overflow = far - extent;
    return overflow >= 1 ? overflow + WTK_PAGE_GROWTH_EXTRA : 0;
}

// ---- Creating and drawing ----

// A press on the bar, its arrows or its thumb: tracking until release.
static void track_press(XEvent *event, int bar)
{
    // The event's window tells the tracker which part was pressed, and the coordinates are
    // relative to that window, so on the thumb they are the grab offset.
    wtk_scrollbar_track(bar, event->xbutton.window, event->xbutton.x, event->xbutton.y, 0);
}

int wtk_scrollbar_create(int pane, int flags)
{
    if (pane < 0 || pane >= g_wtk_object_count)
        return -1;
    Window pane_window = g_wtk_objects[pane].window;
    int border = g_wtk_objects[pane].margin;
    int bar = wtk_create_object(pane, WTK_CLASS_SCROLLBAR, nullptr);
    if (bar < 0)
        return -1;
    g_wtk_objects[bar].vertical = (flags & WTK_PANE_VERTICAL_BITS) != 0 ? 1 : 0;
    Window window = wtk_create_window(bar, pane_window, border);
    if (window == 0)
        return -1;
    WtkObject &o = g_wtk_objects[bar];
    o.frame_style = WTK_FRAME_SUNKEN;
    o.border = o.bg;
    wtk_x_set_window_border(window, o.bg);
    int a = arrow_size(o), b = o.bevel, n = bar_length(o);
    int start = a + b, track = n - 2 * start;
    // X refuses windows of zero size, so a bar too short for a trough still gets a thumb 1 long.
    int thumb_length = track > 0 ? track : 1;
    WtkScrollWords &s = o.scroll;
    if (o.vertical)
        s = {0, 0, 0, {track, track}, pane, b, start, start, a, thumb_length};
    else
        s = {0, 0, 0, {track, track}, pane, start, b, start, thumb_length, a};
    s.arrow1 = make_part(window, b, b, a, a, o.bg);
    s.arrow2 = o.vertical ? make_part(window, b, n - start, a, a, o.bg) : make_part(window, n - start, b, a, a, o.bg);
    s.thumb = make_part(window, s.thumb_x, s.thumb_y, s.thumb_width, s.thumb_height, o.bg);
    for (Window part : {s.arrow1, s.arrow2, s.thumb})
        wtk_objects_map_window(part, bar);
    wtk_event_claim_window(window, track_press);
    if (!g_wtk_event.defer_drawing)
        wtk_scrollbar_draw(bar);
    return bar;
}

void wtk_scrollbar_draw(int bar)
{
    if (!is_bar(bar))
        return;
    wtk_draw_frame(bar);
    draw_thumb(bar);
    const WtkObject &o = g_wtk_objects[bar];
    int a = arrow_size(o);
    int first = o.vertical ? WTK_ARROW_UP : WTK_ARROW_LEFT;
    int second = o.vertical ? WTK_ARROW_DOWN : WTK_ARROW_RIGHT;
    wtk_fill_object(o.scroll.arrow1, 0, 0, a, a, bar, WTK_COLOUR_BG);
    wtk_fill_object(o.scroll.arrow2, 0, 0, a, a, bar, WTK_COLOUR_BG);
    wtk_draw_arrow(o.scroll.arrow1, 0, 0, a, a, o.light, o.dark, o.bevel, first);
    wtk_draw_arrow(o.scroll.arrow2, 0, 0, a, a, o.light, o.dark, o.bevel, second);
    // The arrows were drawn in the light and dark colours; this leaves the bar's own foreground
    // set for what is drawn next.
    wtk_x_set_foreground(o.fg);
}

void wtk_scrollbar_place_far_arrow(int bar)
{
    if (!is_bar(bar))
        return;
    const WtkObject &o = g_wtk_objects[bar];
    // Uses the bar's present length, so it must run after the record has its new size: length 200
    // and track start 16 put the arrow at 184. The thumb is not refitted here.
    int far = bar_length(o) - o.scroll.track_start;
    if (o.vertical)
        wtk_x_move_window(o.scroll.arrow2, o.bevel, far);
    else
        wtk_x_move_window(o.scroll.arrow2, far, o.bevel);
    wtk_scrollbar_draw(bar);
}

// ---- Following the page ----

// Grows the page along the bar so that a child ending at far fits.
static void grow_page(int page, const WtkObject &bar, int far)
{
    WtkObject &p = g_wtk_objects[page];
    int extent = along(bar, p.width, p.height);
    int growth = wtk_page_growth(far, extent);
    if (growth == 0)
        return;
    if (bar.vertical) {
        p.height += growth;
        // Moving back by the growth keeps the page's far edge where it was: height 800 at -600
        // grown by 60 becomes 860 at -660, both ending at 200. The windows themselves wait for the
        // flush that wtk_page_moved requests.
        p.y -= growth;
    } else {
        p.width += growth;
        p.x -= growth;
    }
    wtk_page_moved(page);
}

// Thumb length and place from the page's extent and position; the bar is
// unmapped when the page fits.
static void follow_page(int bar_index, int page, int mode)
{
    WtkObject &bar = g_wtk_objects[bar_index];
    const WtkObject &p = g_wtk_objects[page];
    int n = bar_length(bar), extent = along(bar, p.width, p.height);
    if (n >= extent) {
        wtk_x_unmap_window(bar.window);
        return;
    }
    WtkScrollWords &s = bar.scroll;
    int start = s.track_start;
    int computed = wtk_thumb_length(n, start, extent);
    // The computed length is stored as it is, while the thumb window gets at least the minimum
    // length.
    s.thumb_length[bar.vertical] = computed;
    int shown = computed < WTK_THUMB_MIN_LENGTH ? WTK_THUMB_MIN_LENGTH : computed;
    int position = wtk_thumb_position(n, start, extent, along(bar, p.x, p.y));
    // A thumb stretched to the minimum could run over the second arrow, so it is pulled back to
    // end at the trough's end. With length 200 and start 16, a thumb of 10 at 182 moves to 174. If
    // the trough is shorter than the thumb, the position stays.
    if (position + shown > n - start && n - start - shown >= start)
        position = n - start - shown;
    // An earlier call may have unmapped the bar, and X discards drawing into an unmapped window,
    // so mapping comes before the redraw.
    wtk_x_map_window(bar.window);
    if (bar.vertical) {
        s.thumb_y = position;
        s.thumb_height = shown;
    } else {
        s.thumb_x = position;
        s.thumb_width = shown;
    }
    wtk_x_move_resize_window(s.thumb, s.thumb_x, s.thumb_y, s.thumb_width, s.thumb_height);
    if (mode == 2)
        wtk_scrollbar_draw(bar_index);
    else
        draw_thumb(bar_index);
}

// In mode 0 the rectangle is a child's place on the page, and the page grows to hold it; other
// modes ignore the rectangle and just refit the bars. Mode 2 also redraws the whole bar instead of
// the thumb alone.
void wtk_pane_update_scrollbars(int pane, int x, int y, int width, int height, int mode)
{
    if (!wtk_pane_is_frame(pane))
        return;
    int page = g_wtk_objects[pane].pane.current_page;
    if (page < 0 || page >= g_wtk_object_count || g_wtk_objects[page].window == 0)
        return;
    for (int slot = 0; slot < 2; slot++) {
        const WtkPaneWords &words = g_wtk_objects[pane].pane;
        int bar = slot == 0 ? words.bar1 : words.bar2;
        if (!is_bar(bar))
            continue;
        const WtkObject &o = g_wtk_objects[bar];
        if (mode == 0) {
            const WtkObject &p = g_wtk_objects[page];
            int far = along(o, x + width, y + height);
            // The child already fits in this direction, so neither the extent nor this bar needs
            // to change.
            if (wtk_page_growth(far, along(o, p.width, p.height)) == 0)
                continue;
            grow_page(page, o, far);
        }
        follow_page(bar, page, mode);
    }
}
