// The scene "menufile FILE": the ground of the menus scene with its bar
// read from a menu description file (bar "scene"), windows printed under
// the names the menus scene uses. The scene "spin [HELPFILE]": a program's
// main window through wtk_app_open with two spinners and a choice spinner;
// each step prints "value NAME TEXT". Given a help file, also a number
// field holding "11" and a "Check" button that reads it in the range 1 to
// 10 and prints "number RESULT VALUE message TEXT" once the HELP-BOX's
// message is acknowledged.
#include <string>

#include "tests/tools/wtkscene.h"

namespace {

// Prints the titles, entries and menus below a node, named as the menus
// scene names them.
void show_tree(const WtkMenuNode *node, const char *menu_prefix)
{
    for (; node != nullptr; node = node->next) {
        shown(node->label.empty() ? "separator" : node->label.c_str(), static_cast<int>(node->window));
        if (node->child == nullptr)
            continue;
        std::string menu = menu_prefix + node->label;
        shown(menu.c_str(), static_cast<int>(wtk_get_parent(node->child->window)));
        show_tree(node->child, "submenu-");
    }
}

// A spinner's value window and the step buttons around it.
struct Spinner {
    const char *name;
    int value;
};
Spinner g_spinners[3];

int print_value(void *data)
{
    const Spinner *spinner = static_cast<const Spinner *>(data);
    const WtkLabel *label = wtk_get_text(win(spinner->value));
    say(std::string("value ") + spinner->name + " " + (label != nullptr && label->text != nullptr ? label->text : ""));
    return 0;
}

// Names every button beside the value window "NAME-stepdown", "-stepup",
// "-bigdown", "-bigup", "-up" or "-down" and has it print the value after
// its step.
void show_spinner(Spinner &spinner)
{
    shown(spinner.name, spinner.value);
    Window frame = wtk_get_parent(win(spinner.value));
    for (int i = 0; i < g_wtk_object_count; i++) {
        const WtkObject &o = g_wtk_objects[i];
        if (o.object_class != WTK_CLASS_BUTTON || o.parent_window != frame || o.window == win(spinner.value) ||
            o.callback_count == 0)
            continue;
        std::string label = o.button.kind == WTK_BUTTON_ARROW_UP     ? "up"
                            : o.button.kind == WTK_BUTTON_ARROW_DOWN ? "down"
                            : o.label != nullptr && o.label->text != nullptr ? o.label->text
                                                                             : "";
        std::string trimmed;
        for (char c : label)
            if (c != ' ')
                trimmed += c;
        const char *word = trimmed == "<<" ? "bigdown" : trimmed == "<" ? "stepdown" : trimmed == ">" ? "stepup"
                           : trimmed == ">>" ? "bigup" : trimmed.c_str();
        shown((std::string(spinner.name) + "-" + word).c_str(), static_cast<int>(o.window));
        wtk_add_callback(o.window, print_value, &spinner);
    }
}

void frame_at(int y)
{
    wtk_set_arg(WTK_ARG_X, 20);
    wtk_set_arg(WTK_ARG_Y, y);
    wtk_set_arg(WTK_ARG_WIDTH, 320);
    wtk_set_arg(WTK_ARG_HEIGHT, 50);
}

int g_number_field = -1;

int check_callback(void *)
{
    double value = 0;
    int result = wtk_edit_get_number(g_number_field, &value, 10, 1, "Type a number", "Between 1 and 10", 6);
    int box = wtk_find_object(win(g_wtk_tool.help_box), WTK_CLASS_CONTAINER, nullptr);
    const WtkLabel *label = box >= 0 ? g_wtk_objects[box].label : nullptr;
    char number[80];
    wtk_number_display(number, value);
    say("number " + std::to_string(result) + " " + number + " message " +
        (label != nullptr && label->text != nullptr ? label->text : ""));
    return result;
}

void number_check(int area)
{
    wtk_set_arg(WTK_ARG_X, 20);
    wtk_set_arg(WTK_ARG_Y, 300);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 30);
    g_number_field = shown("number", wtk_edit_create({area, WTK_FRAME_SUNKEN, 10, 0, "11", nullptr}));
    int check = button_at(area, WTK_BUTTON_PUSH, "Check", 240, 300);
    wtk_add_callback(win(check), check_callback, nullptr);
}

}  // namespace

void scene_menufile(void)
{
    scene_menus_ground();
    const char *path = g_scene_args.empty() ? "" : g_scene_args[0].c_str();
    int bar = wtk_menufile_read(g_wtk_osd.main_window, path, "scene", scene_menu_callback);
    say("menufile " + std::to_string(bar));
    shown("bar", bar);
    if (bar <= 0)
        return;
    wtk_show(&bar);
    show_tree(wtk_menu_find_bar("scene"), "pulldown-");
}

void run_spin(void)
{
    WtkAppSpec spec = scene_app_spec("wtkscene spin");
    shown("main", wtk_app_open(&spec));
    int area = spec.work_area;
    frame_at(100);
    g_spinners[0] = {"spin", wtk_spin_create(area, 3, 10, 0, 9, 0, WTK_FRAME_SUNKEN)};
    frame_at(160);
    g_spinners[1] = {"field", wtk_spin2_create(area, 1, 5, 20, 0, 2, 1, WTK_FRAME_SUNKEN)};
    frame_at(220);
    const char *further[] = {"Q", "R"};
    g_spinners[2] = {"choice", wtk_choice_create(area, "Pick", "P", further, 2, 0, WTK_FRAME_SUNKEN)};
    for (Spinner &spinner : g_spinners)
        show_spinner(spinner);
    if (spec.help_file != nullptr) {
        shown("helpbox", g_wtk_tool.help_box);
        number_check(area);
    }
    wtk_show(&spec.work_area);
    say("ready");
    wtk_main_loop();
}
