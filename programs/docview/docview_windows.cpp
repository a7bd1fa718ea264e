// The main window of docview, its start-up text, the message boxes, the
// status line and the quit question.
#include <cstdlib>
#include <cstring>

#include <initializer_list>

#include "programs/docview/docview.h"
#include "support/getx.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtk.h"

DvWindows g_dv_windows;

extern char g_dv_font_name[DV_FONT_NAME_SIZE];

// Shared by the start-up text and the quit question; each use overwrites the one before.
static char s_text_buffer[DV_TEXT_BUFFER_SIZE];
static const char k_browser_name[] = "TORVIK - Help Browser";

// Takes the address of a window id, not the id, so a button can be given this callback before its
// box exists.
static int hide_callback(void *window)
{
    return wtk_hide(static_cast<int *>(window));
}

// Yes answers 1, No 0.
static int dv_button_value(void *value)
{
    return *static_cast<int *>(value);
}

// The first and second number of a message text; each stays when missing.
static void take_pair(const char *key, int *first, int *second)
{
    char text[DV_TEXT_BUFFER_SIZE];
    // Works on a copy because the second kvs_take_int call goes on from what the first left in the
    // buffer. An XSIZE of "1200 800" sets both numbers; "1200" alone leaves the height at its
    // default.
    if (STR_COPY(text, dv_msg(key)) == nullptr)
        return;
    kvs_take_int(text, first);
    kvs_take_int(text, second);
}

static void rename_palette_rows(void)
{
    for (int row : {245, 240})
        STR_COPY(g_wtk_palette[row].name, "white");
    STR_COPY(g_wtk_palette[248].name, "black");
    STR_COPY(g_wtk_palette[250].name, "LightGrey");
    STR_COPY(g_wtk_palette[241].name, "DarkSlateGrey");
}

// The font: WTK_FONT, then WTK_FONT_LINUX, then the program's own name
// over it unless that is empty.
static void choose_font(char (&font)[DV_FONT_NAME_SIZE])
{
    font[0] = '\0';
    STR_COPY(font, dv_msg("WTK_FONT"));
    STR_COPY(font, dv_msg("WTK_FONT_LINUX"));
    // dv_start puts "8x13bold" here before it takes the options, so the two message texts decide
    // only when the name was set to empty.
    if (g_dv_font_name[0] != '\0')
        STR_COPY(font, g_dv_font_name);
}

static void open_main_window(void)
{
    static char font[DV_FONT_NAME_SIZE];
    static char title[DV_PATH_SIZE];
    choose_font(font);
    STR_FORMAT(title, "%s - %s    %s", k_browser_name, k_dv_revision, k_dv_about);
    WtkAppSpec spec{};
    take_pair("XPOSITION", &spec.x, &spec.y);
    // The defaults must stand before take_pair, which leaves a missing number untouched.
    spec.width = 1000;
    spec.height = 650;
    take_pair("XSIZE", &spec.width, &spec.height);
    spec.bevel_width = 2;
    spec.margin = 2;
    spec.font_name = font;
    spec.icon_name = "docview";
    spec.menu_bar = 1;
    spec.title = title;
    g_dv_windows.main_window = wtk_app_open(&spec);
    // The toolkit ends the process itself when it cannot; never with 0.
    if (g_dv_windows.main_window <= 0)
        std::exit(1);
    wtk_map_main_window();
    // wtk_app_open hands the work area back in the spec, so it is read only after the call has
    // succeeded.
    g_dv_windows.work_area = spec.work_area;
    wtk_get_font_size(&g_dv_windows.char_width, &g_dv_windows.line_height);
}

static void create_startup_container(void)
{
    // Composed here but drawn only by show_startup_text; nothing that runs in between may use
    // s_text_buffer.
    STR_FORMAT(s_text_buffer, "%s %s\n\n%s", k_browser_name, k_dv_revision, k_dv_about);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    wtk_set_arg(WTK_ARG_BEVEL, 1);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    g_dv_windows.startup = wtk_create_container(wtk_window_of(g_dv_windows.main_window), nullptr, WTK_FRAME_NONE);
}

// The window manager's close button asks as the Quit entry does.
static int quit_callback(void *)
{
    return dv_confirm_quit();
}

static void create_message_boxes(void)
{
    static char ok_label[DV_TEXT_BUFFER_SIZE];
    STR_FORMAT(ok_label, " %s ", dv_msg("OK_WORD"));
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(246)));
    // The address of help_box goes in while the id is not yet set; hide_callback reads it when the
    // button is pressed.
    WtkButtonSpec help[1] = {wtk_box_button(ok_label, hide_callback, &g_dv_windows.help_box)};
    g_dv_windows.help_box = wtk_create_message_box(wtk_window_of(g_dv_windows.main_window), "HELP-BOX", WTK_FRAME_RAISED, 1, help);

    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(246)));
    wtk_set_arg(WTK_ARG_MARGIN, 5);
    WtkButtonSpec error[1] = {wtk_box_button(dv_msg("YES_WORD"), hide_callback, &g_dv_windows.error_box)};
    g_dv_windows.error_box = wtk_create_message_box(wtk_window_of(g_dv_windows.main_window), "ERROR-BOX", WTK_FRAME_RAISED, 1, error);

    // Static because the buttons keep these addresses, and dv_button_value reads them long after
    // this function has returned.
    static int yes = 1, no = 0;
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_HOVER)));
    wtk_set_arg(WTK_ARG_MARGIN, 2);
    WtkButtonSpec question[2] = {wtk_box_button(dv_msg("YES_WORD"), dv_button_value, &yes),
                                 wtk_box_button(dv_msg("NO_WORD"), dv_button_value, &no)};
    // No has a second callback that hides the box. Yes needs none, since dv_confirm_quit ends the
    // process on its answer.
    question[1].callback_count = 2;
    question[1].callback_fn[1] = hide_callback;
    question[1].callback_data[1] = &g_dv_windows.question_box;
    g_dv_windows.question_box = wtk_create_message_box(wtk_window_of(g_dv_windows.main_window), "", WTK_FRAME_RAISED, 2, question);
    // The button windows are known only once the boxes are made, so this comes last. Closing the
    // question counts as No.
    wtk_set_close_button(wtk_window_of(g_dv_windows.help_box), wtk_window_of(help[0].window));
    wtk_set_close_button(wtk_window_of(g_dv_windows.error_box), wtk_window_of(error[0].window));
    wtk_set_close_button(wtk_window_of(g_dv_windows.question_box), wtk_window_of(question[1].window));
    wtk_set_close_action(wtk_window_of(g_dv_windows.main_window), quit_callback, nullptr);
}

// Shows the start-up text; what the start builds next is made while it
// stands.
static void show_startup_text(void)
{
    wtk_show(&g_dv_windows.startup);
    wtk_text_draw(wtk_window_of(g_dv_windows.startup), {10, 20, s_text_buffer});
    // Pushes the text out to the display before the slow part of the start; the clock for
    // dv_end_startup_text starts only after that.
    wtk_x_sync();
    wtk_x_flush();
    g_dv_windows.startup_drawn = getx_monotonic();
}

void dv_create_windows(void)
{
    rename_palette_rows();
    // The palette is renamed before the toolkit opens, and the main window comes before the
    // containers and boxes, which take it as their parent.
    open_main_window();
    create_startup_container();
    create_message_boxes();
    dv_create_search_box();
    show_startup_text();
}

void dv_raise_startup_text(void)
{
    wtk_show_raised(wtk_window_of(g_dv_windows.startup));
}

void dv_end_startup_text(void)
{
    // Time spent building counts towards the display time: if 3 seconds were asked for and 1.2
    // have passed, it sleeps 1.8. A slower start does not wait at all.
    double left = k_dv_startup_seconds - (getx_monotonic() - g_dv_windows.startup_drawn);
    if (left > 0)
        wtk_sleep(left);
    wtk_hide(&g_dv_windows.startup);
    wtk_show(&g_dv_windows.work_area);
    wtk_x_flush();
}

void dv_show_status(const char *text)
{
    WtkSize size{};
    wtk_get_geometry(wtk_window_of(g_dv_windows.status_line), nullptr, &size);
    // Half a line below the middle of the window: height 30 and line height 14 give 15 + 7 = 22.
    int y = size.height / 2 + g_dv_windows.line_height / 2;
    wtk_text_set(wtk_window_of(g_dv_windows.status_line), {10, y, const_cast<char *>(text)});
}

// Returns only when the answer is not Yes. The Quit entry and the close button of the main window
// both come here.
int dv_confirm_quit(void)
{
    STR_COPY(s_text_buffer, dv_msg("REALLYQUIT"));
    wtk_show_box({g_dv_windows.question_box, s_text_buffer, -1, -1});
    int pressed = 0;
    if (wtk_run_modal({g_dv_windows.question_box, 1, &pressed}) != 0)
        std::exit(0);
    return 0;
}

// Shows text in the help box, which does not wait.
static void show_help_text(const char *text)
{
    wtk_show_box({g_dv_windows.help_box, text, -1, -1});
}

int dv_run_menu_command(const char *action)
{
    if (action == nullptr)
        return 0;
    std::size_t length = std::strlen(action);
    char number[4] = {};
    int n = -1;
    // The length test keeps the copy within number. "12" shows book 12, while two-letter actions
    // such as "SN" hold no number and go on to the comparisons below.
    if (length >= 1 && length <= 2 && STR_COPY(number, action) != nullptr && kvs_take_int(number, &n) > 0) {
        dv_show_book(&n);
        return 0;
    }
    // Static because the help box does not wait: it is still on show after this function has
    // returned.
    static char text[DV_MENU_TEXT_SIZE];
    if (std::strcmp(action, "SFK") == 0) {
        dv_open_search(nullptr);
    } else if (std::strcmp(action, "SN") == 0) {
        dv_show_next_hit(nullptr);
    } else if (std::strcmp(action, "SP") == 0) {
        dv_show_prev_hit(nullptr);
    } else if (std::strcmp(action, "Quit") == 0) {
        dv_confirm_quit();
    } else if (std::strcmp(action, "Info") == 0) {
        STR_FORMAT(text, "TORVIK Help Browser - %s \n\n%s", k_dv_revision, k_dv_about);
        show_help_text(text);
    } else {
        static const struct {
            const char *action;
            const char *key;
        } k_help_texts[] = {{"PH", "ABOUT_PROGRAM"}, {"GH", "ABOUT_HELP"}, {"CLP", "CMD_LINE"}};
        // An action that matches no entry is ignored without a message.
        for (const auto &entry : k_help_texts) {
            if (std::strcmp(action, entry.action) == 0) {
                STR_FORMAT(text, "%s\n", dv_msg(entry.key));
                show_help_text(text);
            }
        }
    }
    return 0;
}
