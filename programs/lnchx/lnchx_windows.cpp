// The main window, the error box, the help box and the start-up text.
#include <cstdlib>
#include <cstring>

#include "programs/lnchx/lnchx.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Creates the fixed windows of lnchx and keeps their ids in g_lx_windows, which the callbacks and
// the start-up share. lx_create_windows opens the main window first, because the error box, the
// help box and the start-up text are made inside it. Later calls only fill and show the two boxes,
// throw away waiting input or end the process.
LxWindows g_lx_windows;

// Takes width, height, x and y in that order from a writable copy of the value. A null value, or
// one too long for the copy, leaves 540 by 650 at 1,1. The lower limits apply in every case, so an
// x of 0 or -5 becomes 1; there is no upper limit here.
LxGeometry lx_parse_geometry(const char *value)
{
    LxGeometry g = {540, 650, 1, 1};
    char text[LX_GEOMETRY_SIZE];
    if (value != nullptr && STR_COPY(text, value) != nullptr) {
        kvs_take_int(text, &g.width);
        kvs_take_int(text, &g.height);
        kvs_take_int(text, &g.x);
        kvs_take_int(text, &g.y);
    }
    if (g.width < LX_MIN_WIDTH)
        g.width = LX_MIN_WIDTH;
    if (g.height < LX_MIN_HEIGHT)
        g.height = LX_MIN_HEIGHT;
    if (g.x < 1)
        g.x = 1;
    if (g.y < 1)
        g.y = 1;
    return g;
}

static void open_main_window(const LxGeometry &g)
{
    WtkAppSpec spec{};
    spec.x = g.x;
    spec.y = g.y;
    spec.width = g.width;
    spec.height = g.height;
    spec.min_width = LX_MIN_WIDTH;
    spec.min_height = LX_MIN_HEIGHT;
    spec.bevel_width = 3;
    spec.margin = 3;
    spec.header_left = g_lx_title;
    spec.header_right = g_lx_version;
    spec.font_name = "8x13bold";
    spec.icon_name = "lnchx";
    spec.title = g_lx_about_text;
    spec.bar_caption = "";
    spec.button1_label = " QUIT ";
    spec.button2_label = " HELP ";
    // The spec carries values both ways: the ids and the header height copied below are read from
    // it after this call.
    g_lx_windows.main_window = wtk_app_open(&spec);
    // The toolkit ends the process itself when it cannot; never with 0.
    if (g_lx_windows.main_window <= 0)
        std::exit(1);
    wtk_map_main_window();
    g_lx_windows.work_area = spec.work_area;
    g_lx_windows.button_bar = spec.button_bar;
    g_lx_windows.quit_button = spec.button1;
    g_lx_windows.help_button = spec.button2;
    g_lx_windows.header_height = spec.header_height;
    // One call gives three values: the descent as its result, the character width and line height
    // through the pointers.
    g_lx_windows.descent = wtk_get_font_size(&g_lx_windows.char_width, &g_lx_windows.line_height);
}

static int hide_callback(void *window)
{
    // The data is the address of a window id, not the id itself, so the id is read when the button
    // is pressed.
    return wtk_hide(static_cast<int *>(window));
}

static void create_boxes(void)
{
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_FG)));
    // The box has no id yet at this point. Passing the address of its field works because the
    // field is filled before the button can be pressed and, being global, outlives this function.
    WtkButtonSpec error_buttons[2] = {wtk_box_button("OK", hide_callback, &g_lx_windows.error_box),
                                      wtk_box_button("ABORT", lx_exit_callback, nullptr)};
    g_lx_windows.error_box =
        wtk_create_message_box(wtk_window_of(g_lx_windows.main_window), "", WTK_FRAME_RAISED, 2, error_buttons);
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_FG)));
    WtkButtonSpec help_buttons[1] = {wtk_box_button("OK", hide_callback, &g_lx_windows.help_box)};
    g_lx_windows.help_box =
        wtk_create_message_box(wtk_window_of(g_lx_windows.main_window), "", WTK_FRAME_RAISED, 1, help_buttons);
    // Closing a notice is its harmless answer, OK; ABORT ends lnchx.
    wtk_set_close_button(wtk_window_of(g_lx_windows.error_box), wtk_window_of(error_buttons[0].window));
    // Has to follow the creation of the box, as both the box id and the button's window are read
    // here.
    wtk_set_close_button(wtk_window_of(g_lx_windows.help_box), wtk_window_of(help_buttons[0].window));
}

// Shows the title for two seconds and leaves it up; lx_main hides it once the menu pages are
// built.
static void show_startup_text(void)
{
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    // Integer division: the bevel is 1.
    wtk_set_arg(WTK_ARG_BEVEL, 3 / 2);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    char text[512];
    STR_FORMAT(text, "%s%s\n\n%s", g_lx_title, g_lx_version, g_lx_about_text);
    WtkLabel label = {10, 20, text};
    g_lx_windows.startup_text = wtk_create_container(wtk_window_of(g_lx_windows.main_window), &label, WTK_FRAME_NONE);
    wtk_x_flush();
    wtk_x_sync();
    wtk_show(&g_lx_windows.startup_text);
    // Xlib buffers requests, so without this flush the text might not reach the display before the
    // sleep.
    wtk_x_flush();
    wtk_sleep(2.0);
}

void lx_create_windows(const char *geometry_option)
{
    // This runs before the message file is loaded, so the captions and the start-up text come from
    // constants in the program.
    open_main_window(lx_parse_geometry(geometry_option));
    create_boxes();
    show_startup_text();
}

void lx_show_error_box(const char *text)
{
    // The bell comes before the test, so an error is heard even when there is no box to show it
    // in.
    wtk_x_bell(100, 2000, 400);
    if (g_lx_windows.error_box < 0)
        return;
    wtk_show_box({g_lx_windows.error_box, text, static_cast<long>(wtk_palette_row_pixel(WTK_ROW_MAIN_FG)), -1});
}

// Throws away button and key events that are already waiting, so they do not act on what comes
// next. The sync comes first so that events still on their way from the server are in the queue.
// Other kinds, such as expose events, are outside the mask and stay.
void lx_drop_pending_input(void)
{
    const long input = ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
    wtk_x_sync();
    while (wtk_poll_event(input, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
    }
}

int lx_help_callback(void *)
{
    // The null test is needed because a std::string must not be built from a null pointer.
    std::string text = msg_get_text("help1") != nullptr ? msg_get_text("help1") : "";
    if (text.size() > 4999)
        text.resize(4999);
    // Covers both a missing and an empty "help1": the user then gets an error text naming the key
    // instead of an empty box.
    if (text.empty())
        text = lx_fill_placeholder(g_lx_error_texts[17], "help1");
    wtk_x_bell(50, -1, -1);
    wtk_show_box({g_lx_windows.help_box, text.c_str(), -1, -1});
    return 0;
}

int lx_exit_callback(void *)
{
    // Ends with status 0 even when reached through ABORT in the error box; the call does not
    // return to the event loop.
    std::exit(0);
}
