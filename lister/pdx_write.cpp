// Parts-file store: appending, deleting and writing a header.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lister/pdx_internal.h"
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
    std::string_view rest(file->data);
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

bool read_fd(int fd, std::string *data)
{
    data->clear();
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        data->append(chunk, static_cast<std::size_t>(n));
    }
}

// Appends record to the file as it is on disk now. The file is read and
// checked first; a failed write is cut off again. 0 or -1.
int append_to_file(const char *path, const std::string &record)
{
    int fd = open(path, O_RDWR);
    if (fd < 0)
        return PDX_MALFORMED;
    PdxFile *current = nullptr;
    int result = PDX_MALFORMED;
    struct stat st;
    if (pdx_new(&current, path) == 0 && fstat(fd, &st) == 0 && read_fd(fd, &current->data) &&
        static_cast<off_t>(current->data.size()) == st.st_size && pdx_parse(current, 0, 0, nullptr, true, false) == 0) {
        Tail tail = read_tail(current);
        if (tail.clean && tail.only_comments) {
            std::string bytes = record_lead(tail.last_break, current->header_missing_lines) + record;
            off_t old_size = st.st_size;
            bool ok = pwrite(fd, bytes.data(), bytes.size(), old_size) == static_cast<ssize_t>(bytes.size()) &&
                      fsync(fd) == 0;
            if (!ok && ftruncate(fd, old_size) == 0)
                fsync(fd);
            result = ok ? PDX_OK : PDX_MALFORMED;
        } else if (tail.clean) {
            // Blank lines there would be read as values of the new record.
            std::string_view records(current->data.data(), static_cast<std::size_t>(current->records_end));
            std::string content(records);
            content += record_lead(current->records_end_break, current->header_missing_lines);
            content += tail.comments + record;
            result = pdx_replace_file(path, content) == 0 ? PDX_OK : PDX_MALFORMED;
        }
    }
    pdx_close(&current);
    if (close(fd) != 0 && result == PDX_OK)
        result = PDX_MALFORMED;
    return result;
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
    r = append_to_file(pf->path, record);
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
    long offset = pdx_find(var, key);
    if (offset <= 0)
        return PDX_KEY;
    PdxReader r;
    pdx_reader_start(&r, pf, offset);
    std::string_view line;
    for (int i = 0; i <= pf->field_count; i++)
        pdx_read_line(&r, true, &line);
    std::string_view all(pf->data);
    std::string content;
    content.reserve(all.size());
    pdx_append_lines(&content, all.substr(0, static_cast<std::size_t>(offset)));
    pdx_append_lines(&content, all.substr(static_cast<std::size_t>(r.pos)));
    if (pdx_replace_file(pf->path, content) != 0)
        return PDX_MALFORMED;
    pf->changed = 1;
    return PDX_OK;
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
    if (pdx_replace_file(pf->path, header) != 0)
        return -1;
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
