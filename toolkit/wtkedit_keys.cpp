// Settings of text fields (prefix, maximum length, presets for the next
// field) and the key bindings the editing loop consults.
#include <cstdlib>

#include "support/string.h"
#include "toolkit/wtkedit.h"
#include "toolkit/wtkedit_run.h"

// Keeps the editor's shared state and the calls that fill it before an edit starts. Prefix and
// maximum length go straight into an existing field's record, while the charset preset, the
// bindings, the key handler and the expose hook wait in this one variable. During an edit,
// wtk_edit_dispatch_key offers a key to the bindings first and then to the handler.
WtkEditState g_wtk_edit;

static WtkObject *field_of(Window window)
{
    int index = wtk_find_object(window, WTK_CLASS_FIELD, nullptr);
    return index >= 0 ? &g_wtk_objects[index] : nullptr;
}

void wtk_edit_set_offset(Window window, int prefix_length)
{
    WtkObject *o = field_of(window);
    if (o != nullptr && o->field.edit_mode == WTK_EDIT_PREFIXED)
        o->field.prefix_length = prefix_length;
}

int wtk_edit_set_max_length(Window window, unsigned int length)
{
    WtkObject *o = field_of(window);
    if (o == nullptr)
        return -1;
    bool taken = length >= 1 && length <= WTK_EDIT_MAX_LENGTH;
    // A length of 0 or one above the limit selects the limit itself and still returns 0.
    o->field.max_length = taken ? static_cast<int>(length) : WTK_EDIT_MAX_LENGTH;
    return 0;
}

void wtk_edit_preset_charset(const char *text)
{
    if (text == nullptr)
        g_wtk_edit_next_charset[0] = '\0';
    else
        STR_COPY(g_wtk_edit_next_charset, text);
}

int wtk_edit_bind_key(Window window, int key, int (*fn)(void *), void *argument)
{
    if (field_of(window) == nullptr)
        return -1;
    auto *binding = static_cast<WtkKeyBinding *>(std::calloc(1, sizeof(WtkKeyBinding)));
    if (binding == nullptr)
        return -1;
    binding->window = window;
    binding->key = key;
    binding->fn = fn;
    binding->argument = argument;
    // Appending at the tail keeps the order of binding, so the earlier of two bindings for the
    // same window and key wins.
    WtkKeyBinding **end = &g_wtk_key_bindings;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = binding;
    return 0;
}

int wtk_edit_set_key_handler(int (*fn)(int *), long value, Window window)
{
    g_wtk_edit_key_handler = {fn, value, window};
    return 0;
}

int wtk_edit_set_hook(void (*fn)(int), int argument)
{
    g_wtk_edit_expose_hook = {fn, argument};
    return 0;
}

int wtk_edit_dispatch_key(Window window, int key, int key_code)
{
    for (WtkKeyBinding *binding = g_wtk_key_bindings; binding != nullptr; binding = binding->next)
        if (binding->window == window && binding->key == key)
            return binding->fn != nullptr ? binding->fn(binding->argument) : -1;
    if (g_wtk_edit_key_handler.fn != nullptr && g_wtk_edit_key_handler.window == window)
        return g_wtk_edit_key_handler.fn(&key_code);
    return -1;
}

void wtk_edit_reset(void)
{
    // The list is freed before the assignment below, which would otherwise drop its head and leak
    // the bindings.
    while (g_wtk_key_bindings != nullptr) {
        WtkKeyBinding *next = g_wtk_key_bindings->next;
        std::free(g_wtk_key_bindings);
        g_wtk_key_bindings = next;
    }
    g_wtk_edit = WtkEditState();
}
