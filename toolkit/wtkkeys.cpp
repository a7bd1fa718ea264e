// Key translation: characters, toolkit key codes and the modifier flags.
#include "toolkit/wtkkeys.h"

#include <X11/keysym.h>

#include <cstring>

#include "toolkit/wtkosd.h"

// Turns X key events into a character, a toolkit key code or -1, and tracks Lock, Shift, Control
// and Alt in g_wtk_keys. On key events the flags come from the event state, corrected for the
// modifier key that caused the event. On KeymapNotify they are rebuilt from the keys held down,
// which needs the keycodes loaded earlier by wtk_keys_read_modifier_map. Codes for keys without a
// character depend on these flags, so they are updated before the tables are consulted.
WtkKeysState g_wtk_keys;

struct KeyTableEntry {
    KeySym keysym;
    int code;  // 0: the keysym itself; -1: the function-key code
};

// With code 0 the caller gets the keysym itself, so XK_Help yields XK_Help, while XK_KP_F2 yields
// XK_KP_2.
static const KeyTableEntry k_key_table[] = {
    {XK_Home, WTK_KEY_HOME},   {XK_Left, WTK_KEY_LEFT},   {XK_Up, WTK_KEY_UP},         {XK_Right, WTK_KEY_RIGHT},
    {XK_Down, WTK_KEY_DOWN},   {XK_Prior, WTK_KEY_PRIOR}, {XK_Next, WTK_KEY_NEXT},     {XK_End, WTK_KEY_END},
    {XK_Begin, 0},             {XK_Clear, WTK_KEY_CLEAR}, {XK_Insert, WTK_KEY_INSERT}, {XK_Delete, WTK_KEY_DELETE},
    {XK_Undo, 0},              {XK_Redo, 0},              {XK_Menu, 0},                {XK_Find, 0},
    {XK_Cancel, 0},            {XK_Help, 0},              {XK_Break, 0},               {XK_KP_F1, 0},
    {XK_KP_F2, XK_KP_2},       {XK_KP_F3, XK_KP_3},       {XK_KP_F4, XK_KP_4},
};

static int modifier_index_of(int map_index)
{
    switch (map_index) {
    case LockMapIndex:
        return WTK_MOD_LOCK;
    case ShiftMapIndex:
        return WTK_MOD_SHIFT;
    case ControlMapIndex:
        return WTK_MOD_CONTROL;
    case Mod1MapIndex:
        return WTK_MOD_ALT;
    default:
        return -1;
    }
}

void wtk_keys_read_modifier_map(void)
{
    // Counts are cleared first, so if the server gives no map, no modifier has keys rather than
    // outdated ones.
    std::memset(g_wtk_keys.modifier_key_count, 0, sizeof g_wtk_keys.modifier_key_count);
    XModifierKeymap *map = wtk_x_get_modifier_mapping();
    if (map == nullptr)
        return;
    for (int map_index = 0; map_index < 8; map_index++) {
        int mod = modifier_index_of(map_index);
        if (mod < 0)
            continue;
        for (int k = 0; k < map->max_keypermod; k++) {
            // The map is one flat array with max_keypermod slots per modifier: with 4 slots,
            // Control (row 2) has entries 8 to 11. Keycode 0 marks an unused slot, and keys beyond
            // WTK_MOD_KEYS are left out.
            KeyCode keycode = map->modifiermap[map_index * map->max_keypermod + k];
            if (keycode != 0 && g_wtk_keys.modifier_key_count[mod] < WTK_MOD_KEYS)
                g_wtk_keys.modifier_keys[mod][g_wtk_keys.modifier_key_count[mod]++] = keycode;
        }
    }
    wtk_x_free_modifier_mapping(map);
}

static int any_key_down(const char keys[32], int mod)
{
    for (int k = 0; k < g_wtk_keys.modifier_key_count[mod]; k++) {
        unsigned keycode = g_wtk_keys.modifier_keys[mod][k];
        // The keymap has one bit per keycode: keycode 50 is bit 2 of byte 6.
        if (keys[keycode / 8] & (1 << (keycode % 8)))
            return 1;
    }
    return 0;
}

// The keyboard state after focus returns.
static void read_keymap_state(void)
{
    char keys[32];
    // Keys pressed or released while another window had the focus sent no events here, so the
    // flags are taken from the keyboard itself.
    wtk_x_query_keymap(keys);
    g_wtk_keys.lock = any_key_down(keys, WTK_MOD_LOCK);
    g_wtk_keys.shift = any_key_down(keys, WTK_MOD_SHIFT);
    g_wtk_keys.control = any_key_down(keys, WTK_MOD_CONTROL);
    g_wtk_keys.alt = any_key_down(keys, WTK_MOD_ALT);
}

static int function_key_code(int n)
{
    // Only one modifier counts, Shift before Control before Alt: F3 with Shift and Control gives
    // WTK_KEY_FUNCTION + 3 + 256.
    int code = WTK_KEY_FUNCTION + n;
    if (g_wtk_keys.shift)
        return code + 256;
    if (g_wtk_keys.control)
        return code + 512;
    if (g_wtk_keys.alt)
        return code + 768;
    return code;
}

static int table_code(KeySym keysym)
{
    if (keysym >= XK_F1 && keysym <= XK_F15)
        return function_key_code(static_cast<int>(keysym - XK_F1) + 1);
    if ((keysym >= XK_F16 && keysym <= XK_F35) || (keysym >= XK_KP_0 && keysym <= XK_KP_9))
        return static_cast<int>(keysym);
    for (const KeyTableEntry &entry : k_key_table)
        if (entry.keysym == keysym)
            return entry.code != 0 ? entry.code : static_cast<int>(keysym);
    return -1;
}

static int shifted_code(KeySym keysym)
{
    // Other keys return -1 and fall back to table_code, so Shift+Home gives the plain
    // WTK_KEY_HOME.
    switch (keysym) {
    case XK_Left:
        return WTK_KEY_SHIFT_LEFT;
    case XK_Right:
        return WTK_KEY_SHIFT_RIGHT;
    case XK_Delete:
        return WTK_KEY_SHIFT_DELETE;
    case XK_End:
        return WTK_KEY_SHIFT_END;
    default:
        return -1;
    }
}

// Modifier keys set their flag; 1 when the key was one of them.
static int track_modifier_key(KeySym keysym, int pressed)
{
    // An X key event carries the modifier state from before the event, so pressing Shift arrives
    // without ShiftMask. The key itself therefore sets or clears the flag.
    switch (keysym) {
    case XK_Caps_Lock:
        g_wtk_keys.lock = pressed;
        return 1;
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Shift_Lock:
        g_wtk_keys.shift = pressed;
        return 1;
    case XK_Control_L:
    case XK_Control_R:
        g_wtk_keys.control = pressed;
        return 1;
    default:
        return 0;
    }
}

int wtk_translate_key(XEvent *event, KeySym *keysym)
{
    if (event == nullptr)
        return -1;
    if (event->type == KeymapNotify) {
        read_keymap_state();
        return -1;
    }
    if (event->type != KeyPress && event->type != KeyRelease)
        return -1;
    char text[2];
    KeySym found = NoSymbol;
    wtk_x_lookup_string(event, text, 1, &found);
    if (keysym != nullptr)
        *keysym = found;
    // The cast keeps characters above 0x7F positive: 0xE9 is 233, and 0xFF cannot be mistaken for
    // the -1 that means no key.
    int character = static_cast<unsigned char>(text[0]);
    if (character == '\r')
        character = '\n';
    // Without a character these two reach the code tables, where Shift+Delete has a code of its
    // own.
    if (found == XK_Clear || found == XK_Delete)
        character = 0;
    unsigned state = event->xkey.state;
    g_wtk_keys.lock = (state & LockMask) != 0;
    g_wtk_keys.shift = (state & ShiftMask) != 0;
    g_wtk_keys.control = (state & ControlMask) != 0;
    g_wtk_keys.alt = (state & Mod1Mask) != 0;
    int pressed = event->type == KeyPress;
    // This must follow the flags taken from the state, which would otherwise overwrite the
    // correction.
    if (track_modifier_key(found, pressed))
        character = 0;
    // Releases yield no key but have updated the flags by now, so callers must pass them in too.
    if (!pressed)
        return -1;
    if (character != 0)
        return character;
    if (g_wtk_keys.shift) {
        int code = shifted_code(found);
        if (code >= 0)
            return code;
    }
    return table_code(found);
}

void wtk_keys_mapping_changed(XEvent *event)
{
    // The event must be a valid MappingNotify. The modifier keycodes are read again only when the
    // modifier mapping is what changed.
    wtk_x_refresh_keyboard_mapping(event);
    if (event->xmapping.request == MappingModifier)
        wtk_keys_read_modifier_map();
}

int wtk_key_reverses_tab(KeySym keysym)
{
    return keysym == XK_Shift_L || keysym == XK_Shift_R;
}

void wtk_init_charset_table(void)
{
    // Legacy upper half 0xA1..0xFE: taken as Latin-1 unchanged.
    for (int i = 0; i < 94; i++)
        g_wtk_keys.charset_table[i] = static_cast<unsigned char>(0xA1 + i);
}

void wtk_keys_reset(void)
{
    // The modifier keycodes go as well, so wtk_keys_read_modifier_map must run again before a
    // KeymapNotify can find modifiers held down.
    g_wtk_keys = {};
}
