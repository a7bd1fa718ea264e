// The editing loop of a text field: a nested event loop that feeds keys,
// clicks and pasted characters to the editor model, draws what changed,
// and at the end stores the text in the field and runs its callbacks.
#include <X11/keysym.h>

#include <string>

#include "toolkit/wtkedit_run.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkkeys.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell.h"

namespace {

// How a turn of the loop ends.
enum Outcome {
    GO_ON,
    END,      // written back: store, callbacks
    CANCEL,   // Escape: store what was last written back, callbacks, -27
    ABANDON,  // a key binding answered 0: stop at once
};

}  // namespace

static void fetch_cut_buffer(void)
{
    int count = 0;
    char *bytes = wtk_x_fetch_buffer(&count, 0);
    wtk_edit_paste_set(&g_wtk_edit.paste, bytes, count);
    wtk_x_free(bytes);
}

// The field's text stored at the origin where editing started, not drawn.
static void store_text(WtkEditRun *run)
{
    std::string text = wtk_edit_model_text(&run->model);
    wtk_text_store(run->field, {run->model.geometry.x0, run->model.geometry.y0, const_cast<char *>(text.c_str())});
}

static Outcome act(WtkEditRun *run, const WtkEditChange &change)
{
    if (change.redraw == WTK_EDIT_DRAW_ALL) {
        run->no_click = 0;
        wtk_edit_draw_model(run);
    } else if (change.redraw == WTK_EDIT_DRAW_LINE) {
        wtk_edit_draw_line(run, change);
    }
    switch (change.action) {
    case WTK_EDIT_DONE:
        return END;
    case WTK_EDIT_CANCEL:
        return CANCEL;
    case WTK_EDIT_STORE:
        store_text(run);
        return GO_ON;
    case WTK_EDIT_PASTE:
        if (!wtk_edit_paste_pending(&g_wtk_edit.paste))
            fetch_cut_buffer();
        return GO_ON;
    default:
        return GO_ON;
    }
}

// A key code (typed or pasted) after the key bindings had their say;
// bound is the key the bindings know it by (the keysym of a key without
// a character).
static Outcome handle_key(WtkEditRun *run, int code, int bound)
{
    run->no_click = 0;
    if (run->model.code_state != WTK_EDIT_CODE_OFF)
        return act(run, wtk_edit_model_key(&run->model, code, g_wtk_keys.control));
    int answer = wtk_edit_dispatch_key(run->field, bound, code);
    if (answer == 0)
        return ABANDON;
    if (answer == 1) {
        int index = wtk_edit_field_index(run->field);
        if (index < 0)
            return ABANDON;
        const WtkLabel *label = g_wtk_objects[index].label;
        std::string text = label != nullptr && label->text != nullptr ? label->text : "";
        return act(run, wtk_edit_model_reload(&run->model, text.c_str()));
    }
    return act(run, wtk_edit_model_key(&run->model, code, g_wtk_keys.control));
}

static Outcome key_press(WtkEditRun *run, XEvent *event)
{
    KeySym keysym = NoSymbol;
    int code = wtk_translate_key(event, &keysym);
    if (code < 0 || keysym == XK_Clear)
        return GO_ON;
    return handle_key(run, code, code <= 255 ? code : static_cast<int>(keysym));
}

static Outcome button_press(WtkEditRun *run, XEvent *event)
{
    if (run->model.code_state != WTK_EDIT_CODE_OFF)
        return GO_ON;
    const XButtonEvent &press = event->xbutton;
    bool in_field = press.window == run->field;
    if (in_field && press.button == Button2 && (press.state & ShiftMask) != 0) {
        fetch_cut_buffer();
        return GO_ON;
    }
    if (run->modal)
        return GO_ON;
    if (!in_field) {
        run->press = *event;
        run->has_press = 1;
        return END;
    }
    if (run->no_click)
        return GO_ON;
    return act(run, wtk_edit_model_click(&run->model, press.x, press.y));
}

// An exposure repaints the shown windows and then the field.
static void exposed(WtkEditRun *run, XEvent *event)
{
    WtkLoop loop = {0, WTK_REPAINT_LIST, 0};
    wtk_event_handle(event, &loop);
    if (!g_wtk_osd.emulate_backing_store)
        return;
    if (g_wtk_edit_expose_hook.fn != nullptr)
        g_wtk_edit_expose_hook.fn(g_wtk_edit_expose_hook.argument);
    wtk_edit_model_write_back(&run->model);
    wtk_edit_draw_model(run);
}

// A close request ends editing as a press outside the field does, and is
// handed to the loop below once the field's callbacks have run (a modal
// edit keeps to its field and drops it); other messages go to the table.
static Outcome client_message(WtkEditRun *run, XEvent *event)
{
    if (!wtk_shell_is_close_request(event)) {
        WtkLoop loop = {0, WTK_REPAINT_LIST, 0};
        wtk_event_handle(event, &loop);
        return GO_ON;
    }
    if (run->modal)
        return GO_ON;
    run->press = *event;
    run->has_press = 1;
    return END;
}

// Of the structure events only the main window's last size change is
// kept: the layout takes it once editing ends.
static void configured(WtkEditRun *run, const XEvent &event)
{
    if (g_wtk_object_count > 0 && event.xconfigure.window == g_wtk_objects[0].window) {
        run->resize = event;
        run->has_resize = 1;
    }
}

static Bool is_main_configure(Display *, XEvent *event, XPointer)
{
    return event->type == ConfigureNotify && g_wtk_object_count > 0 &&
           event->xconfigure.window == g_wtk_objects[0].window;
}

// Size changes still queued, before the queue is dropped for the callbacks.
static void keep_queued_resizes(WtkEditRun *run)
{
    XEvent event;
    while (wtk_x_check_if_event(&event, is_main_configure, nullptr))
        configured(run, event);
}

// The kept size change goes to the main loop's handler, which lays the
// tree out again.
static void take_resize(WtkEditRun *run)
{
    if (!run->has_resize)
        return;
    run->has_resize = 0;
    WtkLoop loop = {0, WTK_REPAINT_LIST, 0};
    wtk_event_handle(&run->resize, &loop);
}

// One turn: a pending pasted character, else the next event.
static Outcome turn(WtkEditRun *run)
{
    int c = wtk_edit_model_next_paste(&run->model, &g_wtk_edit.paste);
    if (c > 0)
        return handle_key(run, c, c);
    if (c == 0)
        return GO_ON;
    XEvent event;
    wtk_x_next_event(&event);
    wtk_note_event(&event);
    switch (event.type) {
    case KeyPress:
        return key_press(run, &event);
    case ButtonPress:
        return button_press(run, &event);
    case Expose:
        exposed(run, &event);
        return GO_ON;
    case ClientMessage:
        return client_message(run, &event);
    case ConfigureNotify:
        configured(run, event);
        return GO_ON;
    default:
        // Keyboard mappings and the window manager's other notices go to the
        // table as in the main loop.
        if (event.type == MappingNotify || wtk_shell_is_manager_event(&event)) {
            WtkLoop loop = {0, WTK_REPAINT_LIST, 0};
            wtk_event_handle(&event, &loop);
        }
        return GO_ON;
    }
}

static void discard_pending(void)
{
    wtk_discard_all_events();
}

// The field's border, the font and its text at the starting origin; the
// field may be gone or hidden by then.
static void give_back_field(WtkEditRun *run)
{
    int index = wtk_edit_field_index(run->field);
    wtk_select_font(run->font_before);
    if (index < 0)
        return;
    wtk_x_set_window_border(run->field, g_wtk_objects[index].border);
    const WtkLabel *label = g_wtk_objects[index].label;
    std::string text = label != nullptr && label->text != nullptr ? label->text : "";
    wtk_edit_draw_field(run, text.c_str(), run->model.geometry.x0, run->model.geometry.y0);
    if (g_wtk_osd.emulate_backing_store) {
        wtk_x_sync();
        wtk_drain_events(1);
    }
}

// Stores the text and runs the callbacks: 1 and the result in *result
// when editing is over, 0 when a callback refused and editing resumes.
static int finish(WtkEditRun *run, Outcome outcome, int *result)
{
    wtk_edit_cursor_hide(run);
    if (outcome == END)
        wtk_edit_model_write_back(&run->model);
    store_text(run);
    int index = wtk_edit_field_index(run->field);
    keep_queued_resizes(run);
    int answer = index >= 0 ? wtk_run_callbacks(index, 0, 1, discard_pending) : 0;
    if (answer < 0 && wtk_edit_field_index(run->field) >= 0) {
        run->has_press = 0;
        return 0;
    }
    if (run->has_press)
        wtk_x_put_back_event(&run->press);
    give_back_field(run);
    take_resize(run);
    *result = outcome == CANCEL ? WTK_EDIT_RESULT_ESCAPE : answer;
    return 1;
}

// The model started on the field's text, settings and geometry.
static void start_model(WtkEditRun *run, int index, const XEvent *event)
{
    const WtkObject &o = g_wtk_objects[index];
    int x0 = o.label != nullptr ? o.label->x : 10;
    int y0 = o.label != nullptr ? o.label->y : g_wtk_font.line_height;
    const char *text = o.label != nullptr ? o.label->text : nullptr;
    int mode = o.field.edit_mode;
    WtkEditSettings settings = {mode, o.field.prefix_length, o.field.max_length, o.field.allowed_chars};
    WtkEditGeometry geometry = {x0, y0, o.width, o.height, o.bevel, g_wtk_font.char_width, g_wtk_font.line_height};
    int x = 0, y = 0;
    if (event != nullptr && (event->type == ButtonPress || event->type == KeyPress)) {
        x = event->type == ButtonPress ? event->xbutton.x : event->xkey.x;
        y = event->type == ButtonPress ? event->xbutton.y : event->xkey.y;
    }
    g_wtk_edit.current_mode = mode;
    WtkEditChange change = wtk_edit_model_start(&run->model, text, settings, geometry, x, y, g_wtk_osd.style != 0);
    if (change.redraw == WTK_EDIT_DRAW_ALL)
        wtk_edit_draw_model(run);
}

int wtk_edit_run(int index, XEvent *event, int modal)
{
    if (index < 0 || index >= g_wtk_object_count || g_wtk_objects[index].object_class != WTK_CLASS_FIELD)
        return 0;
    WtkEditRun run{};
    run.field = g_wtk_objects[index].window;
    run.modal = modal;
    run.no_click = g_wtk_edit_no_click;
    g_wtk_edit_no_click = 0;
    bool replay = event != nullptr && (event->type == KeyPress || event->type == ButtonPress);
    if (replay && !run.no_click) {
        XEvent first = *event;
        wtk_x_put_back_event(&first);
    }
    if (g_wtk_osd.emulate_backing_store) {
        wtk_x_flush();
        wtk_drain_events(1);
    }
    run.font_before = g_wtk_font.current;
    wtk_select_font(g_wtk_objects[index].font);
    start_model(&run, index, event);
    wtk_x_set_window_border(run.field, g_wtk_event.hover_colour);
    for (;;) {
        if (wtk_edit_field_index(run.field) < 0)
            break;
        wtk_edit_cursor_show(&run);
        Outcome outcome = turn(&run);
        if (outcome == GO_ON)
            continue;
        if (outcome == ABANDON)
            break;
        int result = 0;
        if (finish(&run, outcome, &result))
            return result;
    }
    // A key binding ended editing, or took the field away.
    wtk_edit_cursor_hide(&run);
    give_back_field(&run);
    take_resize(&run);
    return 0;
}
