// The search as the user sees it: the hit buttons' colours, the marks over
// the shown text, the status line and stepping from hit to hit.
#include "programs/docview/docview.h"
#include "toolkit/wtk.h"

extern int g_dv_redrawing;

enum { DV_ROW_HIT_FG = 247, DV_ROW_HIT_BG = 252 };

static Window win(int id)
{
    return static_cast<Window>(static_cast<unsigned int>(id));
}

static void colour_button(int button, int fg_row, int bg_row)
{
    if (button == 0)
        return;
    wtk_set_object_colour(win(button), wtk_palette_row_pixel(fg_row), 0);
    wtk_set_object_colour(win(button), wtk_palette_row_pixel(bg_row), 1);
}

// The status text in the status line, the topic list back at its start.
static void show_found_status(void)
{
    char status[DV_STATUS_SIZE];
    dv_found_text(status, sizeof status);
    dv_show_status(status);
    wtk_pane_scroll_up(&g_dv_windows.topic_page);
}

// Shows a hit's topic: title, text, current text.
static void show_hit(const DvHit &hit)
{
    dv_show_title(hit.key);
    dv_show_text(hit.text);
}

int dv_search(void *)
{
    const WtkLabel *input = wtk_get_text(win(g_dv_windows.search_field));
    const char *text = input != nullptr ? input->text : nullptr;
    if (dv_search_run(text) < 0) {
        dv_show_title(g_dv_view.topic_name);
        if (g_dv_view.current_text != nullptr)
            dv_show_text(g_dv_view.current_text);
        dv_clear_hit_marks();
        dv_show_status("");
        return -1;
    }
    for (int i = 0; i < g_dv_topics.count; i++) {
        int button = g_dv_topics.topics[i].button;
        colour_button(button, WTK_ROW_MAIN_FG, WTK_ROW_MAIN_BG);
        wtk_redraw(&button);
    }
    for (int i = 0; i < g_dv_search.hit_count; i++) {
        int button = g_dv_search.hits[i].button;
        colour_button(button, DV_ROW_HIT_FG, DV_ROW_HIT_BG);
        wtk_redraw(&button);
    }
    if (g_dv_search.hit_count > 0) {
        show_hit(g_dv_search.hits[0]);
    } else {
        wtk_repaint(&g_dv_windows.text_canvas);
    }
    show_found_status();
    return 0;
}

static void draw_mark(int line, int column, void *)
{
    const DvWindows &w = g_dv_windows;
    wtk_text_draw_styled(win(w.text_canvas), 10 + column * w.char_width, (line + 1) * w.line_height,
                         g_dv_search.mark_key, static_cast<int>(wtk_palette_row_pixel(DV_ROW_HIT_FG)),
                         static_cast<int>(wtk_palette_row_pixel(DV_ROW_HIT_BG)), nullptr);
}

int dv_mark_hits(void *)
{
    if (g_dv_redrawing || g_dv_view.current_text == nullptr)
        return -1;
    dv_for_each_occurrence(g_dv_view.current_text, draw_mark, nullptr);
    return 0;
}

int dv_clear_hit_marks(void)
{
    for (int i = 0; i < g_dv_topics.count; i++) {
        int button = g_dv_topics.topics[i].button;
        colour_button(button, WTK_ROW_MAIN_FG, WTK_ROW_MAIN_BG);
        wtk_x_clear_window(win(button));
        wtk_redraw(&button);
    }
    return 0;
}

// After a step: the hit shown when it moved, the status text in any case.
static int finish_step(int moved, const char *status)
{
    if (moved == 0)
        show_hit(*dv_current_hit());
    dv_show_status(status);
    return moved;
}

int dv_show_prev_hit(void *)
{
    char status[DV_STATUS_SIZE];
    return finish_step(dv_step_prev(status, sizeof status), status);
}

int dv_show_next_hit(void *)
{
    char status[DV_STATUS_SIZE];
    return finish_step(dv_step_next(status, sizeof status), status);
}
