// Keyed text files, the message table and lookups by key.
#include "support/msg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "support/libkvs.h"
#include "support/memory.h"
#include "support/string.h"
#include "support/sys.h"

MsgTable g_text_table = {nullptr, nullptr};
MsgTable g_text_table2 = {nullptr, nullptr};

static char s_text_buf[MSG_TEXT_BUF_SIZE];

static const char kKeyMarker[] = "^D^";
static const std::size_t kKeyMarkerLen = sizeof kKeyMarker - 1;

// The entry being read: its key and the text gathered so far. The text is
// a range of the file's bytes while its pieces follow one another there,
// else a string of its own.
struct OpenEntry {
    std::string key;
    const char *run = nullptr;
    std::size_t run_len = 0;
    std::string text;
    bool copied = false;
    bool open = false;
};

static bool is_comment(const char *line, std::size_t len)
{
    return len >= 2 && line[0] == '$' && line[1] == '$';
}

static void entry_start(OpenEntry *entry, const char *from, const char *end)
{
    entry->run = from;
    entry->run_len = static_cast<std::size_t>(end - from);
    entry->text.clear();
    entry->copied = false;
    entry->open = true;
}

static void entry_append(OpenEntry *entry, const char *from, const char *end)
{
    if (!entry->copied && from == entry->run + entry->run_len) {
        entry->run_len += static_cast<std::size_t>(end - from);
        return;
    }
    if (!entry->copied) {
        entry->text.assign(entry->run, entry->run_len);
        entry->copied = true;
    }
    entry->text.append(from, end);
}

// Inserts the open entry into the tree and closes it; an empty key is
// dropped, a replaced text is freed.
static void store_entry(OpenEntry *entry, BintreeNode *header, BintreeNode *sentinel)
{
    if (!entry->open)
        return;
    entry->open = false;
    if (entry->key.empty())
        return;
    const char *from = entry->copied ? entry->text.data() : entry->run;
    std::size_t len = entry->copied ? entry->text.size() : entry->run_len;
    auto *text = static_cast<char *>(std::malloc(len + 1));
    if (text == nullptr)
        return;
    std::memcpy(text, from, len);
    text[len] = '\0';
    int count_before = header->count;
    char *old = tree_insert(header, sentinel, entry->key.c_str(), text);
    if (old != nullptr)
        mem_free(&old);
    else if (header->count == count_before)
        mem_free(&text); // the tree could not take it
}

// Handles one physical line (line feed included when there is one);
// marker is the first key marker in it, or NULL.
static void take_line(const char *line, std::size_t len, const char *marker, OpenEntry *entry,
                      BintreeNode *header, BintreeNode *sentinel)
{
    if (is_comment(line, len))
        return;
    const char *end = line + len;
    bool starts_entry = marker != nullptr && len > 0 && line[0] != ' ' && line[0] != '\t' && line[0] != '\n';
    if (starts_entry) {
        store_entry(entry, header, sentinel);
        std::size_t key_len = static_cast<std::size_t>(marker - line);
        while (key_len > 0 && (line[key_len - 1] == ' ' || line[key_len - 1] == '\t'))
            key_len--;
        entry->key.assign(line, key_len);
        entry_start(entry, marker + kKeyMarkerLen, end);
    } else if (entry->open) {
        entry_append(entry, marker != nullptr ? marker + kKeyMarkerLen : line, end);
    }
}

// The whole file; false on a read error.
static bool read_all(FILE *fp, std::string *data)
{
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && st.st_size > 0)
        data->reserve(static_cast<std::size_t>(st.st_size) + 1);
    char chunk[65536];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, fp);
        data->append(chunk, got);
        if (got < sizeof chunk)
            return !std::ferror(fp) && std::feof(fp);
    }
}

// Reads every line of fp into the tree; 0, or -2 on a read error (the open
// entry is then dropped). A NUL byte ends its line's text.
static int read_entries(FILE *fp, BintreeNode *header, BintreeNode *sentinel)
{
    try {
        std::string data;
        if (!read_all(fp, &data))
            return -2;
        const char *p = data.data();
        const char *const end = p + data.size();
        const bool has_nul = std::memchr(p, '\0', data.size()) != nullptr;
        const char *marker = static_cast<const char *>(memmem(p, data.size(), kKeyMarker, kKeyMarkerLen));
        OpenEntry entry;
        while (p < end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char *next = lf != nullptr ? lf + 1 : end;
            std::size_t len = static_cast<std::size_t>(next - p);
            if (has_nul)
                len = strnlen(p, len);
            while (marker != nullptr && marker < p)
                marker = static_cast<const char *>(
                    memmem(p, static_cast<std::size_t>(end - p), kKeyMarker, kKeyMarkerLen));
            const char *in_line = marker != nullptr && marker + kKeyMarkerLen <= p + len ? marker : nullptr;
            take_line(p, len, in_line, &entry, header, sentinel);
            p = next;
        }
        store_entry(&entry, header, sentinel);
    } catch (const std::exception &) {
        return -2;
    }
    return 0;
}

// Opens a regular file for reading. The open does not wait: a FIFO or a
// device is refused like a directory.
FILE *msg_open_text_file(const char *path)
{
    if (path == nullptr)
        return nullptr;
    return sys_open_regular_read(path);
}

// Loads the file into the tree held by the two variables, creating the
// tree when the header variable is NULL.
static int load_into(const char *path, BintreeNode **header, BintreeNode **sentinel)
{
    FILE *fp = msg_open_text_file(path);
    if (fp == nullptr)
        return -1;
    if (*header == nullptr) {
        *header = tree_new(sentinel);
        if (*header == nullptr) {
            std::fclose(fp);
            return -2;
        }
    }
    int result = read_entries(fp, *header, *sentinel);
    std::fclose(fp);
    return result;
}

int msg_load_texts(const char *path)
{
    return load_into(path, &g_text_table.header, &g_text_table.sentinel);
}

int msg_load_texts2(const char *path)
{
    return load_into(path, &g_text_table2.header, &g_text_table2.sentinel);
}

int msg_load_keyed(const char *path, BintreeNode **header, BintreeNode **sentinel)
{
    if (header == nullptr || sentinel == nullptr)
        return -1;
    BintreeNode *new_header = nullptr;
    BintreeNode *new_sentinel = nullptr;
    int result = load_into(path, &new_header, &new_sentinel);
    if (result != -1) {
        *header = new_header;
        *sentinel = new_sentinel;
    }
    return result;
}

char *msg_find_keyed(const char *key, BintreeNode *header, BintreeNode *sentinel)
{
    if (key == nullptr || key[0] == '\0')
        return nullptr;
    return tree_find(header, sentinel, key);
}

char *msg_find_text(const char *key)
{
    return msg_find_keyed(key, g_text_table.header, g_text_table.sentinel);
}

char *msg_find_text2(const char *key)
{
    return msg_find_keyed(key, g_text_table2.header, g_text_table2.sentinel);
}

char *msg_get_keyed(const char *key, BintreeNode *header, BintreeNode *sentinel)
{
    if (key == nullptr || key[0] == '\0')
        return nullptr;
    const char *text = tree_find(header, sentinel, key);
    if (text == nullptr || STR_COPY(s_text_buf, text) == nullptr)
        s_text_buf[0] = '\0';
    str_strip_newline(s_text_buf);
    return s_text_buf;
}

char *msg_get_text(const char *key)
{
    return msg_get_keyed(key, g_text_table.header, g_text_table.sentinel);
}

char *msg_get_text2(const char *key)
{
    return msg_get_keyed(key, g_text_table2.header, g_text_table2.sentinel);
}

// Copies len bytes of src into dst, cut to the capacity with a report.
static void copy_cut(char *dst, std::size_t capacity, const char *src, std::size_t len, const char *file, int line)
{
    if (dst == nullptr)
        return;
    if (len >= capacity) {
        kvs_report_overflow(KVS_OVERFLOW_COPY, static_cast<long>(len), file, line);
        if (capacity == 0)
            return;
        len = capacity - 1;
    }
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

int msg_get_line(const char *key, int n, int *status, char *dst, std::size_t capacity, const char *file, int line)
{
    int ignored_status;
    if (status == nullptr)
        status = &ignored_status;
    *status = 0;
    const char *text = msg_find_text(key);
    if (text == nullptr) {
        *status = 1;
        return MSG_KEY_ABSENT;
    }
    // A line feed at the very end does not start another line.
    const char *start = text;
    for (int i = 1; i < n; i++) {
        const char *line_feed = std::strchr(start, '\n');
        if (line_feed == nullptr || line_feed[1] == '\0') {
            *status = -1;
            return 0;
        }
        start = line_feed + 1;
    }
    const char *line_feed = std::strchr(start, '\n');
    std::size_t len = line_feed != nullptr ? static_cast<std::size_t>(line_feed - start) : std::strlen(start);
    bool is_last = line_feed == nullptr || line_feed[1] == '\0';
    if (len > 0 && start[len - 1] == '\r')
        len--;
    copy_cut(dst, capacity, start, len, file, line);
    *status = is_last ? 1 : 0;
    return 0;
}

void msg_free_keyed(BintreeNode **header, BintreeNode **sentinel)
{
    tree_destroy(header, sentinel);
}

void msg_free_texts()
{
    msg_free_keyed(&g_text_table.header, &g_text_table.sentinel);
}

void msg_free_texts2()
{
    msg_free_keyed(&g_text_table2.header, &g_text_table2.sentinel);
}
