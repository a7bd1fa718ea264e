// Builds a toolkit scene by name and runs the main loop, for tests that
// drive it with real X input. Prints "window NAME ID" for every window it
// makes, "ready" when the loop starts, and one line per callback.
//
//     wtkscene [--font NAME] SCENE [ARG...]
//
// Scenes: buttons, radio, box, attach, frames, palette, keys, font, boxes,
// widgets, editor (wtkscene_editor.cpp), menus (wtkscene_menus.cpp),
// selectors DIR (wtkscene_selectors.cpp), menufile FILE (wtkscene_tool.cpp),
// app [HELPFILE] (a program's start-up through wtk_app_open,
// wtkscene_app.cpp) and spin [HELPFILE] (the same with spinners,
// wtkscene_tool.cpp).
#include <X11/keysym.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/tools/wtkscene.h"
#include "tests/tools/wtk_main_args.h"

// Default font. main replaces it with the argument after --font before the main window is opened;
// scene_app_spec reads it too. The pointer then points into argv.
const char *g_font = "8x13bold";
// main fills this before a scene runs. scene_app_spec hands out a c_str() pointer into it, so it
// must not change once a spec has been made.
std::vector<std::string> g_scene_args;

// The flush puts each line out at once. Into a pipe stdout is block buffered, so without it a test
// waiting for "ready" could wait while the program sits in the main loop.
void say(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// data must point to a Reply that still exists when the callback runs, which is why the replies
// are variables at file level and not locals of the scene functions. The result goes on to the
// toolkit as the callback's own.
int reply_callback(void *data)
{
    auto *reply = static_cast<Reply *>(data);
    say(std::string("callback ") + reply->name + " " + std::to_string(reply->result));
    return reply->result;
}

// Hands the id back unchanged, so a create call can be wrapped in place. It prints and nothing
// more: making the window visible is left to wtk_show or wtk_show_box.
int shown(const char *name, int window)
{
    say(std::string("window ") + name + " " + std::to_string(window));
    return window;
}

// Turns the int ids that the create calls return into the Window type that most toolkit calls here
// take as parent or target.
Window win(int id)
{
    return wtk_window_of(id);
}

// The work area: a container filling the main window, shown.
int work_area(void)
{
    // Arguments are set ahead of the create call, which takes no geometry of its own. The four
    // edges at distance 0 make the container fill its parent.
    wtk_set_arg(WTK_ARG_LEFT, 0);
    wtk_set_arg(WTK_ARG_TOP, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    int area = shown("work", wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_NONE));
    wtk_show(&area);
    return area;
}

// x and y go in as the LEFT and TOP arguments, not X and Y as for the containers, and no size is
// set. The label is also the printed name, so "Button 1" gives the line "window Button 1 ID": the
// id is the last word, not the third.
int button_at(int parent, int kind, const char *label, int x, int y)
{
    wtk_set_arg(WTK_ARG_LEFT, x);
    wtk_set_arg(WTK_ARG_TOP, y);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    return shown(label, wtk_create_button(win(parent), kind, label));
}

// The variable is read when the button is pressed, not when the callback is registered. A box's
// own button can therefore be given the address of the box variable before the box has been
// created.
int hide_callback(void *data)
{
    return wtk_hide(static_cast<int *>(data));
}

namespace {

// The results differ within a button, so the printed lines tell which callbacks ran and in which
// order.
Reply g_one_a = {"One.a", 7}, g_one_b = {"One.b", 9};
Reply g_six[6] = {{"Six.1", 1}, {"Six.2", 2}, {"Six.3", 3}, {"Six.4", 4}, {"Six.5", 5}, {"Six.6", 6}};

// Covers a button with two callbacks, one with none and one with six. Pressing "Two" prints no
// callback line.
void scene_buttons(void)
{
    int area = work_area();
    int one = button_at(area, WTK_BUTTON_PUSH, "One", 10, 10);
    wtk_add_callback(win(one), reply_callback, &g_one_a);
    wtk_add_callback(win(one), reply_callback, &g_one_b);
    button_at(area, WTK_BUTTON_PUSH, "Two", 10, 60);
    int six = button_at(area, WTK_BUTTON_PUSH, "Six", 10, 110);
    for (Reply &reply : g_six)
        wtk_add_callback(win(six), reply_callback, &reply);
}

Reply g_forward = {"FORWARD", 1}, g_backward = {"BACKWARD", 2}, g_push = {"PUSH", 3};

// The buttons' parent is the group container, not the work area. The push button is made between
// the two radio buttons, so these are not neighbours in creation order either.
void scene_radio(void)
{
    int area = work_area();
    wtk_set_arg(WTK_ARG_X, 20);
    wtk_set_arg(WTK_ARG_Y, 20);
    wtk_set_arg(WTK_ARG_WIDTH, 400);
    wtk_set_arg(WTK_ARG_HEIGHT, 200);
    int group = shown("group", wtk_create_container(win(area), nullptr, WTK_FRAME_SUNKEN));
    wtk_add_callback(win(button_at(group, WTK_BUTTON_RADIO, "FORWARD", 10, 10)), reply_callback, &g_forward);
    wtk_add_callback(win(button_at(group, WTK_BUTTON_PUSH, "PUSH", 10, 60)), reply_callback, &g_push);
    wtk_add_callback(win(button_at(group, WTK_BUTTON_RADIO, "BACKWARD", 10, 110)), reply_callback, &g_backward);
}

Reply g_outside = {"Outside", 1}, g_inside = {"Inside", 5}, g_close = {"Close", 6};
// Holds -1 until scene_box has made the box. The callbacks below read it at the time of the press,
// so they can be registered first.
int g_box = -1;

// Shows the box and returns at once, so the main loop goes on handling events, unlike
// ask_callback, which waits for an answer.
int show_box_callback(void *)
{
    wtk_show_box({g_box, "Pick one", -1, -1});
    return 0;
}

int hide_box_callback(void *)
{
    return wtk_hide(&g_box);
}

// Waits inside the callback: the "modal" line is printed once wtk_run_modal has returned. The box
// is hidden here because "Inside" carries a reply but no hide callback; after "Close", whose own
// callback hides it, this is a second hide.
int ask_callback(void *)
{
    wtk_show_box({g_box, "Pick one", -1, -1});
    int pressed = 0;
    int result = wtk_run_modal({g_box, 0, &pressed});
    say("modal " + std::to_string(result));
    wtk_hide(&g_box);
    return result;
}

void scene_box(void)
{
    int area = work_area();
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "Outside", 10, 10)), reply_callback, &g_outside);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "Show", 10, 60)), show_box_callback, nullptr);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "Ask", 10, 110)), ask_callback, nullptr);
    // Zeroed, so that callback slots and fields not set below are empty. The specs also carry
    // results: the create call stores the button windows in them.
    WtkButtonSpec specs[2] = {};
    const Reply *replies[2] = {&g_inside, &g_close};
    const char *labels[2] = {"Inside", "Close"};
    for (int i = 0; i < 2; i++) {
        specs[i].fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
        specs[i].bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
        specs[i].callback_count = 1;
        specs[i].callback_fn[0] = reply_callback;
        // callback_data is not const while the pointers in replies are. The cast is harmless
        // because reply_callback just reads the Reply.
        specs[i].callback_data[0] = const_cast<Reply *>(replies[i]);
        specs[i].label = labels[i];
    }
    // Raises the count from the loop's 1 to 2, so this must come after the loop. Slot 0 keeps the
    // reply and slot 1 hides the box.
    specs[1].callback_count = 2;
    specs[1].callback_fn[1] = hide_box_callback;
    g_box = shown("box", wtk_create_message_box(win(area), "Pick one", WTK_FRAME_RAISED, 2, specs));
    // The windows can be read from the specs only after wtk_create_message_box has filled them in.
    shown("Inside", specs[0].window);
    shown("Close", specs[1].window);
}

// main opens a smaller main window, 400 x 300, for this scene. The container is attached by all
// four edges, and its two children use different mixtures of edge arguments.
void scene_attach(void)
{
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_TOP, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_BOTTOM, 10);
    // Set before the container is created, so it applies to "stretch", the parent of the two
    // windows made below.
    wtk_set_arg(WTK_ARG_SCALE_CHILDREN, 1);
    int stretch = shown("stretch", wtk_create_container(g_wtk_osd.main_window, nullptr, WTK_FRAME_SUNKEN));
    wtk_show(&stretch);
    wtk_set_arg(WTK_ARG_LEFT, 20);
    wtk_set_arg(WTK_ARG_TOP, 20);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, 100);
    wtk_set_arg(WTK_ARG_BOTTOM_FROM_TOP, 60);
    pixel_arg(WTK_ARG_BG, 252);
    shown("scaled", wtk_create_container(win(stretch), nullptr, WTK_FRAME_LINE));
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_TOP, 10);
    shown("Right", wtk_create_button(win(stretch), WTK_BUTTON_PUSH, "Right"));
}

// Passes the styles as bare numbers 0 to 5, with a bevel of 4 where the main window has 3. The
// frames stand 100 apart and are 90 wide, so style 5 covers x 510 to 600 and the row fits in the
// 640 wide window.
void scene_frames(void)
{
    int area = work_area();
    for (int style = 0; style <= 5; style++) {
        wtk_set_arg(WTK_ARG_X, 10 + style * 100);
        wtk_set_arg(WTK_ARG_Y, 10);
        wtk_set_arg(WTK_ARG_WIDTH, 90);
        wtk_set_arg(WTK_ARG_HEIGHT, 60);
        wtk_set_arg(WTK_ARG_BEVEL, 4);
        std::string name = "style" + std::to_string(style);
        shown(name.c_str(), wtk_create_container(win(area), nullptr, style));
    }
    const int kinds[] = {WTK_BUTTON_RADIO, WTK_BUTTON_PUSH, WTK_BUTTON_CHECK, WTK_BUTTON_SEPARATOR,
                         WTK_BUTTON_ARROW_UP, WTK_BUTTON_ARROW_DOWN, WTK_BUTTON_ARROW_LEFT, WTK_BUTTON_ARROW_RIGHT};
    int x = 10;
    for (int kind : kinds) {
        std::string label = "K" + std::to_string(kind);
        // x moves on by 70 only when the button was made, so a kind that fails leaves no gap. With
        // all eight made they stand at 10, 80 and so on up to 500.
        x += button_at(area, kind, label.c_str(), x, 100) > 0 ? 70 : 0;
    }
    // This label is also the name that canvas_callback gives wtk_draw_bitmap.
    button_at(area, WTK_BUTTON_PUSH, "tridown", 10, 160);
    button_at(area, WTK_BUTTON_PUSH, "two\nlines", 80, 160);
}

// Draws sixteen swatches of 24 pixels, 30 apart: row 240 is at x 10 and row 255 at 10 + 15 * 30 =
// 460. The pixel value is printed beside the window id, so a test can compare the colour on screen
// with the one allocated.
void scene_palette(void)
{
    int area = work_area();
    for (int row = 240; row < 256; row++) {
        wtk_set_arg(WTK_ARG_X, 10 + (row - 240) * 30);
        wtk_set_arg(WTK_ARG_Y, 10);
        wtk_set_arg(WTK_ARG_WIDTH, 24);
        wtk_set_arg(WTK_ARG_HEIGHT, 24);
        pixel_arg(WTK_ARG_BG, row);
        std::string name = "row" + std::to_string(row);
        shown(name.c_str(), wtk_create_container(win(area), nullptr, WTK_FRAME_NONE));
        say(name + " pixel " + std::to_string(g_wtk_palette[row].pixel) + " " + g_wtk_palette[row].name);
    }
}

// A callback is given no event, so the key press is fetched as the last event the toolkit handled.
// XKeysymToString returns null for a keysym without a name, such as NoSymbol, and adding a null
// pointer to a std::string is undefined, hence "none".
int key_callback(void *)
{
    XEvent event;
    wtk_copy_last_event(&event);
    KeySym keysym = NoSymbol;
    int code = wtk_translate_key(&event, &keysym);
    const char *name = XKeysymToString(keysym);
    say(std::string("key ") + (name != nullptr ? name : "none") + " " + std::to_string(code));
    return 0;
}

void scene_keys(void)
{
    int area = work_area();
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 40);
    int field = shown("field", wtk_edit_create({area, WTK_FRAME_SUNKEN, 10, 0, "", nullptr}));
    wtk_add_callback(win(field), key_callback, nullptr);
}

// ---- Boxes, buttons and text fields ----

Reply g_ok = {"OK", 1}, g_save = {"Save", 2};
// Each is -1 until its scene has made the box; the callbacks take the value at the press.
int g_ok_box = -1, g_two_box = -1, g_form = -1;

int show_ok_callback(void *)
{
    wtk_show_box({g_ok_box, "Hello", -1, -1});
    return 0;
}

// This box is created with an empty text, so the two lines given here are the first it gets.
int show_two_callback(void *)
{
    wtk_show_box({g_two_box, "Two\nlines here", -1, -1});
    return 0;
}

int show_form_callback(void *)
{
    return wtk_show(&g_form);
}

// A box button: the reply (when given), then the box hidden.
WtkButtonSpec box_button(const char *label, Reply *reply, int *box)
{
    // Zeroed, so callback_count starts at 0 and can serve as the next free slot. With a reply the
    // slots are 0 for the reply and 1 for hiding, count 2; without one, hiding takes slot 0 and
    // the count is 1.
    WtkButtonSpec spec{};
    spec.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    spec.bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    spec.label = label;
    if (reply != nullptr) {
        spec.callback_fn[spec.callback_count] = reply_callback;
        // The increment belongs on the data line: function and data must go into the same slot.
        spec.callback_data[spec.callback_count++] = reply;
    }
    spec.callback_fn[spec.callback_count] = hide_callback;
    spec.callback_data[spec.callback_count++] = box;
    return spec;
}

// Leaves callback_count at 0, so the caller adds callbacks where it wants them. The background is
// the dark row, where box_button takes the main background.
WtkFormItem form_item(int kind, const char *label, int x, int y, int width, int height)
{
    WtkFormItem item{};
    item.fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel;
    item.bg = g_wtk_palette[WTK_ROW_MAIN_DARK].pixel;
    item.kind = kind;
    item.label = label;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    return item;
}

// A form of two captioned fields and a Save button that hides it; prints
// each field as field_CAPTION and its caption as caption_CAPTION.
int make_form(int parent, int x, int y)
{
    WtkFormItem items[3] = {form_item(WTK_FORM_FIELD, "Name", 20, 60, 200, 20),
                            form_item(WTK_FORM_FIELD, "Remark", 20, 120, 300, 40),
                            form_item(WTK_FORM_BUTTON, "Save", 0, 0, 0, 0)};
    items[2].callback_count = 2;
    items[2].callback_fn[0] = reply_callback;
    items[2].callback_data[0] = &g_save;
    items[2].callback_fn[1] = hide_callback;
    // g_form is still -1 here; scene_boxes assigns it from this function's return value. Passing
    // its address works because hide_callback reads it at the press.
    items[2].callback_data[1] = &g_form;
    wtk_set_arg(WTK_ARG_X, x);
    wtk_set_arg(WTK_ARG_Y, y);
    wtk_set_arg(WTK_ARG_WIDTH, 400);
    wtk_set_arg(WTK_ARG_HEIGHT, 260);
    int form = shown("form", wtk_create_form_box(win(parent), "A record", WTK_FRAME_RAISED, 3, items));
    // Stops at 2 because items[2] is the button, which has no caption object.
    for (int i = 0; i < 2; i++) {
        int field = wtk_find_object(win(items[i].window), WTK_CLASS_FIELD, nullptr);
        shown((std::string("field_") + items[i].label).c_str(), items[i].window);
        // The caption has no id of its own in the item. It is found as the object just before the
        // field in the toolkit's table, which holds only while the toolkit registers a caption
        // directly before its field.
        shown((std::string("caption_") + items[i].label).c_str(), static_cast<int>(g_wtk_objects[field - 1].window));
    }
    shown("Save", items[2].window);
    return form;
}

void scene_boxes(void)
{
    int area = work_area();
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "ShowOK", 10, 10)), show_ok_callback, nullptr);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "ShowTwo", 10, 60)), show_two_callback, nullptr);
    wtk_add_callback(win(button_at(area, WTK_BUTTON_PUSH, "ShowForm", 10, 110)), show_form_callback, nullptr);
    WtkButtonSpec ok = box_button("OK", &g_ok, &g_ok_box);
    g_ok_box = shown("okbox", wtk_create_message_box(win(area), "Hello", WTK_FRAME_RAISED, 1, &ok));
    shown("OK", ok.window);
    // Has no reply, so pressing this button hides the box without printing a callback line.
    WtkButtonSpec close = box_button("Close", nullptr, &g_two_box);
    // Set after the first box has been made, so that the border colour goes to the second one.
    wtk_set_arg(WTK_ARG_BORDER, static_cast<int>(g_wtk_palette[252].pixel));
    g_two_box = shown("twobox", wtk_create_message_box(win(area), "", WTK_FRAME_RAISED, 1, &close));
    shown("Close", close.window);
    g_form = make_form(area, 100, 100);
}

// Unlike button_at it does not print the window, so callers wrap it in shown with a name of their
// choice.
int container_at(int parent, const WtkLabel *label, int style, int x, int y, int width, int height)
{
    wtk_set_arg(WTK_ARG_X, x);
    wtk_set_arg(WTK_ARG_Y, y);
    wtk_set_arg(WTK_ARG_WIDTH, width);
    wtk_set_arg(WTK_ARG_HEIGHT, height);
    return wtk_create_container(win(parent), label, style);
}

// The widgets of the left half (x below 320): buttons of every kind in a
// group, a label set twice, a field with a prompt, a multi-line field and
// a shown message box (its input restriction lifted again).
void scene_widgets_left(int area)
{
    int group = shown("group", container_at(area, nullptr, WTK_FRAME_SUNKEN, 10, 10, 300, 150));
    const int kinds[] = {WTK_BUTTON_PUSH, WTK_BUTTON_RADIO, WTK_BUTTON_CHECK, WTK_BUTTON_TOGGLE2,
                         WTK_BUTTON_RADIO_CHECK};
    const char *labels[] = {"Push", "Radio", "Check", "Toggle", "Choice"};
    int made[5];
    // Lays the buttons out in two columns 140 apart and rows 35 apart: i = 1 lands at (150, 10), i
    // = 2 at (10, 45) and i = 4 at (10, 80). The separator at 120 lies below the last row.
    for (int i = 0; i < 5; i++)
        made[i] = button_at(group, kinds[i], labels[i], 10 + (i % 2) * 140, 10 + (i / 2) * 35);
    wtk_set_toggle(win(made[1]), 1);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    wtk_set_arg(WTK_ARG_TOP, 120);
    shown("separator", wtk_create_button(win(group), WTK_BUTTON_SEPARATOR, ""));
    WtkLabel status = {10, 20, const_cast<char *>("Status: a long text first")};
    int line = shown("status", container_at(area, &status, WTK_FRAME_LINE, 10, 170, 300, 30));
    // The new text has 13 characters and the first one 25, so a tail of the old text left on
    // screen would be visible.
    wtk_text_set(win(line), {10, 20, const_cast<char *>("Status: ready")});
    WtkLabel prompt = {0, 0, const_cast<char *>("Name")};
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 230);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 26);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
    shown("single", wtk_edit_create({area, WTK_FRAME_SUNKEN, 10, 0, "single line", &prompt}));
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 266);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 50);
    shown("multi", wtk_edit_create({area, WTK_FRAME_SUNKEN, 10, 0, "first line\nsecond line\n", nullptr}));
    int corner = shown("corner", container_at(area, nullptr, WTK_FRAME_NONE, 10, 326, 300, 144));
    // Both buttons hide the box through g_ok_box, which is assigned on the next line and read at
    // the press.
    WtkButtonSpec specs[2] = {box_button("OK", &g_ok, &g_ok_box), box_button("Cancel", nullptr, &g_ok_box)};
    g_ok_box = shown("okbox", wtk_create_message_box(win(corner), "A message\nin a box", WTK_FRAME_RAISED, 2, specs));
    wtk_main_loop_start();
    wtk_show_box({g_ok_box, "A message\nin a box", -1, -1});
    // Has to follow wtk_show_box, which sets up the restriction. Left in force, it would keep
    // input from the scene's other widgets.
    wtk_input_filter_end();
    // The box drained the exposures of the main window's first mapping.
    wtk_repaint_all();
}

// ---- The widgets of the right half (x from 330): a scroll pane with 40
// buttons on its page, a canvas of drawing primitives, a row of aligned
// buttons and a drop-down selector.

int canvas_callback(void *data)
{
    // The window id itself travels in the pointer value, through uintptr_t, so no variable has to
    // outlive the scene function.
    Window canvas = static_cast<Window>(reinterpret_cast<std::uintptr_t>(data));
    for (int shape = 1; shape <= 8; shape++) {
        // Marker centres run from x 15 to 190 in steps of 25, which leaves the space from 210 on
        // for the two rectangles.
        WtkPoint centre = {15 + 25 * (shape - 1), 20};
        wtk_draw_marker(canvas, shape, 252, 12, &centre);
    }
    WtkPoint corner = {210, 8};
    WtkSize size = {30, 24};
    // The drawing calls differ in how they take a colour: this one, the circle and the arc want a
    // pixel value, while the marker, the outline rectangle and the lines want a palette row.
    // Mixing them up still compiles, as both are integers.
    wtk_fill_rect(canvas, &corner, &size, static_cast<long>(g_wtk_palette[WTK_ROW_HOVER].pixel));
    corner = {250, 8};
    wtk_draw_rect(canvas, &corner, &size, 252);
    WtkPoint zigzag[4] = {{10, 60}, {40, 40}, {70, 60}, {100, 40}};
    wtk_draw_lines(canvas, 252, zigzag, 4);
    wtk_draw_circle(canvas, static_cast<long>(g_wtk_palette[252].pixel), 130, 50, 12);
    wtk_draw_arc(canvas, static_cast<long>(g_wtk_palette[252].pixel), 165, 50, 12, 0, 270);
    wtk_draw_object_text(canvas, 190, 60, "Canvas", -1);
    wtk_draw_bitmap("tridown", canvas, 260, 45, -1, -1);
    return 0;
}

void scene_widgets_right(int area)
{
    WtkMargins margins = {10, 20, 40, 10};
    WtkLabel caption = {10, 15, const_cast<char *>("Forty buttons")};
    wtk_set_arg(WTK_ARG_X, 330);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 300);
    wtk_set_arg(WTK_ARG_HEIGHT, 300);
    int pane = shown("pane", wtk_pane_create(win(area), &margins, WTK_PANE_VERTICAL_RIGHT, &caption));
    int page = shown("page", wtk_pane_add_page(win(pane)));
    // Ends up as the id of "Button 40", which is thus printed twice, under its label and as
    // "last". That button is at y 5 + 30 * 39 = 1175 on the page, far below the 300 high pane, so
    // reaching it takes scrolling.
    int last = 0;
    for (int i = 1; i <= 40; i++)
        last = button_at(page, WTK_BUTTON_PUSH, ("Button " + std::to_string(i)).c_str(), 5, 5 + 30 * (i - 1));
    shown("last", last);
    wtk_pane_scroll_up(&page);
    int frame = wtk_find_object(win(pane), WTK_CLASS_PANE, nullptr);
    // Two lookups: the pane object holds the index of its scroll bar, and the bar's object holds
    // the windows of its arrows and thumb. Those are X windows, hence the casts to int for shown.
    const WtkObject &bar = g_wtk_objects[g_wtk_objects[frame].pane.bar1];
    shown("bar", static_cast<int>(bar.window));
    shown("arrow1", static_cast<int>(bar.scroll.arrow1));
    shown("arrow2", static_cast<int>(bar.scroll.arrow2));
    shown("thumb", static_cast<int>(bar.scroll.thumb));

    int canvas = shown("canvas", container_at(area, nullptr, WTK_FRAME_SUNKEN, 330, 318, 300, 76));
    wtk_add_callback(win(canvas), canvas_callback, reinterpret_cast<void *>(static_cast<std::uintptr_t>(canvas)));
    int row = shown("row", container_at(area, nullptr, WTK_FRAME_RAISED, 330, 400, 300, 40));
    // A braced list is evaluated from left to right, so creation and output order are Left,
    // Middle, Right. The starting positions 5, 80 and 200 are uneven until wtk_align_buttons moves
    // them.
    int aligned[3] = {button_at(row, WTK_BUTTON_PUSH, "Left", 5, 6), button_at(row, WTK_BUTTON_PUSH, "Middle", 80, 6),
                      button_at(row, WTK_BUTTON_PUSH, "Right", 200, 6)};
    wtk_align_buttons(-1, -1, 3, aligned);
    // Static, so the strings' array outlives this function even if the selector holds on to the
    // pointer.
    static const char *const choices[] = {"First choice", "Second choice", "Third choice"};
    wtk_set_arg(WTK_ARG_X, 330);
    wtk_set_arg(WTK_ARG_Y, 446);
    wtk_set_arg(WTK_ARG_WIDTH, 200);
    wtk_set_arg(WTK_ARG_HEIGHT, 28);
    shown("selector", wtk_create_selector(win(area), WTK_FRAME_SUNKEN, 0, choices, 3, 10));
}

void scene_widgets(void)
{
    int area = work_area();
    // The right half comes first because the left half ends by showing its box and repainting
    // everything, which must include these widgets.
    scene_widgets_right(area);
    scene_widgets_left(area);
}

// Writes to stderr, so stdout carries nothing but the lines a test reads. The 2 becomes the
// program's exit status.
int usage(void)
{
    std::fputs("usage: wtkscene [--font NAME] buttons|radio|box|attach|frames|palette|keys|font|boxes|widgets|editor|menus|menufile|selectors|app|spin [ARG...]\n", stderr);
    return 2;
}

// Handles the scenes that need the main window open and then the loop; app, spin and font are
// dealt with in main. An unknown name is noticed here, after the main window has been made and
// printed.
int build(const std::string &scene)
{
    if (scene == "buttons")
        scene_buttons();
    else if (scene == "radio")
        scene_radio();
    else if (scene == "box")
        scene_box();
    else if (scene == "attach")
        scene_attach();
    else if (scene == "frames")
        scene_frames();
    else if (scene == "palette")
        scene_palette();
    else if (scene == "keys")
        scene_keys();
    else if (scene == "boxes")
        scene_boxes();
    else if (scene == "widgets")
        scene_widgets();
    else if (scene == "editor")
        scene_editor();
    else if (scene == "menus")
        scene_menus();
    else if (scene == "menufile")
        scene_menufile();
    else if (scene == "selectors")
        scene_selectors();
    else
        return usage();
    return 0;
}

// As a program's start-up: palette on a connection of its own, then the
// toolkit's connection and main window in the colours of rows 240 to 250.
int open_main_window(int width, int height)
{
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    Display *palette_display = wtk_x_open_display(nullptr);
    // Without this connection the palette is skipped, and the failure is left to
    // wtk_connect_display below to report.
    if (palette_display != nullptr)
        wtk_palette_alloc(0, 1, palette_display);
    // Reads pixels from the palette, so it must follow the allocation, and precede the connection,
    // which makes the main window from these arguments.
    main_window_args(width, height);
    int main_window = wtk_connect_display(nullptr, 0, g_font, "wtkscene");
    // The exit status tells the failures apart: 255 when no display was opened, 1 when there is a
    // display but no main window.
    if (main_window < 0)
        std::exit(g_wtk_osd.display == nullptr ? 255 : 1);
    wtk_set_highlight_colour(g_wtk_palette[WTK_ROW_HOVER].pixel);
    return main_window;
}

}  // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    // Needs a value after --font. With "--font 9x15 buttons" arg goes from 1 to 3, the scene's
    // name; with "--font 9x15" alone it reaches argc and the usage is printed.
    if (arg + 1 < argc && std::strcmp(argv[arg], "--font") == 0) {
        g_font = argv[arg + 1];
        arg += 2;
    }
    if (arg >= argc)
        return usage();
    std::string scene = argv[arg];
    for (int i = arg + 1; i < argc; i++)
        g_scene_args.push_back(argv[i]);
    // run_app and run_spin do not return and open their main window themselves, so they are called
    // before open_main_window but after g_scene_args is filled.
    if (scene == "app")
        run_app();
    if (scene == "spin")
        run_spin();
    shown("main", open_main_window(scene == "attach" ? 400 : 640, scene == "attach" ? 300 : 480));
    // Comes after the main window because the font is named when connecting. The scene prints its
    // character width and line height and ends without "ready".
    if (scene == "font") {
        say("font " + std::to_string(g_wtk_font.char_width) + " " + std::to_string(g_wtk_font.line_height));
        return 0;
    }
    int status = build(scene);
    if (status != 0)
        return status;
    // Printed after the scene has listed its windows, so a test that has read up to this line
    // knows the ids it needs.
    say("ready");
    wtk_main_loop();
}
