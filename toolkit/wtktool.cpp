// The application window: connection, palette, font, main window, the work
// area, the header line, the button bar under it and, with a help file,
// the standard boxes.
#include "toolkit/wtk.h"

#include <cstdlib>

#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkint.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtktool.h"

// Builds the whole application window in one call to wtk_app_open. The palette comes first because
// every colour argument reads a pixel from it, then the main window, then the work area inside it.
// The header and the button bar are both children of the work area. Arguments are set with
// wtk_set_arg just ahead of the create call they are meant for, so these sequences must not be
// mixed. The ids of the parts made are written back into the caller's spec, where later steps look
// up their parents.
static void pixel_arg(int code, int row)
{
    // Arguments are ints, so the pixel is narrowed here. The palette row must have been allocated
    // already.
    wtk_set_arg(code, static_cast<int>(g_wtk_palette[row].pixel));
}

// The palette goes on a connection of its own, which stays open.
static void open_palette_connection(const char *title)
{
    Display *display = wtk_x_open_display(nullptr);
    if (display == nullptr) {
        kvs_log("Can't open Display: set DISPLAY variable!\n", KVS_LOG_BOTH);
        // Without a display the process ends with status 255, while a failed wtk_connect_display
        // ends it with 1.
        std::exit(255);
    }
    wtk_set_about_text(title);
    wtk_set_display(display);
    wtk_palette_alloc(0, 1, display);
}

// These arguments have to be set after the palette is allocated and before wtk_connect_display.
static void main_window_args(const WtkAppSpec &spec)
{
    wtk_set_arg(WTK_ARG_BEVEL, spec.bevel_width);
    wtk_set_arg(WTK_ARG_MARGIN, spec.margin);
    pixel_arg(WTK_ARG_FG, WTK_ROW_MAIN_FG);
    pixel_arg(WTK_ARG_BG, WTK_ROW_MAIN_BG);
    pixel_arg(WTK_ARG_LIGHT, WTK_ROW_MAIN_LIGHT);
    pixel_arg(WTK_ARG_DARK, WTK_ROW_MAIN_DARK);
    wtk_set_arg(WTK_ARG_X, spec.x);
    wtk_set_arg(WTK_ARG_Y, spec.y);
    wtk_set_arg(WTK_ARG_WIDTH, spec.width);
    wtk_set_arg(WTK_ARG_HEIGHT, spec.height);
}

static void make_work_area(WtkAppSpec &spec)
{
    // Keeps a strip free above the work area for a menu bar. With a line height of 15 this is 22.5
    // + 4.0 = 26.5, cut to 26; without a menu bar it is 0.
    int room = spec.menu_bar ? static_cast<int>(1.5 * g_wtk_font.line_height + 4.0) : 0;
    wtk_set_arg(WTK_ARG_TOP, room);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    spec.work_area = wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_NONE);
}

static void make_header(WtkAppSpec &spec)
{
    int half = g_wtk_font.line_height / 2;
    // About three and a half text lines plus the bevel. Halving is done in integers first: line
    // height 15 gives half 7, so a bevel of 4 makes 4 + 49 = 53.
    spec.header_height = spec.bevel_width + 7 * half;
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, spec.header_height);
    wtk_set_arg(WTK_ARG_BEVEL, spec.bevel_width / 2);
    // The header's parent is the work area, so make_work_area must have stored its id before this.
    spec.header_box = wtk_create_container(wtk_window_of(spec.work_area), nullptr, WTK_FRAME_RAISED);
    wtk_set_arg(WTK_ARG_LEFT, half);
    wtk_set_arg(WTK_ARG_RIGHT, half);
    wtk_set_arg(WTK_ARG_TOP, half);
    wtk_set_arg(WTK_ARG_BOTTOM, half);
    pixel_arg(WTK_ARG_BG, WTK_ROW_MAIN_DARK);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    char text[256];
    STR_FORMAT(text, "%s   %s", spec.header_left, spec.header_right);
    WtkLabel label = {0, 0, text};
    spec.header_label = wtk_create_container(wtk_window_of(spec.header_box), &label, WTK_FRAME_LINE);
    int box = spec.header_box;
    wtk_show(&box);
}

static void make_button_bar(WtkAppSpec &spec)
{
    // The bar starts where the header ends. Without a header wtk_app_open has set this height to
    // 0, and the bar starts at the top of the work area.
    int top = spec.header_height;
    int inset = spec.bevel_width + 2 * spec.margin;
    // Two rows of text, bevel and margin: line height 15 with bevel 3 and margin 3 gives 42, so
    // below a header of 53 the bar ends at 95.
    int height = 2 * (g_wtk_font.line_height + spec.bevel_width + spec.margin);
    wtk_set_arg(WTK_ARG_Y, top);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, top + height);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_EQUAL_WIDTHS, 1);
    wtk_set_arg(WTK_ARG_BEVEL, spec.bevel_width / 2);
    WtkLabel caption = {0, 0, const_cast<char *>(spec.bar_caption)};
    spec.button_bar = wtk_create_container(wtk_window_of(spec.work_area), &caption, WTK_FRAME_RAISED);
    Window bar = wtk_window_of(spec.button_bar);
    int b = spec.bevel_width, m = spec.margin;
    // The last argument, the previous button, matters only for WTK_BAR_MIDDLE, so both calls pass
    // 0.
    spec.button1 = wtk_bar_button(bar, WTK_BUTTON_PUSH, spec.button1_label, WTK_BAR_FIRST, b, m, inset, 0);
    spec.button2 = wtk_bar_button(bar, WTK_BUTTON_PUSH, spec.button2_label, WTK_BAR_LAST, b, m, inset, 0);
}

// The standard boxes and the help-topic selector, shown by the bar's
// second button.
static void make_help(WtkAppSpec &spec)
{
    // The boxes must come before the selector, because wtk_help_selector_create ends the program
    // when they do not exist.
    wtk_std_boxes_create(g_wtk_osd.main_window, "OK", " Yes ", " No ");
    wtk_help_selector_create(g_wtk_osd.main_window, spec.help_file, "OK", "Cancel", "Select Item", "Your choice");
    wtk_add_callback(wtk_window_of(spec.button2), wtk_help_button_cb, &g_wtk_tool.help_selector);
}

int wtk_app_open(WtkAppSpec *spec)
{
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    // A header needs both texts; with one of them missing none is made.
    bool header = spec->header_left != nullptr && spec->header_right != nullptr;
    if (!header)
        spec->header_height = 0;
    // Stays set while the parts are created and is cleared once all of them exist.
    g_wtk_event.defer_drawing = 1;
    open_palette_connection(spec->title);
    main_window_args(*spec);
    wtk_shell_set_program_name(spec->icon_name);
    if (wtk_connect_display(nullptr, 0, spec->font_name, spec->title) < 0)
        std::exit(1);
    wtk_set_highlight_colour(g_wtk_palette[WTK_ROW_HOVER].pixel);
    wtk_shell_set_icon_name(g_wtk_osd.main_window, spec->icon_name);
    if (spec->min_width > 0 && spec->min_height > 0)
        wtk_shell_set_min_size(g_wtk_osd.main_window, spec->min_width, spec->min_height);
    make_work_area(*spec);
    if (header)
        make_header(*spec);
    // The bar needs both labels. Help hangs on the bar's second button, so without a bar the help
    // file is not used.
    if (spec->button1_label != nullptr && spec->button2_label != nullptr) {
        make_button_bar(*spec);
        if (spec->help_file != nullptr)
            make_help(*spec);
    }
    g_wtk_event.defer_drawing = 0;
    return static_cast<int>(g_wtk_osd.main_window);
}
