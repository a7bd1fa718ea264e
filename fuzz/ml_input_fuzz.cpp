// Arbitrary bytes as a material-list input file, read in plain or in
// refdes mode. The first two bytes choose the keywords, the format and
// the mode; the rest is the file. Checks what reading promises: every entry is
// listed once, merged entries never equal an earlier one, texts fit their
// 255 characters and the natural order of designators is antisymmetric.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/string.h"

namespace {

void ignore_line(const char *) {}

const std::string &input_path()
{
    return fuzz_input::path("input_m");
}

bool write_input(const uint8_t *data, size_t size)
{
    return !input_path().empty() && fuzz_input::write(input_path(), data, size);
}

// One byte picks all the keywords. For 71 (0x47), 71 % 5 = 1 gives an empty separator and 71 / 5 %
// 4 = 2 gives "/" as delim1; bit 0x40 empties delim2, and the clear bits leave "?", "REF" and
// "DWG".
void set_keywords(uint8_t choice)
{
    static const char *const separators[] = {";", "", ",", " ", "\t"};
    static const char *const delims[] = {",", "", "/", ", "};
    STR_COPY(g_ml.lmdc, separators[choice % 5]);
    // Must follow the copy above. An empty lmdc makes the separator a NUL character.
    g_ml.separator = g_ml.lmdc[0];
    STR_COPY(g_ml.delim1, delims[(choice / 5) % 4]);
    STR_COPY(g_ml.delim2, (choice & 0x40) ? "" : "-");
    STR_COPY(g_ml.delim3, "..");
    STR_COPY(g_ml.defrefdes, (choice & 0x80) ? "" : "?");
    STR_COPY(g_ml.lccs, "TP1 TP2");
    STR_COPY(g_ml.ref, (choice & 0x20) ? "" : "REF");
    STR_COPY(g_ml.drawid1, "DRAWID");
    STR_COPY(g_ml.drawid2, (choice & 0x10) ? "" : "DWG");
}

// Takes the format from one byte. For 37 (0x25) in refdes mode, qty_field is 37 % 4 = 1,
// refdes_field is 1 + 9 % 3 = 1, and there are 2 merge keys, on L fields 2 and 1. Only a third key
// is of kind P.
void set_format(uint8_t choice, bool refdes)
{
    ml_reset_format();
    MlFormat &f = g_ml.format;
    f.qty_field = choice % 4;
    f.refdes_mode = refdes ? 1 : 0;
    f.refdes_field = refdes ? 1 + (choice >> 2) % 3 : 0;
    int keys = (choice >> 4) % 4;
    for (int i = 0; i < keys; i++)
        f.merge_keys[i] = MlKey{i == 2 ? ML_KIND_P : ML_KIND_L, 1 + (choice >> (i + 2)) % 4};
    for (int i = 0; i < 3; i++) {
        f.columns[i].kind = ML_KIND_L;
        f.columns[i].field = i;
        f.columns[i].width = -1;
    }
    f.column_count = 3;
}

void check_texts(CList *list)
{
    StrObj *item = nullptr;
    while (clist_next(list, &item) == 1)
        if (std::strlen(strobj_text(item)) > 255)
            __builtin_trap();
}

// Compares the two designators both ways round. Equal must be 0 both times, and a result of 1 one
// way must be 2 the other way; 1 and 1, for example, traps.
void check_order(MlEntry *a, MlEntry *b)
{
    char ta[ML_TEXT_SIZE];
    char tb[ML_TEXT_SIZE];
    ml_entry_lfield(ta, a, g_ml.format.refdes_field);
    ml_entry_lfield(tb, b, g_ml.format.refdes_field);
    StrObj *sa = nullptr;
    StrObj *sb = nullptr;
    strobj_create(&sa, ta);
    strobj_create(&sb, tb);
    int ab = ml_refdes_compare(sa, sb);
    int ba = ml_refdes_compare(sb, sa);
    if ((ab == 0) != (ba == 0) || (ab == 1) != (ba == 2))
        __builtin_trap();
    strobj_release(&sa);
    strobj_release(&sb);
}

void check_entries(size_t size, bool refdes)
{
    // An entry takes at least one byte of input, so there can't be more entries than bytes. With
    // the parts files cleared nothing can be resolved, so unresolved must match the count.
    int count = clist_count(g_ml.entries);
    if (count < 0 || static_cast<size_t>(count) > size || g_ml.unresolved != count)
        __builtin_trap();
    MlEntry *entry = nullptr;
    MlEntry *previous = nullptr;
    while (clist_next(g_ml.entries, &entry) == 1) {
        check_texts(entry->lfields);
        check_texts(entry->refdes);
        if (!refdes) {
            // The search must come back with the entry itself. If it stops at another one, two
            // equal entries were left unmerged.
            MlEntry *equal = nullptr;
            if (ml_find_equal_entry(entry, &equal) != 1 || equal != entry)
                __builtin_trap();
            ml_entry_release(&equal);
        } else if (previous != nullptr) {
            // Only neighbours are compared, which keeps the cost in step with the length of the
            // list.
            check_order(previous, entry);
        }
        // Taking a share of the entry keeps it valid as previous once the walk has moved on. On
        // the first pass previous is still null.
        ml_entry_release(&previous);
        ml_entry_share(entry, &previous);
    }
    ml_entry_release(&previous);
}

void read_once(size_t size, bool refdes)
{
    // Starts from an empty list, so the counts checked below belong to this input alone.
    clist_release(&g_ml.entries);
    if (clist_create(&g_ml.entries, ml_entry_release, ml_entry_share) != 0)
        return;
    int result = refdes ? ml_read_inputs_refdes() : ml_read_inputs();
    // No content of the file may make reading fail, so any result but 0 traps.
    if (result != 0)
        __builtin_trap();
    check_entries(size, refdes);
    clist_release(&g_ml.entries);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    pdx_set_status_sink(ignore_line);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two bytes are needed for the choices. An input of exactly two is still read, as an empty
    // file.
    if (size < 2)
        return 0;
    if (!write_input(data + 2, size - 2))
        return 0;
    // Leaves the material list as the sole input, with no parts file in which an entry could be
    // found; check_entries relies on this.
    ml_clear_parts_files();
    STR_COPY(g_ml_inputs[0], input_path().c_str());
    g_ml_input_count = 1;
    set_keywords(data[0]);
    // One reading per input keeps long inputs cheap; bit 0x40 of the
    // format byte, unused by the format, chooses the mode.
    bool refdes = (data[1] & 0x40) != 0;
    set_format(data[1], refdes);
    read_once(size, refdes);
    return 0;
}
