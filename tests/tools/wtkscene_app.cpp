// The app scene: a program's main window through wtk_app_open, with menu
// room, header line and button bar; given a help file, also the standard
// boxes, an "Ask" button that asks a question from its callback and the
// help-topic selector behind the bar's second button.
#include <cstdlib>
#include <string>

#include "tests/tools/wtkscene.h"

namespace {

int ask_callback(void *)
{
    int answer = wtk_question_ask("Proceed with this?");
    say("answer " + std::to_string(answer));
    return answer;
}

// The buttons of a box, printed by their labels.
void show_box_buttons(int box)
{
    int index = wtk_find_object(win(box), WTK_CLASS_CONTAINER, nullptr);
    if (index < 0)
        return;
    const WtkContainerWords &words = g_wtk_objects[index].container;
    for (int i = 0; i < words.child_count; i++) {
        const WtkObject &child = g_wtk_objects[words.children[i]];
        if (child.label != nullptr && child.label->text != nullptr)
            shown(child.label->text, static_cast<int>(child.window));
    }
}

}  // namespace

WtkAppSpec scene_app_spec(const char *title)
{
    WtkAppSpec spec{};
    spec.width = 640;
    spec.height = 480;
    spec.bevel_width = 3;
    spec.margin = 2;
    spec.font_name = g_font;
    spec.icon_name = "wtkscene";
    spec.title = title;
    spec.bar_caption = "Bar";
    spec.button1_label = "Quit";
    spec.button2_label = "Help";
    if (!g_scene_args.empty())
        spec.help_file = g_scene_args[0].c_str();
    return spec;
}

void run_app(void)
{
    WtkAppSpec spec = scene_app_spec("wtkscene app");
    spec.header_left = "TORVIK";
    spec.header_right = "wtkscene";
    spec.menu_bar = 1;
    shown("main", wtk_app_open(&spec));
    shown("work", spec.work_area);
    shown("header", spec.header_box);
    shown("header_label", spec.header_label);
    shown("bar", spec.button_bar);
    shown("Quit", spec.button1);
    shown("Help", spec.button2);
    say("header_height " + std::to_string(spec.header_height));
    if (spec.help_file != nullptr) {
        shown("helpbox", g_wtk_tool.help_box);
        show_box_buttons(g_wtk_tool.help_box);
        shown("questionbox", g_wtk_tool.question_box);
        show_box_buttons(g_wtk_tool.question_box);
        shown("helpselector", g_wtk_tool.help_selector);
        WtkSelBox *box = wtk_sel_find(win(g_wtk_tool.help_selector));
        shown("selection", static_cast<int>(box->selection_line));
        shown("TopicOK", static_cast<int>(box->buttons[0]));
        shown("TopicCancel", static_cast<int>(box->buttons[1]));
        int ask = button_at(spec.work_area, WTK_BUTTON_PUSH, "Ask", 10, 100);
        wtk_add_callback(win(ask), ask_callback, nullptr);
    }
    wtk_show(&spec.work_area);
    say("ready");
    wtk_main_loop();
}
