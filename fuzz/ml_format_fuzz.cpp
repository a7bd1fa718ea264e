// Feeds arbitrary text as a format specification to ml_parse_format and
// checks the parsed format; a good format then writes a few fixed entries
// (found and not, with designators) to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/bintree.h"
#include "support/memory.h"
#include "support/msg.h"
#include "support/string.h"

namespace {

// set_up names this key in g_format_key and set_format_text stores each input under it. Both must
// use the same key, or the parser would not see the input.
const char k_format_key[] = "FORMATFUZZ";

void ignore_report(const char *) {}

// The keywords in the message table, once.
bool set_up()
{
    // Set only after every step has worked, so a failed set-up is tried again on the next input
    // and the present one is skipped.
    static bool done = false;
    if (done)
        return true;
    char path[] = "/tmp/ml_format_fuzz_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return false;
    // Each line is a key, "^D^" and its text. The texts are fixed, so that only the format
    // specification varies between inputs.
    const char text[] = "YES^D^YES\nNO^D^NO\nFORWARD^D^F\nBACKWARD^D^B\nLMDC^D^;\nLCCS^D^TP1\nDEFREFDES^D^-\n"
                        "DELIM1^D^,\nDELIM2^D^/\nDELIM3^D^-\nREF^D^REF\nDRAWID1^D^DRAWING\nDRAWID2^D^DWG\n"
                        "NFM^D^NOT FOUND\n";
    // The size less one leaves out the closing NUL. A short write counts as a failure, and the
    // file is then removed without being loaded.
    bool written = write(fd, text, sizeof text - 1) == static_cast<ssize_t>(sizeof text - 1);
    close(fd);
    bool loaded = written && msg_load_texts(path) == 0;
    unlink(path);
    if (!loaded)
        return false;
    pdx_set_status_sink(ignore_report);
    // The keywords come from the message table, so they are read only after it has been loaded.
    STR_COPY(g_format_key, k_format_key);
    ml_read_keywords();
    done = true;
    return true;
}

void set_format_text(const uint8_t *data, size_t size)
{
    // The input has no closing NUL of its own, and the string adds one. The copy made from it ends
    // at the first NUL: the bytes "A", NUL, "B" store just "A".
    std::string text(reinterpret_cast<const char *>(data), size);
    char *value = str_dup(text.c_str());
    if (value == nullptr)
        return;
    // The insert hands back the text it replaces, which is released here so that memory doesn't
    // grow with each input.
    char *old = tree_insert(g_text_table.header, g_text_table.sentinel, k_format_key, value);
    msg_release_text(g_text_table.header, old);
}

// Runs after failed parses too, so a rejected specification must also leave the format within
// these limits.
void check_format()
{
    const MlFormat &f = g_ml.format;
    if (f.column_count < 0 || f.column_count > ML_MAX_COLUMNS)
        __builtin_trap();
    for (int c = 0; c < f.column_count; c++) {
        const MlColumn &column = f.columns[c];
        if (column.kind != ML_KIND_L && column.kind != ML_KIND_P)
            __builtin_trap();
        // A negative width passes here, but zero does not. The width that ml_column_width works
        // out must still lie between 1 and ML_MAX_CELL; it counts columns from 1, hence c + 1.
        if (column.width == 0 || std::strlen(strobj_text(column.header)) > ML_MAX_CELL)
            __builtin_trap();
        if (ml_column_width(c + 1) < 1 || ml_column_width(c + 1) > ML_MAX_CELL)
            __builtin_trap();
    }
    if (f.graphic && (f.graphic_number < ML_MIN_GRAPHIC_NUMBER || f.graphic_number > ML_MAX_GRAPHIC_NUMBER ||
                      !(f.graphic_height > 0) || f.graphic_pitch < 0))
        __builtin_trap();
}

void add_entry(const char *const *lfields, int count, bool found, const char *designators)
{
    MlEntry *entry = nullptr;
    if (ml_entry_create(&entry) != 0)
        return;
    for (int i = 0; i < count; i++)
        ml_entry_add_lfield(entry, lfields[i]);
    entry->quantity = count * 7;
    entry->found = found ? 1 : 0;
    // An entry that is not found gets no P fields, so P columns are also written for entries
    // without values.
    if (found) {
        ml_entry_add_pfield(entry, "P-1 value with some words in it");
        ml_entry_add_pfield(entry, "12.5");
        ml_entry_add_pfield(entry, "YES");
    }
    StrObj *item = nullptr;
    if (designators != nullptr && strobj_create(&item, designators) == 0) {
        clist_append(entry->refdes, item);
        strobj_release(&item);
    }
    // The list was created with ml_entry_share, so the release below gives up only this function's
    // hold. The entry lives until write_list releases the list.
    clist_append(g_ml.entries, entry);
    ml_entry_release(&entry);
}

void write_list()
{
    FILE *out = std::fopen("/dev/null", "w");
    if (out == nullptr || clist_create(&g_ml.entries, ml_entry_release, ml_entry_share) != 0) {
        if (out != nullptr)
            std::fclose(out);
        return;
    }
    const char *first[] = {"A1", "3", "R1,R2,R3", "a long remark that wraps over several lines of a column"};
    const char *second[] = {"B2", "2.5", "U1P/R-T"};
    const char *third[] = {""};
    add_entry(first, 4, true, "R1,R2,");
    add_entry(second, 3, false, "U1P/R-T");
    add_entry(third, 1, false, nullptr);
    g_ml.output_fp = out;
    STR_COPY(g_ml.output_name, "/dev/null");
    // A page this short lets three entries, one with a long remark to wrap, run over a page end.
    g_lines_per_page = 5;
    ml_write_list();
    // Cleared before the stream is closed, so the global never points to a closed file.
    g_ml.output_fp = nullptr;
    std::fclose(out);
    clist_release(&g_ml.entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!set_up())
        return 0;
    set_format_text(data, size);
    char error = 0;
    ml_parse_format(&error);
    check_format();
    if (!error)
        write_list();
    return 0;
}
