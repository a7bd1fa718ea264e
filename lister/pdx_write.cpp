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

// Reads the locked file into current with the handle's key numbers; false
// when it cannot be read or is malformed.
bool read_locked(const PdxLock &lock, const PdxFile *pf, PdxFile *current)
{
    struct stat st;
    return fstat(lock.fd, &st) == 0 && pdx_read_fd(lock.fd, &current->data) &&
           static_cast<off_t>(current->data.size()) == st.st_size &&
           pdx_parse(current, 0, 1, pf->keys, true, !pf->header_only) == 0;
}

// Appends record to the file checked in current, the caller holding its
// lock: a failed write is cut off again. 0, -1 (reported when the file ends
// in an incomplete record) or 13.
int append_checked(const PdxLock &lock, const PdxFile *current, const std::string &record)
{
    Tail tail = read_tail(current);
    if (tail.clean && tail.only_comments) {
        std::string bytes = record_lead(tail.last_break, current->header_missing_lines) + record;
        if (sys_write_all(lock.fd, bytes.data(), bytes.size()) && fsync(lock.fd) == 0)
            return PDX_OK;
        if (ftruncate(lock.fd, static_cast<off_t>(current->data.size())) == 0)
            fsync(lock.fd);
        return pdx_not_written(current->path);
    }
    if (tail.clean) {
        // Blank lines there would be read as values of the new record.
        std::string_view records(current->data.data(), static_cast<std::size_t>(current->records_end));
        std::string content(records);
        content += record_lead(current->records_end_break, current->header_missing_lines);
        content += tail.comments + record;
        return pdx_replace_file(current->path, content, lock) == 0 ? PDX_OK : pdx_not_written(current->path);
    }
    // Appending would glue the values onto the unfinished lines.
    pdx_report("M0126", current->path, "");
    return PDX_MALFORMED;
}

// Appends the values to the file as it is on disk now, under its lock: the
// file is read and checked first, so a key added meanwhile is found.
// 0, 10, 11, 12, -1, 1 or 13.
int append_locked(const PdxFile *pf, CList *values)
{
    PdxLock lock;
    int r = pdx_lock(pf->path, &lock);
    if (r == 0 && lock.fd < 0)
        r = PDX_CANNOT_OPEN;
    if (r != 0)
        return r == PDX_NOT_WRITTEN ? pdx_not_written(pf->path) : r;
    PdxFile *current = nullptr;
    std::string record;
    char key[PDX_TEXT_SIZE];
    if (pdx_new(&current, pf->path) != 0 || !read_locked(lock, pf, current))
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

// A definition whose lines read back as the same definition.
bool definition_writable(const PdxFieldDef *def, const char *allowed)
{
    const char *name = def->name != nullptr && def->name->text != nullptr ? def->name->text : "";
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
    int r = pdx_lock(pf->path, &lock);
    if (r == PDX_NOT_WRITTEN)
        return pdx_not_written(pf->path);
    if (r != 0 || lock.fd < 0) {
        pdx_unlock(&lock);
        return PDX_KEY;
    }
    int keys[PDX_KEY_COUNT];
    pdx_get_keys(pf, keys);
    bool header_only = pf->header_only;
    long offset = -1;
    if (pdx_read_fd(lock.fd, &pf->data) && pdx_parse(pf, 0, 1, keys, false, true) == 0)
        offset = pdx_find(var, key);
    pf->header_only = header_only;
    r = PDX_KEY;
    if (offset > 0)
        r = pdx_replace_file(pf->path, without_record(pf, offset), lock) == 0 ? PDX_OK : pdx_not_written(pf->path);
    pdx_unlock(&lock);
    pf->changed = 1;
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
        header += std::string(def->name != nullptr && def->name->text != nullptr ? def->name->text : "") + "\n";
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
