// findwindow [--onlyvisible] [--first] PATTERN: the windows below the
// root whose name (WM_NAME) matches the extended regular expression, case
// ignored, one decimal id a line (with --first only the first): first the
// matching children of a window in stacking order, then each child's own. The X tests poll for windows by
// name many times a second; this does it without a keyboard map to load.
// Status 0 when one matched, 1 when none did, 2 on a faulty call.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <regex.h>

#include <cstdio>
#include <cstring>

namespace {

struct Search {
    Display *display;
    regex_t pattern;
    bool only_visible;
    bool first_only;
    int found;
};

// Windows that go while the tree is walked are passed over.
int ignore_error(Display *, XErrorEvent *)
{
    return 0;
}

bool name_matches(const Search &s, Window window)
{
    char *name = nullptr;
    bool matches;
    if (XFetchName(s.display, window, &name) != 0 && name != nullptr) {
        matches = regexec(&s.pattern, name, 0, nullptr, 0) == 0;
        XFree(name);
    } else {
        matches = regexec(&s.pattern, "", 0, nullptr, 0) == 0;
    }
    return matches;
}

bool is_viewable(const Search &s, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(s.display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void search_below(Search &s, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(s.display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned i = 0; i < count && !(s.first_only && s.found > 0); i++)
        if ((!s.only_visible || is_viewable(s, children[i])) && name_matches(s, children[i])) {
            std::printf("%lu\n", children[i]);
            s.found++;
        }
    for (unsigned i = 0; i < count && !(s.first_only && s.found > 0); i++)
        search_below(s, children[i]);
    if (children != nullptr)
        XFree(children);
}

} // namespace

int main(int argc, char **argv)
{
    Search s{};
    int next = 1;
    for (; next < argc && argv[next][0] == '-' && argv[next][1] == '-'; next++)
        if (std::strcmp(argv[next], "--onlyvisible") == 0)
            s.only_visible = true;
        else if (std::strcmp(argv[next], "--first") == 0)
            s.first_only = true;
        else
            break;
    if (argc - next != 1) {
        std::fputs("usage: findwindow [--onlyvisible] [--first] PATTERN\n", stderr);
        return 2;
    }
    if (regcomp(&s.pattern, argv[next], REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) {
        std::fprintf(stderr, "findwindow: faulty pattern %s\n", argv[next]);
        return 2;
    }
    s.display = XOpenDisplay(nullptr);
    if (s.display == nullptr) {
        std::fputs("findwindow: cannot open the display\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignore_error);
    search_below(s, DefaultRootWindow(s.display));
    XCloseDisplay(s.display);
    regfree(&s.pattern);
    return s.found > 0 ? 0 : 1;
}
