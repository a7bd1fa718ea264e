// Parts-file listing: the records in key order into a text file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lister/pdx_internal.h"
#include "support/sys.h"
#include "support/msg.h"

namespace {

bool any_key(const int *keys)
{
    for (int i = 0; keys != nullptr && i < PDX_KEY_COUNT; i++)
        if (keys[i] != 0)
            return true;
    return false;
}

// Every record from start_key on: its values and the separator, each line
// ended by LF. The walk finds the first record (reading a changed file
// again); the rest are read by place, without a list of values each.
// false when re-reading the parts file failed.
bool list_records(PdxFile *pf, const char *start_key, const char *separator, std::string *out)
{
    PdxIndexEntry *cursor = nullptr;
    CList *first = nullptr;
    int r = pdx_next_record(&pf, &cursor, start_key, &first);
    if (first != nullptr)
        clist_release(&first);
    if (r != PDX_OK || cursor == nullptr) {
        pdx_index_release(&cursor);
        return r == PDX_OK;
    }
    long place = cursor->slot;
    pdx_index_release(&cursor);
    std::vector<std::string_view> values;
    for (; pdx_place_values(pf, place, &values); place++) {
        for (std::string_view value : values) {
            out->append(value);
            out->push_back('\n');
        }
        out->append(separator);
        out->push_back('\n');
    }
    return true;
}

// Writes content to a list that is no regular file (a terminal, a
// device); the open does not wait for a FIFO's reader. true when all of it
// was written.
bool write_directly(const char *path, const std::string &content)
{
    int fd = sys_open_nowait(AT_FDCWD, path, O_WRONLY, SYS_OPEN_ANY);
    if (fd < 0)
        return false;
    bool written = sys_write_all(fd, content.data(), content.size());
    return close(fd) == 0 && written;
}

}  // namespace

int pdx_export_list(PdxFile *pf, const char *list_path, const int *keys, const char *start_key)
{
    char separator[PDX_TEXT_SIZE] = "";
    int status = 0;
    if (msg_get_line("STARS", 1, &status, separator, sizeof separator) > 1)
        separator[0] = '\0';
    if (pf == nullptr || list_path == nullptr || list_path[0] == '\0' || pdx_same_file(list_path, pf->path))
        return -1;
    PdxFile *own = nullptr;
    if (any_key(keys)) {
        if (pdx_new(&own, pf->path) != 0 || pdx_open(&own, 0, 1, keys) != 0) {
            pdx_close(&own);
            return -1;
        }
    }
    PdxFile *listed = own != nullptr ? own : pf;
    std::string content;
    // The list is about the size of the records with a separator each.
    content.reserve(listed->data.size() + listed->index.size() * (std::strlen(separator) + 1));
    bool ok = list_records(own != nullptr ? own : pf, start_key, separator, &content);
    pdx_close(&own);
    if (!ok)
        return -1;
    struct stat st;
    if (stat(list_path, &st) == 0 && !S_ISREG(st.st_mode)) {
        if (write_directly(list_path, content))
            return 0;
        pdx_not_written(list_path);
        return -1;
    }
    return pdx_write_file(list_path, content) == 0 ? 0 : -1;
}
