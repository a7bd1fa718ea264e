// Building the three kinds of selector, hidden, from a box, a row of buttons, text
// fields, scroll panes and canvases, all placed by attachments.
#include <cstring>

#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtksel.h"

namespace {

// What the parts of one selector are placed by.
struct Frame {
    int width;   // of the box
    int bevel;   // of the box
    int row;     // R: the height of the button row's band
    int button_top;  // distance of the buttons' top edge from the box's bottom
};

const WtkObject *object_of(Window window)
{
    int index = wtk_sel_index(window, WTK_CLASS_ANY);
    return index >= 0 ? &g_wtk_objects[index] : nullptr;
}

// The box: edge distances from the parent (width and height in drawing
// styles 1 and 2), centred over the parent, a 10-pixel border.
Window make_box(Window parent, int frame_style, const WtkMargins *edges)
{
    WtkMargins e = edges != nullptr ? *edges : WtkMargins{0, 0, 0, 0};
    wtk_set_arg(WTK_ARG_LEFT, e.left);
    wtk_set_arg(WTK_ARG_TOP, e.top);
    if (g_wtk_osd.style == 1 || g_wtk_osd.style == 2) {
        wtk_set_arg(WTK_ARG_WIDTH, e.right);
        wtk_set_arg(WTK_ARG_HEIGHT, e.bottom);
    } else {
        wtk_set_arg(WTK_ARG_RIGHT, e.right);
        wtk_set_arg(WTK_ARG_BOTTOM, e.bottom);
    }
    wtk_set_arg(WTK_ARG_MARK, 1);
    int id = wtk_create_container(parent, nullptr, frame_style);
    if (id <= 0)
        return 0;
    wtk_center_popup(&id);
    Window box = wtk_window_of(id);
    const WtkObject *p = object_of(parent);
    wtk_x_set_window_border_width(box, 10);
    if (p != nullptr)
        wtk_x_set_window_border(box, p->fg);
    wtk_relayout(box, wtk_sel_index(box, WTK_CLASS_ANY));
    return box;
}

Frame frame_of(Window box)
{
    const WtkObject &o = *object_of(box);
    int row = static_cast<int>(1.5 * g_wtk_font.line_height + 2 * (o.bevel + o.margin));
    return {o.width, o.bevel, row, static_cast<int>(1.35 * row)};
}

// The buttons spread evenly in a row, their top edge trunc(1.35 R) above
// the box's bottom edge, for the box's size now.
void place_row(const WtkSelBox &box)
{
    int index = wtk_sel_index(box.container, WTK_CLASS_CONTAINER);
    int first = box.button_count > 0 ? wtk_sel_index(box.buttons[0], WTK_CLASS_BUTTON) : -1;
    if (index < 0 || first < 0)
        return;
    Frame f = frame_of(box.container);
    int n = box.button_count;
    int width = g_wtk_objects[first].width;
    int y = g_wtk_objects[index].height - f.button_top;
    int gap = (f.width - n * width) / (n + 1);
    for (int i = 0; i < n; i++) {
        int b = wtk_sel_index(box.buttons[i], WTK_CLASS_BUTTON);
        if (b < 0)
            continue;
        g_wtk_objects[b].x = gap + i * (width + gap);
        g_wtk_objects[b].y = y;
        wtk_place_window(b);
    }
}

// The distance of the window's attachment of that code becomes value.
void set_distance(Window window, int code, int slot, int value)
{
    int index = wtk_sel_index(window, WTK_CLASS_ANY);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    for (int record = 0; record < WTK_ARG_RECORDS; record++) {
        if (o.mask[record] & (1u << code)) {
            o.offset[record][slot] = value;
            return;
        }
    }
}

// A file selector's panes, with the tree's caption, share the box's width
// half and half, at its size now; laid out after the box.
void split_panes(const WtkSelBox &box)
{
    if (box.pane2 == 0)
        return;
    Frame f = frame_of(box.container);
    int half = f.width / 2;
    set_distance(box.pane, WTK_ARG_RIGHT_FROM_LEFT, WTK_EDGE_RIGHT, 4 * f.bevel + half - 8 * f.bevel);
    set_distance(box.pane2, WTK_ARG_LEFT, WTK_EDGE_LEFT, half);
    set_distance(box.tree_caption, WTK_ARG_LEFT, WTK_EDGE_LEFT, half);
}

// The box's callback: every show and re-layout of the box places the row
// again and shares its width between the panes, so that a box that grows
// or shrinks with its parent keeps its parts in view.
int place_row_callback(void *data)
{
    const WtkSelBox *box = wtk_sel_find(wtk_window_of_data(data));
    if (box != nullptr) {
        place_row(*box);
        split_panes(*box);
    }
    return 0;
}

// The buttons in a row near the bottom, equally wide and evenly spread;
// the box is widened to hold them.
void make_buttons(WtkSelBox *box, int count, WtkButtonSpec *specs)
{
    Frame f = frame_of(box->container);
    int n = specs == nullptr || count < 0 ? 0 : (count > WTK_SEL_MAX_BUTTONS ? WTK_SEL_MAX_BUTTONS : count);
    int longest = 0;
    for (int i = 0; i < n; i++) {
        wtk_set_arg(WTK_ARG_FG, static_cast<int>(specs[i].fg));
        wtk_set_arg(WTK_ARG_BG, static_cast<int>(specs[i].bg));
        wtk_set_arg(WTK_ARG_CENTRE_X, 1);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        wtk_set_arg(WTK_ARG_TOP_FROM_BOTTOM, f.button_top);
        int id = wtk_create_button(box->container, WTK_BUTTON_PUSH, specs[i].label);
        specs[i].window = id;
        if (id <= 0)
            continue;
        Window button = wtk_window_of(id);
        for (int c = 0; c < specs[i].callback_count && c < WTK_MAX_CALLBACKS; c++)
            wtk_add_callback(button, specs[i].callback_fn[c], specs[i].callback_data[c]);
        box->buttons[box->button_count++] = button;
        int length = specs[i].label != nullptr ? static_cast<int>(std::strlen(specs[i].label)) : 0;
        if (length > longest)
            longest = length;
    }
    int count_made = box->button_count;
    if (count_made == 0)
        return;
    int cw = g_wtk_font.char_width;
    int bevel = object_of(box->buttons[0])->bevel;
    int width = (longest + 1) * cw + 2 * bevel;
    int index = wtk_sel_index(box->container, WTK_CLASS_CONTAINER);
    int least = count_made * (longest + 2) * cw + count_made * 2 * bevel;
    if (g_wtk_objects[index].width < least) {
        g_wtk_objects[index].width = least;
        wtk_place_window(index);
    }
    for (int i = 0; i < count_made; i++) {
        int b = wtk_sel_index(box->buttons[i], WTK_CLASS_BUTTON);
        g_wtk_objects[b].frozen = 1;
        g_wtk_objects[b].width = width;
    }
    place_row(*box);
    wtk_add_callback(box->container, place_row_callback, wtk_data_of_window(box->container));
}

// A text field with a caption above it, in the colours of the path line.
Window make_line(Window parent, const char *caption, int top_from_bottom, int top, int height)
{
    const Frame f = frame_of(parent);
    WtkLabel prompt = {0, 0, const_cast<char *>(caption != nullptr ? caption : "")};
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    wtk_set_arg(WTK_ARG_BG, static_cast<int>(g_wtk_palette[WTK_ROW_MAIN_DARK].pixel));
    wtk_set_arg(WTK_ARG_LEFT, 4 * f.bevel);
    wtk_set_arg(WTK_ARG_RIGHT, 8 * f.bevel);
    wtk_set_arg(top_from_bottom ? WTK_ARG_TOP_FROM_BOTTOM : WTK_ARG_TOP, top);
    wtk_set_arg(WTK_ARG_HEIGHT, height);
    int id = wtk_edit_create({static_cast<int>(parent), WTK_FRAME_SUNKEN, 10, 0, "", &prompt});
    return id > 0 ? wtk_window_of(id) : 0;
}

// A label: a push button without bevel or margin; its window or 0.
Window make_caption(Window parent, const char *text, int left, int top)
{
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_LEFT, left);
    wtk_set_arg(WTK_ARG_TOP, top);
    int id = wtk_create_button(parent, WTK_BUTTON_PUSH, text != nullptr ? text : "");
    return id > 0 ? wtk_window_of(id) : 0;
}

// A scroll pane with bars right and bottom between the given edges, and
// its page.
Window make_pane(Window parent, int left, int right_from_left, int right, int top, int bottom, Window *page)
{
    WtkMargins margins = {5, 5, 35, 35};
    wtk_set_arg(WTK_ARG_LEFT, left);
    if (right_from_left > 0)
        wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, right_from_left);
    else
        wtk_set_arg(WTK_ARG_RIGHT, right);
    wtk_set_arg(WTK_ARG_TOP, top);
    wtk_set_arg(WTK_ARG_BOTTOM, bottom);
    int id = wtk_pane_create(parent, &margins, WTK_PANE_VERTICAL_RIGHT | WTK_PANE_HORIZONTAL_BOTTOM, nullptr);
    if (id <= 0)
        return 0;
    int page_id = wtk_pane_add_page(wtk_window_of(id));
    *page = page_id > 0 ? wtk_window_of(page_id) : 0;
    return wtk_window_of(id);
}

Window make_canvas(Window page)
{
    if (page == 0)
        return 0;
    wtk_set_arg(WTK_ARG_X, 0);
    wtk_set_arg(WTK_ARG_Y, 0);
    wtk_set_arg(WTK_ARG_WIDTH, 20);
    wtk_set_arg(WTK_ARG_HEIGHT, 20);
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    int id = wtk_create_container(page, nullptr, WTK_FRAME_NONE);
    if (id <= 0)
        return 0;
    Window canvas = wtk_window_of(id);
    wtk_sel_add_canvas(canvas);
    return canvas;
}

// The record with its box and buttons, drawing deferred; NULL when the
// parent is no container or the box cannot be made.
WtkSelBox *begin_box(Window parent, int frame_style, const WtkMargins *edges, int kind, int count,
                     WtkButtonSpec *specs)
{
    if (wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr) < 0)
        return nullptr;
    g_wtk_event.defer_drawing = 1;
    Window container = make_box(parent, frame_style, edges);
    if (container == 0)
        return nullptr;
    auto *box = new WtkSelBox{};
    box->kind = kind;
    box->container = container;
    box->marked_line = -1;
    box->note_line = -1;
    make_buttons(box, count, specs);
    return box;
}

void finish(WtkSelBox *box, int count, const WtkButtonSpec *specs)
{
    if (specs != nullptr && count > 0)
        box->default_action = specs[0];
    wtk_sel_register(box);
    int variable = static_cast<int>(box->container);
    wtk_hide(&variable);
}

// A file selector (with_files) or a directory selector.
int create_chooser(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                   const WtkSelLabels &labels, bool with_files)
{
    int saved_defer = g_wtk_event.defer_drawing;
    WtkSelBox *box = begin_box(parent, frame_style, edges, WTK_SEL_FILES, count, specs);
    if (box == nullptr) {
        g_wtk_event.defer_drawing = saved_defer;
        return -1;
    }
    const Frame f = frame_of(box->container);
    int lh = g_wtk_font.line_height;
    int path_top = static_cast<int>(2.5 * lh);
    int line_height = static_cast<int>(1.2 * lh) + 2 * f.bevel;
    box->path_line = make_line(box->container, labels.caption[0], 0, path_top, line_height);
    wtk_add_callback(box->path_line, with_files ? wtk_sel_file_path_entered : wtk_sel_dir_path_entered,
                     wtk_data_of_window(box->container));
    int selection_from_bottom = f.button_top + lh + line_height;
    box->selection_line = make_line(box->container, labels.caption[2], 1, selection_from_bottom, line_height);
    int top = path_top + 4 * lh + 2 * f.bevel;
    int bottom = selection_from_bottom + static_cast<int>(1.75 * lh);
    int half = f.width / 2;
    int pane_width = half - 8 * f.bevel;
    int caption_top = path_top + line_height + static_cast<int>(1.3 * lh);
    Window tree_page = 0;
    Window tree_pane = make_pane(box->container, with_files ? half : 4 * f.bevel, 0, 4 * f.bevel, top, bottom,
                                 &tree_page);
    Window tree_caption = make_caption(box->container, labels.caption[with_files ? 3 : 1],
                                       with_files ? half : 4 * f.bevel, caption_top);
    if (with_files) {
        box->pane = make_pane(box->container, 4 * f.bevel, 4 * f.bevel + pane_width, 0, top, bottom, &box->page);
        make_caption(box->container, labels.caption[1], 4 * f.bevel, caption_top);
        box->pane2 = tree_pane;
        box->page2 = tree_page;
        box->tree_caption = tree_caption;
        box->file_canvas = make_canvas(box->page);
        box->tree_canvas = make_canvas(box->page2);
        wtk_add_callback(box->file_canvas, wtk_sel_redraw_mark, wtk_data_of_window(box->container));
        box->min_list_width = pane_width - 5 - 35;
    } else {
        box->pane = tree_pane;
        box->page = tree_page;
        box->tree_canvas = make_canvas(box->page);
    }
    finish(box, count, specs);
    g_wtk_event.defer_drawing = saved_defer;
    return static_cast<int>(box->container);
}

}  // namespace

int wtk_sel_create_file(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                        WtkSelLabels labels)
{
    return create_chooser(parent, frame_style, count, specs, edges, labels, true);
}

int wtk_sel_create_dir(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                       WtkSelLabels labels)
{
    return create_chooser(parent, frame_style, count, specs, edges, labels, false);
}

int wtk_sel_create_list(Window parent, int frame_style, int count, WtkButtonSpec *specs, const WtkMargins *edges,
                        WtkSelLabels labels)
{
    int saved_defer = g_wtk_event.defer_drawing;
    WtkSelBox *box = begin_box(parent, frame_style, edges, WTK_SEL_LIST, count, specs);
    if (box == nullptr) {
        g_wtk_event.defer_drawing = saved_defer;
        return -1;
    }
    const Frame f = frame_of(box->container);
    int lh = g_wtk_font.line_height;
    int line_height = static_cast<int>(1.5 * lh);
    int selection_from_bottom = f.button_top + lh + line_height;
    box->selection_line = make_line(box->container, labels.caption[1], 1, selection_from_bottom, line_height);
    int top = static_cast<int>(2.5 * lh);
    box->pane = make_pane(box->container, 4 * f.bevel, 0, 4 * f.bevel, top, selection_from_bottom + 2 * lh,
                          &box->page);
    make_caption(box->container, labels.caption[0], 4 * f.bevel, top - 3 * f.bevel - lh);
    finish(box, count, specs);
    g_wtk_event.defer_drawing = saved_defer;
    return static_cast<int>(box->container);
}
