// windowat X Y: prints the id of the deepest mapped window that holds the
// screen point (X, Y), the window a click there reaches (as 0x... hex).
// Status 0 when printed, 1 otherwise.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: windowat X Y\n", stderr);
        return 1;
    }
    char *end_x = nullptr, *end_y = nullptr;
    long x = std::strtol(argv[1], &end_x, 10);
    long y = std::strtol(argv[2], &end_y, 10);
    if (end_x == argv[1] || *end_x != '\0' || end_y == argv[2] || *end_y != '\0') {
        std::fputs("windowat: X and Y must be numbers\n", stderr);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("windowat: no display\n", stderr);
        return 1;
    }
    Window root = DefaultRootWindow(display);
    Window current = root;
    for (;;) {
        int local_x = 0, local_y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, root, current, static_cast<int>(x), static_cast<int>(y), &local_x,
                                   &local_y, &child) ||
            child == 0)
            break;
        current = child;
    }
    std::printf("0x%lx\n", static_cast<unsigned long>(current));
    XCloseDisplay(display);
    return 0;
}
