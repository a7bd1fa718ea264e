// Keyed text files, the message table and lookups by key.
#include "support/msg.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/libkvs.h"
#include "support/memory.h"
#include "support/string.h"
#include "support/sys.h"

MsgTable g_text_table = {nullptr, nullptr};
MsgTable g_text_table2 = {nullptr, nullptr};

static char s_text_buf[MSG_TEXT_BUF_SIZE];

static const char kKeyMarker[] = "^D^";
static const std::size_t kKeyMarkerLen = sizeof kKeyMarker - 1;

// ---- The files' buffers ----
//
// A load reads the file with one read into one buffer, which then belongs to
// the tree: each text whose lines follow one another in the file is a range
// of the buffer, ended in place by a NUL. The byte after such a range is one
// that the load has done with: the first of the next entry line (its key
// copied first), of a comment line, the NUL that ended its line, or the one
// past the file's end. A text whose pieces do not follow one another (a
// comment line or a continuation's "^D^" between them, a NUL inside a line)
// is a heap copy of its own. The buffer is read privately, so a file rewritten
// after the load changes nothing that the tree holds; the texts may be
// written within their length, as heap copies may (tabs become blanks in
// place). The buffers of a tree are freed with it, and its heap copies one
// by one, when replaced or with the tree.

struct FileBuffer {
    const BintreeNode *header; // the tree that owns it
    char *data;
    std::size_t size; // bytes, with the NUL after them
    FileBuffer *next;
};

static FileBuffer *s_buffers;

static bool in_buffer(const FileBuffer *buffer, const char *text)
{
    auto at = reinterpret_cast<std::uintptr_t>(text);
    auto from = reinterpret_cast<std::uintptr_t>(buffer->data);
    return at >= from && at - from < buffer->size;
}

bool msg_text_in_file_buffer(const BintreeNode *header, const char *text)
{
    if (header == nullptr || text == nullptr)
        return false;
    for (const FileBuffer *buffer = s_buffers; buffer != nullptr; buffer = buffer->next)
        if (buffer->header == header && in_buffer(buffer, text))
            return true;
    return false;
}

void msg_release_text(const BintreeNode *header, char *text)
{
    if (text != nullptr && !msg_text_in_file_buffer(header, text))
        std::free(text);
}

// The buffer goes to the tree; NULL (the buffer not taken) when memory
// runs out.
static FileBuffer *give_buffer(const BintreeNode *header, char *data, std::size_t size)
{
    auto *buffer = static_cast<FileBuffer *>(std::malloc(sizeof(FileBuffer)));
    if (buffer == nullptr)
        return nullptr;
    *buffer = FileBuffer{header, data, size, s_buffers};
    s_buffers = buffer;
    return buffer;
}

// Frees the buffers of the tree, or only the one given.
static void free_buffers(const BintreeNode *header, const FileBuffer *only = nullptr)
{
    FileBuffer **link = &s_buffers;
    while (*link != nullptr) {
        FileBuffer *buffer = *link;
        if (buffer->header == header && (only == nullptr || buffer == only)) {
            *link = buffer->next;
            std::free(buffer->data);
            std::free(buffer);
        } else {
            link = &buffer->next;
        }
    }
}

// ---- Reading ----

// The entry being read: its key and the text gathered so far. The text is
// a range of the buffer while its pieces follow one another there, else a
// string of its own.
struct OpenEntry {
    std::string key;
    std::string next_key; // an entry line's key, taken before the open entry is stored
    char *run = nullptr;
    std::size_t run_len = 0;
    std::string text;
    bool copied = false;
    bool open = false;
};

static bool is_comment(const char *line, std::size_t len)
{
    return len >= 2 && line[0] == '$' && line[1] == '$';
}

static void entry_start(OpenEntry *entry, char *from, const char *end)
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
// dropped, a replaced text is released. ranges counts the texts stored as
// ranges of the buffer.
static void store_entry(OpenEntry *entry, BintreeNode *header, BintreeNode *sentinel, std::size_t *ranges)
{
    if (!entry->open)
        return;
    entry->open = false;
    if (entry->key.empty())
        return;
    char *text = entry->run;
    if (entry->copied) {
        text = static_cast<char *>(std::malloc(entry->text.size() + 1));
        if (text == nullptr)
            return;
        std::memcpy(text, entry->text.data(), entry->text.size() + 1);
    } else {
        text[entry->run_len] = '\0';
    }
    int count_before = header->count;
    char *old = tree_insert(header, sentinel, entry->key.c_str(), text);
    if (old != nullptr)
        msg_release_text(header, old);
    else if (header->count == count_before && entry->copied)
        std::free(text); // the tree could not take it
    if (!entry->copied && (old != nullptr || header->count != count_before))
        (*ranges)++;
}

// Handles one physical line (line feed included when there is one);
// marker is the first key marker in it, or NULL.
static void take_line(char *line, std::size_t len, const char *marker, OpenEntry *entry, BintreeNode *header,
                      BintreeNode *sentinel, std::size_t *ranges)
{
    if (is_comment(line, len))
        return;
    char *end = line + len;
    bool starts_entry = marker != nullptr && len > 0 && line[0] != ' ' && line[0] != '\t' && line[0] != '\n';
    if (starts_entry) {
        const std::size_t marker_at = static_cast<std::size_t>(marker - line);
        std::size_t key_len = marker_at;
        while (key_len > 0 && (line[key_len - 1] == ' ' || line[key_len - 1] == '\t'))
            key_len--;
        // The key first: storing the open entry may end its text on the
        // line's first byte.
        entry->next_key.assign(line, key_len);
        store_entry(entry, header, sentinel, ranges);
        entry->key.swap(entry->next_key);
        entry_start(entry, line + marker_at + kKeyMarkerLen, end);
    } else if (entry->open) {
        entry_append(entry, marker != nullptr ? marker + kKeyMarkerLen : line, end);
    }
}

// The first key marker in [from, end), or NULL. Its first byte is rare in
// texts, so memchr finds the candidates.
static const char *find_marker(const char *from, const char *end)
{
    while (end - from >= static_cast<std::ptrdiff_t>(kKeyMarkerLen)) {
        const auto *at = static_cast<const char *>(
            std::memchr(from, kKeyMarker[0], static_cast<std::size_t>(end - from) - (kKeyMarkerLen - 1)));
        if (at == nullptr)
            return nullptr;
        if (std::memcmp(at, kKeyMarker, kKeyMarkerLen) == 0)
            return at;
        from = at + 1;
    }
    return nullptr;
}

// A buffer of at least size bytes for a file's contents, freed with free.
// A large one lies in huge pages where the system has them: the read fills
// fresh memory, and taking it a page of 4 KiB at a time would cost more than
// the copy.
static char *file_buffer(std::size_t size)
{
#ifdef MADV_HUGEPAGE
    const std::size_t huge = std::size_t{2} << 20;
    if (size >= huge / 2) {
        std::size_t rounded = (size + huge - 1) / huge * huge;
        if (void *data = std::aligned_alloc(huge, rounded)) {
            madvise(data, rounded, MADV_HUGEPAGE);
            return static_cast<char *>(data);
        }
    }
#endif
    return static_cast<char *>(std::malloc(size));
}

// The first byte at or after from that is a, b or c; end when there is
// none. Sixty-four bytes are compared at a time.
static const char *find_any_of(const char *from, const char *end, char a, char b, char c)
{
    typedef char Bytes __attribute__((vector_size(16)));
    auto hits = [a, b, c](const char *at) {
        Bytes v;
        std::memcpy(&v, at, sizeof v);
        return (v == a) | (v == b) | (v == c);
    };
    for (; end - from >= 64; from += 64) {
        auto hit = hits(from) | hits(from + 16) | hits(from + 32) | hits(from + 48);
        std::uint64_t half[2];
        std::memcpy(half, &hit, sizeof half);
        if ((half[0] | half[1]) != 0)
            break;
    }
    for (; from < end; from++)
        if (*from == a || *from == b || *from == c)
            return from;
    return end;
}

// The start of the first line at or after from (itself a line's start)
// that holds a key marker or a NUL byte or begins with "$$"; end when
// there is none. Such lines are rare, and every other line of an entry
// only continues its text.
static const char *next_special_line(const char *from, const char *end)
{
    for (const char *at = from; (at = find_any_of(at, end, kKeyMarker[0], '$', '\0')) < end; at++) {
        bool special;
        if (*at == '$')
            special = (at == from || at[-1] == '\n') && at + 1 < end && at[1] == '$';
        else if (*at == '\0')
            special = true;
        else
            special = static_cast<std::size_t>(end - at) >= kKeyMarkerLen &&
                      std::memcmp(at, kKeyMarker, kKeyMarkerLen) == 0;
        if (special) {
            const auto *lf = static_cast<const char *>(memrchr(from, '\n', static_cast<std::size_t>(at - from)));
            return lf != nullptr ? lf + 1 : from;
        }
    }
    return end;
}

// The whole file with one read into a new buffer of *size bytes, a NUL
// after them; NULL on a read error or when memory runs out.
static char *read_all(FILE *fp, std::size_t *size)
{
    int fd = fileno(fp);
    struct stat st;
    std::size_t capacity = 1;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        capacity = static_cast<std::size_t>(st.st_size) + 1;
    char *data = file_buffer(capacity);
    std::size_t got = 0;
    while (data != nullptr) {
        if (got == capacity) {
            // The file grew since fstat (the NUL needs a byte too).
            auto *larger = static_cast<char *>(std::realloc(data, capacity * 2));
            if (larger == nullptr)
                break;
            data = larger;
            capacity *= 2;
        }
        ssize_t n = read(fd, data + got, capacity - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (n == 0) {
            data[got] = '\0';
            *size = got;
            return data;
        }
        got += static_cast<std::size_t>(n);
    }
    std::free(data);
    return nullptr;
}

// Reads every line of fp into the tree; 0, or -2 on a read error (the open
// entry is then dropped). A NUL byte ends its line's text.
static int read_entries(FILE *fp, BintreeNode *header, BintreeNode *sentinel)
{
    std::size_t size = 0;
    char *data = read_all(fp, &size);
    if (data == nullptr)
        return -2;
    // The tree holds the buffer before it holds a range of it.
    const FileBuffer *buffer = give_buffer(header, data, size + 1);
    if (buffer == nullptr) {
        std::free(data);
        return -2;
    }
    std::size_t ranges = 0;
    int result = 0;
    try {
        char *p = data;
        char *const end = p + size;
        const char *special = next_special_line(p, end);
        OpenEntry entry;
        while (p < end) {
            if (special < p)
                special = next_special_line(p, end);
            if (special > p) {
                // Lines that only continue the open entry (or, before the
                // first entry, are ignored): one piece, taken at once.
                char *stop = p + (special - p);
                if (entry.open)
                    entry_append(&entry, p, stop);
                p = stop;
                continue;
            }
            auto *lf = static_cast<char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            char *next = lf != nullptr ? lf + 1 : end;
            std::size_t len = strnlen(p, static_cast<std::size_t>(next - p)); // a NUL ends the line's text
            take_line(p, len, find_marker(p, p + len), &entry, header, sentinel, &ranges);
            p = next;
        }
        store_entry(&entry, header, sentinel, &ranges);
    } catch (const std::exception &) {
        result = -2; // memory ran out; what was stored stays
    }
    // A buffer that no text uses goes at once.
    if (ranges == 0)
        free_buffers(header, buffer);
    return result;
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
    if (header == nullptr || sentinel == nullptr)
        return;
    if (*header != nullptr && *sentinel != nullptr) {
        // The heap copies go one by one; the ranges go with their buffers.
        std::vector<BintreeNode *> stack;
        if ((*header)->right != *sentinel)
            stack.push_back((*header)->right);
        while (!stack.empty()) {
            BintreeNode *node = stack.back();
            stack.pop_back();
            msg_release_text(*header, static_cast<char *>(node->value));
            node->value = nullptr;
            for (BintreeNode *child : {node->left, node->right})
                if (child != *sentinel)
                    stack.push_back(child);
        }
    }
    if (*header != nullptr)
        free_buffers(*header);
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
