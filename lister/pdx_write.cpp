// Parts-file store: appending, deleting and writing a header.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lister/pdx_internal.h"
#include "support/sys.h"
#include "lister/pdx_report.h"
#include "support/string.h"

namespace {

// 0, or PDX_BAD_VALUE when the text cannot stand on a value line.
int check_value_line(const char *text)
{
    if (std::strlen(text) > PDX_TEXT_SIZE - 1 || std::strpbrk(text, "\r\n") != nullptr ||
        std::strncmp(text, "$$", 2) == 0)
        return PDX_BAD_VALUE;
    return 0;
}

// Checks every value and builds the record's bytes and key. 0, 11 or 12.
int build_record(PdxFile *pf, CList *values, std::string *record, char (&key)[PDX_TEXT_SIZE])
{
    if (clist_count(values) != pf->field_count)
        return PDX_VALUE_COUNT;
    key[0] = '\0';
    CListNode *node = values->first;
    for (int i = 1; i <= pf->field_count; i++, node = node->next) {
        const char *text = strobj_is_valid(node->value) ? strobj_text(node->value) : nullptr;
        if (text == nullptr)
            text = "";
        char allowed[PDX_CHARSET_TEXT_SIZE];
        if (pdx_validate_value(text, i, pf, allowed) != PDX_VALID || check_value_line(text) != 0)
            return PDX_BAD_VALUE;
        if (pdx_is_key_field(pf->keys, i))
            STR_CAT(key, text);
        record->append(text);
        record->push_back('\n');
    }
    record->push_back('\n');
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

// The bytes in front of a record appended to a file whose last line end
// is last_break: a line end when it has none, an LF after a lone CR so that
// the record's first line end is not taken as its pair, and the header's
// last lines (allowed characters, closing empty line) when they are missing.
std::string record_lead(int last_break, int missing_lines)
{
    std::string lead;
    if (last_break == PDX_BREAK_NONE || last_break == PDX_BREAK_CR)
        lead += '\n';
    lead.append(static_cast<std::size_t>(missing_lines), '\n');
    return lead;
}

// Reads the locked file into current, with the key numbers keys (NULL:
// the file's own); false when it cannot be read or is malformed.
bool read_locked(const PdxLock &lock, PdxFile *current, const int *keys, bool index)
{
    struct stat st;
    return fstat(lock.fd, &st) == 0 && pdx_read_fd(lock.fd, current) &&
           static_cast<off_t>(current->data.size()) == st.st_size &&
           pdx_parse(current, 0, keys != nullptr, keys, true, index) == 0;
}

// Locks the file at path, which has to exist: 0, 1 (gone or no regular
// file) or 13 (reported).
int lock_existing(const char *path, PdxLock *lock)
{
    int r = pdx_lock(path, lock);
    if (r == 0 && lock->fd < 0)
        r = PDX_CANNOT_OPEN;
    if (r != 0)
        pdx_unlock(lock);
    return r == PDX_NOT_WRITTEN ? pdx_not_written(path) : r;
}

// How record goes onto the end of the file read in file: into *bytes the
// bytes to append to it (*whole false), or its whole new content (*whole
// true). false when it ends in unfinished lines ("M0126" reported).
bool bytes_with_record(const PdxFile *file, const std::string &record, std::string *bytes, bool *whole)
{
    Tail tail = read_tail(file);
    *whole = false;
    if (tail.clean && tail.only_comments) {
        *bytes = record_lead(tail.last_break, file->header_missing_lines) + record;
        return true;
    }
    if (tail.clean) {
        // Blank lines there would be read as values of the new record.
        *whole = true;
        bytes->assign(file->data.data(), static_cast<std::size_t>(file->records_end));
        *bytes += record_lead(file->records_end_break, file->header_missing_lines);
        *bytes += tail.comments + record;
        return true;
    }
    // Appending would glue the values onto the unfinished lines.
    pdx_report("M0126", file->path, "");
    return false;
}

// Appends record to the file checked in current, the caller holding its
// lock: a failed write is cut off again. 0, -1 (reported when the file ends
// in an incomplete record) or 13.
int append_checked(const PdxLock &lock, const PdxFile *current, const std::string &record)
{
    std::string bytes;
    bool whole = false;
    if (!bytes_with_record(current, record, &bytes, &whole))
        return PDX_MALFORMED;
    if (whole)
        return pdx_replace_file(current->path, bytes, lock) == 0 ? PDX_OK : pdx_not_written(current->path);
    if (sys_write_all(lock.fd, bytes.data(), bytes.size()) && fsync(lock.fd) == 0)
        return PDX_OK;
    if (ftruncate(lock.fd, static_cast<off_t>(current->data.size())) == 0)
        fsync(lock.fd);
    return pdx_not_written(current->path);
}

// Appends the values to the file as it is on disk now, under its lock: the
// file is read and checked first, so a key added meanwhile is found.
// 0, 10, 11, 12, -1, 1 or 13.
int append_locked(const PdxFile *pf, CList *values)
{
    PdxLock lock;
    int r = lock_existing(pf->path, &lock);
    if (r != 0)
        return r;
    PdxFile *current = nullptr;
    std::string record;
    char key[PDX_TEXT_SIZE];
    if (pdx_new(&current, pf->path) != 0 || !read_locked(lock, current, pf->keys, !pf->header_only))
        r = PDX_MALFORMED;
    if (r == 0)
        r = build_record(current, values, &record, key);
    if (r == 0 && !pf->header_only && pdx_find(&current, key) > 0)
        r = PDX_KEY;
    if (r == 0)
        r = append_checked(lock, current, record);
    pdx_close(&current);
    pdx_unlock(&lock);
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
    if (pdx_find(var, key) <= 0)
        return PDX_KEY;
    // The record is removed from the file as it is under the lock, so that
    // changes made meanwhile by others stay.
    PdxLock lock;
    int r = lock_existing(pf->path, &lock);
    if (r != 0)
        return r;
    int keys[PDX_KEY_COUNT];
    pdx_get_keys(pf, keys);
    bool header_only = pf->header_only;
    r = PDX_MALFORMED;
    if (pdx_read_fd(lock.fd, pf) && pdx_parse(pf, 0, 1, keys, false, true) == 0) {
        long offset = pdx_find(var, key);
        r = PDX_KEY;
        if (offset > 0)
            r = pdx_replace_file(pf->path, without_record(pf, offset), lock) == 0 ? PDX_OK
                                                                                 : pdx_not_written(pf->path);
    }
    pf->header_only = header_only;
    pdx_unlock(&lock);
    pf->changed = 1;
    return r;
}

int pdx_replace_record(PdxFile **var, const char *old_key, CList *values)
{
    if (var == nullptr || *var == nullptr || old_key == nullptr)
        return PDX_MALFORMED;
    PdxFile *pf = *var;
    std::string record;
    char key[PDX_TEXT_SIZE] = "";
    if (values != nullptr && !clist_is_valid(values))
        return PDX_VALUE_COUNT;
    int r = values != nullptr ? build_record(pf, values, &record, key) : 0;
    if (r != 0)
        return r;
    PdxLock lock;
    r = lock_existing(pf->path, &lock);
    if (r != 0)
        return r;
    PdxFile *current = nullptr;
    if (pdx_new(&current, pf->path) != 0 || !read_locked(lock, current, nullptr, true))
        r = PDX_MALFORMED;
    else if (!same_header(pf, current))
        r = PDX_VALUE_COUNT;
    long offset = r == 0 ? pdx_find(&current, old_key) : -1;
    if (r == 0 && values != nullptr && std::strcmp(key, old_key) != 0 && pdx_find(&current, key) > 0)
        r = PDX_KEY;
    std::string content;
    if (r == 0 && offset > 0 && !replaced_content(current, offset, record, &content))
        r = PDX_MALFORMED;
    else if (r == 0 && offset > 0)
        r = pdx_replace_file(pf->path, content, lock) == 0 ? PDX_OK : pdx_not_written(pf->path);
    else if (r == 0 && values != nullptr)
        r = append_checked(lock, current, record);  // the old record has gone meanwhile
    pdx_close(&current);
    pdx_unlock(&lock);
    if (r == PDX_OK) {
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
    if (pdx_write_file(pf->path, header) != 0)
        return PDX_NOT_WRITTEN;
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
