// The reading phase of a run: every input file line by line into entries,
// merged as they come, then the parts lookup and, in refdes mode, the
// ordering and compression of the designator lists.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "lister/matlst.h"
#include "lister/pdx_report.h"
#include "lister/settings.h"
#include "support/string.h"
#include "support/sys.h"

namespace {

// One plain-mode line (stripped and trimmed): merged into its equal, else
// a new entry appended. Fields after those that the merge keys and the
// quantity need are read only when the line gives them to an entry.
void read_plain_line(std::string_view line, MlMergeIndex *index, int last_key_field, MlLineFields *fields)
{
    char skip = 0;
    ml_parse_line_head_sized(fields, line.data(), line.size(), last_key_field, &skip);
    if (skip)
        return;
    int joined = ml_merge_index_join_line(index, *fields);
    if (joined < 0) {
        ml_parse_line_rest(fields, &skip);
        joined = ml_merge_index_join_line(index, *fields);
    }
    if (joined > 0)
        return;
    ml_parse_line_rest(fields, &skip);
    MlEntry *entry = nullptr;
    if (ml_entry_from_line(&entry, *fields) != 0)
        return;
    if (clist_append(g_ml.entries, entry) == 0) {
        g_ml.unresolved++;
        ml_merge_index_add_line(index, entry, *fields);
    }
    ml_entry_release(&entry);
}

// One refdes-mode line (stripped and trimmed): a new entry, merged into its equal or appended.
void read_refdes_line(char *line, MlMergeIndex *index)
{
    MlEntry *entry = nullptr;
    if (ml_entry_create(&entry) != 0)
        return;
    bool skip = false;
    ml_parse_line_refdes(entry, line, &skip);
    if (!skip) {
        MlEntry *found = nullptr;
        if (ml_merge_index_find(index, entry, &found)) {
            ml_merge_entry(found, entry);
            ml_entry_release(&found);
        } else if (clist_append(g_ml.entries, entry) == 0) {
            g_ml.unresolved++;
            ml_merge_index_add(index, entry);
        }
    }
    ml_entry_release(&entry);
}

// The bytes of an input file, in room kept from one file to the next
// and not cleared before it is read into.
struct FileData {
    std::unique_ptr<char[]> room;
    std::size_t capacity = 0;
    std::size_t size = 0;

    // Room for at least n bytes, the first size kept.
    bool reserve(std::size_t n)
    {
        if (n <= capacity)
            return true;
        std::unique_ptr<char[]> bigger(new (std::nothrow) char[n]);
        if (bigger == nullptr)
            return false;
        if (size > 0)
            std::memcpy(bigger.get(), room.get(), size);
        room = std::move(bigger);
        capacity = n;
        return true;
    }
};

// The place of the first NUL of data at or after from; data.size for none.
std::size_t first_nul(const FileData &data, std::size_t from)
{
    if (from >= data.size)
        return data.size;
    const char *p = data.room.get();
    const void *nul = std::memchr(p + from, '\0', data.size - from);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char *>(nul) - p) : data.size;
}

// The next line of data from *at, as a read of a line into a buffer of
// ML_TEXT_SIZE gives it (at most ML_TEXT_SIZE - 1 bytes, through a
// newline, up to a NUL), stripped of its line end and trimmed as
// str_strip_newline and str_trim do: its bytes in data. *nul_at is the
// first NUL at or after some place up to *at (kept from line to line, so
// that a file without NULs is searched for one once).
std::string_view next_line(const FileData &data, std::size_t *at, std::size_t *nul_at)
{
    const char *p = data.room.get() + *at;
    std::size_t room = std::min(data.size - *at, std::size_t{ML_TEXT_SIZE - 1});
    const void *newline = std::memchr(p, '\n', room);
    std::size_t chunk = newline != nullptr ? static_cast<std::size_t>(static_cast<const char *>(newline) - p) + 1 : room;
    if (*nul_at < *at)
        *nul_at = first_nul(data, *at);
    std::size_t n = *nul_at - *at < chunk ? *nul_at - *at : chunk;
    *at += chunk;
    if (n > 0 && (p[n - 1] == '\n' || p[n - 1] == '\r')) {
        char partner = p[n - 1] == '\n' ? '\r' : '\n';
        n--;
        if (n > 0 && p[n - 1] == partner)
            n--;
    }
    std::size_t start = 0;
    str_trim_range(p, &start, &n);
    return std::string_view(p + start, n - start);
}

// The whole of g_ml.input_fp into data; false on a read error or when
// memory is exhausted.
bool read_whole(FileData *data)
{
    data->size = 0;
    struct stat st {};
    if (fstat(fileno(g_ml.input_fp), &st) == 0 && st.st_size > 0 &&
        !data->reserve(static_cast<std::size_t>(st.st_size) + 1))
        return false;
    for (;;) {
        // Read straight into the room, which grows when the file does.
        if (data->size == data->capacity && !data->reserve(2 * data->capacity + 65536))
            return false;
        std::size_t got = std::fread(data->room.get() + data->size, 1, data->capacity - data->size, g_ml.input_fp);
        data->size += got;
        if (got == 0)
            break;
    }
    return std::ferror(g_ml.input_fp) == 0;
}

// One input file; false (reported with "M1730") when it cannot be opened
// or read, or is no regular file (a FIFO reads as empty, a device may
// never end).
bool read_file(const char *path, MlMergeIndex *index, bool refdes, FileData *data)
{
    g_ml.input_fp = sys_open_regular_read(path);
    if (g_ml.input_fp == nullptr) {
        pdx_report("M1730", path, "");
        return false;
    }
    bool ok = read_whole(data);
    str_close_file(&g_ml.input_fp);
    MlLineFields fields;
    int last_key_field = ml_merge_index_last_field(index);
    std::size_t at = 0;
    std::size_t nul_at = first_nul(*data, 0);
    while (at < data->size) {
        std::string_view text = next_line(*data, &at, &nul_at);
        if (refdes) {
            // the refdes parser works on a copy of its own
            char line[ML_TEXT_SIZE];
            std::memcpy(line, text.data(), text.size());
            line[text.size()] = '\0';
            read_refdes_line(line, index);
        } else {
            read_plain_line(text, index, last_key_field, &fields);
        }
    }
    if (!ok)
        pdx_report("M1730", path, "");
    return ok;
}

// Reading, merging and the lookup; -1 when an input file failed.
int read_inputs(bool refdes)
{
    g_ml.unresolved = 0;
    pdx_report("M1710", "", "");
    MlMergeIndex *index = nullptr;
    if (ml_merge_index_create(&index) != 0)
        return -1;
    bool ok = true;
    FileData data;
    for (int i = 0; i < g_ml_input_count && i < ML_MAX_INPUTS && ok; i++)
        ok = read_file(g_ml_inputs[i], index, refdes, &data);
    ml_merge_index_free(&index);
    if (!ok)
        return -1;
    if (ml_nth_selected_parts_file(1) != 0)
        ml_lookup_parts();
    return 0;
}

void compress_designators(void)
{
    MlEntry *entry = nullptr;
    while (clist_next(g_ml.entries, &entry) == 1) {
        if (clist_count(entry->refdes) <= 0)
            continue;
        clist_sort(entry->refdes, ml_refdes_compare);
        ml_refdes_compress(entry->refdes);
    }
}

}  // namespace

int ml_read_inputs(void)
{
    return read_inputs(false);
}

int ml_read_inputs_refdes(void)
{
    if (read_inputs(true) != 0)
        return -1;
    compress_designators();
    return 0;
}
