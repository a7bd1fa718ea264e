// Reference-counted string objects.
#include "lister/str.h"

#include <cstring>

#include "lister/pool.h"

namespace {

// A heap copy of text (NULL as the empty text) with the room the objects
// use: length + 4 bytes, 5 for NULL. NULL when memory is exhausted.
char *copy_text(const char *text)
{
    std::size_t len = text != nullptr ? std::strlen(text) : 0;
    char *copy = static_cast<char *>(pool_allocate(text != nullptr ? len + 4 : 5));
    if (copy == nullptr)
        return nullptr;
    if (len > 0)
        std::memcpy(copy, text, len);
    copy[len] = '\0';
    return copy;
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
    if (var == nullptr || *var != nullptr)
        return -1;
    StrObj *obj = static_cast<StrObj *>(pool_allocate(sizeof(StrObj)));
    if (obj == nullptr)
        return 0;
    obj->magic = STROBJ_MAGIC;
    obj->refs = 1;
    obj->text = copy_text(text);
    *var = obj;
    return 0;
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
    if (--obj->refs > 0)
        return 0;
    pool_free(obj->text);
    obj->magic = 0;
    pool_free(obj);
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
    int result = strobj_release(&obj);
    *slot = nullptr;
    return result;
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
    char *copy = copy_text(text);
    pool_free(obj->text);
    obj->text = copy;
    return 0;
}

const char *strobj_text(const void *obj)
{
    if (!strobj_is_valid(obj))
        return "-2";
    return static_cast<const StrObj *>(obj)->text;
}
