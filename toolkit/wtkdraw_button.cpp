// Button faces: bevels, the diamond mark, arrows, bitmaps and labels, and
// flipping a button's pressed look.
#include <algorithm>

#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"

// Paints button faces and flips the pressed look of a button. wtk_draw_button fills the
// background, lets draw_face pick the shape from the button's kind, then puts a bitmap or a label
// on top. wtk_button_toggle repaints just the face for the coming state and flips the pressed flag
// afterwards. The polygons share one graphics context through fill_points, which leaves its own
// pixel as the foreground, so the mark and the arrow button put the object's foreground back.
// draw_face and draw_label do not check the index; their callers run valid first.
static bool valid(int object)
{
    return object >= 0 && object < g_wtk_object_count;
}

static short coord(int value)
{
    // XPoint holds shorts, and a braced list rejects an int that would be narrowed, hence the
    // explicit cast.
    return static_cast<short>(value);
}

static bool is_arrow(int kind)
{
    // The range test needs the arrow kinds to have consecutive values, up lowest and right
    // highest; another kind placed between them would count as an arrow.
    return kind >= WTK_BUTTON_ARROW_UP && kind <= WTK_BUTTON_ARROW_RIGHT;
}

static bool has_mark(int kind)
{
    return kind == WTK_BUTTON_CHECK || kind == WTK_BUTTON_RADIO_CHECK;
}

static int arrow_direction(int kind)
{
    switch (kind) {
    case WTK_BUTTON_ARROW_UP:
        return WTK_ARROW_UP;
    case WTK_BUTTON_ARROW_DOWN:
        return WTK_ARROW_DOWN;
    case WTK_BUTTON_ARROW_LEFT:
        return WTK_ARROW_LEFT;
    default:
        return WTK_ARROW_RIGHT;
    }
}

static void fill_points(Window window, XPoint *points, int count, unsigned long pixel)
{
    wtk_x_set_foreground(pixel);
    wtk_x_fill_polygon(window, g_wtk_osd.gc, points, count, CoordModeOrigin);
}

void wtk_rotate_points(int mode, XPoint centre, XPoint points[4])
{
    // Both offsets are taken before either coordinate is written, so the swap in modes 1 and 3
    // works on the old point. With centre (10, 10), the point (10, 2) goes to (10, 18) in mode 2,
    // (2, 10) in mode 1 and (18, 10) in mode 3; another mode leaves it alone.
    for (int i = 0; i < 4; i++) {
        int dx = points[i].x - centre.x;
        int dy = points[i].y - centre.y;
        switch (mode) {
        case 2:
            points[i].x = coord(centre.x - dx);
            points[i].y = coord(centre.y - dy);
            break;
        case 1:
            points[i].x = coord(centre.x + dy);
            points[i].y = coord(centre.y + dx);
            break;
        case 3:
            points[i].x = coord(centre.x - dy);
            points[i].y = coord(centre.y - dx);
            break;
        default:
            break;
        }
    }
}

void wtk_draw_toggle_mark(int object, int state)
{
    wtk_debug_hook();
    if (!valid(object) || g_wtk_objects[object].window == 0)
        return;
    const WtkObject &o = g_wtk_objects[object];
    // With a line height of 16, a bevel of 2 and an object 24 high, the mark spans x 6 to 22
    // around cy 12, its middle at 14, and the inner edge runs from 8 to 20.
    int l = g_wtk_font.line_height, b = o.bevel, cy = o.height / 2;
    int left = static_cast<int>(0.25 * l + b), right = static_cast<int>(1.25 * l + b);
    int middle = static_cast<int>(0.75 * l + b);
    int inner_left = static_cast<int>(0.25 * l + 2 * b), inner_right = static_cast<int>(1.25 * l);
    // The points run along the outer edge to the right and back along the inner edge, so just a
    // band is filled and the inside of the diamond keeps its background.
    XPoint upper[7] = {{coord(left), coord(cy)},       {coord(middle), coord(cy - l / 2 - 1)},
                       {coord(right), coord(cy)},      {coord(inner_right), coord(cy)},
                       {coord(middle), coord(cy - l / 2 + b)}, {coord(inner_left), coord(cy)},
                       {coord(left), coord(cy)}};
    // The lower half starts one pixel below cy so that the two bands do not overlap.
    XPoint lower[7] = {{coord(left), coord(cy + 1)},   {coord(middle), coord(cy + l / 2 + 1)},
                       {coord(right), coord(cy + 1)},  {coord(inner_right), coord(cy + 1)},
                       {coord(middle), coord(cy + l / 2 - b + 1)}, {coord(inner_left), coord(cy + 1)},
                       {coord(left), coord(cy + 1)}};
    fill_points(o.window, upper, 7, state == WTK_RAISED ? o.light : o.dark);
    fill_points(o.window, lower, 7, state == WTK_RAISED ? o.dark : o.light);
    wtk_x_set_foreground(o.fg);
}

void wtk_draw_arrow_button(int object, int direction, unsigned long light, unsigned long dark, int state)
{
    wtk_debug_hook();
    if (!valid(object) || g_wtk_objects[object].window == 0)
        return;
    const WtkObject &o = g_wtk_objects[object];
    // One more than the bevel, so an object with a bevel of 0 still gets an inset of 1.
    int w = o.width, h = o.height, b = o.bevel + 1;
    XPoint first[4], second[6];
    int first_count = 4;
    if (direction == WTK_ARROW_UP || direction == WTK_ARROW_DOWN) {
        // The up arrow: f is the left slope, s the right slope joined to the base. In a 20 by 20
        // window with b = 2, f is (10, 0), (10, 2), (2, 20), (0, 20).
        XPoint f[4] = {{coord(w / 2), 0}, {coord(w / 2), coord(b)}, {coord(b), coord(h - b + 2)}, {0, coord(h)}};
        XPoint s[6] = {{coord(w / 2), 0},          {coord(w / 2), coord(b)}, {coord(w - b), coord(h - b + 2)},
                       {coord(b), coord(h - b + 2)}, {0, coord(h)},          {coord(w), coord(h)}};
        std::copy(f, f + 4, first);
        std::copy(s, s + 6, second);
    } else {
        XPoint f[4] = {{0, coord(h / 2)}, {coord(b + 2), coord(h / 2)}, {coord(w), 1}, {coord(w), 0}};
        XPoint s[6] = {{0, coord(h / 2)},         {coord(b + 2), coord(h / 2)}, {coord(w - b + 2), coord(h - 2)},
                       {coord(w - b + 2), 2},     {coord(w), 0},                {coord(w), coord(h)}};
        std::copy(f, f + 4, first);
        std::copy(s, s + 6, second);
    }
    // Down and right reuse the up and left shapes, turned half round the window's middle: at 20 by
    // 20 the apex (10, 0) becomes (10, 20). The turn also moves the first polygon to the lower
    // right, so the colours must change places below.
    bool turned = direction == WTK_ARROW_DOWN || direction == WTK_ARROW_RIGHT;
    if (turned) {
        for (XPoint &p : first)
            p = {coord(w - p.x), coord(h - p.y)};
        for (XPoint &p : second)
            p = {coord(w - p.x), coord(h - p.y)};
    }
    // The polygon lying upper-left takes the light shadow when raised.
    bool first_is_upper_left = !turned;
    unsigned long upper_left = state == WTK_RAISED ? light : dark;
    unsigned long other = state == WTK_RAISED ? dark : light;
    fill_points(o.window, first, first_count, first_is_upper_left ? upper_left : other);
    fill_points(o.window, second, 6, first_is_upper_left ? other : upper_left);
    wtk_x_set_foreground(o.fg);
}

void wtk_draw_arrow(Window window, int x, int y, int height, int width, unsigned long light, unsigned long dark,
                    int size, int direction)
{
    wtk_debug_hook();
    if (window == 0)
        return;
    // In a 20 by 20 box at (0, 0) with size 4, the upward triangle has its apex at (10, 4) and its
    // base from (4, 16) to (16, 16).
    int inset = size > 0 ? size : 1;
    XPoint centre = {coord(x + width / 2), coord(y + height / 2)};
    XPoint apex = {centre.x, coord(y + inset)};
    XPoint base_left = {coord(x + inset), coord(y + height - inset)};
    XPoint base_right = {coord(x + width - inset), coord(y + height - inset)};
    XPoint base_middle = {centre.x, base_left.y};
    // The apex is repeated to close the triangle and to fill the four points wtk_rotate_points
    // works on.
    XPoint left_half[4] = {apex, base_left, base_middle, apex};
    XPoint right_half[4] = {apex, base_middle, base_right, apex};
    int mode = direction == WTK_ARROW_DOWN ? 2 : direction == WTK_ARROW_LEFT ? 1 : direction == WTK_ARROW_RIGHT ? 3 : 0;
    wtk_rotate_points(mode, centre, left_half);
    wtk_rotate_points(mode, centre, right_half);
    fill_points(window, left_half, 4, light);
    fill_points(window, right_half, 4, dark);
}

static void draw_face(int object, int state)
{
    const WtkObject &o = g_wtk_objects[object];
    int kind = o.button.kind;
    // A pressed menu title gets a raised bevel whatever state says, and an unpressed one stays
    // flat, so the pressed test has to come first. A separator is the one bevelled kind drawn
    // without the outline.
    if (is_arrow(kind))
        wtk_draw_arrow_button(object, arrow_direction(kind), o.light, o.dark, state);
    else if (has_mark(kind))
        wtk_draw_toggle_mark(object, state);
    else if (kind == WTK_BUTTON_MENU && o.button.pressed)
        wtk_draw_bevel(o.window, 0, 0, o.height, o.width, object, WTK_RAISED, 0);
    else if (kind == WTK_BUTTON_MENU)
        return;
    else
        wtk_draw_bevel(o.window, 0, 0, o.height, o.width, object, state, kind != WTK_BUTTON_SEPARATOR);
}

static void draw_label(int object)
{
    WtkObject *o = &g_wtk_objects[object];
    if (o->label == nullptr)
        return;
    // Placed before x and y are read, so the text goes where this call leaves the label.
    wtk_place_label(o->window, o->label);
    wtk_draw_text(o->window, o->label->x, o->label->y, o->label->text, o->font);
}

void wtk_draw_button(int object)
{
    wtk_debug_hook();
    if (!valid(object) || g_wtk_objects[object].window == 0 || g_wtk_objects[object].parked)
        return;
    const WtkObject &o = g_wtk_objects[object];
    wtk_fill_object(o.window, 0, 0, o.height, o.width, object, WTK_COLOUR_BG);
    draw_face(object, o.button.pressed ? WTK_SUNKEN : WTK_RAISED);
    // Set after the face, which changes the foreground. The plane copy below paints set bits in
    // the foreground and clear bits in the background.
    wtk_x_set_background(o.bg);
    wtk_x_set_foreground(o.fg);
    if (o.content == WTK_CONTENT_BITMAP) {
        Pixmap pixmap = wtk_bitmap_pixmap(o.bitmap);
        const WtkBitmap *bitmap = wtk_bitmap_row(o.bitmap);
        // The bitmap is centred: 16 pixels wide in a button of 100, it starts at x 42. Without a
        // bitmap row the bare face stays.
        if (bitmap != nullptr)
            wtk_x_copy_plane(pixmap, o.window, 0, 0, bitmap->width, bitmap->height,
                             o.width / 2 - bitmap->width / 2, o.height / 2 - bitmap->height / 2, 1);
        return;
    }
    if (!is_arrow(o.button.kind))
        draw_label(object);
}

void wtk_draw_button_highlight(int object, int fill_colour, int text_colour)
{
    wtk_debug_hook();
    if (!valid(object) || g_wtk_objects[object].window == 0)
        return;
    const WtkObject &o = g_wtk_objects[object];
    if (o.button.kind == WTK_BUTTON_MENU)
        return;
    // The fill covers the whole window, bevel included, and no face is drawn over it; the bevel
    // returns with the next wtk_draw_button.
    wtk_fill_object(o.window, 0, 0, o.height, o.width, object, fill_colour);
    wtk_x_set_background(wtk_object_colour(object, fill_colour));
    wtk_x_set_foreground(wtk_object_colour(object, text_colour));
    draw_label(object);
    // The highlight colours serve this one label; the shared context goes back to the object's own
    // pair.
    wtk_x_set_foreground(o.fg);
    wtk_x_set_background(o.bg);
}

void wtk_button_toggle(int object)
{
    wtk_debug_hook();
    if (!valid(object))
        return;
    WtkObject &o = g_wtk_objects[object];
    int kind = o.button.kind;
    bool was_pressed = o.button.pressed != 0;
    // The face for the state after the flip: a button that was up is drawn down.
    int state = was_pressed ? WTK_RAISED : WTK_SUNKEN;
    if (kind == WTK_BUTTON_SEPARATOR)
        return;
    if (kind == WTK_BUTTON_MENU) {
        // Recorded on opening and closing alike. Opening also draws the bevel and calls
        // wtk_menu_opened, while closing just clears the flag and leaves the repainting to others.
        g_wtk_draw.menu_title = o.window;
        if (!was_pressed) {
            wtk_draw_bevel(o.window, 0, 0, o.height, o.width, object, WTK_RAISED, 0);
            wtk_menu_opened();
        }
        o.button.pressed = was_pressed ? 0 : 1;
        return;
    }
    // draw_face gets the new state as an argument because the pressed flag still holds the old one
    // here.
    draw_face(object, state);
    o.button.pressed = was_pressed ? 0 : 1;
}
