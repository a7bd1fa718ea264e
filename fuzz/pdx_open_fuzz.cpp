// Arbitrary bytes as a parts file: opened with pdx_open (header only and
// whole), walked in key order, every indexed key found and read again; the
// same bytes parsed line by line only give the same result and index, and
// so does an open that leaves the index in file order until a walk.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "lister/pdx.h"
#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"

namespace {

void ignore_line(const char *) {}

const std::string &input_path()
{
    return fuzz_input::path("input_pf");
}

bool write_input(const uint8_t *data, size_t size)
{
    return !input_path().empty() && fuzz_input::write(input_path(), data, size);
}

void walk_and_find(PdxFile **pf)
{
    PdxIndexEntry *cursor = nullptr;
    long previous_slot = -1;
    do {
        CList *values = nullptr;
        if (pdx_next_record(pf, &cursor, "", &values) != 0)
            std::abort();
        if (cursor != nullptr) {
            if (cursor->slot != previous_slot + 1 || clist_count(values) != pdx_field_count(*pf))
                std::abort();
            previous_slot = cursor->slot;
            const char *key = cursor->key->text;
            long offset = pdx_find(pf, key);
            if (offset <= 0)
                std::abort();
            CList *again = nullptr;
            if (pdx_read_record(pf, key, &again) != 0)
                std::abort();
            clist_release(&again);
        }
        clist_release(&values);
    } while (cursor != nullptr);
    char allowed[PDX_CHARSET_TEXT_SIZE];
    for (int n = 0; n <= pdx_field_count(*pf) + 1 && n < 50; n++)
        pdx_validate_value("Value 1..9", n, *pf, allowed);
}

// The keys of the index in order, with their offsets.
std::string index_of(const PdxFile *pf)
{
    std::string keys;
    for (std::size_t i = 0; i < pf->index.size(); i++)
        keys += std::string(pdx_index_key(pf, i)) + '\n' + std::to_string(pf->index[i].offset) + '\n';
    return keys;
}

// The bytes read line by line only must give what reading them by masks
// gave.
void compare_with_lines(const PdxFile *opened, int opened_result, const uint8_t *data, size_t size)
{
    PdxFile *lines = nullptr;
    if (pdx_new(&lines, input_path().c_str()) != 0)
        return;
    lines->data.assign(data, data + size);
    pdx_read_lines_only(true);
    int result = pdx_parse(lines, 0, 0, nullptr, true, true);
    pdx_read_lines_only(false);
    if (result != opened_result || (result == 0 && (index_of(lines) != index_of(opened) ||
                                                    lines->records_end != opened->records_end ||
                                                    lines->records_end_break != opened->records_end_break ||
                                                    lines->nul_offset != opened->nul_offset)))
        std::abort();
    pdx_close(&lines);
}

// An open that leaves the index in file order gives the same result, its
// entries in file order, and once sorted by a walk the same index.
void compare_with_unsorted(PdxFile **opened, int opened_result)
{
    PdxFile *pf = nullptr;
    if (pdx_new(&pf, input_path().c_str()) != 0)
        return;
    int result = pdx_open_unsorted(&pf);
    if (result != opened_result)
        std::abort();
    if (result == 0) {
        std::size_t count = 0;
        const PdxKey *entries = pdx_index_entries(pf, &count);
        for (std::size_t i = 1; i < count; i++)
            if (entries[i - 1].offset >= entries[i].offset)
                std::abort();
        if (count != static_cast<std::size_t>(pdx_record_count(*opened)) || (count > 1) != pdx_index_unsorted(pf))
            std::abort();
        PdxIndexEntry *cursor = nullptr;
        CList *values = nullptr;
        if (pdx_next_record(&pf, &cursor, "", &values) != 0)
            std::abort();
        clist_release(&values);
        pdx_index_release(&cursor);
        if (pdx_index_unsorted(pf) || index_of(pf) != index_of(*opened))
            std::abort();
    }
    pdx_close(&pf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pdx_set_status_sink(ignore_line);
    if (!write_input(data, size))
        return 0;
    for (int header_only = 1; header_only >= 0; header_only--) {
        PdxFile *pf = nullptr;
        if (pdx_new(&pf, input_path().c_str()) != 0)
            return 0;
        int result = pdx_open(&pf, header_only, 0, nullptr);
        if (!header_only && result != PDX_CANNOT_OPEN) {
            compare_with_lines(pf, result, data, size);
            compare_with_unsorted(&pf, result);
        }
        if (result == 0)
            walk_and_find(&pf);
        pdx_close(&pf);
    }
    return 0;
}
