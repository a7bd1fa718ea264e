// Start-up of the toolkit over Xlib: the mode switch, the connection and
// main window, the two start-ups no program uses, and a full reset.
#include <X11/cursorfont.h>

#include <cstdio>

#include "support/string.h"
#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkkeys.h"
#include "toolkit/wtkmenu.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtksel.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtktool.h"

// Brings up the connection, object 0 with its window, and the shared g_wtk_osd record that the
// functions here read and fill. wtk_connect_display opens or adopts a connection, loads the font,
// makes the main window through create_main_window, then its drawing context through create_gc.
// The window's record stays marked as not shown until wtk_map_main_window is called.
// wtk_open_toplevel takes the same path with palette colours and no container set-up, while
// wtk_attach_display makes no window and works with those of a host. wtk_reset_state ends by
// emptying the record itself.
enum { MAIN_TITLE_OFFSET = 22 };

void wtk_set_mode(int mode)
{
    // Modes 1 and 2 replace each other as the style; the backing-store mode sets a flag beside it
    // that no mode clears. Any other value changes nothing.
    if (mode == 1 || mode == 2)
        g_wtk_osd.style = mode;
    else if (mode == WTK_MODE_EMULATE_BACKING_STORE)
        g_wtk_osd.emulate_backing_store = 1;
}

void wtk_set_display(Display *display)
{
    g_wtk_osd.display = display;
}

Display *wtk_get_display(void)
{
    return g_wtk_osd.display;
}

void wtk_set_about_text(const char *text)
{
    // Null keeps the text set before.
    if (text != nullptr)
        STR_COPY(g_wtk_osd.about_text, text);
}

void wtk_map_main_window(void)
{
    // Called before object 0 exists, this leaves the records alone and only passes on the window.
    if (g_wtk_object_count > 0)
        g_wtk_objects[0].shown = 1;
    wtk_shell_show(g_wtk_osd.main_window);
}

static Cursor make_blank_cursor(Window window)
{
    // One byte is enough for a 1 by 1 bitmap, and its only bit is clear.
    static const char empty[1] = {0};
    Pixmap bitmap = wtk_x_create_bitmap_from_data(window, empty, 1, 1);
    Cursor cursor = wtk_x_create_pixmap_cursor(bitmap, 0, 0);
    // X lets a pixmap go once a cursor has been made from it, so no one has to remember the
    // bitmap.
    wtk_x_free_pixmap(bitmap);
    return cursor;
}

// Each cursor is made when first asked for: Xlib loads a library and theme
// files for a font cursor, which the main window need not wait for.
Cursor wtk_osd_cursor(WtkCursorShape shape)
{
    // Indexed by shape in the same order as slots below. The blank shape comes fourth and has no
    // entry here, so it must be handled before this table is read.
    static const unsigned int k_font_shapes[] = {XC_xterm, XC_left_ptr, XC_fleur};
    Cursor *const slots[] = {&g_wtk_osd.cursor_text, &g_wtk_osd.cursor_arrow, &g_wtk_osd.cursor_move,
                             &g_wtk_osd.cursor_blank};
    Cursor *slot = slots[shape];
    // Without a connection the result is 0 and the slot stays empty, so a later call can still
    // make the cursor.
    if (*slot != 0 || g_wtk_osd.display == nullptr)
        return *slot;
    // Its bitmap needs a window to be created for; the root serves while there is no main window.
    if (shape == WTK_CURSOR_BLANK)
        *slot = make_blank_cursor(g_wtk_osd.main_window != 0 ? g_wtk_osd.main_window : g_wtk_osd.root_window);
    else
        *slot = wtk_x_create_font_cursor(k_font_shapes[shape]);
    return *slot;
}

// Takes its colours from object 0, so create_main_window must have succeeded first.
static void create_gc(Window window)
{
    const WtkObject &main = g_wtk_objects[0];
    WtkGcValues values{};
    values.foreground = main.fg;
    values.background = main.bg;
    values.value_mask = GCForeground | GCBackground | GCFont;
    values.font = g_wtk_font.count > 0 ? g_wtk_font.fonts[0].id : 0;
    g_wtk_osd.gc = wtk_x_create_gc(window, &values);
    wtk_select_font(0);
}

// Object 0 and its window in parent, from the pending attributes.
static Window create_main_window(Window parent, int border_width)
{
    int index = wtk_create_object(-1, 0, nullptr);
    // The rest of the start-up addresses the main object as g_wtk_objects[0], so any other index
    // counts as failure, as does a negative one. Objects left from an earlier start must therefore
    // be reset beforehand.
    if (index != 0)
        return 0;
    Window main = wtk_create_window(0, parent, border_width);
    if (main == 0)
        return 0;
    g_wtk_osd.main_window = main;
    g_wtk_objects[0].shown = 0;
    // Only a window directly on the root is handed to the shell module; one placed inside a
    // program's own window is not.
    if (parent == g_wtk_osd.root_window)
        wtk_shell_adopt(main, WTK_SHELL_MAIN);
    return main;
}

static void become_container(void)
{
    WtkObject &main = g_wtk_objects[0];
    main.object_class = WTK_CLASS_CONTAINER;
    // Index 0 is a real object, so "none" has to be written as -1 in these links.
    main.container.pane = -1;
    main.container.radio = -1;
    main.container.linked = -1;
    main.border = main.bg;
}

// Returns the main window's id, or -1 when the connection, the font or the window fails. A null
// display opens the default one.
int wtk_connect_display(Display *display, Window parent, const char *font_name, const char *title)
{
    wtk_focus_ring_reset();
    wtk_edit_reset();
    wtk_bitmap_reset();
    Display *connection = display != nullptr ? display : wtk_x_open_display(nullptr);
    if (connection == nullptr) {
        std::fputs("Can't open Display: set DISPLAY variable!\n\a", stdout);
        std::fflush(stdout);
        return -1;
    }
    g_wtk_osd.display = connection;
    wtk_x_watch_lost_windows();
    int screen = wtk_x_default_screen(connection);
    g_wtk_osd.root_window = wtk_x_root_window(connection, screen);
    // Zero and the root itself mean the same from here on: the comparison further down then gives
    // the window its title and place as a top-level one.
    if (parent == 0)
        parent = g_wtk_osd.root_window;
    wtk_keys_read_modifier_map();
    if (wtk_load_font(font_name) < 0)
        return -1;
    Window main = create_main_window(parent, 0);
    if (main == 0)
        return -1;
    wtk_x_select_input(main, WTK_EVENTS_MAIN);
    // Pixel values mean something only within their colormap, so a window using the palette has to
    // carry the palette's. Zero means none was allocated, and the window keeps the one it was
    // created with.
    if (g_wtk_colormap != 0)
        wtk_x_set_window_colormap(main, g_wtk_colormap);
    become_container();
    create_gc(main);
    if (parent == g_wtk_osd.root_window) {
        const WtkObject &o = g_wtk_objects[0];
        wtk_shell_set_title(main, title);
        wtk_shell_place(main, {o.x, o.y, o.width, o.height});
    }
    g_wtk_osd.screen_width = wtk_x_screen_width(screen);
    g_wtk_osd.screen_height = wtk_x_screen_height(screen);
    wtk_create_builtin_bitmaps();
    // Changed only after the window has been placed: with y 100 the shell is asked for 100, while
    // the record then says 122.
    g_wtk_objects[0].y += MAIN_TITLE_OFFSET;
    return static_cast<int>(main);
}

void wtk_attach_display(Display *display, const Window host_windows[15], int char_width, int line_height,
                        int metric)
{
    g_wtk_osd.display = display;
    // A null array clears all 15 entries.
    for (int i = 0; i < 15; i++)
        g_wtk_osd.host_windows[i] = host_windows != nullptr ? host_windows[i] : 0;
    g_wtk_font.char_width = char_width;
    g_wtk_font.line_height = line_height;
    g_wtk_osd.host_metric = metric;
    g_wtk_osd.style = 1;
    Window host = g_wtk_osd.host_windows[0];
    // A main window that is already known stays; otherwise the host's first window takes its role.
    if (g_wtk_osd.main_window == 0)
        g_wtk_osd.main_window = host;
    wtk_create_builtin_bitmaps();
    wtk_set_highlight_colour(1);
}

Window wtk_open_toplevel(Display *display, int x, int y, int width, int height, const char *font_name)
{
    // Frees index 0, which create_main_window insists on.
    wtk_objects_reset();
    g_wtk_osd.display = display;
    if (display == nullptr)
        return 0;
    g_wtk_osd.root_window = wtk_x_root_window(display, wtk_x_default_screen(display));
    // These attributes stay pending until create_main_window makes the object, so they must be set
    // before it. The pixels are taken as the rows hold them now; the palette is not allocated
    // here.
    wtk_set_arg(WTK_ARG_FG, static_cast<int>(g_wtk_palette[246].pixel));
    wtk_set_arg(WTK_ARG_BG, static_cast<int>(g_wtk_palette[244].pixel));
    wtk_set_arg(WTK_ARG_LIGHT, static_cast<int>(g_wtk_palette[242].pixel));
    wtk_set_arg(WTK_ARG_DARK, static_cast<int>(g_wtk_palette[243].pixel));
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(g_wtk_palette[244].pixel));
    wtk_set_arg(WTK_ARG_X, x);
    wtk_set_arg(WTK_ARG_Y, y);
    wtk_set_arg(WTK_ARG_WIDTH, width);
    wtk_set_arg(WTK_ARG_HEIGHT, height);
    if (wtk_load_font(font_name) < 0)
        return 0;
    Window main = create_main_window(g_wtk_osd.root_window, 5);
    if (main == 0)
        return 0;
    g_wtk_objects[0].object_class = WTK_CLASS_ANY;
    // Made at once rather than on demand; wtk_osd_cursor later finds both slots filled and returns
    // these.
    g_wtk_osd.cursor_arrow = wtk_x_create_font_cursor(XC_left_ptr);
    wtk_x_recolor_cursor(g_wtk_osd.cursor_arrow, 1, 0);
    g_wtk_osd.cursor_blank = make_blank_cursor(main);
    create_gc(main);
    return main;
}

// Frees the drawing context; the rest of the record is emptied.
static void osd_reset(void)
{
    // Has to come before the record is emptied, which would lose the context's handle. The
    // connection is not closed.
    wtk_x_free_gc(g_wtk_osd.gc);
    g_wtk_osd = {};
}

// The reset of every toolkit module with state; the layer over Xlib last,
// as the others may still talk to the display.
static void (*const k_module_resets[])(void) = {
    wtk_objects_reset,
    wtk_place_reset,
    wtk_fonts_reset,
    wtk_bitmap_reset,
    wtk_event_reset,
    wtk_edit_reset,
    wtk_selectors_reset,
    wtk_draw_reset,
    wtk_button_reset,
    wtk_keys_reset,
    wtk_sel_reset,
    wtk_tool_reset,
    wtk_menu_reset,
    wtk_palette_reset,
    wtk_shell_reset,
    osd_reset,
};

void wtk_reset_state(void)
{
    for (auto reset : k_module_resets)
        reset();
}
