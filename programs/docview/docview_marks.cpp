// The search as the user sees it: the hit buttons' colours, the marks over
// the shown text, the status line and stepping from hit to hit.
#include <algorithm>
#include <string>
#include <vector>

#include "programs/docview/docview.h"
#include "toolkit/wtk.h"

extern int g_dv_redrawing;

enum { DV_ROW_HIT_FG = 247, DV_ROW_HIT_BG = 252 };

namespace {

// One occurrence of the key in the current text.
struct DvMark {
    int line;
    int column;
};

// The buttons in the hit colours, and the occurrences of the key in the
// text last marked (texts live as long as their book; the key may change).
struct DvMarks {
    std::vector<int> coloured;
    const char *text = nullptr;
    std::string key;
    std::vector<DvMark> marks;
};
DvMarks s_marks;

}  // namespace

static void colour_button(int button, int fg_row, int bg_row)
{
    if (button == 0)
        return;
    wtk_set_object_colour(wtk_window_of(button), wtk_palette_row_pixel(fg_row), 0);
    wtk_set_object_colour(wtk_window_of(button), wtk_palette_row_pixel(bg_row), 1);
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

// Gives the hit buttons their colours: only the buttons whose colours
// change are recoloured and redrawn (the toolkit draws those in view).
static void colour_hits(void)
{
    std::vector<int> hits;
    for (int i = 0; i < g_dv_search.hit_count; i++)
        if (g_dv_search.hits[i].button != 0)
            hits.push_back(g_dv_search.hits[i].button);
    std::sort(hits.begin(), hits.end());
    std::vector<int> &coloured = s_marks.coloured;
    for (int button : coloured)
        if (!std::binary_search(hits.begin(), hits.end(), button)) {
            colour_button(button, WTK_ROW_MAIN_FG, WTK_ROW_MAIN_BG);
            wtk_redraw(&button);
        }
    std::sort(coloured.begin(), coloured.end());
    for (int button : hits)
        if (!std::binary_search(coloured.begin(), coloured.end(), button)) {
            colour_button(button, DV_ROW_HIT_FG, DV_ROW_HIT_BG);
            wtk_redraw(&button);
        }
    coloured = hits;
}

int dv_search(void *)
{
    const WtkLabel *input = wtk_get_text(wtk_window_of(g_dv_windows.search_field));
    const char *text = input != nullptr ? input->text : nullptr;
    if (dv_search_run(text) < 0) {
        dv_show_title(g_dv_view.topic_name);
        if (g_dv_view.current_text != nullptr)
            dv_show_text(g_dv_view.current_text);
        dv_clear_hit_marks();
        dv_show_status("");
        return -1;
    }
    colour_hits();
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
    wtk_text_draw_styled(wtk_window_of(w.text_canvas), 10 + column * w.char_width, (line + 1) * w.line_height,
                         g_dv_search.mark_key, static_cast<int>(wtk_palette_row_pixel(DV_ROW_HIT_FG)),
                         static_cast<int>(wtk_palette_row_pixel(DV_ROW_HIT_BG)), nullptr);
}

static void note_mark(int line, int column, void *)
{
    s_marks.marks.push_back({line, column});
}

// The occurrences of the key in the current text, found once per text and key.
static const std::vector<DvMark> &current_marks(void)
{
    if (s_marks.text != g_dv_view.current_text || s_marks.key != g_dv_search.key) {
        s_marks.text = g_dv_view.current_text;
        s_marks.key = g_dv_search.key;
        s_marks.marks.clear();
        dv_for_each_occurrence(s_marks.text, note_mark, nullptr);
    }
    return s_marks.marks;
}

// The lines of the text canvas that the text pane shows, with a line to
// spare on either side: the canvas's position is minus the scroll offset.
static void lines_in_view(int *first, int *last)
{
    WtkPoint at{};
    WtkSize pane{};
    wtk_get_geometry(wtk_window_of(g_dv_windows.text_canvas), &at, nullptr);
    wtk_get_geometry(wtk_window_of(g_dv_windows.text_pane), nullptr, &pane);
    int lh = g_dv_windows.line_height > 0 ? g_dv_windows.line_height : 1;
    *first = -at.y / lh - 2;
    *last = (-at.y + pane.height) / lh + 1;
}

int dv_mark_hits(void *)
{
    if (g_dv_redrawing || g_dv_view.current_text == nullptr)
        return -1;
    const std::vector<DvMark> &marks = current_marks();
    int first = 0, last = 0;
    lines_in_view(&first, &last);
    auto from = std::lower_bound(marks.begin(), marks.end(), first,
                                 [](const DvMark &m, int line) { return m.line < line; });
    for (auto m = from; m != marks.end() && m->line <= last; ++m)
        draw_mark(m->line, m->column, nullptr);
    return 0;
}

void dv_forget_hit_colours(void)
{
    s_marks.coloured.clear();
}

int dv_clear_hit_marks(void)
{
    for (int button : s_marks.coloured) {
        colour_button(button, WTK_ROW_MAIN_FG, WTK_ROW_MAIN_BG);
        wtk_x_clear_window(wtk_window_of(button));
        wtk_redraw(&button);
    }
    s_marks.coloured.clear();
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
