// The scene "editor" of the scene program: text fields edited with real
// keys. Each field's callback prints "callback NAME TEXT" (line feeds as
// \n); "Ask" edits field two modally and prints "edit RESULT"; "Cut" puts
// "ab", line feed, "cd" into cut buffer 0; "Button" prints "callback Button".
#include <cstdio>
#include <string>

#include "tests/tools/wtkscene.h"

namespace {

// Both callbacks and make_field share these records: window is -1 until make_field stores the
// created object's number. The instances are globals because their addresses are handed over as
// callback data and are read long after scene_editor returns.
struct EditorField {
    const char *name;
    int window;
};

EditorField g_one = {"one", -1}, g_two = {"two", -1}, g_multi = {"multi", -1};
EditorField g_paste1 = {"paste1", -1}, g_paste2 = {"paste2", -1}, g_number = {"number", -1};

// Reads a field's text as one printable line; a null label or null text gives an empty string. The
// multi field's two lines come out as first\nsecond, with a backslash and an n, so each callback
// stays on one output line.
std::string shown_text(Window window)
{
    const WtkLabel *label = wtk_get_text(window);
    std::string text;
    for (const char *c = label != nullptr && label->text != nullptr ? label->text : ""; *c != '\0'; c++)
        text += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    return text;
}

int field_callback(void *data)
{
    auto *field = static_cast<EditorField *>(data);
    say(std::string("callback ") + field->name + " " + shown_text(wtk_window_of(field->window)));
    return 0;
}

int button_callback(void *)
{
    say("callback Button");
    return 0;
}

int ask_callback(void *)
{
    int result = 0;
    wtk_edit_get_text(wtk_window_of(g_two.window), &result);
    say("edit " + std::to_string(result));
    return 0;
}

int cut_callback(void *)
{
    // The length 5 counts a, b, the line feed, c and d, without the closing zero byte.
    wtk_x_store_buffer("ab\ncd", 5, 0);
    say("cut");
    return 0;
}

void make_field(int parent, EditorField *field, const char *text, int y, int height)
{
    // Position and size are not parameters of wtk_edit_create, so they have to be set before it is
    // called.
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, y);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, height);
    field->window = shown(field->name, wtk_edit_create({parent, WTK_FRAME_SUNKEN, 10, 0, text, nullptr}));
    wtk_add_callback(wtk_window_of(field->window), field_callback, field);
}

void make_button(int parent, const char *label, int y, WtkCallback fn)
{
    wtk_set_arg(WTK_ARG_LEFT, 340);
    wtk_set_arg(WTK_ARG_TOP, y);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    int button = shown(label, wtk_create_button(wtk_window_of(parent), WTK_BUTTON_PUSH, label));
    wtk_add_callback(wtk_window_of(button), fn, nullptr);
}

}  // namespace

void scene_editor(void)
{
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    int area = shown("work", wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_NONE));
    wtk_show(&area);
    // Each field starts 10 below the end of the one above: multi covers 90 to 160, so paste1
    // starts at 170. A changed height moves all rows below it.
    make_field(area, &g_one, "", 10, 30);
    make_field(area, &g_two, "start", 50, 30);
    make_field(area, &g_multi, "first\nsecond", 90, 70);
    make_field(area, &g_paste1, "", 170, 30);
    make_field(area, &g_paste2, "", 210, 30);
    // This call names no field, so its place matters: it comes after the five free text fields and
    // directly before the number field.
    wtk_edit_preset_charset("0123456789");
    make_field(area, &g_number, "", 250, 30);
    make_button(area, "Button", 10, button_callback);
    make_button(area, "Ask", 60, ask_callback);
    make_button(area, "Cut", 110, cut_callback);
}
