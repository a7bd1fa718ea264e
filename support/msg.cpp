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

// The entry being read: its key and the text gathered so far.
struct OpenEntry {
    std::string key;
    std::string text;
    bool open = false;
};

static bool is_comment(const char *line, std::size_t len)
{
    return len >= 2 && line[0] == '$' && line[1] == '$';
}

static const char *find_key_marker(const char *line, std::size_t len)
{
    return static_cast<const char *>(memmem(line, len, kKeyMarker, kKeyMarkerLen));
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
    char *text = str_dup(entry->text.c_str());
    if (text == nullptr)
        return;
    int count_before = header->count;
    char *old = tree_insert(header, sentinel, entry->key.c_str(), text);
    if (old != nullptr)
        mem_free(&old);
    else if (header->count == count_before)
        mem_free(&text); // the tree could not take it
}

// Handles one physical line (line feed included when there is one).
static void take_line(const char *line, std::size_t len, OpenEntry *entry, BintreeNode *header,
                      BintreeNode *sentinel)
{
    if (is_comment(line, len))
        return;
    const char *marker = find_key_marker(line, len);
    const char *end = line + len;
    bool starts_entry = marker != nullptr && len > 0 && line[0] != ' ' && line[0] != '\t' && line[0] != '\n';
    if (starts_entry) {
        store_entry(entry, header, sentinel);
        std::size_t key_len = static_cast<std::size_t>(marker - line);
        while (key_len > 0 && (line[key_len - 1] == ' ' || line[key_len - 1] == '\t'))
            key_len--;
        entry->key.assign(line, key_len);
        entry->text.assign(marker + kKeyMarkerLen, end);
        entry->open = true;
    } else if (entry->open) {
        entry->text.append(marker != nullptr ? marker + kKeyMarkerLen : line, end);
    }
}

// Reads every line of fp into the tree; 0, or -2 on a read error (the open
// entry is then dropped).
static int read_entries(FILE *fp, BintreeNode *header, BintreeNode *sentinel)
{
    char *line = nullptr;
    std::size_t line_capacity = 0;
    int result = 0;
    try {
        OpenEntry entry;
        ssize_t got;
        while ((got = getline(&line, &line_capacity, fp)) != -1) {
            // A NUL byte ends the line's text.
            take_line(line, strnlen(line, static_cast<std::size_t>(got)), &entry, header, sentinel);
        }
        if (std::ferror(fp) || !std::feof(fp))
            result = -2;
        else
            store_entry(&entry, header, sentinel);
    } catch (const std::exception &) {
        result = -2;
    }
    std::free(line);
    return result;
}

// Opens a regular file for reading. The open does not wait: a FIFO or a
// device is refused like a directory.
FILE *msg_open_text_file(const char *path)
{
    if (path == nullptr)
        return nullptr;
    FILE *fp = sys_open_read(path);
    if (fp == nullptr)
        return nullptr;
    struct stat st;
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(fp);
        return nullptr;
    }
    return fp;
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
