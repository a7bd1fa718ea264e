// The layer over Xlib: fonts, the graphics context, drawing, pixmaps,
// images, bitmap files and cursors.
#include <X11/Xutil.h>

#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"

// Turns toolkit calls for fonts, drawing, pixmaps, images, bitmap files, cursors and colours into
// Xlib requests after checking their arguments. Drawing uses the display and context shared in
// g_wtk_osd, so a font, pixel value, function, line style or clip set by one call stays in force
// for later drawing until replaced. The colour calls take their display as an argument and leave
// that state alone. Requests are buffered, so a nonzero id for a new pixmap or cursor does not
// prove that the server accepted it; a refusal reaches the error handler later.
static bool can_draw(void)
{
    return g_wtk_osd.display != nullptr && g_wtk_osd.gc != nullptr;
}

// Xlib takes sizes as unsigned and sends them in 16 bits. A width of -1 cast directly would become
// 4294967295 and go out as 65535; here it becomes 0.
static unsigned dimension(int value)
{
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

XFontStruct *wtk_x_load_query_font(const char *name)
{
    if (g_wtk_osd.display == nullptr || name == nullptr)
        return nullptr;
    return XLoadQueryFont(g_wtk_osd.display, name);
}

void wtk_x_free_font_info(XFontStruct *info)
{
    // Frees the client's structure only. The font stays open on the server, so a context that
    // holds its id can go on using it.
    if (info != nullptr)
        XFreeFontInfo(nullptr, info, 1);
}

void wtk_x_set_font(Font font)
{
    if (can_draw())
        XSetFont(g_wtk_osd.display, g_wtk_osd.gc, font);
}

GC wtk_x_create_gc(Drawable drawable, const WtkGcValues *values)
{
    if (g_wtk_osd.display == nullptr || values == nullptr)
        return nullptr;
    // Just the members copied below carry the caller's values. A value_mask bit for another one
    // would send the zero set here; GCLineWidth, for example, would give width 0.
    XGCValues gc_values{};
    gc_values.foreground = values->foreground;
    gc_values.background = values->background;
    gc_values.font = values->font;
    gc_values.function = values->function;
    gc_values.fill_rule = values->fill_rule;
    return XCreateGC(g_wtk_osd.display, drawable, values->value_mask, &gc_values);
}

int wtk_x_get_gc_values(GC gc, WtkGcState *out)
{
    if (g_wtk_osd.display == nullptr || gc == nullptr || out == nullptr)
        return 0;
    XGCValues values{};
    Status status =
        XGetGCValues(g_wtk_osd.display, gc, GCFunction | GCForeground | GCBackground | GCLineWidth | GCFont, &values);
    out->function = values.function;
    out->foreground = values.foreground;
    out->background = values.background;
    out->line_width = values.line_width;
    out->font = values.font;
    return status;
}

void wtk_x_free_gc(GC gc)
{
    if (g_wtk_osd.display != nullptr && gc != nullptr)
        XFreeGC(g_wtk_osd.display, gc);
}

void wtk_x_set_foreground(unsigned long pixel)
{
    if (can_draw())
        XSetForeground(g_wtk_osd.display, g_wtk_osd.gc, pixel);
}

void wtk_x_set_background(unsigned long pixel)
{
    if (can_draw())
        XSetBackground(g_wtk_osd.display, g_wtk_osd.gc, pixel);
}

void wtk_x_set_function(int function)
{
    // After a function such as GXxor the caller has to set GXcopy again, or later shapes are still
    // combined with what lies beneath them.
    if (can_draw())
        XSetFunction(g_wtk_osd.display, g_wtk_osd.gc, function);
}

void wtk_x_set_line_attributes(unsigned int width, int line_style, int cap_style, int join_style)
{
    if (can_draw())
        XSetLineAttributes(g_wtk_osd.display, g_wtk_osd.gc, width, line_style, cap_style, join_style);
}

void wtk_x_set_dashes(int offset, const char *dashes, int count)
{
    // X refuses an empty dash list, so it is dropped here and the old pattern stays.
    if (can_draw() && dashes != nullptr && count > 0)
        XSetDashes(g_wtk_osd.display, g_wtk_osd.gc, offset, dashes, count);
}

void wtk_x_set_clip_rectangles(int x, int y, XRectangle *rectangles, int count)
{
    // Unsorted makes no promise about the order of the rectangles, so a list in any order is
    // valid. A count of 0 is an empty clip that suppresses drawing; wtk_x_set_clip_mask with 0
    // lifts it.
    if (can_draw())
        XSetClipRectangles(g_wtk_osd.display, g_wtk_osd.gc, x, y, rectangles, count, Unsorted);
}

void wtk_x_set_clip_mask(Pixmap mask)
{
    if (can_draw())
        XSetClipMask(g_wtk_osd.display, g_wtk_osd.gc, mask);
}

void wtk_x_fill_rectangle(Drawable d, int x, int y, int width, int height)
{
    if (can_draw() && d != 0)
        XFillRectangle(g_wtk_osd.display, d, g_wtk_osd.gc, x, y, dimension(width), dimension(height));
}

void wtk_x_draw_rectangle(Drawable d, int x, int y, int width, int height)
{
    // With a thin line the outline reaches one pixel past the size: width 10 at x 0 touches
    // columns 0 to 10, while wtk_x_fill_rectangle covers 0 to 9.
    if (can_draw() && d != 0)
        XDrawRectangle(g_wtk_osd.display, d, g_wtk_osd.gc, x, y, dimension(width), dimension(height));
}

void wtk_x_draw_image_string(Drawable d, int x, int y, const char *text, int length)
{
    // y is the baseline, not the top. The area behind the text is painted in the background pixel,
    // and the context's function does not apply.
    if (can_draw() && d != 0 && text != nullptr && length > 0)
        XDrawImageString(g_wtk_osd.display, d, g_wtk_osd.gc, x, y, text, length);
}

void wtk_x_copy_plane(Drawable src, Drawable dst, int src_x, int src_y, int width, int height, int dst_x,
                      int dst_y, unsigned long plane)
{
    // plane must have exactly one bit set. Its 1 bits are painted in the foreground and its 0 bits
    // in the background, so a bitmap of depth 1 can be drawn on a deeper window.
    if (can_draw() && src != 0 && dst != 0)
        XCopyPlane(g_wtk_osd.display, src, dst, g_wtk_osd.gc, src_x, src_y, dimension(width), dimension(height), dst_x,
                   dst_y, plane);
}

void wtk_x_copy_area(Drawable src, Drawable dst, int src_x, int src_y, int width, int height, int dst_x,
                     int dst_y)
{
    // Pixel values are not translated, so both drawables need the same depth; a bitmap goes
    // through wtk_x_copy_plane instead.
    if (can_draw() && src != 0 && dst != 0)
        XCopyArea(g_wtk_osd.display, src, dst, g_wtk_osd.gc, src_x, src_y, dimension(width), dimension(height), dst_x,
                  dst_y);
}

void wtk_x_draw_lines(Drawable d, XPoint *points, int count)
{
    if (can_draw() && d != 0 && count > 1)
        XDrawLines(g_wtk_osd.display, d, g_wtk_osd.gc, points, count, CoordModeOrigin);
}

void wtk_x_draw_line(Drawable d, int x1, int y1, int x2, int y2)
{
    if (can_draw() && d != 0)
        XDrawLine(g_wtk_osd.display, d, g_wtk_osd.gc, x1, y1, x2, y2);
}

void wtk_x_draw_points(Drawable d, XPoint *points, int count)
{
    if (can_draw() && d != 0 && count > 0)
        XDrawPoints(g_wtk_osd.display, d, g_wtk_osd.gc, points, count, CoordModeOrigin);
}

void wtk_x_draw_point(Drawable d, int x, int y)
{
    if (can_draw() && d != 0)
        XDrawPoint(g_wtk_osd.display, d, g_wtk_osd.gc, x, y);
}

void wtk_x_draw_segments(Drawable d, XSegment *segments, int count)
{
    if (can_draw() && d != 0 && count > 0)
        XDrawSegments(g_wtk_osd.display, d, g_wtk_osd.gc, segments, count);
}

void wtk_x_draw_arc(Drawable d, int x, int y, int width, int height, int angle1, int angle2)
{
    // Angles are in 64ths of a degree, counterclockwise from three o'clock, and angle2 is the
    // extent, not the end: 0 and 360 * 64 = 23040 draw the full ellipse.
    if (can_draw() && d != 0)
        XDrawArc(g_wtk_osd.display, d, g_wtk_osd.gc, x, y, dimension(width), dimension(height), angle1, angle2);
}

void wtk_x_fill_arc(Drawable d, int x, int y, int width, int height, int angle1, int angle2)
{
    if (can_draw() && d != 0)
        XFillArc(g_wtk_osd.display, d, g_wtk_osd.gc, x, y, dimension(width), dimension(height), angle1, angle2);
}

void wtk_x_fill_polygon(Drawable d, GC gc, XPoint *points, int count, int mode)
{
    // The context is the caller's, not the shared one, hence no can_draw here. Complex is valid
    // for any outline, even one that crosses itself; mode tells whether the points are absolute or
    // relative.
    if (g_wtk_osd.display != nullptr && gc != nullptr && d != 0 && count > 2)
        XFillPolygon(g_wtk_osd.display, d, gc, points, count, Complex, mode);
}

Pixmap wtk_x_create_pixmap(Window w, int width, int height)
{
    WtkWindowAttributes attributes{};
    // The pixmap takes the window's depth so that wtk_x_copy_area works between the two. X refuses
    // pixmaps with a zero side, so such sizes give 0 here.
    if (wtk_x_get_window_attributes(w, &attributes) == 0 || width <= 0 || height <= 0)
        return 0;
    return XCreatePixmap(g_wtk_osd.display, w, dimension(width), dimension(height),
                         static_cast<unsigned>(attributes.depth));
}

void wtk_x_free_pixmap(Pixmap pixmap)
{
    if (g_wtk_osd.display != nullptr && pixmap != 0)
        XFreePixmap(g_wtk_osd.display, pixmap);
}

Pixmap wtk_x_create_bitmap_from_data(Drawable d, const char *data, int width, int height)
{
    if (g_wtk_osd.display == nullptr || d == 0 || data == nullptr)
        return 0;
    // The result has depth 1 whatever the depth of d. Rows of data are padded to whole bytes: a
    // width of 10 takes 2 bytes a row.
    return XCreateBitmapFromData(g_wtk_osd.display, d, data, dimension(width), dimension(height));
}

XImage *wtk_x_get_image(Drawable d, int x, int y, int width, int height)
{
    if (g_wtk_osd.display == nullptr || d == 0)
        return nullptr;
    // Waits for the server's reply. The image then belongs to the caller, who releases it and its
    // pixel data together with wtk_x_destroy_image.
    return XGetImage(g_wtk_osd.display, d, x, y, dimension(width), dimension(height), AllPlanes, XYPixmap);
}

void wtk_x_put_image(Drawable d, XImage *image, int x, int y, int width, int height)
{
    if (can_draw() && d != 0 && image != nullptr)
        XPutImage(g_wtk_osd.display, d, g_wtk_osd.gc, image, 0, 0, x, y, dimension(width), dimension(height));
}

void wtk_x_destroy_image(XImage *image)
{
    if (image != nullptr)
        XDestroyImage(image);
}

int wtk_x_read_bitmap_file(Drawable d, const char *file, int *width, int *height, Pixmap *pixmap)
{
    if (g_wtk_osd.display == nullptr || file == nullptr)
        return 1;
    unsigned w = 0, h = 0;
    int hot_x = 0, hot_y = 0;
    // The hot spot is read and dropped. On success the new pixmap is the caller's to free; on
    // failure width and height are left as they were.
    int result = XReadBitmapFile(g_wtk_osd.display, d, file, &w, &h, pixmap, &hot_x, &hot_y);
    if (result == BitmapSuccess) {
        *width = static_cast<int>(w);
        *height = static_cast<int>(h);
        return 0;
    }
    if (result == BitmapFileInvalid)
        return 2;
    if (result == BitmapNoMemory)
        return 3;
    return 1;
}

int wtk_x_write_bitmap_file(const char *file, Pixmap bitmap, int width, int height)
{
    if (g_wtk_osd.display == nullptr || file == nullptr)
        return 1;
    // A hot spot of -1, -1 means none, so the file gets no hot spot entries. The result is Xlib's
    // own code, 0 on success.
    return XWriteBitmapFile(g_wtk_osd.display, file, bitmap, dimension(width), dimension(height), -1, -1);
}

Cursor wtk_x_create_font_cursor(unsigned int shape)
{
    return g_wtk_osd.display != nullptr ? XCreateFontCursor(g_wtk_osd.display, shape) : 0;
}

void wtk_x_define_cursor(Window w, Cursor cursor)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XDefineCursor(g_wtk_osd.display, w, cursor);
}

void wtk_x_undefine_cursor(Window w)
{
    if (g_wtk_osd.display != nullptr && w != 0)
        XUndefineCursor(g_wtk_osd.display, w);
}

// A row outside 0 to WTK_PALETTE_ROWS - 1 gives black, because the colour starts zeroed, and the
// table is not read.
static XColor row_colour(int row)
{
    XColor colour{};
    if (row >= 0 && row < WTK_PALETTE_ROWS) {
        colour.pixel = g_wtk_palette[row].pixel;
        colour.red = static_cast<unsigned short>(g_wtk_palette[row].red);
        colour.green = static_cast<unsigned short>(g_wtk_palette[row].green);
        colour.blue = static_cast<unsigned short>(g_wtk_palette[row].blue);
    }
    colour.flags = DoRed | DoGreen | DoBlue;
    return colour;
}

Cursor wtk_x_create_pixmap_cursor(Pixmap bitmap, int fg_row, int bg_row)
{
    if (g_wtk_osd.display == nullptr || bitmap == 0)
        return 0;
    XColor fg = row_colour(fg_row);
    XColor bg = row_colour(bg_row);
    // With the bitmap as its own mask, 1 bits show in the fg colour and 0 bits are transparent.
    // The hot spot is the top left corner.
    return XCreatePixmapCursor(g_wtk_osd.display, bitmap, bitmap, &fg, &bg, 0, 0);
}

void wtk_x_recolor_cursor(Cursor cursor, int fg_row, int bg_row)
{
    if (g_wtk_osd.display == nullptr || cursor == 0)
        return;
    XColor fg = row_colour(fg_row);
    XColor bg = row_colour(bg_row);
    XRecolorCursor(g_wtk_osd.display, cursor, &fg, &bg);
}

Colormap wtk_x_default_colormap(Display *display)
{
    return display != nullptr ? DefaultColormap(display, DefaultScreen(display)) : 0;
}

int wtk_x_alloc_named_color(Display *display, Colormap colormap, const char *name, XColor *screen)
{
    if (display == nullptr || name == nullptr)
        return 0;
    XColor exact{};
    // screen receives the pixel and the colour the hardware can show. wtk_x_alloc_named_colors
    // also comes here for rows it did not send itself.
    return XAllocNamedColor(display, colormap, name, screen, &exact);
}

int wtk_x_lookup_color(Display *display, Colormap colormap, const char *name, XColor *exact)
{
    if (display == nullptr || name == nullptr)
        return 0;
    XColor screen{};
    // Keeps the exact colour, unlike the allocation above, and takes no cell, so there is nothing
    // to free.
    return XLookupColor(display, colormap, name, exact, &screen);
}

int wtk_x_alloc_color(Display *display, Colormap colormap, XColor *colour)
{
    // colour is both request and answer: its red, green and blue may come back changed to what was
    // really allocated.
    return display != nullptr ? XAllocColor(display, colormap, colour) : 0;
}

void wtk_x_free_color(Display *display, Colormap colormap, unsigned long pixel)
{
    if (display != nullptr)
        XFreeColors(display, colormap, &pixel, 1, 0);
}

unsigned long wtk_x_black_pixel(Display *display)
{
    return display != nullptr ? BlackPixel(display, DefaultScreen(display)) : 0;
}

Colormap wtk_x_create_private_colormap(Display *display, int *writable, int *cells)
{
    *writable = 0;
    *cells = 0;
    if (display == nullptr)
        return 0;
    int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    int visual_class = visual->c_class;
    *cells = visual->map_entries;
    // Visuals of these classes have cells that can change. AllocAll hands them all to this client
    // with undefined contents, so they need wtk_x_store_color before use.
    if (visual_class == PseudoColor || visual_class == GrayScale || visual_class == DirectColor) {
        *writable = 1;
        return XCreateColormap(display, RootWindow(display, screen), visual, AllocAll);
    }
    // Cells are fixed in the other classes, where X refuses AllocAll. Colours have to be allocated
    // from this map, not stored.
    return XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
}

void wtk_x_store_color(Display *display, Colormap colormap, XColor *colour)
{
    // The cell must be writable, and colour->flags picks which of red, green and blue change.
    if (display != nullptr)
        XStoreColor(display, colormap, colour);
}
