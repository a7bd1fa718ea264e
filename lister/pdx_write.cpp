// Parts-file store: appending, deleting and replacing records under the
// file's lock, and writing a header.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "lister/pdx_internal.h"
#include "lister/pdx_report.h"
#include "support/dir.h"
#include "support/string.h"
#include "support/sys.h"

namespace {

// 0, or PDX_BAD_VALUE when the text cannot stand on a value line.
int check_value_line(const char *text)
{
    if (std::strlen(text) > PDX_TEXT_SIZE - 1 || std::strpbrk(text, "\r\n") != nullptr ||
        std::strncmp(text, "$$", 2) == 0)
        return PDX_BAD_VALUE;
    return 0;
}

// Checks every value and builds the record's bytes and key. 0, 11, 12 or
// 15 (the key fields' values would pass 255 characters).
int build_record(PdxFile *pf, CList *values, std::string *record, char (&key)[PDX_TEXT_SIZE])
{
    if (clist_count(values) != pf->field_count)
        return PDX_VALUE_COUNT;
    std::string joined;
    CListNode *node = values->first;
    for (int i = 1; i <= pf->field_count; i++, node = node->next) {
        const char *text = strobj_is_valid(node->value) ? strobj_text(node->value) : nullptr;
        if (text == nullptr)
            text = "";
        char allowed[PDX_CHARSET_TEXT_SIZE];
        if (pdx_validate_value(text, i, pf, allowed) != PDX_VALID || check_value_line(text) != 0)
            return PDX_BAD_VALUE;
        if (pdx_is_key_field(pf->keys, i))
            joined += text;
        record->append(text);
        record->push_back('\n');
    }
    record->push_back('\n');
    // A key cut to fit would be another record's key.
    if (joined.size() > PDX_TEXT_SIZE - 1)
        return PDX_KEY_TOO_LONG;
    joined.copy(key, joined.size());
    key[joined.size()] = '\0';
    return 0;
}

// What follows the last complete record of a file.
struct Tail {
    bool only_comments = true;  // no blank line in it
    bool clean = true;          // only blank and comment lines
    int last_break = PDX_BREAK_NONE;
    std::string comments;       // its comment lines, each ended by LF
};

Tail read_tail(const PdxFile *file)
{
    Tail tail;
    tail.last_break = file->records_end_break;
    std::string_view rest = pdx_bytes(file);
    rest.remove_prefix(static_cast<std::size_t>(file->records_end));
    if (rest.find('\0') != std::string_view::npos)
        tail.clean = false;
    PdxReader r{rest.data(), static_cast<long>(rest.size()), false, 0, tail.last_break};
    std::string_view line;
    while (r.pos < r.end && pdx_read_line(&r, false, &line)) {
        tail.last_break = r.last_break;
        if (line.substr(0, 2) == "$$") {
            tail.comments.append(line);
            tail.comments.push_back('\n');
        } else if (pdx_is_blank(line)) {
            tail.only_comments = false;
        } else {
            tail.clean = false;
        }
    }
    return tail;
}

// Locks the file at path, which has to exist: 0, 1 (gone or no regular
// file), 13 or 14 (reported).
int lock_existing(const char *path, PdxLock *lock)
{
    int r = pdx_lock(path, lock);
    if (r == 0 && lock->fd < 0)
        r = PDX_CANNOT_OPEN;
    int why = errno;
    if (r != 0)
        pdx_unlock(lock);
    errno = why;
    if (r == PDX_IN_USE)
        return pdx_in_use(path);
    return r == PDX_NOT_WRITTEN ? pdx_not_written(path) : r;
}

// A parts file locked for a change and read as it is now, its end settled.
struct Locked {
    PdxLock lock;
    PdxFile *current = nullptr;
    std::size_t on_disk = 0;  // the bytes the file holds
    timespec stamp{};         // its modification time
    std::string aside;        // an unfinished last record taken off its end
    char moved_to[PDX_ASIDE_PATH_SIZE] = "";  // where aside went
};

// Locks and reads the file at path with the key numbers keys (NULL: the
// file's own). 0, 1, -1 (malformed), 13, 14 or 18 (reported).
int lock_and_read(const char *path, const int *keys, bool index, Locked *l)
{
    int r = lock_existing(path, &l->lock);
    if (r != 0)
        return r;
    if (pdx_new(&l->current, path) != 0)
        return PDX_MALFORMED;
    struct stat st;
    if (fstat(l->lock.fd, &st) != 0 || !pdx_read_fd(l->lock.fd, l->current))
        return pdx_unreadable(path);
    l->on_disk = l->current->data.size();
    l->stamp = st.st_mtim;
    if (static_cast<off_t>(l->on_disk) != st.st_size ||
        pdx_parse(l->current, 0, keys != nullptr, keys, true, index) != 0)
        return PDX_MALFORMED;
    return pdx_settle_tail(l->current, keys, index, &l->aside);
}

void unlock_and_close(Locked *l)
{
    pdx_close(&l->current);
    pdx_unlock(&l->lock);
}

// Replaces the locked file by content; an unfinished record taken off its
// end is first put into a file of its own, which is named in the report
// "M0129" and kept in l->moved_to once the parts file has its new content.
// 0, 13 or 17.
int replace_locked(Locked *l, std::string_view content)
{
    const char *path = l->current->path;
    char aside_path[PDX_ASIDE_PATH_SIZE] = "";
    int aside = 1;  // 0 when a new side file was written
    if (!l->aside.empty()) {
        aside = pdx_write_aside(path, l->aside, l->stamp, aside_path, sizeof aside_path);
        if (aside < 0)
            return pdx_not_written(path);
    }
    if (pdx_replace_file(path, content, l->lock) != 0) {
        int why = errno;
        if (aside == 0)
            unlink(aside_path);
        errno = why;
        return pdx_not_written(path);
    }
    if (aside_path[0] != '\0') {
        pdx_report("M0129", path, aside_path);
        STR_COPY(l->moved_to, aside_path);
    }
    return PDX_OK;
}

// How record goes onto the end of the file read in file: into *bytes the
// bytes to append to it (*whole false), or its whole new content (*whole
// true). false when it ends in unfinished lines ("M0126" reported).
bool bytes_with_record(const PdxFile *file, const std::string &record, std::string *bytes, bool *whole)
{
    Tail tail = read_tail(file);
    *whole = false;
    if (tail.clean && tail.only_comments) {
        *bytes = pdx_record_lead(tail.last_break, file->header_missing_lines) + record;
        return true;
    }
    if (tail.clean) {
        // Blank lines there would be read as values of the new record.
        *whole = true;
        bytes->assign(file->data.data(), static_cast<std::size_t>(file->records_end));
        *bytes += pdx_record_lead(file->records_end_break, file->header_missing_lines);
        *bytes += tail.comments + record;
        return true;
    }
    // Appending would glue the values onto the unfinished lines.
    pdx_report("M0126", file->path, "");
    return false;
}

// Appends record to the locked file: one write of the bytes its end was
// settled with and the record, cut off again when it fails; a file whose
// unfinished end was taken off is replaced instead. 0, -1, 13 or 17.
int append_checked(Locked *l, const std::string &record)
{
    const PdxFile *current = l->current;
    std::string bytes;
    bool whole = false;
    if (!bytes_with_record(current, record, &bytes, &whole))
        return PDX_MALFORMED;
    if (whole)
        return replace_locked(l, bytes);
    std::string_view now = pdx_bytes(current);
    if (!l->aside.empty())
        return replace_locked(l, std::string(now) + bytes);
    bytes.insert(0, now.substr(l->on_disk));
    if (sys_write_all(l->lock.fd, bytes.data(), bytes.size()) && fsync(l->lock.fd) == 0)
        return PDX_OK;
    int why = errno;
    if (ftruncate(l->lock.fd, static_cast<off_t>(l->on_disk)) == 0)
        fsync(l->lock.fd);
    errno = why;
    return pdx_not_written(current->path);
}

// Appends the values to the file as it is on disk now, under its lock: the
// file is read and checked first, so a key added meanwhile is found; the
// temporaries of replaces killed before their end are removed; where an
// unfinished record went is kept in pf. 0, 10, 11, 12, 15, -1, 1, 13, 14,
// 17 or 18.
int append_locked(PdxFile *pf, CList *values)
{
    Locked l;
    std::string record;
    char key[PDX_TEXT_SIZE];
    int r = lock_and_read(pf->path, pf->keys, !pf->header_only, &l);
    if (r == 0) {
        dir_remove_abandoned_temporaries(pf->path);
        r = build_record(l.current, values, &record, key);
    }
    if (r == 0 && !pf->header_only && pdx_find(&l.current, key) > 0)
        r = PDX_KEY;
    if (r == 0)
        r = append_checked(&l, record);
    unlock_and_close(&l);
    STR_COPY(pf->aside_path, l.moved_to);
    return r;
}

// The file's bytes without the record at offset (and the comment lines
// in front of its lines), every line ended by LF.
std::string without_record(PdxFile *pf, long offset)
{
    PdxReader r;
    pdx_reader_start(&r, pf, offset);
    std::string_view line;
    for (int i = 0; i <= pf->field_count; i++)
        pdx_read_line(&r, true, &line);
    std::string_view all = pdx_bytes(pf);
    std::string content;
    content.reserve(all.size());
    pdx_append_lines(&content, all.substr(0, static_cast<std::size_t>(offset)));
    pdx_append_lines(&content, all.substr(static_cast<std::size_t>(r.pos)));
    return content;
}

// Whether the record at offset in current holds exactly the values, one
// for each field.
bool holds_values(const PdxFile *current, long offset, const std::vector<std::string> &values)
{
    if (values.size() != static_cast<std::size_t>(current->field_count))
        return false;
    PdxReader r;
    pdx_reader_start(&r, current, offset);
    std::string_view line;
    for (const std::string &value : values) {
        if (!pdx_read_line(&r, true, &line))
            line = std::string_view();
        if (pdx_value_text(line) != value)
            return false;
    }
    return true;
}

// The new content of the file read in current: the record at offset taken
// out and, unless record is empty, record added at the end. false after
// "M0126".
bool replaced_content(PdxFile *current, long offset, const std::string &record, std::string *content)
{
    *content = without_record(current, offset);
    if (record.empty())
        return true;
    PdxFile *rest = nullptr;
    bool ok = pdx_new(&rest, current->path) == 0;
    std::string bytes;
    bool whole = false;
    if (ok) {
        rest->data.assign(content->begin(), content->end());
        ok = pdx_parse(rest, 0, 0, nullptr, true, false) == 0 && bytes_with_record(rest, record, &bytes, &whole);
    }
    pdx_close(&rest);
    if (ok && whole)
        *content = bytes;
    else if (ok)
        *content += bytes;
    return ok;
}

const char *def_name(const PdxFieldDef *def)
{
    return def->name != nullptr && def->name->text != nullptr ? def->name->text : "";
}

// True when both handles read the same header: field count, key numbers
// and every definition.
bool same_header(const PdxFile *a, const PdxFile *b)
{
    if (a->field_count != b->field_count || std::memcmp(a->keys, b->keys, sizeof a->keys) != 0 ||
        clist_count(a->field_defs) != clist_count(b->field_defs))
        return false;
    CListNode *x = a->field_defs != nullptr ? a->field_defs->first : nullptr;
    CListNode *y = b->field_defs != nullptr ? b->field_defs->first : nullptr;
    for (int i = 0; i < clist_count(a->field_defs); i++, x = x->next, y = y->next) {
        const PdxFieldDef *p = static_cast<const PdxFieldDef *>(x->value);
        const PdxFieldDef *q = static_cast<const PdxFieldDef *>(y->value);
        if (p->width != q->width || std::memcmp(p->allowed, q->allowed, sizeof p->allowed) != 0 ||
            std::strcmp(def_name(p), def_name(q)) != 0)
            return false;
    }
    return true;
}

// A definition whose lines read back as the same definition.
bool definition_writable(const PdxFieldDef *def, const char *allowed)
{
    const char *name = def_name(def);
    if (std::strpbrk(name, "\r\n") != nullptr || std::strncmp(name, "$$", 2) == 0)
        return false;
    unsigned char back[256];
    return pdx_parse_charset(allowed, back) == 0 && std::memcmp(back, def->allowed, 256) == 0;
}

}  // namespace

int pdx_add_record(PdxFile **var, CList *values)
{
    if (var == nullptr || *var == nullptr)
        return PDX_MALFORMED;
    PdxFile *pf = *var;
    pf->aside_path[0] = '\0';
    if (!clist_is_valid(values))
        return PDX_VALUE_COUNT;
    std::string record;
    char key[PDX_TEXT_SIZE];
    int r = build_record(pf, values, &record, key);
    if (r != 0)
        return r;
    long found = pdx_find(var, key);
    if (found > 0 || found == PDX_REREAD_FAILED)
        return PDX_KEY;
    r = append_locked(pf, values);
    if (r != PDX_OK)
        return r;
    pf->changed = 1;
    pdx_refresh(pf);
    return PDX_OK;
}

int pdx_delete_record(PdxFile **var, const char *key)
{
    if (var == nullptr || *var == nullptr)
        return PDX_KEY;
    PdxFile *pf = *var;
    pf->aside_path[0] = '\0';
    if (pdx_find(var, key) <= 0)
        return PDX_KEY;
    // The record is removed from the file as it is under the lock, so that
    // changes made meanwhile by others stay.
    Locked l;
    int r = lock_and_read(pf->path, nullptr, true, &l);
    if (r == 0 && !same_header(pf, l.current))
        r = PDX_VALUE_COUNT;
    long offset = r == 0 ? pdx_find(&l.current, key) : -1;
    if (r == 0 && offset <= 0)
        r = PDX_KEY;
    if (r == 0)
        r = replace_locked(&l, without_record(l.current, offset));
    unlock_and_close(&l);
    STR_COPY(pf->aside_path, l.moved_to);
    if (r == PDX_OK)
        pf->changed = 1;
    return r;
}

int pdx_replace_record(PdxFile **var, const char *old_key, CList *values, const std::vector<std::string> *expected)
{
    if (var == nullptr || *var == nullptr || old_key == nullptr)
        return PDX_MALFORMED;
    PdxFile *pf = *var;
    pf->aside_path[0] = '\0';
    std::string record;
    char key[PDX_TEXT_SIZE] = "";
    if (values != nullptr && !clist_is_valid(values))
        return PDX_VALUE_COUNT;
    int r = values != nullptr ? build_record(pf, values, &record, key) : 0;
    if (r != 0)
        return r;
    Locked l;
    r = lock_and_read(pf->path, nullptr, true, &l);
    if (r == 0 && !same_header(pf, l.current))
        r = PDX_VALUE_COUNT;
    long offset = r == 0 ? pdx_find(&l.current, old_key) : -1;
    if (r == 0 && values != nullptr && std::strcmp(key, old_key) != 0 && pdx_find(&l.current, key) > 0)
        r = PDX_KEY;
    std::string content;
    if (r == 0 && offset <= 0)
        r = values != nullptr ? PDX_GONE : PDX_OK;  // nothing is left to remove
    else if (r == 0 && expected != nullptr && !holds_values(l.current, offset, *expected))
        r = PDX_CHANGED;
    else if (r == 0 && !replaced_content(l.current, offset, record, &content))
        r = PDX_MALFORMED;
    else if (r == 0)
        r = replace_locked(&l, content);
    unlock_and_close(&l);
    STR_COPY(pf->aside_path, l.moved_to);
    if (r == PDX_OK || r == PDX_GONE) {
        pf->changed = 1;
        pdx_refresh(pf);
    }
    return r;
}

int pdx_write_header(int count, const int *keys, CList *defs, PdxFile **var)
{
    if (var == nullptr || *var == nullptr || !clist_is_valid(defs))
        return -1;
    PdxFile *pf = *var;
    std::string header = std::to_string(count) + "\n";
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        header += std::to_string(keys[i]) + (i + 1 < PDX_KEY_COUNT ? " " : "\n");
    CListNode *node = defs->first;
    for (int i = 0; node != nullptr && (i == 0 || node != defs->first); i++, node = node->next) {
        const PdxFieldDef *def = static_cast<const PdxFieldDef *>(node->value);
        char allowed[PDX_CHARSET_TEXT_SIZE];
        pdx_format_charset(allowed, def->allowed);
        if (!definition_writable(def, allowed))
            return -1;
        header += std::string(def_name(def)) + "\n";
        header += std::to_string(def->width) + "\n" + allowed + "\n";
    }
    header += "\n";
    int written = pdx_write_file(pf->path, header);
    if (written != 0)
        return written;
    pf->field_count = count;
    for (int i = 0; i < PDX_KEY_COUNT; i++)
        pf->keys[i] = keys[i];
    CList *shared = nullptr;
    clist_share(defs, &shared);
    clist_release(&pf->field_defs);
    pf->field_defs = shared;
    pf->changed = 1;
    return 0;
}
