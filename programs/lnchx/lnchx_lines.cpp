// Reading the text files of lnchx: opening without hanging, whole lines,
// trimming and token replacement.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "programs/lnchx/lnchx.h"
#include "support/string.h"

FILE *lx_open_text_file(const char *path)
{
    if (path == nullptr)
        return nullptr;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *fp = fdopen(fd, "r");
    if (fp == nullptr)
        close(fd);
    return fp;
}

bool lx_read_line(FILE *fp, std::string &line, bool *failed)
{
    line.clear();
    int c;
    while ((c = std::getc(fp)) != EOF) {
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF) {
        if (std::ferror(fp)) {
            *failed = true;
            return false;
        }
        if (line.empty())
            return false;
    }
    // A NUL byte ends the line's text.
    std::size_t nul = line.find('\0');
    if (nul != std::string::npos)
        line.resize(nul);
    return true;
}

int lx_trim_line(char *line)
{
    return str_trim(line);
}

void lx_trim(std::string &line)
{
    line.resize(static_cast<std::size_t>(str_trim(line.data())));
}

void lx_replace_token(std::string &line, const char *token, const char *replacement)
{
    std::size_t token_len = std::strlen(token);
    if (token_len == 0)
        return;
    std::size_t replacement_len = std::strlen(replacement);
    std::size_t at = 0;
    while ((at = line.find(token, at)) != std::string::npos) {
        line.replace(at, token_len, replacement);
        at += replacement_len;
    }
}
