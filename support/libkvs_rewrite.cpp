// Rewriting text files in place: line ends and slashes.
#include <sys/stat.h>

#include <cstdio>

#include "support/dir.h"
#include "support/libkvs.h"

namespace {

// Streams a file byte by byte through one of four rewrites into a replacement file, which is
// committed only after the whole copy has succeeded and aborted otherwise. The public functions
// just choose the rewrite; rewrite_file does the work and gives 1 for success, 0 for failure. The
// line-end rewrites stop at a byte 26, while the slash rewrites go on to the end of the file.
enum Rewrite { DOS_TO_UNIX, UNIX_TO_DOS, TO_SLASHES, TO_BACKSLASHES };

const int k_end_of_text = 26;

// Copies in to out with the rewrite applied; false on a read or write error.
bool copy_rewritten(FILE *in, FILE *out, Rewrite rewrite)
{
    int c;
    while ((c = std::getc(in)) != EOF) {
        if (rewrite == DOS_TO_UNIX || rewrite == UNIX_TO_DOS) {
            if (c == k_end_of_text)
                break;
            // Existing carriage returns are dropped first, so UNIX_TO_DOS turns both "a\n" and
            // "a\r\n" into "a\r\n".
            if (c == '\r')
                continue;
            if (c == '\n' && rewrite == UNIX_TO_DOS && std::putc('\r', out) == EOF)
                return false;
        } else if (rewrite == TO_SLASHES && c == '\\') {
            c = '/';
        } else if (rewrite == TO_BACKSLASHES && c == '/') {
            c = '\\';
        }
        if (std::putc(c, out) == EOF)
            return false;
    }
    // getc gives EOF for a read error as well as for the end; ferror tells them apart.
    return !std::ferror(in);
}

int rewrite_file(const char *path, Rewrite rewrite)
{
    DirReplace replace;
    if (dir_replace_open(&replace, path) != 0)
        return 0;
    FILE *in = std::fopen(replace.target, "rb");
    struct stat st;
    bool ok = in != nullptr && fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) &&
              copy_rewritten(in, replace.fp, rewrite);
    if (in != nullptr)
        std::fclose(in);
    if (!ok) {
        dir_replace_abort(&replace);
        return 0;
    }
    return dir_replace_commit(&replace) == 0 ? 1 : 0;
}

}  // namespace

int kvs_dos_to_unix(const char *path)
{
    return rewrite_file(path, DOS_TO_UNIX);
}

int kvs_unix_to_dos(const char *path)
{
    return rewrite_file(path, UNIX_TO_DOS);
}

int kvs_file_to_slashes(const char *path)
{
    return rewrite_file(path, TO_SLASHES);
}

int kvs_file_to_backslashes(const char *path)
{
    return rewrite_file(path, TO_BACKSLASHES);
}
