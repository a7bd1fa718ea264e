// Parts-file store: handles and reading the header.
#include <cstring>
#include <new>
#include <string>

#include "lister/pdx_index.h"
#include "lister/pdx_internal.h"
#include "support/string.h"

namespace {

// Makes, fills and closes the handle of a parts file and answers questions on its header. pdx_new
// only prepares a handle; pdx_open and pdx_load_header read the bytes into it and pass it to
// pdx_parse, where one reader goes through the header and then, unless header_only is set, the
// records. The changed flag stays set until a parse succeeds and tells pdx_refresh to read again.
const char *entry_key(const PdxIndexEntry *entry)
{
    const char *text = entry != nullptr && entry->key != nullptr ? entry->key->text : nullptr;
    return text != nullptr ? text : "";
}

// One definition: name line, width line, allowed-characters line.
bool read_definition(PdxReader *r, std::string_view name, PdxFile *pf)
{
    int width = 0;
    if (!pdx_read_number_line(r, &width))
        return false;
    std::string_view allowed;
    // The bytes may end before this line: it is then only counted as missing. When the closing
    // line is missing too, header_missing_lines reaches 2.
    if (!pdx_read_line(r, true, &allowed))
        pf->header_missing_lines++;
    PdxFieldDef *def = nullptr;
    if (pdx_fielddef_create(&def) != 0)
        return false;
    strobj_create(&def->name, std::string(name).c_str());
    def->width = width > PDX_MAX_WIDTH ? PDX_MAX_WIDTH : width;
    bool ok = pdx_parse_charset(std::string(allowed).c_str(), def->allowed) == 0 &&
              clist_append(pf->field_defs, def) == 0;
    pdx_fielddef_release(&def);
    return ok;
}

bool read_header(PdxReader *r, PdxFile *pf, int override_keys, const int *keys)
{
    int count = 0;
    // counted is true when the first line held no integer: the definitions then run up to a blank
    // line. Otherwise count tells how many follow.
    bool counted = !pdx_read_number_line(r, &count);
    for (int i = 0; i < PDX_KEY_COUNT; i++) {
        // The file's number is read even when keys replaces it, because the reader must get past
        // it; a token without an integer fails the header either way.
        if (!pdx_read_number_token(r, &pf->keys[i]))
            return false;
        if (override_keys && keys != nullptr)
            pf->keys[i] = keys[i];
    }
    std::string_view line;
    if (!counted) {
        if (count < 0)
            return false;
        for (int i = 0; i < count; i++) {
            // A missing name line needs no test here: the reader is then at its end, so the width
            // line in read_definition fails.
            pdx_read_line(r, true, &line);
            if (!read_definition(r, line, pf))
                return false;
        }
        pf->field_count = count;
        if (!pdx_read_line(r, true, &line))
            pf->header_missing_lines++;
        return pdx_is_blank(line);
    }
    for (;;) {
        if (!pdx_read_line(r, true, &line))
            pf->header_missing_lines++;
        if (pdx_is_blank(line))
            return true;
        if (!read_definition(r, line, pf))
            return false;
        pf->field_count++;
    }
}

}  // namespace

void pdx_clear_index(PdxFile *pf)
{
    pf->index_in_file_order = false;
    Block<PdxKey>().swap(pf->index);
    RoomBlock<char>().swap(pf->key_text);
}

std::string_view pdx_index_key(const PdxFile *pf, std::size_t i)
{
    const char *key = pf->index[i].key;
    return std::string_view(key, pdx_key_length(key));
}

int pdx_new(PdxFile **var, const char *path)
{
    if (var == nullptr)
        return -1;
    PdxFile *pf = new (std::nothrow) PdxFile();
    if (pf == nullptr)
        return -1;
    pf->changed = 1;
    pf->nul_offset = -1;
    if (STR_COPY(pf->path, path != nullptr ? path : "") == nullptr ||
        clist_create(&pf->field_defs, pdx_fielddef_release, pdx_fielddef_share) != 0) {
        delete pf;
        return -1;
    }
    // *var must be NULL or a live handle, not an uninitialised pointer; it is left alone when the
    // new handle could not be made.
    pdx_close(var);  // a handle still held there gives way to the new one
    *var = pf;
    return 0;
}

int pdx_parse(PdxFile *pf, int header_only, int override_keys, const int *keys, bool quiet, bool index,
              bool sorted)
{
    // The first NUL byte, where reading ends, is found while the lines are
    // read.
    pf->nul_offset = -1;
    pf->size = static_cast<long>(pf->data.size());
    // Set before the first return, so that a failed parse leaves the handle marked to be read
    // again.
    pf->changed = 1;
    pdx_clear_index(pf);
    clist_release(&pf->field_defs);
    if (clist_create(&pf->field_defs, pdx_fielddef_release, pdx_fielddef_share) != 0)
        return -1;
    pf->field_count = 0;
    pf->header_missing_lines = 0;
    pf->record_count = 0;
    pf->position = 0;
    PdxReader r;
    pdx_reader_start(&r, pf, 0);
    if (!read_header(&r, pf, override_keys, keys))
        return -1;
    pf->records_end = r.pos;
    pf->records_end_break = r.last_break;
    if (!header_only) {
        if (!pdx_read_records(&r, pf, quiet, index, sorted)) {
            pdx_clear_index(pf);
            return -1;
        }
    }
    if (r.cut_at_end)
        pf->nul_offset = r.end;
    pf->record_count = static_cast<int>(pf->index.size());
    pf->position = r.pos;
    // Later readers stop where this parse stopped: a header ending at byte 120 of 900, read with
    // header_only, leaves size and position at 120. The next parse takes the size from data again.
    pf->size = r.pos;
    pf->changed = 0;
    pf->header_only = header_only != 0;
    return 0;
}

int pdx_load_header(PdxFile **var, int header_only, int override_keys, const int *keys)
{
    if (var == nullptr || *var == nullptr)
        return -1;
    PdxFile *pf = *var;
    if (pdx_read_file(pf->path, pf) != 0) {
        pf->changed = 1;
        return -1;
    }
    return pdx_parse(pf, header_only, override_keys, keys, false, true);
}

// PDX_CANNOT_OPEN stands for a missing handle or a failed read, -1 for bytes that do not parse;
// pdx_load_header gives -1 for both.
int pdx_open(PdxFile **var, int header_only, int override_keys, const int *keys)
{
    if (var == nullptr || *var == nullptr)
        return PDX_CANNOT_OPEN;
    PdxFile *pf = *var;
    // A read error is as good as no file.
    if (pdx_read_file(pf->path, pf) != 0)
        return PDX_CANNOT_OPEN;
    return pdx_parse(pf, header_only, override_keys, keys, false, true);
}

void pdx_close(PdxFile **var)
{
    if (var == nullptr || *var == nullptr)
        return;
    PdxFile *pf = *var;
    clist_release(&pf->field_defs);
    delete pf;
    *var = nullptr;
}

bool pdx_refresh(PdxFile *pf)
{
    if (!pf->changed)
        return pdx_sort_index(pf);
    // No override is passed, so keys given at the open are replaced by the file's own.
    return pdx_load_header(&pf, 0, 0, nullptr) == 0;
}

CList *pdx_field_defs(PdxFile *pf)
{
    CList *list = nullptr;
    if (pf != nullptr)
        clist_share(pf->field_defs, &list);
    return list;
}

void pdx_get_keys(PdxFile *pf, int *keys)
{
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        keys[i] = pf != nullptr ? pf->keys[i] : 0;
}

int pdx_field_count(PdxFile *pf)
{
    return pf != nullptr ? pf->field_count : 0;
}

int pdx_record_count(PdxFile *pf)
{
    return pf != nullptr ? pf->record_count : 0;
}

int pdx_is_key_field(const int *keys, int n)
{
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        if (keys[i] == n)
            return 1;
    return 0;
}

PdxFieldDef *pdx_field_def(PdxFile *pf, int n)
{
    if (pf == nullptr || !clist_is_valid(pf->field_defs) || n < 1)
        return nullptr;
    CListNode *node = pf->field_defs->first;
    for (int i = 1; node != nullptr && i < n; i++) {
        node = node->next;
        // The list is a ring: with 3 definitions, n = 4 is back at the first node after the third
        // step and gives NULL.
        if (node == pf->field_defs->first)
            return nullptr;
    }
    return node != nullptr ? static_cast<PdxFieldDef *>(node->value) : nullptr;
}

int pdx_index_compare(void *a, void *b)
{
    int c = std::strcmp(entry_key(static_cast<PdxIndexEntry *>(a)), entry_key(static_cast<PdxIndexEntry *>(b)));
    // 1 means a sorts after b, 2 that it sorts before, so callers cannot test for below 0. An
    // entry without text compares as empty.
    return c == 0 ? 0 : (c > 0 ? 1 : 2);
}
