// The directory search table: entries in file order, "<TORVIK-ROOT>" at the
// start of an entry standing for the root directory.
#include "lister/vt.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/dir.h"
#include "support/sys.h"
#include "support/libkvs.h"
#include "support/string.h"

namespace {

// Keeps an ordered linked list of directory texts and one root text in file-level variables, and
// finds a name by trying the directories in turn. Texts that enter the list go through normalize
// first, so a stored entry ends in "/" and a file name can be joined to it directly. The root
// token stays in the stored entry and expand replaces it on each use, which is why a saved table
// still holds the token. Setting the root empties the list, so the root has to be set before
// entries are loaded or added.
const char k_root_token[] = "<TORVIK-ROOT>";
const std::size_t k_root_token_len = sizeof k_root_token - 1;
const char k_default_root[] = "/usr/torvik/";

VtEntry *g_vt_table = nullptr;
// Held without its last "/" because the text after the token brings its own: "<TORVIK-ROOT>/msg/"
// expands to "/usr/torvik/msg/".
char g_vt_root[VT_DIR_SIZE] = "/usr/torvik";

void free_table(VtEntry **table)
{
    VtEntry *entry = *table;
    while (entry != nullptr) {
        VtEntry *next = entry->next;
        std::free(entry);
        entry = next;
    }
    *table = nullptr;
}

bool is_blank_or_tab(char c)
{
    return c == ' ' || c == '\t';
}

// The normalisation of vt_normalize_dir; false when the "/" does not fit
// (the overflow is reported and the text keeps no "/").
bool normalize(char *dir, std::size_t capacity)
{
    std::size_t start = 0;
    // The cast matters for bytes above 127, since isspace is undefined for negative values other
    // than EOF.
    while (dir[start] != '\0' && std::isspace(static_cast<unsigned char>(dir[start])))
        start++;
    std::size_t len = std::strlen(dir + start);
    // Source and target overlap, hence memmove; the extra byte carries the NUL along.
    std::memmove(dir, dir + start, len + 1);
    while (len > 0 && is_blank_or_tab(dir[len - 1]))
        dir[--len] = '\0';
    if (len == 0)
        return true;
    // Conversion comes before the test for a final "/", so "msg\" becomes "msg/" and gets no
    // second one.
    str_to_slashes(dir);
    if (dir[len - 1] == '/')
        return true;
    return str_cat_sized(dir, "/", capacity, __FILE__, __LINE__) != nullptr;
}

// A new entry holding the normalised text; NULL when it is empty, does not
// fit or memory is exhausted.
VtEntry *make_entry(const char *text)
{
    char dir[VT_DIR_SIZE];
    // Works on a local copy, so the caller's text is not changed; 256 characters or more are
    // refused because of the NUL.
    if (text == nullptr || str_copy_sized(dir, text, sizeof dir, __FILE__, __LINE__) == nullptr)
        return nullptr;
    if (!normalize(dir, sizeof dir) || dir[0] == '\0')
        return nullptr;
    VtEntry *entry = vt_new_entry();
    if (entry != nullptr)
        STR_COPY(entry->dir, dir);
    return entry;
}

// Entry n (1-based) of the table, NULL when out of range.
VtEntry *entry_at(int n)
{
    if (n < 1)
        return nullptr;
    VtEntry *entry = g_vt_table;
    for (int i = 1; entry != nullptr && i < n; i++)
        entry = entry->next;
    return entry;
}

// The entry with the root token expanded; false (buf empty) when it does
// not fit.
bool expand(const char *stored, char *buf, std::size_t capacity)
{
    buf[0] = '\0';
    const char *rest = stored;
    const char *head = "";
    if (std::strncmp(stored, k_root_token, k_root_token_len) == 0) {
        head = g_vt_root;
        rest = stored + k_root_token_len;
    }
    // Both parts must fit together; otherwise the buffer is emptied so that no caller tests a
    // shortened path.
    if (str_copy_sized(buf, head, capacity, __FILE__, __LINE__) == nullptr ||
        str_cat_sized(buf, rest, capacity, __FILE__, __LINE__) == nullptr) {
        buf[0] = '\0';
        return false;
    }
    return true;
}

// Reads one line of at most VT_DIR_SIZE - 1 characters without its line
// end; a CR directly before the LF (or the end of the file) is dropped.
bool read_table_line(FILE *fp, char (&line)[VT_DIR_SIZE])
{
    if (str_read_line(line, sizeof line, fp) == nullptr)
        return false;
    std::size_t len = std::strlen(line);
    bool had_line_feed = len > 0 && line[len - 1] == '\n';
    if (had_line_feed)
        line[--len] = '\0';
    if (len > 0 && line[len - 1] == '\r') {
        bool line_ends = had_line_feed;
        if (!line_ends) {
            // A full buffer can end in the CR while its LF is still unread: 254 characters and a
            // CR fill all 255 places. Peeking one character tells whether the CR belongs to the
            // line end. The LF is pushed back and comes out of the next call as an empty line,
            // which read_table skips.
            int next = std::getc(fp);
            line_ends = next == '\n' || next == EOF;
            if (next != EOF)
                std::ungetc(next, fp);
        }
        if (line_ends)
            line[--len] = '\0';
    }
    return true;
}

// Reads every entry of the file into *table, in file order.
void read_table(FILE *fp, VtEntry **table)
{
    // Points at the link to fill next, first the caller's head and then the last entry's next, so
    // appending keeps file order without walking the list.
    VtEntry **tail = table;
    char line[VT_DIR_SIZE];
    while (read_table_line(fp, line)) {
        // The "$$" test sees the normalised text, so such a line is skipped even when white space
        // precedes it.
        if (!normalize(line, sizeof line) || line[0] == '\0' || std::strncmp(line, "$$", 2) == 0)
            continue;
        VtEntry *entry = vt_new_entry();
        if (entry == nullptr)
            break;
        STR_COPY(entry->dir, line);
        *tail = entry;
        tail = &entry->next;
    }
}

bool write_entries(FILE *out)
{
    for (VtEntry *entry = g_vt_table; entry != nullptr; entry = entry->next) {
        if (std::fputs(entry->dir, out) == EOF || std::fputc('\n', out) == EOF)
            return false;
    }
    return true;
}

// Writes the table to a temporary file beside the target and renames it
// over the target; the target is untouched on failure.
bool save_table(const char *path)
{
    DirReplace replace;
    if (dir_replace_open(&replace, path) != 0)
        return false;
    if (!write_entries(replace.fp)) {
        dir_replace_abort(&replace);
        return false;
    }
    return dir_replace_commit(&replace) == 0;
}

}  // namespace

VtEntry *vt_new_entry()
{
    // Zeroed memory gives an empty text and a NULL next, so a new entry already ends a list.
    return static_cast<VtEntry *>(std::calloc(1, sizeof(VtEntry)));
}

void vt_set_root(const char *root)
{
    const char *text = root != nullptr && root[0] != '\0' ? root : k_default_root;
    // A root too long for the buffer is replaced by the default one.
    if (STR_COPY(g_vt_root, text) == nullptr)
        STR_COPY(g_vt_root, k_default_root);
    std::size_t len = std::strlen(g_vt_root);
    // Removes a single "/"; the root "/" becomes empty, and "<TORVIK-ROOT>/x/" then expands to
    // "/x/".
    if (len > 0 && g_vt_root[len - 1] == '/')
        g_vt_root[len - 1] = '\0';
    vt_clear();
}

const char *vt_root()
{
    return g_vt_root;
}

void vt_load(const char *path, int *status)
{
    int ignored;
    if (status == nullptr)
        status = &ignored;
    FILE *fp = sys_open_regular_read(path);
    if (fp == nullptr) {
        *status = -1;
        return;
    }
    VtEntry *table = nullptr;
    // The new list is built apart from the current one, which is freed only after reading has
    // finished.
    read_table(fp, &table);
    std::fclose(fp);
    free_table(&g_vt_table);
    g_vt_table = table;
    *status = 0;
}

void vt_save(const char *path, int *status)
{
    int ignored;
    if (status == nullptr)
        status = &ignored;
    *status = path != nullptr && path[0] != '\0' && save_table(path) ? 0 : -1;
}

void vt_clear()
{
    free_table(&g_vt_table);
}

void vt_reset()
{
    g_vt_root[0] = '\0';
    free_table(&g_vt_table);
}

void vt_add(const char *dir, int n)
{
    VtEntry *entry = make_entry(dir);
    if (entry == nullptr)
        return;
    // NULL here means insertion at the front, which covers n <= 0 as well as an empty table.
    VtEntry *after = n > 0 ? g_vt_table : nullptr;
    // Stops at the last entry at the latest: with three entries, n = 5 inserts after the third.
    for (int i = 1; after != nullptr && i < n && after->next != nullptr; i++)
        after = after->next;
    if (after == nullptr) {
        entry->next = g_vt_table;
        g_vt_table = entry;
    } else {
        entry->next = after->next;
        after->next = entry;
    }
}

void vt_remove(int n)
{
    // Walks the links instead of the entries, so removing the first one needs no separate case.
    VtEntry **link = &g_vt_table;
    for (int i = 1; *link != nullptr && i < n; i++)
        link = &(*link)->next;
    VtEntry *gone = *link;
    if (gone == nullptr)
        return;
    *link = gone->next;
    std::free(gone);
}

int vt_count()
{
    int count = 0;
    for (VtEntry *entry = g_vt_table; entry != nullptr; entry = entry->next)
        count++;
    return count;
}

const char *vt_entry(int n)
{
    VtEntry *entry = entry_at(n);
    // The pointer leads into the table itself and is valid only until that entry is removed or the
    // table is freed.
    return entry != nullptr ? entry->dir : nullptr;
}

void vt_get(int n, char *buf, std::size_t capacity)
{
    if (buf == nullptr || capacity == 0)
        return;
    buf[0] = '\0';
    VtEntry *entry = entry_at(n);
    if (entry != nullptr)
        expand(entry->dir, buf, capacity);
}

int vt_is_file(const char *path, int *type)
{
    int path_type = dir_path_type(path != nullptr ? path : "");
    if (type != nullptr)
        *type = path_type;
    return path_type == 0 ? 1 : 0;
}

int vt_find(char *dir, std::size_t capacity, const char *name, int *status)
{
    int ignored;
    if (status == nullptr)
        status = &ignored;
    if (dir == nullptr || capacity == 0)
        return 0;
    if (name == nullptr)
        name = "";
    int found = 0;
    if (dir[0] != '\0') {
        // A given directory is the only one tried. It is joined to name as it stands, so it must
        // already end in "/"; status receives the path type.
        found = vt_is_file((std::string(dir) + name).c_str(), status);
    } else if (vt_is_file(name, status)) {
        found = 1;
        *status = 0;
    } else {
        *status = 10;
        char expanded[VT_DIR_SIZE];
        // Table order is search order, and the first match ends the loop.
        for (VtEntry *entry = g_vt_table; entry != nullptr && !found; entry = entry->next) {
            int type;
            if (!expand(entry->dir, expanded, sizeof expanded) ||
                !vt_is_file((std::string(expanded) + name).c_str(), &type))
                continue;
            // A match whose directory does not fit the caller's buffer does not count, and the
            // search goes on with the next entry.
            if (str_copy_sized(dir, expanded, capacity, __FILE__, __LINE__) != nullptr) {
                found = 1;
                *status = 0;
            }
        }
    }
    normalize(dir, capacity);
    return found;
}

int vt_find_in(char *dir, std::size_t capacity, const char *name, const char *dir1, const char *dir2,
               const char *subdir, int *status)
{
    char first[VT_DIR_SIZE] = "";
    char second[VT_DIR_SIZE] = "";
    char sub[VT_DIR_SIZE] = "";
    if ((dir1 != nullptr && STR_COPY(first, dir1) == nullptr) ||
        (dir2 != nullptr && STR_COPY(second, dir2) == nullptr) ||
        (subdir != nullptr && STR_COPY(sub, subdir) == nullptr)) {
        if (status != nullptr)
            *status = 10;
        return 0;
    }
    // vt_find reads the module's variables, so the real table and root are set aside and put back
    // before returning.
    VtEntry *saved_table = g_vt_table;
    char saved_root[VT_DIR_SIZE];
    STR_COPY(saved_root, g_vt_root);
    g_vt_table = nullptr;
    // With an empty root, a token at the start of dir1 or dir2 expands to nothing.
    g_vt_root[0] = '\0';

    normalize(first, sizeof first);
    normalize(second, sizeof second);
    normalize(sub, sizeof sub);
    // Each part already ends in "/", so "/a" and "de" give "/a/de/". When the first text is empty
    // nothing is added, and the second then becomes the only entry.
    vt_add((std::string(first) + sub).c_str(), 1);
    vt_add((std::string(second) + sub).c_str(), 2);
    int found = vt_find(dir, capacity, name, status);

    // Frees just the temporary entries; the saved list was detached before they were added.
    free_table(&g_vt_table);
    g_vt_table = saved_table;
    STR_COPY(g_vt_root, saved_root);
    return found;
}

void vt_normalize_dir(char *dir, std::size_t capacity)
{
    if (dir != nullptr && capacity > 0)
        normalize(dir, capacity);
}
