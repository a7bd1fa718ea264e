// Parts-file store: definitions, index entries, allowed characters and the
// check of a value.
#include <cstring>
#include <new>

#include "lister/pdx_internal.h"
#include "support/string.h"

namespace {

bool is_index_entry(const void *p)
{
    // Index entries carry no magic; a live one has at least one reference.
    return p != nullptr && static_cast<const PdxIndexEntry *>(p)->refs > 0;
}

// A definition with no reference left counts as dead, so it cannot be shared again.
bool is_field_def(const void *p)
{
    return p != nullptr && static_cast<const PdxFieldDef *>(p)->refs > 0;
}

// Appends one run of allowed codes in written form.
void append_run(std::string *out, int first, int last)
{
    out->push_back(static_cast<char>(first));
    if (last > first) {
        out->append("..");
        out->push_back(static_cast<char>(last));
    }
}

}  // namespace

// Adds a holder: the slot must be empty on entry, else -1; a null entry or one without references
// gives -2. Neither failure touches the slot or the count.
int pdx_index_share(PdxIndexEntry *entry, PdxIndexEntry **slot)
{
    if (*slot != nullptr)
        return -1;
    if (!is_index_entry(entry))
        return -2;
    entry->refs++;
    *slot = entry;
    return 0;
}

int pdx_index_release(PdxIndexEntry **slot)
{
    PdxIndexEntry *entry = *slot;
    // Releasing an empty slot succeeds, and since the slot is cleared below, a second release
    // through it does nothing.
    if (entry == nullptr)
        return 0;
    *slot = nullptr;
    // The last holder frees the key text along with the entry; until then other slots still point
    // at both.
    if (--entry->refs == 0) {
        strobj_release(&entry->key);
        delete entry;
    }
    return 0;
}

// The untyped form goes through a typed local and copies it back, so a refused share leaves the
// slot as it was.
int pdx_index_share(void *entry, void **slot)
{
    PdxIndexEntry *held = static_cast<PdxIndexEntry *>(*slot);
    int r = pdx_index_share(static_cast<PdxIndexEntry *>(entry), &held);
    *slot = held;
    return r;
}

int pdx_index_release(void **slot)
{
    PdxIndexEntry *held = static_cast<PdxIndexEntry *>(*slot);
    int r = pdx_index_release(&held);
    *slot = held;
    return r;
}

// The new definition starts with one reference, which belongs to the caller's variable and is
// given up through pdx_fielddef_release.
int pdx_fielddef_create(PdxFieldDef **var)
{
    if (var == nullptr || *var != nullptr)
        return -1;
    PdxFieldDef *def = new (std::nothrow) PdxFieldDef();
    if (def == nullptr)
        return -1;
    def->refs = 1;
    *var = def;
    return 0;
}

int pdx_fielddef_share(PdxFieldDef *def, PdxFieldDef **slot)
{
    if (*slot != nullptr)
        return -1;
    if (!is_field_def(def))
        return -2;
    def->refs++;
    *slot = def;
    return 0;
}

int pdx_fielddef_release(PdxFieldDef **slot)
{
    PdxFieldDef *def = *slot;
    if (def == nullptr)
        return 0;
    *slot = nullptr;
    if (--def->refs == 0) {
        strobj_release(&def->name);
        delete def;
    }
    return 0;
}

int pdx_fielddef_share(void *def, void **slot)
{
    PdxFieldDef *held = static_cast<PdxFieldDef *>(*slot);
    int r = pdx_fielddef_share(static_cast<PdxFieldDef *>(def), &held);
    *slot = held;
    return r;
}

int pdx_fielddef_release(void **slot)
{
    PdxFieldDef *held = static_cast<PdxFieldDef *>(*slot);
    int r = pdx_fielddef_release(&held);
    *slot = held;
    return r;
}

// Fills one flag per byte value. For "A..Z" the A is set alone first, then the dots at index 1 set
// codes 65 to 90 and the scan goes on at index 4.
int pdx_parse_charset(const char *text, unsigned char *flags)
{
    std::memset(flags, 0, 256);
    if (text == nullptr || text[0] == '\0') {
        std::memset(flags, 1, 256);
        return 0;
    }
    const unsigned char *t = reinterpret_cast<const unsigned char *>(text);
    std::size_t i = 0;
    while (t[i] != '\0') {
        // Dots make a range only between two characters: in "..5" or "A.." they are taken as plain
        // dots. The tests run left to right, so nothing past the terminating NUL is read.
        if (i > 0 && t[i] == '.' && t[i + 1] == '.' && t[i + 2] != '\0') {
            int first = t[i - 1];
            int last = t[i + 2];
            // On a descending range such as "Z..A" the flags set so far stay in the table.
            if (first > last)
                return 1;
            for (int c = first; c <= last; c++)
                flags[c] = 1;
            i += 3;
        } else {
            flags[t[i]] = 1;
            i++;
        }
    }
    return 0;
}

// Runs are written first..last in ascending order. A run that starts at "."
// after other text is written as "." and the rest of the run, since ".."
// right after a character would be read as a range from that character.
void pdx_format_charset(char *buf, std::size_t capacity, const unsigned char *flags)
{
    if (buf == nullptr || capacity == 0)
        return;
    std::string text;
    int allowed = 0;
    for (int c = 0; c < 256; c++)
        allowed += flags[c] ? 1 : 0;
    // With all 256 codes allowed the text stays empty, which pdx_parse_charset reads back as
    // everything allowed.
    if (allowed < 256) {
        int c = 0;
        while (c < 256) {
            if (!flags[c]) {
                c++;
                continue;
            }
            int last = c;
            while (last < 255 && flags[last + 1])
                last++;
            int first = c;
            // With "+" and the run "." to "9" allowed, this gives "+./..9"; written plainly,
            // "+...9" would be read as the range "+" to "." and then a 9.
            if (first == '.' && !text.empty() && last > first) {
                text.push_back('.');
                first++;
            }
            append_run(&text, first, last);
            c = last + 1;
        }
    }
    buf[0] = '\0';
    str_copy_sized(buf, text.c_str(), capacity, __FILE__, __LINE__);
}

// The buffer is written only for PDX_BAD_CHAR, when it receives the allowed characters.
int pdx_validate_value(const char *value, int n, PdxFile *pf, char *buf, std::size_t capacity)
{
    if (n > pdx_field_count(pf))
        return PDX_NO_FIELD;
    PdxFieldDef *def = pdx_field_def(pf, n);
    if (def == nullptr)
        return PDX_VALID;
    if (value == nullptr)
        return def->width < 0 ? PDX_TOO_LONG : PDX_VALID;
    std::size_t length = std::strlen(value);
    // The sign is tested before the cast, since a negative width would turn into a huge limit. A
    // width of 5 accepts five bytes and refuses six.
    if (def->width < 0 || length > static_cast<std::size_t>(def->width))
        return PDX_TOO_LONG;
    for (std::size_t i = 0; i < length; i++) {
        // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
        if (!def->allowed[static_cast<unsigned char>(value[i])]) {
            pdx_format_charset(buf, capacity, def->allowed);
            return PDX_BAD_CHAR;
        }
    }
    return PDX_VALID;
}
