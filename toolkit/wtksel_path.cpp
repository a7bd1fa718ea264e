// Typed paths and moves through the directory tree of a file or directory
// selector.
#include <sys/stat.h>

#include "toolkit/wtksel.h"

namespace {

// 0 nothing there, 1 a directory, 2 another file.
int kind_of(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? 1 : 2;
}

// The part after the last "/", or the whole text when it holds no "/" or
// is a single character.
std::string last_part(const std::string &text)
{
    std::size_t slash = text.rfind('/');
    if (slash == std::string::npos || text.size() <= 1)
        return text;
    return text.substr(slash + 1);
}

}  // namespace

std::string wtk_sel_clean_path(const std::string &text)
{
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return "/";
    std::string path = text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

WtkSelTypedPath wtk_sel_parse_path(const std::string &path, int kind, const std::string &shown_dir)
{
    WtkSelTypedPath typed;
    typed.path = path;
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? wtk_sel_with_slash(shown_dir) : path.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    if (kind == 1) {
        typed.dir = wtk_sel_with_slash(path);
        typed.pattern.assign(1, '*');
    } else if (kind == 2) {
        typed.dir = dir;
        typed.file = rest;
        if (slash == std::string::npos)
            typed.path = dir + rest;
    } else {
        typed.dir = dir;
        typed.pattern = rest;
        if (rest.empty())
            typed.pattern.assign(1, '*');
    }
    return typed;
}

// The typed path of a selector's path line, taken apart.
static WtkSelTypedPath typed_path(const WtkSelBox *box)
{
    std::string path = wtk_sel_clean_path(wtk_sel_text_of(box->path_line));
    std::string checked = path;
    if (path.find('/') == std::string::npos)
        checked = wtk_sel_with_slash(box->shown_dir) + path;
    return wtk_sel_parse_path(path, kind_of(checked), box->shown_dir);
}

int wtk_sel_file_path_entered(void *data)
{
    WtkSelBox *box = wtk_sel_find(wtk_window_of_data(data));
    if (box == nullptr)
        return 0;
    WtkSelTypedPath typed = typed_path(box);
    if (!typed.file.empty()) {
        // An existing file is chosen; its path is no directory to list.
        wtk_sel_clear_mark(box);
        wtk_sel_take_file_name(typed.file.c_str());
        wtk_sel_set_text(box->selection_line, typed.path);
        wtk_sel_set_text(box->path_line, box->shown_path);
        return 0;
    }
    if (wtk_sel_list_files(box, typed.dir, typed.pattern) == 0)
        wtk_sel_set_text(box->selection_line, typed.dir + g_wtk_sel.file_name);
    return 0;
}

int wtk_sel_dir_path_entered(void *data)
{
    WtkSelBox *box = wtk_sel_find(wtk_window_of_data(data));
    if (box == nullptr)
        return 0;
    WtkSelTypedPath typed = typed_path(box);
    if (wtk_sel_list_dirs(box, typed.dir) == 0)
        wtk_sel_set_text(box->selection_line, typed.dir);
    return 0;
}

// Goes to a directory chosen in the tree; the selection line follows only
// when the directory can be listed.
static void goto_dir(WtkSelBox *box, const std::string &dir)
{
    if (box->file_canvas == 0) {
        wtk_sel_set_text(box->path_line, dir);
        if (wtk_sel_list_dirs(box, dir) == 0)
            wtk_sel_set_text(box->selection_line, dir);
        return;
    }
    std::string path_text = wtk_sel_text_of(box->path_line);
    std::string pattern = path_text.find('/') == std::string::npos || path_text.size() <= 1 ? "*"
                                                                                           : last_part(path_text);
    wtk_sel_set_text(box->path_line, dir);
    std::string name = last_part(wtk_sel_text_of(box->selection_line));
    if (wtk_sel_list_files(box, dir, pattern) != 0)
        return;
    wtk_sel_take_file_name(name == "/" ? "" : name.c_str());
    wtk_sel_set_text(box->selection_line, wtk_sel_with_slash(dir) + g_wtk_sel.file_name);
}

// The tree line's directory: "/", "/" and the name of a line at the left
// edge, or the names of the lines above it down to its depth.
void wtk_sel_tree_clicked(WtkSelBox *box, const std::string &text, const std::string &line)
{
    std::size_t depth = line.find_first_not_of(' ');
    if (depth == std::string::npos)
        return;
    std::string name = line.compare(depth, 2, "|_") == 0 ? line.substr(depth + 2) : line.substr(depth);
    if (depth == 0 && line == "/") {
        goto_dir(box, "/");
        return;
    }
    if (depth == 0 && line[0] == '|') {
        goto_dir(box, "/" + name);
        return;
    }
    std::string dir = "/";
    std::size_t start = text.find('\n');
    for (std::size_t k = 1; k <= depth && start != std::string::npos; k++) {
        std::size_t end = text.find('\n', start + 1);
        std::string above = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        std::size_t bar = above.find("|_");
        if (bar != std::string::npos)
            dir += above.substr(bar + 2) + "/";
        start = end;
    }
    goto_dir(box, dir + name);
}
