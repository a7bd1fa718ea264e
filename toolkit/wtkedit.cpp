// Text fields: creation with an optional prompt, the modal edit and
// clearing a field.
#include "toolkit/wtkedit.h"

#include <cstdlib>
#include <cstring>

#include "support/string.h"
#include "toolkit/wtkbutton.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"

// The presets of the next field: its mode and allowed characters.
static void take_presets(WtkObject &o)
{
    // A single-line preset leaves the mode the object was created with. The preset is not cleared
    // here; create_in_mode sets it back.
    if (g_wtk_edit_next_mode == WTK_EDIT_MULTI || g_wtk_edit_next_mode == WTK_EDIT_PREFIXED)
        o.field.edit_mode = g_wtk_edit_next_mode;
    // The charset preset is used up by this field: it gets its own copy, and the emptied buffer
    // leaves the next field unrestricted.
    if (g_wtk_edit_next_charset[0] != '\0') {
        o.field.allowed_chars = str_dup(g_wtk_edit_next_charset);
        g_wtk_edit_next_charset[0] = '\0';
    }
    o.field.max_length = WTK_EDIT_MAX_LENGTH;
}

// The text origin of a new field (a multi-line text starts at 10, 1.5 L).
static WtkLabel field_origin(int index, const WtkEditSpec &spec)
{
    WtkObject &o = g_wtk_objects[index];
    WtkLabel origin = {spec.text_x, spec.text_y, const_cast<char *>(spec.text)};
    // A line feed in the initial text makes the field multi-line whatever the preset said. With a
    // line height of 16 the text then starts at (10, 24).
    if (spec.text != nullptr && std::strchr(spec.text, '\n') != nullptr) {
        o.field.edit_mode = WTK_EDIT_MULTI;
        o.mask[0] &= ~(1u << WTK_ARG_CENTRE_Y);
        origin.x = 10;
        origin.y = static_cast<int>(1.5 * g_wtk_font.line_height);
    }
    // A text_y of 0 becomes 16 at a line height of 16, so the first line is not placed above that.
    if (origin.y < g_wtk_font.line_height)
        origin.y = g_wtk_font.line_height;
    if (o.field.edit_mode != WTK_EDIT_MULTI)
        wtk_place_label(o.window, &origin);
    // Keeps the text off the frame: with a frame style of 3, an x of 2 becomes 5, while an x of 3
    // stays.
    if (origin.x < spec.frame_style)
        origin.x += spec.frame_style;
    return origin;
}

// The field's own label: the origin and a copy of the initial text.
static void store_initial_text(int index, const WtkLabel &origin)
{
    auto *label = static_cast<WtkLabel *>(std::calloc(1, sizeof(WtkLabel)));
    if (label == nullptr)
        return;
    WtkObject &o = g_wtk_objects[index];
    label->x = origin.x;
    label->y = origin.y;
    // The field keeps its own heap copy, since wtk_clear_edit frees this text later.
    label->text = origin.text != nullptr ? str_dup(origin.text) : nullptr;
    o.label = label;
    if (origin.text == nullptr)
        return;
    int size[2];
    wtk_text_extent(origin.text, size);
    // The size counts the terminator, so "abc" gives 4. Right and bottom are window coordinates:
    // an extent of 24 by 16 at (10, 24) gives 34 and 40.
    o.field.text_size = static_cast<int>(std::strlen(origin.text)) + 1;
    o.field.text_right = size[0] + origin.x;
    o.field.text_bottom = size[1] + origin.y;
}

// The prompt: a kind-0 button above the field, its bottom prompt.y - margin
// from the field's top.
static void create_prompt(Window parent, Window field, const WtkLabel &prompt)
{
    int index = wtk_find_object(field, WTK_CLASS_FIELD, nullptr);
    int margin = g_wtk_objects[index].margin;
    // These arguments are set up for the wtk_create_button call at the end, so they must all come
    // before it.
    wtk_set_arg(WTK_ARG_REFERENCE, static_cast<int>(field));
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    wtk_set_arg(WTK_ARG_LEFT, prompt.x);
    wtk_set_arg(WTK_ARG_HEIGHT, 2 * margin + g_wtk_font.line_height);
    wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, prompt.y - margin);
    wtk_create_button(parent, WTK_BUTTON_RADIO, prompt.text);
}

int wtk_edit_create(WtkEditSpec spec)
{
    Window parent = wtk_window_of(spec.parent);
    int p = wtk_find_object(parent, WTK_CLASS_CONTAINER, nullptr);
    if (p < 0)
        return -1;
    int index = wtk_create_object(p, WTK_CLASS_FIELD, nullptr);
    if (index < 0)
        return -1;
    // Taken before field_origin, which depends on the edit mode. The charset preset is therefore
    // used up even when creating the window fails below.
    take_presets(g_wtk_objects[index]);
    // Remembered so that the font can be selected again at the end, after the field and its prompt
    // have been created.
    int font = g_wtk_font.current;
    Window window = wtk_create_window(index, parent, g_wtk_objects[index].margin);
    if (window == 0)
        return -1;
    WtkObject *o = &g_wtk_objects[index];
    o->mask[0] &= ~(1u << WTK_ARG_CENTRE_X);
    wtk_x_set_window_border(window, o->border);
    wtk_x_select_input(window, KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                   EnterWindowMask | LeaveWindowMask | ExposureMask);
    o->frame_style = static_cast<unsigned char>(spec.frame_style);
    WtkLabel origin = field_origin(index, spec);
    // With drawing deferred nothing is painted here, but the text and its origin are still stored
    // below for a later draw.
    if (!g_wtk_event.defer_drawing) {
        wtk_draw_text(window, origin.x, origin.y, spec.text, o->font);
        wtk_draw_frame(index);
    }
    wtk_x_define_cursor(window, wtk_osd_cursor(WTK_CURSOR_TEXT));
    store_initial_text(index, origin);
    // Comes last because create_prompt finds the field by its window and reads its margin.
    if (spec.prompt != nullptr)
        create_prompt(parent, window, *spec.prompt);
    wtk_select_font(font);
    return static_cast<int>(window);
}

static int create_in_mode(WtkEditSpec spec, int mode)
{
    g_wtk_edit_next_mode = mode;
    int window = wtk_edit_create(spec);
    // Reset even when the creation failed, so the mode cannot leak into the next field.
    g_wtk_edit_next_mode = WTK_EDIT_SINGLE;
    return window;
}

int wtk_edit_create_multiline(WtkEditSpec spec)
{
    return create_in_mode(spec, WTK_EDIT_MULTI);
}

int wtk_create_edit_field2(WtkEditSpec spec)
{
    return create_in_mode(spec, WTK_EDIT_PREFIXED);
}

char *wtk_edit_get_text(Window window, int *result)
{
    int index = wtk_find_object(window, WTK_CLASS_FIELD, nullptr);
    if (index < 0)
        return nullptr;
    g_wtk_edit_no_click = 1;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    int edited = wtk_edit_run(index, &event, 1);
    if (result != nullptr)
        *result = edited;
    // Looked up again because the callbacks run by the edit may have removed the field or changed
    // its index.
    index = wtk_find_object(window, WTK_CLASS_FIELD, nullptr);
    if (index < 0 || g_wtk_objects[index].label == nullptr)
        return nullptr;
    const WtkObject &o = g_wtk_objects[index];
    // This points into the field's own label and is not a copy: the caller must not free it, and
    // clearing the field ends its life.
    char *text = o.label->text;
    // With a prefix length of 3, "abc123" is returned as "123"; a text shorter than the prefix is
    // returned whole.
    if (o.field.edit_mode == WTK_EDIT_PREFIXED && text != nullptr &&
        std::strlen(text) >= static_cast<std::size_t>(o.field.prefix_length) && o.field.prefix_length > 0)
        text += o.field.prefix_length;
    return text;
}

void wtk_clear_edit(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_FIELD, nullptr);
    if (index < 0)
        return;
    WtkObject &o = g_wtk_objects[index];
    int b = o.bevel;
    wtk_x_clear_area(o.window, b, b, o.width - 2 * b, o.height - 2 * b);
    if (o.label != nullptr) {
        // Must precede the free, so that no line table still refers to the text when it goes. The
        // label itself stays, with a null text.
        wtk_draw_text_changed();
        std::free(o.label->text);
        o.label->text = nullptr;
    }
    o.field.text_size = 0;
    o.field.text_right = 0;
    o.field.text_bottom = 0;
}
