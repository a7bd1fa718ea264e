// Reference-counted string objects.
#include "lister/str.h"

#include <cstring>

#include "lister/clist.h"
#include "lister/pool.h"

namespace {

// Room of a text of len bytes as the objects give it: len + 4 bytes, 5
// for NULL.
std::size_t text_room(const char *text, std::size_t len)
{
    return text != nullptr ? len + 4 : 5;
}

// A heap copy of the len bytes of text (NULL as the empty text) with the
// room the objects use. NULL when memory is exhausted.
char *copy_text(const char *text, std::size_t len)
{
    char *copy = static_cast<char *>(pool_allocate(text_room(text, len)));
    if (copy == nullptr)
        return nullptr;
    if (len > 0)
        std::memcpy(copy, text, len);
    copy[len] = '\0';
    return copy;
}

// The room right after the object, where its first text lives.
char *inline_text(StrObj *obj)
{
    return reinterpret_cast<char *>(obj + 1);
}

// A later text has room of its own; the first one goes with the object.
void free_text(StrObj *obj)
{
    if (obj->text != inline_text(obj))
        pool_free(obj->text);
}

// One holder fewer; the last one frees the object.
void drop_reference(StrObj *obj)
{
    if (--obj->refs > 0)
        return;
    free_text(obj);
    obj->magic = 0;
    pool_free(obj);
}

}  // namespace

int strobj_is_valid(const void *p)
{
    if (p == nullptr)
        return 0;
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word == STROBJ_MAGIC ? 1 : 0;
}

int strobj_create(StrObj **var, const char *text)
{
    return strobj_create_sized(var, text, text != nullptr ? std::strlen(text) : 0);
}

int strobj_create_sized(StrObj **var, const char *text, std::size_t length)
{
    if (var == nullptr || *var != nullptr)
        return -1;
    // The object and its text in one room.
    StrObj *obj = static_cast<StrObj *>(pool_allocate(sizeof(StrObj) + text_room(text, length)));
    if (obj == nullptr)
        return 0;
    obj->magic = STROBJ_MAGIC;
    obj->refs = 1;
    obj->text = inline_text(obj);
    if (length > 0)
        std::memcpy(obj->text, text, length);
    obj->text[length] = '\0';
    *var = obj;
    return 0;
}

int strobj_list_append(CList *list, const char *text, std::size_t length)
{
    StrObj *obj = nullptr;
    if (strobj_create_sized(&obj, text, length) != 0 || obj == nullptr)
        return -1;
    void *value = obj;
    if (clist_append_adopted(list, &value) == 0)
        return 0;
    strobj_release(&obj);
    return -1;
}

int strobj_share(StrObj *obj, StrObj **var)
{
    if (!strobj_is_valid(obj))
        return -2;
    if (var == nullptr || *var != nullptr)
        return -1;
    obj->refs++;
    *var = obj;
    return 0;
}

int strobj_release(StrObj **var)
{
    if (var == nullptr || !strobj_is_valid(*var))
        return -2;
    StrObj *obj = *var;
    *var = nullptr;
    drop_reference(obj);
    return 0;
}

int strobj_share(void *obj, void **slot)
{
    if (!strobj_is_valid(obj))
        return -2;
    if (slot == nullptr || *slot != nullptr)
        return -1;
    static_cast<StrObj *>(obj)->refs++;
    *slot = obj;
    return 0;
}

int strobj_release(void **slot)
{
    if (slot == nullptr || !strobj_is_valid(*slot))
        return -2;
    StrObj *obj = static_cast<StrObj *>(*slot);
    *slot = nullptr;
    drop_reference(obj);
    return 0;
}

int strobj_set(StrObj *obj, const char *text)
{
    if (!strobj_is_valid(obj))
        return -2;
    std::size_t len = text != nullptr ? std::strlen(text) : 0;
    if (obj->text != nullptr && std::strlen(obj->text) == len) {
        std::memmove(obj->text, text != nullptr ? text : "", len + 1);
        return 0;
    }
    if (obj->text == nullptr && len == 0)
        return 0;
    // Copied before the old buffer goes: text may point into it.
    char *copy = copy_text(text, len);
    if (obj->text != nullptr)
        free_text(obj);
    obj->text = copy;
    return 0;
}

const char *strobj_text(const void *obj)
{
    if (!strobj_is_valid(obj))
        return "-2";
    return static_cast<const StrObj *>(obj)->text;
}
