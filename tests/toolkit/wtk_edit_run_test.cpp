// The editing loop with real input: key bindings that end editing (and
// may take the field away) or reload it, a callback refusing the value, a
// stored line far longer than any buffer, and pastes from cut buffer 0.
#include "tests/toolkit/wtk_screen.h"

#include <X11/extensions/XTest.h>

#include <string>

namespace {

class EditRun : public WtkRunningArea {
protected:
    // A shown one-line field at (10, y).
    int make_field(const char *text, int y = 10)
    {
        wtk_set_arg(WTK_ARG_X, 10);
        wtk_set_arg(WTK_ARG_Y, y);
        wtk_set_arg(WTK_ARG_WIDTH, 300);
        wtk_set_arg(WTK_ARG_HEIGHT, 30);
        int field = wtk_edit_create({area_, WTK_FRAME_SUNKEN, 10, 0, text, nullptr});
        wtk_show(&field);
        pump();
        return field;
    }

    std::string text_of(int field)
    {
        const WtkLabel *label = wtk_get_text(wtk_window_of(field));
        return label != nullptr && label->text != nullptr ? label->text : "";
    }

    void type(const char *text)
    {
        for (const char *c = text; *c != '\0'; c++)
            key(*c == '\r' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(*c)));
    }
};

int g_field = -1;
int g_ended = 0;
Display *g_input = nullptr;

// What the user types after a refusal; sent from the callback, since the
// loop drops every pending event before a callback runs.
void type_c_return(void)
{
    for (KeySym keysym : {static_cast<KeySym>(XK_c), static_cast<KeySym>(XK_Return)}) {
        KeyCode code = XKeysymToKeycode(g_input, keysym);
        XTestFakeKeyEvent(g_input, code, True, 0);
        XTestFakeKeyEvent(g_input, code, False, 0);
    }
    XSync(g_input, False);
}

int count_end(void *)
{
    g_ended++;
    return 0;
}

// Refuses the first value and types more; takes the second.
int refuse_first(void *)
{
    if (g_ended++ > 0)
        return 0;
    type_c_return();
    return -1;
}

int destroy_field(void *)
{
    wtk_destroy(&g_field);
    return 0;
}

int stop_editing(void *)
{
    return 0;
}

int reload_field(void *)
{
    wtk_text_set(wtk_window_of(g_field), {10, 0, const_cast<char *>("xyz")});
    return 1;
}

Window win_of(int id)
{
    return wtk_window_of(id);
}

}  // namespace

TEST_F(EditRun, BindingAnsweringZeroEndsWithoutCallbacksAndGivesTheFieldItsLookBack)
{
    g_field = make_field("abc");
    wtk_add_callback(win_of(g_field), count_end, nullptr);
    wtk_edit_bind_key(win_of(g_field), 'q', stop_editing, nullptr);
    int font = g_wtk_font.current;
    g_ended = 0;
    click(win_of(g_field), 12, 10);
    type("xq");
    pump();
    int index = wtk_find_object(win_of(g_field), WTK_CLASS_FIELD, nullptr);
    ASSERT_GE(index, 0);
    EXPECT_EQ(g_ended, 0);
    EXPECT_EQ(text_of(g_field), "abc");
    EXPECT_EQ(g_wtk_font.current, font);
    EXPECT_EQ(pixel(win_of(g_field), -1, 10), g_wtk_objects[index].border);
}

TEST_F(EditRun, BindingThatDestroysItsFieldEndsEditingSafely)
{
    g_field = make_field("abc");
    int other = make_field("other", 60);
    wtk_edit_bind_key(win_of(g_field), 'q', destroy_field, nullptr);
    int font = g_wtk_font.current;
    click(win_of(g_field), 12, 10);
    type("q");
    pump();
    EXPECT_LT(wtk_find_object(win_of(g_field), WTK_CLASS_FIELD, nullptr), 0);
    EXPECT_EQ(g_wtk_font.current, font);
    EXPECT_EQ(text_of(other), "other");
}

TEST_F(EditRun, BindingAnsweringOneReloadsTheStoredTextWithTheCursorAtItsEnd)
{
    g_field = make_field("abc");
    wtk_edit_bind_key(win_of(g_field), 'q', reload_field, nullptr);
    click(win_of(g_field), 12, 10);
    type("q.\r");
    pump();
    EXPECT_EQ(text_of(g_field), "xyz.");
}

TEST_F(EditRun, RefusingCallbackKeepsTheUserInTheField)
{
    int field = make_field("");
    wtk_add_callback(win_of(field), refuse_first, nullptr);
    g_ended = 0;
    g_input = input_;
    click(win_of(field), 12, 10);
    type("ab\r");
    pump();
    EXPECT_EQ(g_ended, 2);
    EXPECT_EQ(text_of(field), "abc");
}

TEST_F(EditRun, LongStoredLineKeepsItsTailWhenEdited)
{
    std::string line(3000, 'a');
    line += "tail";
    int field = make_field(line.c_str());
    click(win_of(field), 12, 10);
    key(XK_End);
    key(XK_BackSpace);
    type("\r");
    pump();
    EXPECT_EQ(text_of(field), line.substr(0, line.size() - 1));
}

TEST_F(EditRun, PasteTypesTheCutBufferButNeverCharacterZero)
{
    struct Case {
        const char *name;
        const char bytes[8];
        int length;
        bool shift_button2;
        const char *stored;
    };
    const Case cases[] = {
        {"Ctrl+V", "a\0b", 3, false, "ab"},
        {"Shift with button 2", "xy", 2, true, "xy"},
    };
    for (const Case &c : cases) {
        int field = make_field("");
        XStoreBuffer(input_, c.bytes, c.length, 0);
        XSync(input_, False);
        click(win_of(field), 12, 10);
        if (c.shift_button2) {
            KeyCode shift = XKeysymToKeycode(input_, XK_Shift_L);
            XTestFakeKeyEvent(input_, shift, True, 0);
            click(win_of(field), 12, 10, 2);
            XTestFakeKeyEvent(input_, shift, False, 0);
        } else {
            key(XK_v, XK_Control_L);
        }
        key(XK_Return);
        pump();
        EXPECT_EQ(text_of(field), c.stored) << c.name;
        int variable = field;
        wtk_destroy(&variable);
    }
}

// The main window's size changes while a field is edited: the layout takes
// the last change once editing ends, by Return or by a press elsewhere.
TEST_F(EditRun, SizeChangedWhileEditingIsLaidOutWhenEditingEnds)
{
    int field = make_field("abc");
    int other = make_field("other", 60);
    int x, y, width, height;
    for (int round = 0; round < 2; round++) {
        int size[2] = {round == 0 ? 800 : 560, round == 0 ? 600 : 420};
        click(win_of(field), 12, 10);
        type("x");
        XResizeWindow(input_, g_wtk_osd.main_window, 700, 500);
        XResizeWindow(input_, g_wtk_osd.main_window, size[0], size[1]);
        XSync(input_, False);
        if (round == 1)
            click(win_of(other), 12, 10);  // and the press edits the other field
        type("\r");
        pump();
        geometry(win(area_), &x, &y, &width, &height);
        EXPECT_EQ(width, size[0]) << "round " << round;
        EXPECT_EQ(height, size[1]) << "round " << round;
    }
    EXPECT_EQ(text_of(field), "xbc");  // the typed key was stored too
}
