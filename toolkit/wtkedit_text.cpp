// Text output into any object: replacing and drawing an object's text, and
// drawing a text without storing it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/string.h"
#include "toolkit/wtkdraw.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtklayout.h"
#include "toolkit/wtkosd.h"

// A copy of the old text with every character but line feeds blanked.
static std::string blanked(const char *text)
{
    std::string blank(text);
    for (char &c : blank)
        if (c != '\n')
            c = ' ';
    return blank;
}

// Overwrites a shown object's text on the screen with a blank copy.
static void erase_text(const WtkObject &o)
{
    if (!o.shown || o.label == nullptr || o.label->text == nullptr)
        return;
    std::string blank = blanked(o.label->text);
    wtk_draw_text(o.window, o.label->x, o.label->y, blank.c_str(), o.font);
}

// The object's label record, made when it has none; NULL without memory.
static WtkLabel *own_label(int index)
{
    WtkObject &o = g_wtk_objects[index];
    if (o.label == nullptr)
        o.label = static_cast<WtkLabel *>(std::calloc(1, sizeof(WtkLabel)));
    return o.label;
}

static void store_field_extent(WtkObject &o, const char *text)
{
    if (o.object_class != WTK_CLASS_FIELD)
        return;
    int size[2];
    wtk_text_extent(text, size);
    o.field.text_size = text != nullptr ? static_cast<int>(std::strlen(text)) + 1 : 0;
    o.field.text_right = size[0];
    o.field.text_bottom = size[1];
}

// Replaces the stored text (copied first: it may be the one released) and
// places it; a button's window takes it as its name. The record, NULL
// without memory. The object's font is current.
static WtkLabel *store_text(int index, Window window, const WtkLabel &label)
{
    char *copy = label.text != nullptr && label.text[0] != '\0' ? str_dup(label.text) : nullptr;
    WtkLabel *stored = own_label(index);
    if (stored == nullptr) {
        std::free(copy);
        return nullptr;
    }
    wtk_draw_text_changed();
    std::free(stored->text);
    stored->text = nullptr;
    WtkLabel placed = {label.x, label.y, copy};
    wtk_place_label(window, &placed);
    *stored = placed;
    const WtkObject &o = g_wtk_objects[index];
    store_field_extent(g_wtk_objects[index], copy);
    if (o.object_class == WTK_CLASS_BUTTON)
        wtk_x_set_window_name(o.window, copy != nullptr ? copy : "");
    return stored;
}

int wtk_text_store(Window window, WtkLabel label)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return index;
    int font = g_wtk_font.current;
    wtk_select_font(g_wtk_objects[index].font);
    store_text(index, window, label);
    wtk_select_font(font);
    return 0;
}

int wtk_text_set(Window window, WtkLabel label)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return index;
    int font = g_wtk_font.current;
    wtk_select_font(g_wtk_objects[index].font);
    wtk_gc_set_colours(index);
    erase_text(g_wtk_objects[index]);
    const WtkLabel *stored = store_text(index, window, label);
    const WtkObject &o = g_wtk_objects[index];
    if (stored != nullptr)
        wtk_draw_text(o.window, stored->x, stored->y, stored->text, o.font);
    if (o.object_class != WTK_CLASS_BUTTON && o.shown)
        wtk_draw_frame(index);
    wtk_select_font(font);
    return 0;
}

void wtk_text_draw(Window window, WtkLabel label)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    int font = g_wtk_font.current;
    wtk_select_font(g_wtk_objects[index].font);
    wtk_gc_set_colours(index);
    wtk_place_label(window, &label);
    wtk_draw_text(g_wtk_objects[index].window, label.x, label.y, label.text, g_wtk_objects[index].font);
    wtk_select_font(font);
}

void wtk_text_draw_styled(Window window, int x, int y, const char *text, int foreground, int background,
                          const char *font_name)
{
    int index = wtk_find_object(window, WTK_CLASS_ANY, nullptr);
    if (index < 0)
        return;
    int previous = g_wtk_font.current;
    int font = g_wtk_objects[index].font;
    if (font_name != nullptr && font_name[0] != '\0') {
        int loaded = wtk_load_font(font_name);
        if (loaded >= 0)
            font = loaded;
    }
    wtk_select_font(font);
    wtk_gc_set_colours(index);
    if (foreground >= 0)
        wtk_x_set_foreground(static_cast<unsigned long>(foreground));
    if (background >= 0)
        wtk_x_set_background(static_cast<unsigned long>(background));
    WtkLabel label = {x, y, const_cast<char *>(text)};
    wtk_place_label(window, &label);
    wtk_draw_text(g_wtk_objects[index].window, label.x, label.y, text, font);
    wtk_gc_set_colours(index);
    wtk_select_font(previous);
}
