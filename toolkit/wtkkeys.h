// Module wtkkeys: key translation and the state of the modifier keys.
#pragma once

#include "toolkit/wtk.h"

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
