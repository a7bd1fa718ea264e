// wmclose WINDOW: sends the window a window manager's close request, a
// ClientMessage of type WM_PROTOCOLS with WM_DELETE_WINDOW and a server
// timestamp, as a window manager does when its close button is pressed.
// Status 0 when the message was sent, 1 otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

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
    if (argc != 2) {
        std::fputs("usage: wmclose WINDOW\n", stderr);
        return 1;
    }
    char *end = nullptr;
    unsigned long target = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || target == 0) {
        std::fprintf(stderr, "wmclose: no window id: %s\n", argv[1]);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("wmclose: no display\n", stderr);
        return 1;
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
