// Module wtkkeys: key translation and the state of the modifier keys.
#pragma once

#include "toolkit/wtk.h"

// Keycodes of each modifier as the server maps them.
enum { WTK_MOD_LOCK, WTK_MOD_SHIFT, WTK_MOD_CONTROL, WTK_MOD_ALT, WTK_MOD_COUNT, WTK_MOD_KEYS = 8 };

// The modifier flags of the last key and the server's modifier keycodes.
struct WtkKeysState {
    int lock = 0;
    int shift = 0;
    int control = 0;
    int alt = 0;
    unsigned char modifier_keys[WTK_MOD_COUNT][WTK_MOD_KEYS] = {};
    int modifier_key_count[WTK_MOD_COUNT] = {};
    unsigned char charset_table[94] = {};
};
extern WtkKeysState g_wtk_keys;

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
