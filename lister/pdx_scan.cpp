// Parts-file discovery: every "*_pf" file of the search table's directories.
#include <cstdlib>
#include <cstring>

#include "lister/pdx.h"
#include "lister/settings.h"
#include "lister/vt.h"
#include "support/dir.h"
#include "support/libkvs.h"
#include "support/string.h"
#include "support/sys.h"

namespace {

// Rebuilds the parts-file list from the search table: the list is cleared first, then each usable
// directory is passed to pdx_scan_dir, which adds its matching regular files and can also be
// called alone.
enum { SCAN_MAX_NAMES = 1000 };

bool is_parts_file_name(const char *name)
{
    std::size_t length = std::strlen(name);
    // The length test keeps the pointer inside short names and refuses a bare "_pf"; "ab_pf"
    // (length 5) is compared from offset 2.
    return length > 3 && std::strcmp(name + length - 3, "_pf") == 0;
}

}  // namespace

int pdx_scan_parts_files(void)
{
    ml_clear_parts_files();
    int count = vt_count();
    for (int n = 1; n <= count; n++) {
        char dir[VT_DIR_SIZE];
        vt_get(n, dir);
        if (dir[0] != '\0' && dir_make_absolute(dir))
            pdx_scan_dir(dir);
    }
    return 0;
}

void pdx_scan_dir(const char *dir)
{
    if (dir == nullptr || dir[0] == '\0')
        return;
    char **names = static_cast<char **>(std::calloc(SCAN_MAX_NAMES, sizeof(char *)));
    if (names == nullptr)
        return;
    int count = kvs_read_directory(names, SCAN_MAX_NAMES, dir);
    // The check above for an empty dir keeps this index valid.
    const char *slash = dir[std::strlen(dir) - 1] == '/' ? "" : "/";
    for (int i = 0; i < count; i++) {
        // Only regular files are parts files: a FIFO or a device would
        // keep a run waiting.
        char path[PDX_PATH_SIZE];
        if (is_parts_file_name(names[i]) && STR_FORMAT(path, "%s%s%s", dir, slash, names[i]) >= 0 &&
            sys_is_regular_file(path))
            ml_add_parts_file(path);
        // Names are freed whether or not they were added, then the array itself.
        std::free(names[i]);
    }
    std::free(names);
}
