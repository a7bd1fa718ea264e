// The topic pane with one button per topic of the current book, the text
// pane with the shown topic, and the title line above them.
#include <cstring>

#include "programs/docview/docview.h"
#include "support/string.h"
#include "toolkit/wtk.h"

// Set while the text pane is being redrawn, so that no marks are drawn.
int g_dv_redrawing;

static int show_text_callback(void *text)
{
    return dv_show_text(static_cast<const char *>(text));
}

static int show_title_callback(void *topic)
{
    return dv_show_title(static_cast<const char *>(topic));
}

static int set_current_text_callback(void *text)
{
    return dv_set_current_text(static_cast<const char *>(text));
}

static void pane_args(int left, int right, int width)
{
    wtk_set_arg(WTK_ARG_LEFT, left);
    if (right >= 0)
        wtk_set_arg(WTK_ARG_RIGHT, right);
    wtk_set_arg(WTK_ARG_TOP, static_cast<int>(2.5 * g_dv_windows.line_height));
    wtk_set_arg(WTK_ARG_BOTTOM, 10);
    if (width > 0)
        wtk_set_arg(WTK_ARG_WIDTH, width);
}

void dv_create_panes(void)
{
    DvWindows &w = g_dv_windows;
    WtkMargins margins = {5, 5, 35, 35};
    char empty[] = "";
    WtkLabel caption = {10, 0, empty};
    pane_args(20, -1, 200);
    w.topic_pane = wtk_pane_create(wtk_window_of(w.pane_container), &margins, WTK_PANE_VERTICAL_RIGHT, &caption);
    w.topic_page = wtk_pane_add_page(wtk_window_of(w.topic_pane));
    pane_args(230, 20, 0);
    w.text_pane = wtk_pane_create(wtk_window_of(w.pane_container), &margins,
                                  WTK_PANE_VERTICAL_RIGHT | WTK_PANE_HORIZONTAL_BOTTOM, &caption);
    w.text_canvas = wtk_pane_add_page(wtk_window_of(w.text_pane));
    wtk_add_callback(wtk_window_of(w.text_canvas), dv_mark_hits, nullptr);
    static const int first_book = 0;
    dv_show_book(&first_book);
}

// The buttons of the listing go with the page that holds them, the spacer
// included; the pane gets a new, empty page.
static void clear_topic_page(void)
{
    DvWindows &w = g_dv_windows;
    wtk_destroy(&w.topic_page);
    w.topic_page = wtk_pane_add_page(wtk_window_of(w.topic_pane));
    WtkSize size = {200, 50};
    wtk_set_geometry(wtk_window_of(w.topic_page), nullptr, &size);
}

static int create_topic_button(const DvTopic &topic, int y)
{
    wtk_set_arg(WTK_ARG_BEVEL, 2);
    wtk_set_arg(WTK_ARG_MARGIN, 1);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, 140);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_Y, y);
    int button = wtk_create_button2(wtk_window_of(g_dv_windows.topic_page), WTK_BUTTON_PUSH, topic.label, 0);
    void *text = const_cast<char *>(topic.text);
    wtk_add_callback(wtk_window_of(button), show_text_callback, text);
    wtk_add_callback(wtk_window_of(button), show_title_callback, const_cast<char *>(topic.label));
    wtk_add_callback(wtk_window_of(button), set_current_text_callback, text);
    return button;
}

// An empty button below the last topic, so that the page scrolls past it.
static void create_spacer(int y)
{
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, 120);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_Y, y);
    wtk_create_button2(wtk_window_of(g_dv_windows.topic_page), WTK_BUTTON_PUSH, "", 1);
}

// Tells in the status line what the book's listing leaves out; a book
// without such a note clears the note of the book before.
static void show_left_out(void)
{
    static bool s_note_shown;
    char note[DV_NOTE_SIZE];
    dv_left_out_text(note, sizeof note);
    if (note[0] != '\0')
        dv_show_status(note);
    else if (s_note_shown)
        dv_show_status(" ");
    s_note_shown = note[0] != '\0';
}

int dv_show_book(const int *index)
{
    if (index == nullptr || *index < 0 || *index >= g_dv_book_count)
        return -1;
    DvWindows &w = g_dv_windows;
    clear_topic_page();
    dv_forget_hit_colours();
    dv_choose_book(*index);
    dv_show_title(nullptr);
    char empty[] = "";
    wtk_text_set(wtk_window_of(w.text_canvas), {10, 0, empty});
    int lh = w.line_height;
    int y = -lh;
    for (int i = 0; i < g_dv_topics.count; i++) {
        y += static_cast<int>(1.8 * lh);
        g_dv_topics.topics[i].button = create_topic_button(g_dv_topics.topics[i], y);
    }
    y += static_cast<int>(2.1 * lh);
    create_spacer(y);
    wtk_pane_scroll_up(&w.topic_page);
    show_left_out();
    return 0;
}

int dv_show_title(const char *topic)
{
    char line[DV_TITLE_SIZE];
    dv_title_text(topic, line, sizeof line);
    WtkSize size{};
    wtk_get_geometry(wtk_window_of(g_dv_windows.title_line), nullptr, &size);
    wtk_text_set(wtk_window_of(g_dv_windows.title_line), {10, size.height / 2 + g_dv_windows.line_height / 2, line});
    return 0;
}

int dv_set_current_text(const char *text)
{
    g_dv_view.current_text = text;
    return 0;
}

int dv_show_text(const char *text)
{
    DvWindows &w = g_dv_windows;
    g_dv_redrawing = 1;
    int lines = 0;
    int longest = str_text_extent(text, &lines);
    wtk_hide(&w.text_canvas);
    WtkSize size = {(longest + 3) * w.char_width, (lines + 3) * w.line_height};
    wtk_set_geometry(wtk_window_of(w.text_canvas), nullptr, &size);
    wtk_pane_scroll_up(&w.text_canvas);
    wtk_pane_scroll_left(&w.text_canvas);
    wtk_x_clear_window(wtk_window_of(w.text_canvas));
    wtk_show(&w.text_canvas);
    wtk_text_set(wtk_window_of(w.text_canvas), {10, 2 * w.line_height, const_cast<char *>(text)});
    dv_set_current_text(text);
    g_dv_redrawing = 0;
    dv_mark_hits(nullptr);
    dv_show_status(" ");
    return 0;
}
