// Key translation under Xvfb with real key events from XTest, and the
// modifier state taken from the server's modifier mapping.
#include "tests/toolkit/wtk_screen.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace {

// Sends keys over one X connection and checks what the toolkit makes of them on another: input_
// injects XTest events and changes the keyboard mapping, while toolkit_ delivers the resulting
// events. press() injects one key change, drain_translations() runs the queued events through
// wtk_translate_key(), and type_with() joins the two into a single result code. Both connections
// are synced, so an injected key has reached the server before the queue is read. The modifier
// flags in g_wtk_keys outlast a single event, which is why the tests release the keys they press.
class WtkKeys : public WtkScreen {
protected:
    void SetUp() override
    {
        WtkScreen::SetUp();
        ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
        // Releases too, so that the flags can be seen clearing.
        wtk_x_select_input(g_wtk_osd.main_window, WTK_EVENTS_MAIN | KeyReleaseMask);
        wtk_main_loop_start();
        pump();
        move_to(g_wtk_osd.main_window, 100, 100);
        // Events from startup and the pointer move are translated and dropped here, so a test's
        // first drain sees its own keys.
        drain_translations();
    }

    // A keycode without symbols, now producing keysym.
    KeyCode spare_keycode(KeySym keysym)
    {
        int min = 0, max = 0;
        XDisplayKeycodes(input_, &min, &max);
        int per = 0;
        KeySym *map = XGetKeyboardMapping(input_, static_cast<KeyCode>(min), max - min + 1, &per);
        KeyCode found = 0;
        // Searches down from the highest keycode for a row of the map that holds nothing but
        // NoSymbol. The code handed out last is skipped, so two calls in a row give different
        // keys.
        for (int code = max; code >= min && found == 0; code--) {
            bool empty = true;
            for (int i = 0; i < per; i++)
                empty = empty && map[(code - min) * per + i] == NoSymbol;
            if (empty && code != used_spare_)
                found = static_cast<KeyCode>(code);
        }
        XFree(map);
        used_spare_ = found;
        XChangeKeyboardMapping(input_, found, 1, &keysym, 1);
        XSync(input_, False);
        return found;
    }

    KeyCode code_of(KeySym keysym) { return XKeysymToKeycode(input_, keysym); }

    void press(KeyCode code, bool down)
    {
        XTestFakeKeyEvent(input_, code, down ? True : False, 0);
        XSync(input_, False);
    }

    // Translates every event the toolkit has; the results of key presses
    // with the given keycode.
    std::vector<int> drain_translations(KeyCode keycode = 0)
    {
        std::vector<int> results;
        XSync(toolkit_, False);
        while (XPending(toolkit_) > 0) {
            XEvent event;
            XNextEvent(toolkit_, &event);
            if (event.type == MappingNotify) {
                // The mapping change has to be handled before the key events behind it in the
                // queue, or a keycode just remapped would be looked up in the old mapping.
                wtk_keys_mapping_changed(&event);
                continue;
            }
            KeySym keysym = NoSymbol;
            int result = wtk_translate_key(&event, &keysym);
            // X keycodes start at 8, so the default argument 0 matches no key and a plain drain
            // returns an empty list.
            if (event.type == KeyPress && event.xkey.keycode == keycode)
                results.push_back(result);
        }
        return results;
    }

    int type_with(KeyCode code, KeySym modifier = NoSymbol)
    {
        KeyCode modifier_code = modifier != NoSymbol ? code_of(modifier) : 0;
        if (modifier_code != 0)
            press(modifier_code, true);
        press(code, true);
        press(code, false);
        if (modifier_code != 0)
            press(modifier_code, false);
        std::vector<int> results = drain_translations(code);
        // Anything but exactly one press result becomes a number that no table entry expects: no
        // result gives -1000, two give -1002.
        return results.size() == 1 ? results[0] : -1000 - static_cast<int>(results.size());
    }

    int used_spare_ = 0;
};

TEST_F(WtkKeys, TranslationTable)
{
    struct Case {
        KeySym keysym;
        KeySym modifier;
        int expected;
    };
    // Function keys step by 256 per modifier: F1 is 257 plain, 513 with Shift, 769 with Control
    // and 1025 with Alt, and Control-F3 is 768 + 3 = 771. The navigation keys share no such
    // offset: Shift takes Left from 292 up to 308 but Delete from 276 down to 275.
    const Case cases[] = {
        {XK_Return, NoSymbol, 10},     {XK_Left, XK_Shift_L, 308},   {XK_Home, XK_Shift_L, 288},
        {XK_F3, XK_Control_L, 771},    {XK_F1, XK_Alt_L, 1025},      {XK_F1, NoSymbol, 257},
        {XK_F1, XK_Shift_R, 513},      {XK_F1, XK_Control_L, 769},   {XK_Delete, NoSymbol, 276},
        {XK_Delete, XK_Shift_L, 275},  {XK_Left, NoSymbol, 292},     {XK_End, XK_Shift_L, 273},
        {XK_Prior, NoSymbol, 305},     {XK_Insert, NoSymbol, 278},   {XK_a, NoSymbol, 'a'},
        {XK_a, XK_Shift_L, 'A'},       {XK_a, XK_Control_L, 1},      {XK_4, NoSymbol, '4'},
        {XK_Escape, NoSymbol, 27},
    };
    for (const Case &c : cases)
        EXPECT_EQ(type_with(code_of(c.keysym), c.modifier), c.expected) << XKeysymToString(c.keysym);
}

TEST_F(WtkKeys, KeysOutsideTheKeyboardLayout)
{
    KeyCode f20 = spare_keycode(XK_F20);
    drain_translations();
    // The expected values here are the keysyms' own numbers: XK_F20 is 0xFFD1 and XK_eacute is
    // 0xE9.
    EXPECT_EQ(type_with(f20), 0xFFD1);
    KeyCode eacute = spare_keycode(XK_eacute);
    drain_translations();
    EXPECT_EQ(type_with(eacute), 0xE9);
}

TEST_F(WtkKeys, ShiftAloneSetsAndClearsTheFlag)
{
    KeyCode shift = code_of(XK_Shift_L);
    press(shift, true);
    // A modifier pressed by itself yields -1 as its translation; its effect is the flag.
    EXPECT_EQ(drain_translations(shift), std::vector<int>{-1});
    EXPECT_EQ(g_wtk_keys.shift, 1);
    press(shift, false);
    drain_translations();
    EXPECT_EQ(g_wtk_keys.shift, 0);
}

TEST_F(WtkKeys, KeymapStateComesFromTheModifierMapping)
{
    // Keycode 13 is "4" on this keyboard: holding it is no Shift.
    KeyCode four = code_of(XK_4);
    ASSERT_EQ(four, 13);
    press(four, true);
    move_to(g_wtk_osd.main_window, 700, 100);
    move_to(g_wtk_osd.main_window, 100, 100);
    drain_translations();
    EXPECT_EQ(g_wtk_keys.shift, 0);
    KeyCode shift = code_of(XK_Shift_R);
    KeyCode control = code_of(XK_Control_L);
    press(shift, true);
    press(control, true);
    move_to(g_wtk_osd.main_window, 700, 100);
    // The two presses must be consumed before the flags are zeroed, or they would set them again
    // later. Once zeroed, the flags can come back only through the pointer's return to the window,
    // as both keys are still held.
    drain_translations();
    g_wtk_keys.shift = g_wtk_keys.control = 0;
    move_to(g_wtk_osd.main_window, 100, 100);
    drain_translations();
    EXPECT_EQ(g_wtk_keys.shift, 1);
    EXPECT_EQ(g_wtk_keys.control, 1);
    EXPECT_EQ(g_wtk_keys.alt, 0);
    press(control, false);
    press(shift, false);
    press(four, false);
}

}  // namespace
