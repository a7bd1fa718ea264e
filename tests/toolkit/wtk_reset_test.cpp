// wtk_reset_state empties every module, so a second start-up in the same
// process begins where the first did; and selectors reach wtk_show and
// wtk_hide through their claim only while their box exists.
#include <cstring>

#include "tests/toolkit/wtk_screen.h"
#include "tests/tools/wtk_main_args.h"
#include "toolkit/wtkpalette_table.h"

namespace {

// The four stubs down to timer_fn exist to be registered by fill_every_module. They keep no state
// and return fixed values, and no check reads those values: what is tested is whether the toolkit
// still holds the pointers after a reset.
int bound_key(void *)
{
    return 1;
}
int key_handler(int *)
{
    return 1;
}
void expose_hook(int)
{
}
int timer_fn(int)
{
    return 0;
}

// What a start-up leaves in the modules' records.
struct StartValues {
    int objects;
    int palette_rows;
    int fonts;
    Window hover;
    Window focused;
};

// The braces fill StartValues by position, so this order must match the fields. The first three
// are all ints and would swap without a compile error. The result is a copy, so it outlives the
// reset that clears the globals.
StartValues start_values(void)
{
    return {g_wtk_object_count, g_wtk_palette_state.count, g_wtk_font.count, g_wtk_event.hover_window,
            g_wtk_event.focused_window};
}

// Compares the five recorded values with the snapshot and the other six with fixed empty values.
// EXPECT rather than ASSERT lets one run report every mismatch.
void expect_start_values(const StartValues &want)
{
    StartValues now = start_values();
    EXPECT_EQ(now.objects, want.objects);
    EXPECT_EQ(now.palette_rows, want.palette_rows);
    EXPECT_EQ(now.fonts, want.fonts);
    EXPECT_EQ(now.hover, want.hover);
    EXPECT_EQ(now.focused, want.focused);
    EXPECT_EQ(g_wtk_event.focus_ring, nullptr);
    EXPECT_EQ(g_wtk_event.expose_hook, nullptr);
    EXPECT_EQ(g_wtk_key_bindings, nullptr);
    EXPECT_EQ(g_wtk_button.frame_count, 0);
    EXPECT_EQ(g_wtk_ext.drop_downs, nullptr);
    EXPECT_EQ(g_wtk_sel.first, nullptr);
}

// Holds only between wtk_reset_state and the next start-up, which fills the palette again. Most
// values are zero or null, but a few defaults are not, such as text drawing at 1 and line spacing
// at 1.1.
void expect_every_module_empty(void)
{
    // Object table and pending attributes.
    EXPECT_EQ(g_wtk_objects, nullptr);
    EXPECT_EQ(g_wtk_object_count, 0);
    EXPECT_EQ(g_wtk_object_capacity, 0);
    EXPECT_EQ(g_wtk_pending_index, 0);
    EXPECT_EQ(g_wtk_pending_args[0].mask, 0u);
    EXPECT_EQ(g_wtk_int.named_mask, 0u);
    EXPECT_TRUE(g_wtk_int.by_window.empty());
    EXPECT_TRUE(g_wtk_int.by_parent_window.empty());
    // Event loop.
    EXPECT_EQ(g_wtk_event.main_loop_running, 0);
    EXPECT_EQ(g_wtk_event.defer_drawing, 0);
    EXPECT_EQ(g_wtk_event.hover_window, WTK_NO_WINDOW);
    EXPECT_EQ(g_wtk_event.hover_colour, 0u);
    EXPECT_EQ(g_wtk_event.focus_ring, nullptr);
    EXPECT_EQ(g_wtk_event.focused_window, WTK_NO_WINDOW);
    EXPECT_EQ(g_wtk_event.expose_hook, nullptr);
    EXPECT_EQ(wtk_pressed_stack_count(), 0);
    EXPECT_EQ(wtk_input_filter_active(), 0);
    EXPECT_EQ(wtk_window_list_count(), 0);
    EXPECT_EQ(wtk_dialog_list_count(), 0);
    EXPECT_FALSE(g_wtk_event.timer.armed);
    EXPECT_TRUE(g_wtk_event.registered.claims.empty());
    EXPECT_TRUE(g_wtk_event.registered.crossings.empty());
    EXPECT_TRUE(g_wtk_event.registered.shown.empty());
    EXPECT_TRUE(g_wtk_event.registered.hidden.empty());
    // Text fields.
    EXPECT_EQ(g_wtk_key_bindings, nullptr);
    EXPECT_EQ(g_wtk_edit_key_handler.fn, nullptr);
    EXPECT_EQ(g_wtk_edit_expose_hook.fn, nullptr);
    EXPECT_EQ(g_wtk_edit_next_mode, WTK_EDIT_SINGLE);
    EXPECT_EQ(g_wtk_edit_next_charset[0], '\0');
    EXPECT_EQ(g_wtk_edit_no_click, 0);
    // Palette: no rows allocated, the built-in names back.
    EXPECT_EQ(g_wtk_palette_state.count, 0);
    EXPECT_EQ(g_wtk_colormap, 0u);
    EXPECT_EQ(g_wtk_palette_state.display, nullptr);
    // fill_every_module redefines this very row as "red", so a match shows the built-in name was
    // put back. The texts are compared, not the pointers.
    EXPECT_STREQ(g_wtk_palette[WTK_ROW_HOVER].name, g_wtk_palette_builtin[WTK_ROW_HOVER].name);
    // Drawing, buttons, drop-downs, selectors, fonts, the Xlib layer.
    EXPECT_EQ(g_wtk_draw.text_drawing, 1);
    EXPECT_EQ(g_wtk_draw.menus_open, 0);
    EXPECT_EQ(g_wtk_draw.menu_title, 0u);
    // Exact equality works because the default is expected to be the same double as the literal
    // 1.1. A value reached by arithmetic could differ in its last bit and fail.
    EXPECT_EQ(g_wtk_button.line_spacing, 1.1);
    EXPECT_EQ(g_wtk_button.frame_count, 0);
    EXPECT_EQ(g_wtk_ext.drop_downs, nullptr);
    EXPECT_EQ(g_wtk_sel.first, nullptr);
    EXPECT_EQ(g_wtk_font.count, 0);
    EXPECT_EQ(g_wtk_osd.display, nullptr);
}

class WtkReset : public WtkScreen {
protected:
    // A second start-up on the same server, as WtkScreen::start does it.
    void start_again(void)
    {
        // The mode and the palette are set before connecting, and the new main window number
        // replaces the one from before the reset.
        wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
        wtk_palette_alloc(0, 1, palette_);
        main_window_args(640, 480);
        main_window_ = wtk_connect_display(toolkit_, 0, "8x13bold", "test");
        ASSERT_GT(main_window_, 0);
    }

    // Leaves state in every module: objects of each kind, hover and focus,
    // hooks, bindings, presets, a timer, a pressed stack of none.
    void fill_every_module(void)
    {
        int area = work_area();
        int first = button(area, WTK_BUTTON_PUSH, "First", 10, 10);
        int second = button(area, WTK_BUTTON_PUSH, "Second", 10, 60);
        int field = wtk_edit_create({area, WTK_FRAME_SUNKEN, 10, 0, "text", nullptr});
        ASSERT_GT(field, 0);
        const Window ring[] = {win(first), win(second), win(field)};
        ASSERT_NE(wtk_set_focus_ring(ring, 3), nullptr);
        // Focus goes to the second button and the pointer later to the first, so the focused and
        // hover records hold different windows.
        wtk_focus(win(second), 1);
        wtk_main_loop_start();
        // This pump handles what is already queued before the pointer moves. The one after move_to
        // delivers the crossing that sets hover_window.
        pump();
        move_to(win(first), 5, 5);
        pump();
        EXPECT_EQ(g_wtk_event.hover_window, win(first));
        EXPECT_EQ(wtk_edit_bind_key(win(field), 'x', bound_key, nullptr), 0);
        wtk_edit_set_key_handler(key_handler, 7, win(field));
        wtk_edit_set_hook(expose_hook, 3);
        wtk_edit_preset_charset("abc");
        wtk_set_expose_hook(expose_hook, 5);
        wtk_set_timer(100000, timer_fn, 1);
        wtk_set_line_spacing(2.0);
        // The setting is passed by address, so it needs a variable. It takes text drawing from 1
        // to 0, which the reset must turn back.
        const int off = 0;
        wtk_set_text_drawing(&off);
        ASSERT_GT(wtk_create_frame_window(win(area), "Frame", WTK_FRAME_RAISED, nullptr, nullptr), 0);
        const char *const items[] = {"one", "two"};
        ASSERT_GT(wtk_create_selector(win(area), WTK_FRAME_SUNKEN, 0, items, 2, 0), 0);
        WtkButtonSpec take = {};
        take.label = "Take";
        WtkMargins edges = {20, 20, 20, 20};
        int list = wtk_sel_create_list(win(area), WTK_FRAME_RAISED, 1, &take, &edges, {{"Items", "Choice"}});
        ASSERT_GT(list, 0);
        // The list is left shown, so the input filter is still active when the caller resets.
        wtk_show(&list);
        EXPECT_EQ(wtk_input_filter_active(), 1);
        wtk_define_colour("red", WTK_ROW_HOVER);
        // These attributes come after every creation call, so no later object here can use them up
        // and the reset has to clear them.
        wtk_set_arg(WTK_ARG_LEFT, 3);
        wtk_set_colour_attr_by_name(WTK_ARG_FG, "blue");
    }
};

TEST_F(WtkReset, EmptiesEveryModuleAndTheNextStartBeginsAsTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
    // Taken before fill_every_module, so the snapshot holds only what start-up itself made.
    StartValues first = start_values();
    // Guards against an empty comparison: if the first start left nothing, a second that did
    // nothing would match it.
    EXPECT_GT(first.objects, 0);
    EXPECT_EQ(first.palette_rows, WTK_PALETTE_ROWS);

    fill_every_module();
    wtk_reset_state();
    expect_every_module_empty();

    start_again();
    expect_start_values(first);
    // StartValues leaves these two out, so they are checked directly. The fill had set them to 0
    // and 2.0.
    EXPECT_EQ(g_wtk_draw.text_drawing, 1);
    EXPECT_EQ(g_wtk_button.line_spacing, 1.1);

    // Twice over, so nothing of the second run was left from the first.
    fill_every_module();
    wtk_reset_state();
    expect_every_module_empty();
}

TEST_F(WtkReset, ASelectorsShowingClaimEndsWithItsBox)
{
    ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
    int area = work_area();
    WtkButtonSpec take = {};
    take.label = "Take";
    WtkMargins edges = {20, 20, 20, 20};
    int list = wtk_sel_create_list(win(area), WTK_FRAME_RAISED, 1, &take, &edges, {{"Items", "Choice"}});
    ASSERT_GT(list, 0);
    // Both claims exist from creation, before the list is first shown.
    EXPECT_NE(wtk_event_shown_of(win(list)), nullptr);
    EXPECT_NE(wtk_event_hidden_of(win(list)), nullptr);
    // Shown, the selector restricts input to its windows; hidden, it ends that.
    wtk_show(&list);
    EXPECT_EQ(wtk_input_filter_active(), 1);
    // The result is an index, so 0 is a valid hit and only a negative value means not found.
    EXPECT_GE(wtk_input_filter_find(win(list)), 0);
    wtk_hide(&list);
    EXPECT_EQ(wtk_input_filter_active(), 0);
    // A plain container is claimed by nobody.
    EXPECT_EQ(wtk_event_shown_of(win(area)), nullptr);
    // The window is saved first because win() looks it up from the object number, which no longer
    // names a live object after wtk_destroy. The claims are then looked up by the saved window.
    Window box = win(list);
    wtk_destroy(&list);
    EXPECT_EQ(wtk_event_shown_of(box), nullptr);
    EXPECT_EQ(wtk_event_hidden_of(box), nullptr);
}

}  // namespace
