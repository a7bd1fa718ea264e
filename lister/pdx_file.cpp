// Parts-file store: reading a file whole and replacing one safely.
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "lister/pdx_internal.h"
#include "support/dir.h"

void pdx_advise_large(void *start, std::size_t size)
{
    // Huge pages fill the whole 2 MiB pages inside the room, with one page
    // fault each instead of 512.
    const std::uintptr_t huge = std::uintptr_t{1} << 21;
    std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(start) + huge - 1) & ~(huge - 1);
    std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(huge - 1);
#ifdef MADV_HUGEPAGE
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
#else
    (void)first;
    (void)end;
#endif
}

int pdx_read_file(const char *path, std::string *data)
{
    data->clear();
    if (path == nullptr || path[0] == '\0')
        return 1;
    FILE *fp = std::fopen(path, "rb");
    if (fp == nullptr)
        return 1;
    char chunk[65536];
    bool ok = true;
    try {
        // The size the file has now is read straight into place; whatever
        // it has grown by comes in chunks.
        struct stat st;
        if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            data->reserve(static_cast<std::size_t>(st.st_size));
            pdx_advise_large(data->data(), data->capacity());
            data->resize(static_cast<std::size_t>(st.st_size));
            data->resize(std::fread(data->data(), 1, data->size(), fp));
        }
        std::size_t n;
        while (!std::ferror(fp) && (n = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
            data->append(chunk, n);
        ok = !std::ferror(fp);
    } catch (...) {
        ok = false;
    }
    std::fclose(fp);
    if (!ok)
        data->clear();
    return ok ? 0 : -1;
}

int pdx_replace_file(const char *path, std::string_view content)
{
    DirReplace replace;
    if (dir_replace_open(&replace, path) != 0)
        return -1;
    if (std::fwrite(content.data(), 1, content.size(), replace.fp) != content.size()) {
        dir_replace_abort(&replace);
        return -1;
    }
    return dir_replace_commit(&replace);
}

bool pdx_same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    if (a == nullptr || b == nullptr || stat(a, &sa) != 0 || stat(b, &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
