// Scroll bars and panes: minimal bodies of the entry points that the
// event loop and the re-layout call.
#include "toolkit/wtkpane.h"

#include "toolkit/wtkdraw.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkosd.h"

static bool is_bar(int bar)
{
    return bar >= 0 && bar < g_wtk_object_count && g_wtk_objects[bar].object_class == WTK_CLASS_SCROLLBAR;
}

void wtk_scrollbar_track(int bar, Window window, int x, int y, int programmatic)
{
    (void)bar;
    (void)window;
    (void)x;
    (void)y;
    (void)programmatic;
}

void wtk_pane_update_scrollbars(int pane, int x, int y, int width, int height, int mode)
{
    (void)pane;
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    (void)mode;
}

void wtk_scrollbar_draw(int bar)
{
    if (is_bar(bar))
        wtk_draw_frame(bar);
}

void wtk_scrollbar_place_far_arrow(int bar)
{
    if (!is_bar(bar))
        return;
    const WtkObject &o = g_wtk_objects[bar];
    int far = (o.vertical ? o.height : o.width) - o.scroll.track_start;
    if (o.vertical)
        wtk_x_move_window(o.scroll.arrow2, o.bevel, far);
    else
        wtk_x_move_window(o.scroll.arrow2, far, o.bevel);
    wtk_scrollbar_draw(bar);
}
