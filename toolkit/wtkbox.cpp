// Message boxes: a hidden container with a row of push buttons and an input
// filter, shown modally with a message above the buttons.
#include <cstring>
#include <vector>

#include "support/string.h"
#include "toolkit/wtkbitmap.h"
#include "toolkit/wtkbox.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkext.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtkpane.h"

// Builds message boxes, fits them to their text and paints them. Creation makes the container,
// adds the buttons, limits input to those windows and hides the result. Taking a message and
// showing a box share two steps: fit_box wraps, measures and sizes, then paint_box either draws
// or, while drawing is deferred, only stores the text and places the buttons. The flag
// g_wtk_event.defer_drawing chooses between the two, so functions that set it save the old value
// and put it back on every way out.
enum { MAX_BOX_BUTTONS = 4 };

// Measures up from the bottom edge, past the button row. Height 115, line height 16, item_height
// 27, margin 3 and bevel 2 give 115 - 16 - 27 - 5 = 67. With bitmaps, two lines and the bitmap
// height are taken off instead.
int wtk_box_separator_y(const WtkObject &box)
{
    int l = g_wtk_font.line_height;
    int base = box.container.bitmap_height > 0 ? box.height - 2 * l - box.container.bitmap_height
                                               : box.height - l - box.container.item_height;
    return base - box.margin - box.bevel;
}

// Whether the border colour (code 19) was given for the object.
static bool border_given(const WtkObject &o)
{
    // A bit in any of the records counts as given, not just in the first.
    for (int record = 0; record < WTK_ARG_RECORDS; record++)
        if (o.mask[record] & (1u << WTK_ARG_BORDER))
            return true;
    return false;
}

int wtk_box_create(int parent, int frame_style, int mark)
{
    g_wtk_pending_args[0].mask &= ~0x1FEu;  // edge codes 1 to 8
    // Set before wtk_create_object, while arguments are still pending for the box.
    if (mark)
        wtk_set_arg(WTK_ARG_MARK, 1);
    int index = wtk_create_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return -1;
    // Shown whole over a main window of any size: a window of its own.
    g_wtk_objects[index].toplevel = 1;
    Window box = wtk_create_window(index, g_wtk_objects[parent].window, 2 * g_wtk_objects[index].margin);
    if (box == 0)
        return -1;
    WtkObject &o = g_wtk_objects[index];
    if (!border_given(o))
        o.border = o.fg;
    wtk_x_set_window_border(box, o.border);
    o.frame_style = static_cast<unsigned char>(frame_style);
    o.container.radio = -1;
    o.container.linked = -1;
    o.container.pane = -1;
    return index;
}

// Ignores a negative window, which is what a failed button creation returns, and adds no more than
// WTK_MAX_CALLBACKS entries.
void wtk_box_add_callbacks(int window, int count, const WtkCallback *fns, void *const *data)
{
    if (window < 0)
        return;
    for (int c = 0; c < count && c < WTK_MAX_CALLBACKS; c++)
        wtk_add_callback(wtk_window_of(window), fns[c], data[c]);
}

// Draws the line between message and buttons as a groove: dark, background and light rows directly
// below each other. It serves both as a registered callback and as a direct call from paint_box,
// so it finds the box again from the data.
int wtk_separator_callback(void *data)
{
    Window window = wtk_window_of_data(data);
    int index = wtk_find_object(window, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return 0;
    const WtkObject &box = g_wtk_objects[index];
    int y = wtk_box_separator_y(box);
    const int rows[3] = {WTK_ROW_MAIN_DARK, WTK_ROW_MAIN_BG, WTK_ROW_MAIN_LIGHT};
    for (int i = 0; i < 3; i++) {
        wtk_x_set_foreground(g_wtk_palette[rows[i]].pixel);
        wtk_x_draw_line(box.window, 0, y + i, box.width, y + i);
    }
    // Puts the box's own colour back, so that later drawing does not come out in the light groove
    // colour.
    wtk_x_set_foreground(box.fg);
    return 0;
}

// What the buttons of a message box need: the longest label and the
// widest and tallest bitmap shown.
struct ButtonRow {
    int longest = 0;
    int bitmap_width = 0;
    int bitmap_height = 0;
    // One button with a known bitmap is enough to set this and switch the whole row to the bitmap
    // sizes.
    bool bitmaps = false;
};

// Adds one button to the running maxima. The label length counts even when the button shows a
// bitmap.
static void measure_button(int window, const char *label, ButtonRow &row)
{
    int length = label != nullptr ? static_cast<int>(std::strlen(label)) : 0;
    if (length > row.longest)
        row.longest = length;
    int index = wtk_find_object(wtk_window_of(window), WTK_CLASS_BUTTON, nullptr);
    if (index < 0 || g_wtk_objects[index].content != WTK_CONTENT_BITMAP)
        return;
    const WtkBitmap *bitmap = wtk_bitmap_row(g_wtk_objects[index].bitmap);
    if (bitmap == nullptr)
        return;
    row.bitmaps = true;
    if (bitmap->width > row.bitmap_width)
        row.bitmap_width = bitmap->width;
    if (bitmap->height > row.bitmap_height)
        row.bitmap_height = bitmap->height;
}

// Sets the common button size and the least box width for n buttons.
static void size_button_row(WtkObject &o, int n, const ButtonRow &row)
{
    int cw = g_wtk_font.char_width, b = o.bevel, m = o.margin;
    if (row.bitmaps) {
        o.container.item_width = row.bitmap_width + 2 * b + 2 * m + 2;
        o.container.bitmap_height = row.bitmap_height;
        o.container.min_width = n * (2 * cw + row.bitmap_width);
    } else {
        // Character width 8, longest label 6, bevel 2, margin 3 and two buttons: item_width is 56
        // + 4 + 6 = 66, and min_width is 8 * 2 * 8 = 128, plus 20 for bevels and margins, 148 in
        // all.
        o.container.item_width = cw * (row.longest + 1) + 2 * b + 2 * m;
        o.container.bitmap_height = 0;
        o.container.min_width = cw * n * (row.longest + 2);
    }
    o.container.min_width += 2 * b * n + 2 * m * n;
}

WtkButtonSpec wtk_box_button(const char *label, WtkCallback fn, void *data)
{
    // Value initialisation sets callback_count to 0, which wtk_spec_add_callback relies on. The
    // label is kept as a pointer, so the text must outlive the spec.
    WtkButtonSpec spec{};
    spec.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    spec.bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    spec.label = label;
    wtk_spec_add_callback(&spec, fn, data);
    return spec;
}

// Function and data share an index in two parallel arrays. Once they are full, a further callback
// is dropped without notice.
void wtk_spec_add_callback(WtkButtonSpec *spec, WtkCallback fn, void *data)
{
    if (spec->callback_count >= WTK_MAX_CALLBACKS)
        return;
    spec->callback_fn[spec->callback_count] = fn;
    spec->callback_data[spec->callback_count] = data;
    spec->callback_count++;
}

// Returns the box's window as an int, or -1, and writes each button's window into its spec. The
// box comes back hidden.
int wtk_create_message_box(Window parent, const char *message, int frame_style, int count, WtkButtonSpec *specs)
{
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    // Without specs or with a negative count there are no buttons; a count of 6 is cut to 4.
    int n = specs == nullptr || count < 0 ? 0 : (count > MAX_BOX_BUTTONS ? MAX_BOX_BUTTONS : count);
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 100);
    wtk_set_arg(WTK_ARG_HEIGHT, 14 * g_wtk_font.line_height);
    int index = wtk_box_create(p, frame_style, 0);
    if (index < 0)
        return -1;
    Window box = g_wtk_objects[index].window;
    int saved_defer = g_wtk_event.defer_drawing;
    // Nothing is painted while buttons are still being added and moved.
    g_wtk_event.defer_drawing = 1;
    // The box itself must be in the list too, not only its buttons.
    std::vector<Window> allowed{box};
    std::vector<int> buttons;
    ButtonRow row;
    for (int i = 0; i < n; i++) {
        wtk_set_arg(WTK_ARG_FG, static_cast<int>(specs[i].fg));
        wtk_set_arg(WTK_ARG_BG, static_cast<int>(specs[i].bg));
        wtk_set_arg(WTK_ARG_CENTRE_X, 1);
        wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
        int button = wtk_create_button(box, WTK_BUTTON_PUSH, specs[i].label);
        specs[i].window = button;
        // A failed button leaves -1 in its spec and stays out of both lists, so the rest of the
        // row is still built.
        if (button < 0)
            continue;
        allowed.push_back(wtk_window_of(button));
        buttons.push_back(button);
        wtk_box_add_callbacks(button, specs[i].callback_count, specs[i].callback_fn, specs[i].callback_data);
        measure_button(button, specs[i].label, row);
    }
    // The index is looked up again, as creating the buttons has added objects since.
    index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    wtk_input_filter_attach(index, 0, allowed.data(), static_cast<int>(allowed.size()));
    size_button_row(g_wtk_objects[index], n, row);
    // Margins of -1 ask for equal gaps all along the row. With fewer than two buttons the call
    // does nothing.
    wtk_align_buttons(-1, -1, static_cast<int>(buttons.size()), buttons.data());
    wtk_buttons_widen_centre(box);
    int variable = static_cast<int>(box);
    // Sized to its message, but never mapped until a program shows it.
    if (g_wtk_event.main_loop_running)
        wtk_box_take_message(variable, message);
    g_wtk_event.defer_drawing = saved_defer;
    wtk_hide(&variable);
    wtk_shell_set_box_title(box, n >= 2 ? "Question" : "Message");
    // With emulated backing store the groove is also registered as a callback of the box;
    // otherwise only paint_box draws it.
    if (g_wtk_osd.emulate_backing_store)
        wtk_add_callback(box, wtk_separator_callback, wtk_data_of_window(box));
    return variable;
}

// Sizes the box to a message of the given extent.
static void fit_message(int index, const int size[2])
{
    WtkObject &o = g_wtk_objects[index];
    int l = g_wtk_font.line_height;
    // One and a half characters of room on each side: a text 200 wide at character width 8 needs
    // 224. min_width wins when the button row needs more.
    int width = 3 * g_wtk_font.char_width + size[0];
    o.width = width < o.container.min_width ? o.container.min_width : width;
    o.container.item_height = static_cast<int>(1.1 * l + 2 * (o.bevel + o.margin));
    // A text 40 high with line height 16 and item_height 27 gives 40 + 48 + 27 = 115; with a
    // bitmap 32 high it is 40 + 32 + 64 = 136.
    o.height = size[1] + (o.container.bitmap_height > 0 ? o.container.bitmap_height + 4 * l
                                                         : 3 * l + o.container.item_height);
    wtk_place_window(index);
}

// A box with this bit in record 1 keeps its size, and its message is not wrapped.
static bool is_fixed_size(const WtkObject &o)
{
    return (o.mask[1] & (1u << WTK_ARG_MARK)) != 0;
}

static int message_x(int index, int text_width)
{
    return (g_wtk_objects[index].width - text_width) / 2;
}

// Draws the message, in text_pixel when above 0; the box keeps its colours.
static void set_message(int index, int text_width, const char *message, long text_pixel)
{
    WtkObject &o = g_wtk_objects[index];
    unsigned long fg = o.fg;
    // The text colour is lent to the box for one call, since wtk_text_set takes no colour. A pixel
    // of 0 means the box's own colour and so cannot be asked for here.
    if (text_pixel > 0)
        o.fg = static_cast<unsigned long>(text_pixel);
    Window window = o.window;
    wtk_text_set(window, {message_x(index, text_width), 2 * g_wtk_font.line_height, const_cast<char *>(message)});
    int after = wtk_find_object(window, WTK_CLASS_CONTAINER, nullptr);
    if (after >= 0 && text_pixel > 0) {
        g_wtk_objects[after].fg = fg;
        // A line frame is drawn again now that the box's own foreground is back.
        if (g_wtk_objects[after].frame_style == WTK_FRAME_LINE)
            wtk_draw_frame(after);
    }
}

static void drain_deferred(void)
{
    if (!g_wtk_osd.emulate_backing_store)
        return;
    int saved = g_wtk_event.defer_drawing;
    // Events waiting in the queue are handled with drawing deferred, then the caller's setting
    // returns.
    g_wtk_event.defer_drawing = 1;
    wtk_drain_events(1);
    g_wtk_event.defer_drawing = saved;
}

// A text_width below 0 means no new message: the stored label is drawn again and message is
// ignored.
static void paint_box(Window box, int text_width, const char *message, long text_pixel)
{
    drain_deferred();
    // Looked up only after the events were drained, since handling them may have changed or
    // removed the box.
    int index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return;
    // The buttons start half a line below the groove.
    int y = wtk_box_separator_y(g_wtk_objects[index]) + g_wtk_font.line_height / 2;
    if (g_wtk_event.defer_drawing) {
        // Nothing is painted, but the box takes the message and its buttons
        // their places along the bottom.
        if (text_width >= 0)
            wtk_text_store(box, {message_x(index, text_width), 2 * g_wtk_font.line_height, const_cast<char *>(message)});
        wtk_place_children(box, y);
        return;
    }
    wtk_x_clear_window(box);
    wtk_draw_frame(index);
    wtk_distribute_children(box, y);
    index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return;
    const WtkObject &o = g_wtk_objects[index];
    if (text_width < 0) {
        if (o.label != nullptr) {
            wtk_gc_set_colours(index);
            if (text_pixel > 0)
                wtk_x_set_foreground(static_cast<unsigned long>(text_pixel));
            wtk_draw_text(box, o.label->x, o.label->y, o.label->text, o.font);
        }
    } else {
        set_message(index, text_width, message, text_pixel);
    }
    wtk_distribute_children(box, y);
    // Clearing the window wiped the groove as well, so it is drawn again once text and buttons are
    // in place.
    wtk_separator_callback(wtk_data_of_window(box));
    drain_deferred();
}

void wtk_draw_title_panel(Window box, int text_width, const char *message)
{
    paint_box(box, text_width, message, 0);
}

// Breaks at the last space that fits and keeps the line breaks already in the text, empty lines
// included.
std::string wtk_wrap_text(const char *text, int max_chars)
{
    std::string out;
    if (text == nullptr)
        return out;
    // At least one character per line, or the loop below would never advance.
    if (max_chars < 1)
        max_chars = 1;
    const char *line = text;
    for (;;) {
        const char *end = std::strchr(line, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        size_t max = static_cast<size_t>(max_chars);
        while (length > max) {
            // The search starts one past the limit, so a word ending exactly there still fits:
            // "one two three" at 7 becomes "one two" and "three".
            size_t cut = max;
            while (cut > 0 && line[cut] != ' ')
                cut--;
            // The space at a break is replaced by the line break. A word without a space is cut at
            // the limit and loses nothing: "abcdefghij" at 4 becomes "abcd", "efgh" and "ij".
            size_t skip = cut > 0 ? 1 : 0;
            if (cut == 0)
                cut = max;
            out.append(line, cut);
            out += '\n';
            line += cut + skip;
            length -= cut + skip;
        }
        out.append(line, length);
        if (end == nullptr)
            return out;
        out += '\n';
        line = end + 1;
    }
}

// Characters of a message line that fit a box on the screen.
static int screen_line_chars(const WtkObject &o)
{
    if (g_wtk_osd.screen_width <= 0 || g_wtk_font.char_width <= 0)
        return 1 << 20;
    // Leaves the same three characters of room that fit_message adds. A screen of 1024, border 2
    // and character width 8 give 996 / 8 = 124 characters.
    int room = g_wtk_osd.screen_width - 2 * o.x_border - 3 * g_wtk_font.char_width;
    return room / g_wtk_font.char_width;
}

// The message as the box shows it (broken into lines that fit the screen)
// and its extent; the box sized to it when it is new. The box's index, or
// -1 when the window is no box.
static int fit_box(WtkShowRequest &request, std::string &wrapped, int size[2])
{
    Window box = wtk_window_of(request.box);
    int index = wtk_find_object(box, WTK_CLASS_CONTAINER, nullptr);
    // A container whose item_height is still 0 is refused as well.
    if (index < 0 || g_wtk_objects[index].container.item_height == 0)
        return -1;
    int font = g_wtk_font.current;
    // Wrapping and measuring must use the box's font; the font current before is selected again at
    // the end.
    wtk_select_font(g_wtk_objects[index].font);
    if (request.message != nullptr && !is_fixed_size(g_wtk_objects[index])) {
        wrapped = wtk_wrap_text(request.message, screen_line_chars(g_wtk_objects[index]));
        // The request now points into wrapped, so the caller has to keep that string alive and
        // unchanged while it uses the request.
        request.message = wrapped.c_str();
    }
    wtk_text_extent(request.message, size);
    const WtkObject &o = g_wtk_objects[index];
    const char *shown = o.label != nullptr ? o.label->text : nullptr;
    // Showing the same text again leaves size and border colour as they are.
    if (shown == nullptr || str_compare(shown, request.message) != 0) {
        if (!is_fixed_size(o))
            fit_message(index, size);
        if (request.border_pixel > 0)
            wtk_x_set_window_border(box, static_cast<unsigned long>(request.border_pixel));
        // A box inside its parent shows over its siblings; a top-level one
        // is mapped, raised, only when it is shown.
        if (!g_wtk_objects[index].toplevel) {
            wtk_x_lower_window(box);
            if (!g_wtk_objects[index].shown)
                wtk_x_map_window(box);
        }
    }
    wtk_select_font(font);
    return index;
}

// Gives the box its text and size without painting: with drawing deferred, paint_box takes its
// storing branch.
void wtk_box_take_message(int box, const char *message)
{
    if (g_wtk_object_count == 0)
        return;
    int saved_defer = g_wtk_event.defer_drawing;
    g_wtk_event.defer_drawing = 1;
    WtkShowRequest request{box, message, 0, 0};
    std::string wrapped;
    // Filled in by fit_box, and meaningful only when that does not return -1.
    int size[2];
    if (fit_box(request, wrapped, size) >= 0)
        paint_box(wtk_window_of(box), size[0], request.message, 0);
    g_wtk_event.defer_drawing = saved_defer;
}

// Does nothing before the main loop runs. The request is a copy, so redirecting its message leaves
// the caller's untouched.
void wtk_show_box(WtkShowRequest request)
{
    if (g_wtk_object_count == 0 || !g_wtk_event.main_loop_running)
        return;
    int saved_defer = g_wtk_event.defer_drawing;
    g_wtk_event.defer_drawing = 1;
    std::string wrapped;
    int size[2];
    if (fit_box(request, wrapped, size) < 0) {
        g_wtk_event.defer_drawing = saved_defer;
        return;
    }
    int variable = request.box;
    // Centring comes after fitting, because it depends on the final size.
    wtk_center_popup(&variable);
    wtk_show(&variable);
    // Restored before painting; with the flag still set, paint_box would only store the message.
    g_wtk_event.defer_drawing = saved_defer;
    paint_box(wtk_window_of(request.box), size[0], request.message, request.text_pixel);
    wtk_x_flush();
    wtk_x_sync();
}
