// Module wtkkeys: key translation and the state of the modifier keys.
#pragma once

#include <X11/Xlib.h>

// Toolkit key codes (characters are 1 to 255).
enum {
    WTK_KEY_FUNCTION = 256,  // + n for Fn; + 256 Shift, + 512 Control, + 768 Alt
    WTK_KEY_SHIFT_DELETE = 275,
    WTK_KEY_DELETE = 276,
    WTK_KEY_INSERT = 278,
    WTK_KEY_CLEAR = 273,
    WTK_KEY_SHIFT_END = 273,
    WTK_KEY_HOME = 288,
    WTK_KEY_END = 289,
    WTK_KEY_UP = 290,
    WTK_KEY_DOWN = 291,
    WTK_KEY_LEFT = 292,
    WTK_KEY_RIGHT = 293,
    WTK_KEY_NEXT = 304,
    WTK_KEY_PRIOR = 305,
    WTK_KEY_SHIFT_LEFT = 308,
    WTK_KEY_SHIFT_RIGHT = 309,
};

extern int g_wtk_key_lock;
extern int g_wtk_key_shift;
extern int g_wtk_key_control;
extern int g_wtk_key_alt;

// A character, a toolkit key code or -1; the keysym found goes to *keysym.
int wtk_translate_key(XEvent *event, KeySym *keysym);
// Takes the Lock, Shift, Control and Alt (Mod1) keycodes from the server.
void wtk_keys_read_modifier_map(void);
// A MappingNotify: the new keyboard and modifier mapping are taken.
void wtk_keys_mapping_changed(XEvent *event);
// 1 when the keysym is Shift_L or Shift_R, the keys that reverse Tab.
int wtk_key_reverses_tab(KeySym keysym);
// Fills the table of a legacy 8-bit set's upper half; nothing reads it.
void wtk_init_charset_table(void);
void wtk_keys_reset(void);
