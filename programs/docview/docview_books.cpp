// The book table: which files are books, loading them, and the start-up's
// search of the books directories.
#include <cstdlib>
#include <cstring>
#include <string>

#include "programs/docview/docview.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"

DvBook g_dv_books[DV_MAX_BOOKS];
int g_dv_book_count;

// Set once the table was found full: said once in the log, and in the
// status line whenever a book is shown.
static int s_books_left_out;

int dv_is_book_name(const char *name)
{
    if (name == nullptr)
        return 0;
    std::size_t len = std::strlen(name);
    const char *first = std::strstr(name, "_he");
    return len > 3 && first == name + len - 3 ? 1 : 0;
}

// Says once that the book table is full and path is left out.
static void report_books_full(const char *path)
{
    if (s_books_left_out)
        return;
    s_books_left_out = 1;
    std::string line = "docview: only " + std::to_string(DV_MAX_BOOKS) + " books can be listed; " + path +
                       " and the books after it are left out\n";
    kvs_log(line.c_str(), KVS_LOG_BOTH);
}

int dv_load_book(const char *path, const char *name, const char *suffix)
{
    if (g_dv_book_count >= DV_MAX_BOOKS) {
        report_books_full(path != nullptr ? path : "");
        return -1;
    }
    DvBook *book = &g_dv_books[g_dv_book_count];
    *book = DvBook{};
    book->index = g_dv_book_count;
    if (name == nullptr) {
        // A path that does not fit is refused, and so is its book.
        if (STR_COPY(book->name, path != nullptr ? path : "") == nullptr)
            return -1;
    } else {
        // A name from a directory listing is cut to fit; the book loads
        // from its full path.
        STR_FORMAT(book->name, "%s", name);
    }
    BintreeNode *header = nullptr;
    BintreeNode *sentinel = nullptr;
    int result = msg_load_keyed(path, &header, &sentinel);
    if (result != 0) {
        // A book that could not be read whole is not shown in part.
        msg_free_keyed(&header, &sentinel);
        book->name[0] = '\0';
        return -1;
    }
    book->header = header;
    book->sentinel = sentinel;
    if (suffix != nullptr && suffix[0] != '\0')
        STR_CAT(book->name, suffix);
    g_dv_book_count++;
    return 0;
}

// Reports that the directory holds more names than are looked at.
static void report_names_dropped(const char *dir)
{
    std::string line = "docview: only the first " + std::to_string(DV_MAX_DIR_NAMES) + " names of " + dir +
                       " are looked at\n";
    kvs_log(line.c_str(), KVS_LOG_BOTH);
}

int dv_load_books_from_dir(const char *dir, const char *suffix)
{
    // One name more than the limit tells whether any were dropped.
    static char *names[DV_MAX_DIR_NAMES + 1];
    int count = kvs_read_directory(names, DV_MAX_DIR_NAMES + 1, dir);
    if (count > DV_MAX_DIR_NAMES) {
        report_names_dropped(dir);
        std::free(names[--count]);
    }
    int loaded = 0;
    for (int i = 0; i < count; i++) {
        if (dv_is_book_name(names[i])) {
            std::string path = std::string(dir) + "/" + names[i];
            if (dv_load_book(path.c_str(), path.c_str(), suffix) == 0)
                loaded++;
        }
        std::free(names[i]);
        names[i] = nullptr;
    }
    return loaded;
}

int dv_load_books(const char *root, const char *const *help_books, int help_count, const char *error_text)
{
    for (int i = 0; i < help_count; i++) {
        if (help_books[i] != nullptr && dv_load_book(help_books[i], nullptr, nullptr) != 0)
            kvs_log(error_text, KVS_LOG_BOTH);
    }
    static const struct {
        const char *subdir;
        const char *suffix;
    } k_dirs[] = {{"", ""}, {"/C", " (e)"}, {"/german", " (d)"}, {"/doc", " (doc C)"}};
    std::string books_dir = std::string(root) + "msg";
    for (const auto &d : k_dirs)
        dv_load_books_from_dir((books_dir + d.subdir).c_str(), d.suffix);
    if (g_dv_book_count > 0)
        return 0;
    std::string default_book = books_dir + "/felto_he";
    if (dv_load_book(default_book.c_str(), nullptr, nullptr) == 0)
        return 0;
    kvs_log(error_text, KVS_LOG_BOTH);
    return -1;
}

const char *dv_book_display_name(const DvBook *book)
{
    const char *slash = std::strrchr(book->name, '/');
    return slash != nullptr ? slash + 1 : book->name;
}

int dv_books_left_out(void)
{
    return s_books_left_out;
}

void dv_free_books(void)
{
    for (int i = 0; i < g_dv_book_count; i++)
        msg_free_keyed(&g_dv_books[i].header, &g_dv_books[i].sentinel);
    g_dv_book_count = 0;
    s_books_left_out = 0;
}
