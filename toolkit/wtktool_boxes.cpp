// The standard boxes of the application window (a HELP-BOX and a Yes/No
// question box), the three calls that use them and the help-topic
// selector over the keys of a help file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/memory.h"
#include "support/msg.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtktool.h"

// Keeps one help box, one question box and one help-topic selector for the program and runs them
// through callbacks. wtk_std_boxes_create must come first: it stores the colours and box ids and
// sets ready, which the calls that show a box or create the selector check. Callbacks are given
// addresses of fields in this state, not the ids themselves, so the state must stay where it is.
// The help button fills and shows the selector, and choosing a topic there shows its text in the
// help box.
WtkToolState g_wtk_tool;

namespace {

// The answer buttons get the addresses of these two values, which therefore need static storage.
const int k_yes = 1;
const int k_no = 0;

void require_boxes(void)
{
    if (g_wtk_tool.ready)
        return;
    std::fputs("wtkTools not initialized !! Terminating program.\n", stderr);
    std::exit(1);
}

// Takes the colours from the module state, so fg and bg must be set before a button is described.
WtkButtonSpec box_button(const char *label)
{
    WtkButtonSpec spec{};
    spec.fg = g_wtk_tool.fg;
    spec.bg = g_wtk_tool.bg;
    spec.label = label;
    return spec;
}

int hide_cb(void *data)
{
    return wtk_hide(static_cast<int *>(data));
}

}  // namespace

// Forgets the ids and clears ready, so the next wtk_std_boxes_create builds new boxes. It destroys
// no window, and the spinner records that callbacks point to go too.
void wtk_tool_reset(void)
{
    g_wtk_tool = WtkToolState{};
}

int wtk_return_value_cb(void *data)
{
    // Without data the answer is 0, the same as No.
    return data != nullptr ? *static_cast<const int *>(data) : 0;
}

void wtk_std_boxes_create(Window parent, const char *ok_label, const char *yes_label, const char *no_label)
{
    // A repeated call keeps the first boxes and their labels.
    if (g_wtk_tool.ready)
        return;
    g_wtk_tool.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    g_wtk_tool.bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    WtkButtonSpec ok = box_button(ok_label);
    // The button is described before its box exists, so the callback gets the address of help_box,
    // which is filled two lines below.
    wtk_spec_add_callback(&ok, hide_cb, &g_wtk_tool.help_box);
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(g_wtk_tool.fg));
    g_wtk_tool.help_box = wtk_create_message_box(parent, "HELP-BOX", WTK_FRAME_RAISED, 1, &ok);
    WtkButtonSpec answers[2] = {box_button(yes_label), box_button(no_label)};
    // Yes yields 1. No yields 0 and also hides the box.
    wtk_spec_add_callback(&answers[0], wtk_return_value_cb, const_cast<int *>(&k_yes));
    wtk_spec_add_callback(&answers[1], wtk_return_value_cb, const_cast<int *>(&k_no));
    wtk_spec_add_callback(&answers[1], hide_cb, &g_wtk_tool.question_box);
    g_wtk_tool.question_box = wtk_create_message_box(parent, nullptr, WTK_FRAME_RAISED, 2, answers);
    wtk_set_close_button(wtk_window_of(g_wtk_tool.help_box), wtk_window_of(ok.window));
    wtk_set_close_button(wtk_window_of(g_wtk_tool.question_box), wtk_window_of(answers[1].window));
    // Set last, when both ids and their close buttons are in place.
    g_wtk_tool.ready = 1;
}

void wtk_help_box_show(const char *text)
{
    require_boxes();
    wtk_show_box({g_wtk_tool.help_box, text, -1, -1});
}

// Differs from wtk_help_box_show by running the box modally before it returns; the result is
// dropped.
void wtk_help_box_wait(const char *text)
{
    require_boxes();
    wtk_show_box({g_wtk_tool.help_box, text, -1, -1});
    int pressed = 0;
    wtk_run_modal({g_wtk_tool.help_box, 1, &pressed});
}

int wtk_question_ask(const char *text)
{
    require_boxes();
    wtk_show_box({g_wtk_tool.question_box, text, -1, -1});
    int pressed = 0;
    return wtk_run_modal({g_wtk_tool.question_box, 1, &pressed});
}

void wtk_text_draw_centered(Window window, const char *text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    WtkPoint point;
    WtkSize size = {0, 0};
    wtk_get_geometry(window, &point, &size);
    int n = static_cast<int>(std::strlen(text));
    int cw = g_wtk_font.char_width;
    // Centres by character count, taking each character as char_width wide. Ten characters of 8
    // pixels in a 200 by 40 window give x = 100 - 40 = 60 and y = 20 + 4 = 24. A text wider than
    // the window gets a negative x.
    wtk_text_set(window, {size.width / 2 - (n * cw) / 2, size.height / 2 + cw / 2, const_cast<char *>(text)});
}

void wtk_help_selector_create(Window parent, const char *help_file, const char *ok_label, const char *cancel_label,
                              const char *list_caption, const char *selection_caption)
{
    // The buttons below use the stored colours, and topics are shown in the help box, so both must
    // exist.
    require_boxes();
    if (msg_load_texts2(help_file) != 0) {
        std::fprintf(stderr, "Could not open help_file : %s \nTerminating program.\n",
                     help_file != nullptr ? help_file : "");
        std::exit(1);
    }
    WtkButtonSpec specs[2] = {box_button(ok_label), box_button(cancel_label)};
    wtk_spec_add_callback(&specs[0], wtk_help_topic_cb, &g_wtk_tool.help_selector);
    wtk_spec_add_callback(&specs[1], hide_cb, &g_wtk_tool.help_selector);
    WtkMargins edges = {230, 50, 230, 50};
    WtkSelLabels labels = {{list_caption, selection_caption, nullptr, nullptr}};
    g_wtk_tool.help_selector = wtk_sel_create_list(parent, WTK_FRAME_RAISED, 2, specs, &edges, labels);
    wtk_set_close_button(wtk_window_of(g_wtk_tool.help_selector), wtk_window_of(specs[1].window));
    // Kept hidden until wtk_help_button_cb shows it.
    wtk_hide(&g_wtk_tool.help_selector);
}

int wtk_help_button_cb(void *)
{
    char **keys = nullptr;
    char **texts = nullptr;
    // Collects the topic names and texts of the loaded help file; only the names go into the list.
    int count = tree_collect(g_text_table2.header, g_text_table2.sentinel, &keys, &texts);
    // With no topics the selector is not shown and the result is -1.
    if (count <= 0) {
        std::free(keys);
        std::free(texts);
        return -1;
    }
    wtk_sel_fill_list(wtk_window_of(g_wtk_tool.help_selector), keys, count, 1, "");
    wtk_show(&g_wtk_tool.help_selector);
    // The arrays belong to this function and are released only after the list has been filled from
    // them.
    mem_free(&keys);
    mem_free(&texts);
    return 0;
}

int wtk_help_topic_cb(void *data)
{
    char *choice = wtk_sel_get_list_choice(wtk_window_of(static_cast<int *>(data)));
    if (choice != nullptr && choice[0] != '\0') {
        const char *text = msg_find_text2(choice);
        // An unknown topic or one with an empty text shows nothing, and the result is 0 all the
        // same.
        if (text != nullptr && text[0] != '\0')
            wtk_show_box({g_wtk_tool.help_box, text, -1, -1});
    }
    mem_free(&choice);
    return 0;
}
