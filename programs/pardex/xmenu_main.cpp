// The main window: the application window with its splash text, the
// HELP-BOX and question box, the Quit/Help bar, the dialogue bar and the
// two file fields; Help, Quit and the help-topic box.
#include <cstdlib>
#include <cstring>

#include "lister/pdx_report.h"
#include "programs/pardex/xmenu.h"
#include "support/libkvs.h"
#include "support/memory.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Opens the application window, builds the program's other windows in a fixed order, and provides
// the caption, field, button and bar helpers they share. xm_build_main_window drives it: opening
// the application yields the work area, header height and line height that later builders measure
// with, and the work area is shown at the end. Buttons are tied to windows through addresses of
// ids in g_xm and its sister structures, so a button may refer to a box that is built afterwards.
// The callbacks at the end handle quitting, help topics and opening a dialogue.
XmMainWindows g_xm;
WtkAppSpec g_xm_app_spec;
// Stands at 13 only until open_application_window stores the height of the real font; layouts
// computed earlier would use the wrong size.
int g_xm_line_height = 13;
int g_xm_header_height = 0;

static const char k_header_left[] = "TORVIK - Material Lister / Parts File Editor";
static const char k_revision[] = "L.02.13";
static const char k_about_line[] = "TORVIK - Material Lister / Parts File Editor, revision L.02.13";
static const char k_about_text[] =
    "Material lister: merges material lists, looks their parts up in parts\n"
    "files and writes a sorted list or drawing commands.\n"
    "Parts file editor: creates parts files and adds, changes, deletes\n"
    "and lists their records.";

// Passed by address as callback data and read by xm_answer_value when a button is pressed, so both
// need static storage. xm_ask_text_buf compares the answer with 1.
static const int k_yes = 1;
static const int k_no = 0;

// Each name is also a message key: xm_help_apply passes the chosen entry straight to
// xm_show_message. Renaming one means renaming its message too, and xm_help relies on 19 entries
// in both tables.
const char *const g_xm_topics_english[19] = {
    "ADD_PART", "CHANGE_PART", "COMMAND_LINE_OPTIONS", "DELETE_PART", "FIELD_NUMS_FOR_KEY",
    "FILE_SELECTOR", "GENERAL_HELP", "LIST_PARTS", "LOG_FILE", "MATLIST_INPUT_FILES",
    "MATLIST_OUTPUT_FILE", "NUMBER_OF_FIELDS", "OUTPUT_FORMAT", "OUTPUT_LINES_PER_PAGE", "PARTS_FILE",
    "SEARCH_TABLE_FILE", "SELECT_INDIVIDUAL", "SELECT_FROM_SEARCH_TABLE", "TEMPLATE_FILE",
};

// The umlauts are ISO 8859-1 bytes, as in the message file.
const char *const g_xm_topics_german[19] = {
    "Allgemeine_Hilfe", "Anzahl_der_Datenfelder", "Ausgabeformat", "Ausgabezeilen_pro_Seite",
    "Auswahl_individuell", "Auswahl_\xfc" "ber_Suchtabelle", "Bauteil_L\xf6schen", "Bauteil_Zuf\xfcgen",
    "Bauteil_\xc4ndern", "Bauteildatei", "Bauteile_Auflisten", "Dateiselektor",
    "Feldnummern_als_Schl\xfc" "ssel", "Kommandozeilenoptionen", "Logdatei", "Materiallisten-Ausgabedatei",
    "Materiallisten-Eingabedatei", "Muster-Bauteildatei", "Suchtabellendatei",
};

// A caption is a push button with no bevel, margin or callback. The caller sets the position
// beforehand; this adds only the look.
int xm_make_caption(int parent, const char *text)
{
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    return wtk_create_button(wtk_window_of(parent), WTK_BUTTON_PUSH, text);
}

int xm_make_field(int parent, const char *text)
{
    wtk_set_arg(WTK_ARG_MARGIN, 4);
    // At line height 13 this is 19 pixels, as the cast drops the half.
    wtk_set_arg(WTK_ARG_HEIGHT, static_cast<int>(1.5 * g_xm_line_height));
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_BG, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_DARK)));
    return wtk_edit_create({parent, WTK_FRAME_SUNKEN, 10, 0, text, nullptr});
}

// With a null fn the button gets no callback and data is ignored.
int xm_make_push_button(int parent, const char *text, WtkCallback fn, void *data)
{
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 4);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    int button = wtk_create_button(wtk_window_of(parent), WTK_BUTTON_PUSH, text);
    if (fn != nullptr)
        wtk_add_callback(wtk_window_of(button), fn, data);
    return button;
}

// Fills the space between two bars. A below of 0 means there is no lower bar, and the body then
// reaches the parent's bottom edge.
int xm_make_body(int parent, int above, int below)
{
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    // This is tested apart from the case below because BOTTOM must be set before any reference to
    // count from the parent and not from the upper bar.
    if (below == 0)
        wtk_set_arg(WTK_ARG_BOTTOM, 0);
    wtk_set_arg(WTK_ARG_REFERENCE, above);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, 0);
    if (below != 0) {
        wtk_set_arg(WTK_ARG_REFERENCE, below);
        wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, 0);
    }
    return wtk_create_container(wtk_window_of(parent), nullptr, WTK_FRAME_NONE);
}


// The global spec keeps pointers to the labels and the font name, so the labels are static here
// and the caller must pass a font buffer that lasts as well.
static void fill_app_spec(const char *font)
{
    static char caption[80], quit[80], help[80];
    char position[256];
    xm_label_text("XPOSITION", "0,0", nullptr, position);
    xm_label_text("MAIN_MENU", "main", nullptr, caption);
    xm_label_text("MAIN_QUIT", " Quit", " ", quit);
    xm_label_text("MAIN_HELP", " Help", " ", help);

    // The reset has to come before the position is read, or it would wipe x and y.
    g_xm_app_spec = WtkAppSpec{};
    // Both calls work on the same text, x first and then y, so their order matters.
    kvs_take_int(position, &g_xm_app_spec.x);
    kvs_take_int(position, &g_xm_app_spec.y);
    g_xm_app_spec.width = 820;
    g_xm_app_spec.height = 550;
    // The dialogue windows place their fields for this size.
    g_xm_app_spec.min_width = 820;
    g_xm_app_spec.min_height = 550;
    g_xm_app_spec.bevel_width = 2;
    g_xm_app_spec.margin = 4;
    g_xm_app_spec.header_left = k_header_left;
    g_xm_app_spec.header_right = k_revision;
    g_xm_app_spec.font_name = font;
    g_xm_app_spec.icon_name = "pardex";
    g_xm_app_spec.title = k_about_line;
    g_xm_app_spec.bar_caption = caption;
    g_xm_app_spec.button1_label = quit;
    g_xm_app_spec.button2_label = help;
}

// Must run before any other builder: it provides main_window, work_area and the two heights they
// use.
static void open_application_window(void)
{
    static char font[XM_FONT_FIELD_SIZE];
    // A font name that does not fit is treated like a missing one, and the message file or the
    // built-in default decides.
    if (STR_COPY(font, g_font_name) == nullptr)
        font[0] = '\0';
    if (font[0] == '\0')
        xm_label_text("WTK_FONT_SGI", "9x15bold", nullptr, font);
    fill_app_spec(font);
    g_xm.main_window = wtk_app_open(&g_xm_app_spec);
    // The toolkit ends the process itself when it cannot; never with 0.
    if (g_xm.main_window <= 0)
        std::exit(1);
    wtk_map_main_window();
    // The toolkit fills these members of the spec while opening, so they are read only after
    // wtk_app_open.
    g_xm.work_area = g_xm_app_spec.work_area;
    g_xm_header_height = g_xm_app_spec.header_height;
    int char_width = 0;
    wtk_get_font_size(&char_width, &g_xm_line_height);
}

// Zero offsets on all four sides make the splash cover the whole main window.
static void make_splash(void)
{
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    wtk_set_arg(WTK_ARG_BEVEL, 1);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    g_xm.splash = wtk_create_container(wtk_window_of(g_xm.main_window), nullptr, WTK_FRAME_NONE);
}

// Builds the two boxes through which messages and questions of all dialogues pass. They are made
// before the other windows so that a message can be shown while those are built.
static void make_boxes(void)
{
    static char ok[80], yes[80], no[80];
    xm_label_text("OK_WORD", " OK", " ", ok);
    xm_label_text("YES_WORD", "Yes", nullptr, yes);
    xm_label_text("NO_WORD", "No", nullptr, no);

    WtkButtonSpec help[1] = {wtk_box_button(ok, xm_hide, &g_xm.help_box)};
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_FG)));
    g_xm.help_box = wtk_create_message_box(wtk_window_of(g_xm.work_area), "HELP-BOX", WTK_FRAME_RAISED, 1, help);
    // The button's window id is in the spec only after the box has been created, hence the order.
    wtk_set_close_button(wtk_window_of(g_xm.help_box), wtk_window_of(help[0].window));

    // Yes answers 1 and No answers 0 through the same callback. No also hides the box and is named
    // as its close button.
    WtkButtonSpec question[2] = {wtk_box_button(yes, xm_answer_value, const_cast<int *>(&k_yes)),
                                 wtk_box_button(no, xm_answer_value, const_cast<int *>(&k_no))};
    wtk_spec_add_callback(&question[1], xm_hide, &g_xm.question_box);
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(wtk_palette_row_pixel(WTK_ROW_MAIN_FG)));
    wtk_set_arg(WTK_ARG_MARGIN, 4);
    g_xm.question_box = wtk_create_message_box(wtk_window_of(g_xm.work_area), "", WTK_FRAME_RAISED, 2, question);
    wtk_set_close_button(wtk_window_of(g_xm.question_box), wtk_window_of(question[1].window));
}

static void show_splash_text(void)
{
    // Borrows the shared message buffer, so whatever text it held is lost.
    STR_FORMAT(g_text_buf, "%s %s\n\n%s", k_header_left, k_revision, k_about_text);
    wtk_show(&g_xm.splash);
    wtk_text_draw(wtk_window_of(g_xm.splash), {10, 20, g_text_buf});
    // Xlib buffers its requests; without the flush the text could stay unsent during the
    // two-second sleep.
    wtk_x_flush();
    wtk_sleep(2.0);
}

static void show_work_area(void)
{
    wtk_hide(&g_xm.splash);
    wtk_show(&g_xm.work_area);
    wtk_x_clear_window(wtk_window_of(g_xm_app_spec.button_bar));
    wtk_x_clear_window(wtk_window_of(g_xm_app_spec.header_box));
    wtk_x_clear_window(wtk_window_of(g_xm_app_spec.header_label));
    wtk_repaint(&g_xm.main_window);
    wtk_x_flush();
}

// The order matters: the application comes first, then the message boxes, then the main menu,
// whose work area the dialogue windows share. Buttons made early hold only addresses of windows
// made later.
void xm_build_main_window(void)
{
    // The lister's reports reach the screen through the status line.
    pdx_set_status_sink(xm_show_status);
    open_application_window();
    make_splash();
    make_boxes();
    show_splash_text();
    xm_build_main_menu();
    xm_build_matlist_window();
    pfe_build_windows();
    xm_build_pf_select_boxes();
    xm_build_file_selectors();
    xm_build_help_box();
    show_work_area();
}

// A bar of count push buttons keeping their sizes, along the parent's top
// (edge_code WTK_ARG_TOP) or bottom (WTK_ARG_BOTTOM).
static int make_bar(int parent, const char *caption, int count, const char *const *labels, int *buttons,
                    int edge_code)
{
    WtkButtonBarSpec bar{};
    // The height is used only for a bottom bar, whose top is measured up from the parent's lower
    // edge.
    int height = wtk_buttonbar_init(&bar);
    bar.parent = parent;
    bar.caption = caption;
    if (edge_code == WTK_ARG_BOTTOM) {
        bar.height_attr = WTK_ARG_TOP_FROM_BOTTOM;
        bar.height = height;
    }
    // Labels beyond the toolkit's limit are dropped, and the matching entries of buttons are left
    // as the caller set them.
    bar.count = count < WTK_BAR_MAX_BUTTONS ? count : WTK_BAR_MAX_BUTTONS;
    bar.kind = WTK_BUTTON_PUSH;
    bar.keep_sizes = 1;
    for (int i = 0; i < bar.count; i++)
        bar.labels[i] = labels[i];
    wtk_set_arg(edge_code, 0);
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_EQUAL_WIDTHS, 1);
    wtk_set_arg(WTK_ARG_BEVEL, 1);
    int window = wtk_buttonbar_create(&bar);
    for (int i = 0; i < bar.count; i++)
        buttons[i] = bar.buttons[i];
    return window;
}

int xm_make_top_bar(int parent, const char *caption, const char *left, const char *right, int buttons[2])
{
    const char *const labels[2] = {left, right};
    return make_bar(parent, caption, 2, labels, buttons, WTK_ARG_TOP);
}

int xm_make_bottom_bar(int parent, int count, const char *const *labels, int *buttons)
{
    return make_bar(parent, "", count, labels, buttons, WTK_ARG_BOTTOM);
}

// Makes the buttons that open the lister and the editor; labels, buttons and windows are paired by
// index.
static void make_dialogue_bar(void)
{
    static char matlist[256], editor[256];
    xm_label_text("MATLIST", "", " ", matlist);
    xm_label_text("MLPFE", "", " ", editor);
    const char *const labels[2] = {matlist, editor};
    int buttons[2] = {};
    g_xm.dialogue_bar = xm_make_bottom_bar(g_xm.work_area, 2, labels, buttons);
    g_xm.matlist_button = buttons[0];
    g_xm.editor_button = buttons[1];
    int *const windows[2] = {&g_xm_ml.window, &g_pfe.window};
    for (int i = 0; i < 2; i++) {
        // The check must be added first: it may open the report file, and the second callback
        // shows the window only if a log is open.
        wtk_add_callback(wtk_window_of(buttons[i]), xm_check_files, &g_xm.search_field);
        wtk_add_callback(wtk_window_of(buttons[i]), xm_show_if_log_open, windows[i]);
    }
}

static void make_file_fields(int body)
{
    int lh = g_xm_line_height;
    char label[256];
    xm_label_text("SEARCH_FILE", "Search Table File", nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, lh);
    int search_caption = xm_make_caption(body, label);

    // Set before the reference, so it counts from the body like the caption's own TOP and puts
    // both on one row.
    wtk_set_arg(WTK_ARG_TOP, lh);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, search_caption);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -10);
    g_xm.search_field = xm_make_field(body, g_search_table_file);
    wtk_add_callback(wtk_window_of(g_xm.search_field), xm_check_files, &g_xm.search_field);

    xm_label_text("REPORT_FILE_LB", "Report File:", nullptr, label);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_REFERENCE, search_caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -static_cast<int>(1.5 * lh));
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    int report_caption = xm_make_caption(body, label);

    wtk_set_arg(WTK_ARG_RIGHT, 10);
    // The top takes the same offset from the search caption as the report caption does, which
    // lines the two up; the second reference then sets the left edge.
    wtk_set_arg(WTK_ARG_REFERENCE, search_caption);
    wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, -static_cast<int>(1.5 * lh));
    wtk_set_arg(WTK_ARG_REFERENCE, report_caption);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -10);
    // Unlike the search field this one has no callback; xm_check_files reads its text when it next
    // runs.
    g_xm.report_field = xm_make_field(body, g_log_file);
}

void xm_build_main_menu(void)
{
    wtk_add_callback(wtk_window_of(g_xm_app_spec.button1), xm_quit, nullptr);
    // Closing the window goes through the same question as the Quit button.
    wtk_set_close_action(wtk_window_of(g_xm.main_window), xm_quit, nullptr);
    wtk_add_callback(wtk_window_of(g_xm_app_spec.button2), xm_help, &g_xm.topic_box);
    wtk_show(&g_xm_app_spec.button_bar);
    make_dialogue_bar();
    // The dialogue bar must exist by now, since it bounds the body from below.
    int body = xm_make_body(g_xm.work_area, g_xm_app_spec.button_bar, g_xm.dialogue_bar);
    make_file_fields(body);
}

// Builds the topic list empty and hidden; xm_help fills it in the right language before showing
// it.
void xm_build_help_box(void)
{
    static char apply[80], cancel[80], header[80], choice[80];
    xm_label_text("APPLY", "Apply", nullptr, apply);
    xm_label_text("CANCEL", "Exit", nullptr, cancel);
    xm_label_text("HELP_HEADER", "Select help item", nullptr, header);
    xm_label_text("HELP_CHOICE", "Your choice", nullptr, choice);
    WtkButtonSpec buttons[2] = {wtk_box_button(apply, xm_help_apply, &g_xm.topic_box),
                                wtk_box_button(cancel, xm_hide, &g_xm.topic_box)};
    WtkMargins edges = {230, 50, 230, 50};
    WtkSelLabels labels = {{header, choice, nullptr, nullptr}};
    g_xm.topic_box = wtk_sel_create_list(wtk_window_of(g_xm.work_area), WTK_FRAME_RAISED, 2, buttons, &edges, labels);
    wtk_set_close_button(wtk_window_of(g_xm.topic_box), wtk_window_of(buttons[1].window));
    wtk_hide(&g_xm.topic_box);
}

int xm_quit(void *)
{
    // Uses the label lookup rather than xm_ask because that one has no default, and a missing
    // message would leave the question blank.
    xm_label_text("REALLYQUIT", "Really quit ?", nullptr, g_text_buf);
    if (xm_ask_text_buf() == 1)
        std::exit(0);
    return 0;
}

int xm_help(void *topic_box)
{
    int *box = static_cast<int *>(topic_box);
    char yes[8] = "YES";
    // Asks for one character of the word for yes to find the language: "Ja" gives J and the German
    // topics, "Yes" gives Y and the English ones. Without a stored text the fallback "YES" also
    // selects English.
    const char *word = xm_msg_text("YES_WORD", yes, 1);
    bool german = word[0] == 'J' || word[0] == 'j';
    const char *const *topics = german ? g_xm_topics_german : g_xm_topics_english;
    wtk_sel_fill_list(wtk_window_of(*box), topics, 19, 1, german ? "Allgemeine_Hilfe" : "GENERAL_HELP");
    wtk_show(box);
    return 0;
}

int xm_help_apply(void *topic_box)
{
    char *choice = wtk_sel_get_list_choice(wtk_window_of(*static_cast<int *>(topic_box)));
    char key[256] = "";
    // The choice is copied because the string is freed before the message is shown.
    if (choice != nullptr && STR_COPY(key, choice) == nullptr)
        key[0] = '\0';
    mem_free(&choice);
    xm_show_message(key);
    return 0;
}

// Second callback of the dialogue buttons; without an open log it does nothing, and xm_check_files
// has already reported a failed open.
int xm_show_if_log_open(void *window)
{
    if (g_log_open != 1)
        return 0;
    int *shown = static_cast<int *>(window);
    wtk_show(shown);
    // The address, not the id, tells which window this is; only the editor needs the extra start
    // step.
    if (shown == &g_pfe.window)
        pfe_may_start_operation();
    return 0;
}
