// wmclose WINDOW: sends the window a window manager's close request, a
// ClientMessage of type WM_PROTOCOLS with WM_DELETE_WINDOW and a server
// timestamp, as a window manager does when its close button is pressed.
// wmclose -destroy WINDOW: destroys the window, as another client may.
// Status 0 when the message was sent or the window destroyed, 1 otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A server time: the time of a property change on a window of our own.
static Time server_time(Display *display)
{
    Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, own, PropertyChangeMask);
    Atom atom = XInternAtom(display, "WMCLOSE_TIME", False);
    XChangeProperty(display, own, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, own, PropertyChangeMask, &event);
    XDestroyWindow(display, own);
    return event.xproperty.time;
}

int main(int argc, char **argv)
{
    bool destroy = argc == 3 && std::strcmp(argv[1], "-destroy") == 0;
    if (argc != 2 && !destroy) {
        std::fputs("usage: wmclose [-destroy] WINDOW\n", stderr);
        return 1;
    }
    const char *id = argv[argc - 1];
    char *end = nullptr;
    unsigned long target = std::strtoul(id, &end, 0);
    if (end == id || *end != '\0' || target == 0) {
        std::fprintf(stderr, "wmclose: no window id: %s\n", id);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("wmclose: no display\n", stderr);
        return 1;
    }
    if (destroy) {
        XDestroyWindow(display, target);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = static_cast<long>(server_time(display));
    Status sent = XSendEvent(display, target, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}
