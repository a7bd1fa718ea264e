// Pointing a file or directory selector at a directory: the path line, the
// directory tree and the list of matching files.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "support/libkvs.h"
#include "support/string.h"
#include "toolkit/wtkevent.h"
#include "toolkit/wtkfont.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkpane.h"
#include "toolkit/wtksel.h"

namespace {

std::string trimmed(const char *text)
{
    std::string copy = text != nullptr ? text : "";
    std::size_t start = copy.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return "";
    std::size_t end = copy.find_last_not_of(" \t\r\n");
    return copy.substr(start, end - start + 1);
}

// The names of a directory, at most the bound with "." and "..", and in
// *left_out how many more it holds; false when it cannot be read.
bool read_names(const std::string &dir, std::vector<std::string> &names, int *left_out)
{
    std::vector<char *> raw(WTK_SEL_MAX_NAMES, nullptr);
    int count = kvs_read_directory_untrimmed(raw.data(), WTK_SEL_MAX_NAMES, dir.c_str(), left_out);
    if (count < 0)
        return false;
    for (int i = 0; i < count; i++) {
        if (wtk_sel_listable(raw[static_cast<std::size_t>(i)]))
            names.emplace_back(raw[static_cast<std::size_t>(i)]);
        std::free(raw[static_cast<std::size_t>(i)]);
    }
    return true;
}

int count_lines(const std::string &text, std::size_t *longest)
{
    int lines = 0;
    *longest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start > *longest)
            *longest = end - start;
        lines++;
        start = end + 1;
    }
    return lines;
}

// Sizes a canvas and its page to a text and shows the text in it.
void show_in_canvas(Window canvas, Window page, const std::string &text, int least_width)
{
    if (canvas == 0 || page == 0)
        return;
    std::size_t longest = 0;
    int lines = count_lines(text, &longest);
    int lh = g_wtk_font.line_height;
    int width = static_cast<int>(longest) * g_wtk_font.char_width + 20;
    if (width < least_width)
        width = least_width;
    WtkPoint origin = {0, 0};
    WtkSize size = {width, lines * lh + 30};
    for (Window w : {page, canvas}) {
        wtk_store_geometry(w, &origin, &size);
        wtk_place_window(wtk_sel_index(w, WTK_CLASS_ANY));
    }
    wtk_x_clear_window(canvas);
    wtk_sel_set_text(canvas, text, 10, lh + 5);
}

void scroll_to_start(Window page)
{
    int variable = static_cast<int>(page);
    if (page == 0)
        return;
    int pane = wtk_pane_of(wtk_sel_index(page, WTK_CLASS_PAGE));
    if (pane >= 0) {
        int index = wtk_sel_index(page, WTK_CLASS_PAGE);
        wtk_pane_update_scrollbars(pane, 0, 0, g_wtk_objects[index].width, g_wtk_objects[index].height, 2);
    }
    wtk_pane_scroll_up(&variable);
    wtk_pane_scroll_left(&variable);
}

// The steps after a listing: items dropped, panes at their start, the
// pages repainted, the selector's windows the active input set.
void after_listing(WtkSelBox *box)
{
    wtk_sel_clear(box->container);
    scroll_to_start(box->page);
    scroll_to_start(box->page2);
    if (g_wtk_osd.emulate_backing_store) {
        for (Window page : {box->page, box->page2}) {
            int variable = static_cast<int>(page);
            if (page != 0)
                wtk_repaint(&variable);
        }
        wtk_drain_events(1);
    }
    wtk_sel_set_active_windows(box->container);
}

// The note of names left out ends the file list when one is shown, else
// the tree; clicks on it choose nothing.
void add_note(WtkSelBox *box, int left_out, bool with_files, std::string &files, std::string &tree)
{
    box->note_canvas = 0;
    box->note_line = -1;
    if (left_out <= 0)
        return;
    std::string &list = with_files ? files : tree;
    std::size_t longest = 0;
    box->note_line = count_lines(list, &longest);
    box->note_canvas = with_files ? box->file_canvas : box->tree_canvas;
    list += wtk_sel_note_text(left_out) + "\n";
}

// The path line shows the text; stale events go with emulated backing store.
void show_path(WtkSelBox *box, const std::string &text)
{
    wtk_sel_set_text(box->path_line, text);
    if (g_wtk_osd.emulate_backing_store)
        wtk_drain_events(1);
}

// A directory that cannot be read puts the last good path back.
int refuse_directory(WtkSelBox *box)
{
    show_path(box, box->shown_path);
    return -1;
}

}  // namespace

bool wtk_sel_listable(const char *name)
{
    if (name == nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    std::size_t length = std::strlen(name);
    if (length == 0 || length >= WTK_SEL_NAME_SIZE)
        return false;
    for (std::size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127)
            return false;
    }
    return true;
}

std::string wtk_sel_note_text(int left_out)
{
    return "... " + std::to_string(left_out) + " more";
}

std::string wtk_sel_tree_text(const std::string &dir, const std::vector<std::string> &subdirs)
{
    std::string text = "/\n";
    int depth = 0;
    std::size_t start = 0;
    while (start < dir.size()) {
        std::size_t end = dir.find('/', start);
        if (end == std::string::npos)
            end = dir.size();
        if (end > start) {
            text += std::string(static_cast<std::size_t>(depth), ' ') + "|_" + dir.substr(start, end - start) + "\n";
            depth++;
        }
        start = end + 1;
    }
    for (const std::string &name : subdirs)
        text += std::string(static_cast<std::size_t>(depth), ' ') + "|_" + name + "\n";
    return text;
}

// Lists a directory: the path line shows path_text, the tree its
// subdirectories and, with a file canvas and directory mode off, the file
// list its regular files that match the pattern.
static int list_directory(WtkSelBox *box, const std::string &dir, const std::string &path_text,
                          const std::string &pattern)
{
    show_path(box, path_text);
    std::vector<std::string> names;
    int left_out = 0;
    if (!read_names(dir, names, &left_out))
        return refuse_directory(box);
    wtk_sel_clear_mark(box);
    std::string base = wtk_sel_with_slash(dir);
    bool with_files = box->file_canvas != 0 && !g_wtk_sel.dir_mode;
    std::vector<std::string> subdirs;
    std::string files;
    for (const std::string &name : names) {
        struct stat st;
        if (stat((base + name).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            subdirs.push_back(name);
        else if (S_ISREG(st.st_mode) && with_files && str_match_wildcard(name.c_str(), pattern.c_str()))
            files += name + "\n";
    }
    std::string tree = wtk_sel_tree_text(dir, subdirs);
    add_note(box, left_out, with_files, files, tree);
    if (box->file_canvas != 0) {
        show_in_canvas(box->file_canvas, box->page, files, box->min_list_width);
        show_in_canvas(box->tree_canvas, box->page2, tree, 0);
    } else {
        show_in_canvas(box->tree_canvas, box->page, tree, 0);
    }
    box->shown_dir = base;
    box->shown_path = path_text;
    after_listing(box);
    return 0;
}

int wtk_sel_list_files(WtkSelBox *box, const std::string &dir, const std::string &pattern)
{
    std::string path_text = dir;
    if (!g_wtk_sel.dir_mode) {
        if (!pattern.empty() && (path_text.empty() || path_text.back() != '/'))
            path_text += "/";
        path_text += pattern;
    }
    return list_directory(box, dir, path_text, pattern);
}

int wtk_sel_list_dirs(WtkSelBox *box, const std::string &dir)
{
    return list_directory(box, dir, dir + "*", "");
}

int wtk_sel_open_file(Window selector, const char *file, const char *directory, const char *pattern)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr || box->path_line == 0)
        return -1;
    g_wtk_sel.last_item = 0;
    g_wtk_sel.default_action = &box->default_action;
    std::string dir = wtk_sel_with_slash(directory != nullptr ? directory : "");
    std::string wanted = trimmed(pattern);
    int mode = g_wtk_sel.dir_mode;
    g_wtk_sel.dir_mode = wanted == "/" ? 1 : 0;
    int result = box->file_canvas == 0 ? wtk_sel_list_dirs(box, dir) : wtk_sel_list_files(box, dir, wanted);
    if (result != 0) {
        // A refused directory leaves the selector as it was.
        g_wtk_sel.dir_mode = mode;
        return result;
    }
    const char *name = file != nullptr ? file : "";
    wtk_sel_take_file_name(name);
    wtk_sel_set_text(box->selection_line, dir + name);
    return 0;
}

int wtk_sel_set_directory(Window selector, const char *file, const char *directory, const char *pattern)
{
    wtk_sel_open_file(selector, file, directory, pattern);
    return 0;
}

int wtk_sel_open_dir(Window selector, const char *directory)
{
    WtkSelBox *box = wtk_sel_find(selector);
    if (box == nullptr || box->path_line == 0)
        return -1;
    g_wtk_sel.last_item = 0;
    g_wtk_sel.default_action = &box->default_action;
    std::string dir = directory != nullptr && directory[0] != '\0' ? directory : "/";
    int result = wtk_sel_list_dirs(box, dir);
    if (result == 0)
        wtk_sel_set_text(box->selection_line, dir);
    return result;
}
