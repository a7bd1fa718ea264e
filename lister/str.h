// Module str (functions strobj_): reference-counted heap texts shared by
// pointer.
#pragma once

#include <cstddef>
#include <cstdint>

enum : std::uint32_t { STROBJ_MAGIC = 0x1B1D1B29u };

struct CList;

struct StrObj {
    std::uint32_t magic;
    std::int32_t refs;
    char *text;  // NULL only when its allocation failed
};

// *var must be NULL (else -1, nothing changes): a new object holding a copy
// of text (NULL gives the empty text) is stored there; 0.
int strobj_create(StrObj **var, const char *text);
// The same with the first length bytes of text (no NUL among them).
int strobj_create_sized(StrObj **var, const char *text, std::size_t length);
// *var (must be NULL, else -1) becomes a further reference to obj; -2 when
// obj is no StrObj.
int strobj_share(StrObj *obj, StrObj **var);
// Drops *var's reference (the last one frees the object); *var becomes
// NULL. -2 leaves *var unchanged when it is no StrObj.
int strobj_release(StrObj **var);
// The same two with the shapes of CListShareFn and CListReleaseFn, so
// clist_create(&list, strobj_release, strobj_share) works.
int strobj_share(void *obj, void **slot);
int strobj_release(void **slot);
// Replaces the text for every holder (NULL gives the empty text); -2 when
// obj is no StrObj.
int strobj_set(StrObj *obj, const char *text);
// Appends a new object of the first length bytes of text (no NUL among
// them) to a list of StrObj, which takes its only reference; 0, or -1 when
// list is no list or there is no memory (nothing is appended then).
int strobj_list_append(CList *list, const char *text, std::size_t length);
// The object's own text; "-2" for anything that is no StrObj.
const char *strobj_text(const void *obj);
// 1 when p is not NULL and its first word is the StrObj magic.
int strobj_is_valid(const void *p);
