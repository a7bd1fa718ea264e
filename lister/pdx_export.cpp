// Parts-file listing: the records in key order into a text file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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
// ended by LF. false when re-reading the parts file failed.
bool list_records(PdxFile *pf, const char *start_key, const char *separator, std::string *out)
{
    PdxIndexEntry *cursor = nullptr;
    for (;;) {
        CList *values = nullptr;
        if (pdx_next_record(&pf, &cursor, start_key, &values) != PDX_OK) {
            pdx_index_release(&cursor);
            return false;
        }
        if (values == nullptr)
            return true;
        bool complete = cursor != nullptr;
        if (complete) {
            StrObj *value = nullptr;
            while (clist_next(values, &value) == 1) {
                out->append(strobj_text(value));
                out->push_back('\n');
            }
            out->append(separator);
            out->push_back('\n');
        }
        clist_release(&values);
        if (!complete)
            return true;
    }
}

// Writes content to a list that is no regular file (a terminal, a
// device); the open does not wait for a FIFO's reader. true when all of it
// was written.
bool write_directly(const char *path, const std::string &content)
{
    int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
    std::string content;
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
