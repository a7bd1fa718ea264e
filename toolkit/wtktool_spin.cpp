// Number spinners (a value between arrow buttons that step it within a
// range) and the choice spinner that steps through a list of strings.
#include "toolkit/wtklayout.h"
#include "toolkit/wtkpalette.h"
#include "toolkit/wtktool.h"

namespace {

// These arguments, like those the callers add, are set ahead of the create call they are meant
// for.
void centred_in_row(void)
{
    wtk_set_arg(WTK_ARG_TOP, 10);
    wtk_set_arg(WTK_ARG_BOTTOM, 10);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
}

int left_button(Window container, const char *label)
{
    wtk_set_arg(WTK_ARG_LEFT, 10);
    centred_in_row();
    return wtk_create_button(container, WTK_BUTTON_PUSH, label);
}

int right_button(Window container, int kind, const char *label)
{
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, 0);
    wtk_set_arg(WTK_ARG_RIGHT, 10);
    centred_in_row();
    return wtk_create_button(container, kind, label);
}

// The second attachment record of an inner button or value window: from
// y 10 of the container, centred.
void row_of(int container)
{
    wtk_set_arg(WTK_ARG_REFERENCE, container);
    wtk_set_arg(WTK_ARG_TOP, 10);
    wtk_set_arg(WTK_ARG_CENTRE_X, 1);
    wtk_set_arg(WTK_ARG_CENTRE_Y, 1);
}

int height_of(int window)
{
    WtkPoint point = {0, 0};
    WtkSize size = {0, 0};
    wtk_get_geometry(wtk_window_of(window), &point, &size);
    return size.height;
}

// A window without an object counts as having no bevel, so a width computed from it rests on the
// height alone.
int bevel_of(int window)
{
    int index = wtk_find_object(wtk_window_of(window), WTK_CLASS_ANY, nullptr);
    return index >= 0 ? g_wtk_objects[index].bevel : 0;
}

// A button made by right_button, width pixels wide: its left edge lies
// 10 + width inside its container's right edge.
void set_right_button_width(int button, int width)
{
    Window window = wtk_window_of(button);
    int index = wtk_find_object(window, WTK_CLASS_BUTTON, nullptr);
    if (index < 0)
        return;
    // A width of 28 gives an offset of 38. The record is changed directly, so the relayout call
    // has to follow.
    g_wtk_objects[index].offset[0][WTK_EDGE_LEFT] = 10 + width;
    wtk_relayout(window, index);
}

// The value window between left and right, gap pixels from each: a text
// field in the container's colours (the fallback rows when they cannot be
// read) or a label.
int value_window(int container, int left, int right, int gap, const char *text, int editable, int fallback_fg)
{
    // Three references in turn: left fixes the left edge, right the right edge, and the container
    // the vertical place. Each WTK_ARG_REFERENCE comes before the settings that go with it, so the
    // order of these calls matters.
    wtk_set_arg(WTK_ARG_REFERENCE, left);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -gap);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    wtk_set_arg(WTK_ARG_REFERENCE, right);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, -gap);
    row_of(container);
    Window parent = wtk_window_of(container);
    // The read-only form is a push button that gets no callback here; it only shows the text.
    if (!editable)
        return wtk_create_button(parent, WTK_BUTTON_PUSH, text);
    int fg = 0, bg = 0;
    if (!wtk_get_object_colours(parent, &fg, &bg, nullptr, nullptr, nullptr)) {
        fg = static_cast<int>(g_wtk_palette[fallback_fg].pixel);
        bg = static_cast<int>(g_wtk_palette[WTK_ROW_MAIN_BG].pixel);
    }
    wtk_set_arg(WTK_ARG_FG, fg);
    wtk_set_arg(WTK_ARG_BG, bg);
    return wtk_edit_create({container, WTK_FRAME_SUNKEN, 10, 0, text, nullptr});
}

// The spinner's records: one per button, sharing the value.
struct SpinShared {
    // Points into g_wtk_tool.spin_values, so the buttons of one spinner all write the same number.
    double *value;
    double maximum, minimum, step, big_step;
};

// The callback keeps the address of the record, and later spinners add more records. The container
// behind spin_steps must therefore not move its elements as it grows, and a record has to outlive
// its button.
void attach_step(int button, int value_window, int direction, const SpinShared &shared)
{
    WtkSpinStep &record = g_wtk_tool.spin_steps.emplace_back(WtkSpinStep{
        value_window, direction, shared.value, shared.maximum, shared.minimum, shared.step, shared.big_step});
    wtk_add_callback(wtk_window_of(button), wtk_spin_step_cb, &record);
}

// A spinner's frame with its outermost buttons; container -1 when the
// frame cannot be made.
struct SpinFrame {
    int container;
    int left;
    int right;
};

// When the container fails, all three numbers are -1 and no button is made; the create functions
// then return -1 before storing a value or a step record.
SpinFrame spin_frame(int parent, int frame_style, const char *left_label, const char *right_label)
{
    SpinFrame frame = {wtk_create_container(wtk_window_of(parent), nullptr, frame_style), -1, -1};
    if (frame.container < 0)
        return frame;
    frame.left = left_button(wtk_window_of(frame.container), left_label);
    frame.right = right_button(wtk_window_of(frame.container), WTK_BUTTON_PUSH, right_label);
    return frame;
}

// The value window between left and right, showing the initial value.
int spin_value(const SpinFrame &frame, int left, int right, double initial, int editable, int fallback_fg)
{
    char text[80];
    wtk_number_display(text, initial);
    return value_window(frame.container, left, right, 5, text, editable, fallback_fg);
}

}  // namespace

// Directions 2 and -2 move by big_step, others by step, and the result is held to the limits. With
// limits 0 to 10 and step 3, going up from 9 gives 10. A start outside the range goes to the limit
// it passed, whatever the step: with step 8, going up from -5 gives 0, not 3.
double wtk_spin_next(const WtkSpinStep &step, double current)
{
    bool up = step.direction > 0;
    double by = step.direction == 2 || step.direction == -2 ? step.big_step : step.step;
    if (up) {
        double next = current + by;
        if (next > step.maximum)
            next = step.maximum;
        if (current < step.minimum)
            next = step.minimum;
        return next;
    }
    double next = current - by;
    if (next < step.minimum)
        next = step.minimum;
    if (current > step.maximum)
        next = step.maximum;
    return next;
}

// Starts from the text in the window, not from the stored value, so a number typed by the user is
// what gets stepped. The new number then goes to both the shared value and the window, which keeps
// the two in agreement after a click.
int wtk_spin_step_cb(void *data)
{
    auto *step = static_cast<WtkSpinStep *>(data);
    double current = 0.0;
    // Mode 0 accepts any number and the empty messages open no box. Empty or unreadable text
    // counts as 0, which wtk_spin_next then brings into range: with minimum 5, a click upward
    // gives 5.
    if (wtk_edit_get_number(step->value_window, &current, 0.0, 0.0, "", "", 0) != 0)
        current = 0.0;
    *step->value = wtk_spin_next(*step, current);
    char text[80];
    wtk_number_display(text, *step->value);
    wtk_text_set(wtk_window_of(step->value_window), {10, 0, text});
    return 0;
}

// Returns the value window, or -1 when the frame cannot be made. The initial value is shown and
// stored as given; the limits first act on a click. That window has to exist before attach_step,
// since each record holds its number.
int wtk_spin_create(int parent, double step, double maximum, double minimum, double initial, int editable,
                    int frame_style)
{
    SpinFrame frame = spin_frame(parent, frame_style, " < ", " > ");
    if (frame.container < 0)
        return -1;
    int value = spin_value(frame, frame.left, frame.right, initial, editable, 242);
    // The step is passed twice because directions 1 and -1 do not use big_step.
    SpinShared shared = {&g_wtk_tool.spin_values.emplace_back(initial), maximum, minimum, step, step};
    attach_step(frame.right, value, 1, shared);
    attach_step(frame.left, value, -1, shared);
    return value;
}

// The outer buttons take the big step, the inner ones the small step, and all four share one
// value. The frame's buttons come first because the inner ones are placed against them, and the
// value window goes between the inner pair.
int wtk_spin2_create(int parent, double step, double big_step, double maximum, double minimum, double initial,
                     int editable, int frame_style)
{
    SpinFrame frame = spin_frame(parent, frame_style, " << ", " >> ");
    if (frame.container < 0)
        return -1;
    Window container = wtk_window_of(frame.container);
    wtk_set_arg(WTK_ARG_REFERENCE, frame.left);
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, -1);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    row_of(frame.container);
    int left = wtk_create_button(container, WTK_BUTTON_PUSH, " < ");
    // Needs the left button already made, as its height and bevel are read back: height 20 and
    // bevel 2 give 28. The right inner button gets this width and starts that far left of the
    // outer right one, so the same number is used for both settings.
    int width = 4 * bevel_of(left) + height_of(left);
    wtk_set_arg(WTK_ARG_WIDTH, width);
    wtk_set_arg(WTK_ARG_REFERENCE, frame.right);
    wtk_set_arg(WTK_ARG_LEFT, -width);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    row_of(frame.container);
    int right = wtk_create_button(container, WTK_BUTTON_PUSH, " > ");
    int value = spin_value(frame, left, right, initial, editable, WTK_ROW_MAIN_DARK);
    SpinShared shared = {&g_wtk_tool.spin_values.emplace_back(initial), maximum, minimum, step, big_step};
    attach_step(frame.left, value, -2, shared);
    attach_step(frame.right, value, 2, shared);
    attach_step(left, value, -1, shared);
    attach_step(right, value, 1, shared);
    return value;
}

// Despite its name, count is the highest index allowed, so 0 to count are all valid. At either end
// the index stays put and the result is -1 or 1; a move returns 0. With count 3, a step forward
// from 2 gives 3 and the next one returns 1.
int wtk_choice_next(int direction, int count, int *index)
{
    if (direction < 0 && *index <= 0)
        return -1;
    if (direction > 0 && *index >= count)
        return 1;
    *index += direction < 0 ? -1 : 1;
    return 0;
}

// The window is rewritten only after a move, from the list entry at the shared index. Text typed
// into an editable window is not read back, so the next move replaces it.
int wtk_choice_step_cb(void *data)
{
    auto *step = static_cast<WtkChoiceStep *>(data);
    int result = wtk_choice_next(step->direction, step->count, step->index);
    if (result == 0)
        wtk_text_set(wtk_window_of(step->value_window),
                     {10, 0, const_cast<char *>((*step->strings)[*step->index].c_str())});
    return result;
}

// Returns the value window, or -1 when the container or an arrow cannot be made. The down arrow
// moves forward through the list, the up arrow back, starting at first.
int wtk_choice_create(int parent, const char *caption, const char *first, const char *const *strings, int count,
                      int editable, int frame_style)
{
    int container = wtk_create_container(wtk_window_of(parent), nullptr, frame_style);
    if (container < 0)
        return -1;
    Window frame = wtk_window_of(container);
    wtk_set_arg(WTK_ARG_BEVEL, 0);
    wtk_set_arg(WTK_ARG_MARGIN, 0);
    int label = left_button(frame, caption != nullptr ? caption : "");
    int down = right_button(frame, WTK_BUTTON_ARROW_DOWN, "");
    if (down < 0)
        return -1;
    // An arrow has no text to size it: both are 4 bevels wider than the
    // down arrow is high once laid out, the up arrow just left of it.
    int width = 4 * bevel_of(down) + height_of(down);
    set_right_button_width(down, width);
    wtk_set_arg(WTK_ARG_WIDTH, width);
    wtk_set_arg(WTK_ARG_REFERENCE, down);
    wtk_set_arg(WTK_ARG_LEFT, -width);
    wtk_set_arg(WTK_ARG_RIGHT_FROM_LEFT, 0);
    wtk_set_arg(WTK_ARG_BOTTOM, 0);
    row_of(container);
    int up = wtk_create_button(frame, WTK_BUTTON_ARROW_UP, "");
    if (up < 0)
        return -1;
    // The strings are copied, so the caller's array is not needed afterwards. Both step records
    // keep the address of this list and of the index, so neither may move when another choice
    // spinner is added.
    std::vector<std::string> &list = g_wtk_tool.choice_lists.emplace_back();
    list.push_back(first != nullptr ? first : "");
    // A null entry becomes an empty text instead of being skipped, which keeps strings[i] at index
    // i + 1.
    for (int i = 0; i < count; i++)
        list.push_back(strings != nullptr && strings[i] != nullptr ? strings[i] : "");
    int value = value_window(container, label, up, 15, list[0].c_str(), editable, WTK_ROW_MAIN_DARK);
    int *index = &g_wtk_tool.choice_indices.emplace_back(0);
    // The list holds first plus the strings, so three strings give four entries and a last index
    // of 3. This is the highest index that wtk_choice_next expects, not the number of entries.
    int last = static_cast<int>(list.size()) - 1;
    WtkChoiceStep &downward = g_wtk_tool.choice_steps.emplace_back(WtkChoiceStep{value, 1, index, last, &list});
    WtkChoiceStep &upward = g_wtk_tool.choice_steps.emplace_back(WtkChoiceStep{value, -1, index, last, &list});
    wtk_add_callback(wtk_window_of(down), wtk_choice_step_cb, &downward);
    wtk_add_callback(wtk_window_of(up), wtk_choice_step_cb, &upward);
    return value;
}
