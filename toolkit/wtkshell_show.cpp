// Showing and withdrawing top-level windows, keeping a box above its main
// window, the real place of a reparented window and the pointer grab of
// open pull-downs.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "support/getx.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell_int.h"

namespace {

// How long a show waits for the window manager to map a window: a manager
// that never does is not waited for again and again beyond this.
constexpr double k_map_wait_seconds = 2.0;
constexpr double k_map_poll_seconds = 0.002;

void mark_modal(Window window)
{
    Atom modal = wtk_shell_atom(WTK_ATOM_NET_WM_STATE_MODAL);
    XChangeProperty(g_wtk_osd.display, window, wtk_shell_atom(WTK_ATOM_NET_WM_STATE), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&modal), 1);
}

bool viewable(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(g_wtk_osd.display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

}  // namespace

int wtk_shell_wait_viewable(Window window, double seconds)
{
    if (g_wtk_osd.display == nullptr || window == 0)
        return 0;
    double until = getx_monotonic() + seconds;
    while (!viewable(window)) {
        if (getx_monotonic() >= until)
            return 0;
        wtk_sleep(k_map_poll_seconds);
    }
    return 1;
}

void wtk_shell_show(Window window)
{
    if (g_wtk_osd.display == nullptr || window == 0)
        return;
    const WtkShellWindow *record = wtk_shell_record(window);
    if (record == nullptr) {
        wtk_x_map_raised(window);
        return;
    }
    if (record->role == WTK_SHELL_BOX)
        mark_modal(window);
    XMapRaised(g_wtk_osd.display, window);
    if (record->role != WTK_SHELL_MENU)
        wtk_shell_wait_viewable(window, k_map_wait_seconds);
}

void wtk_shell_withdraw(Window window)
{
    if (g_wtk_osd.display == nullptr || window == 0)
        return;
    if (wtk_shell_is_managed(window))
        XWithdrawWindow(g_wtk_osd.display, window, DefaultScreen(g_wtk_osd.display));
    else
        XUnmapWindow(g_wtk_osd.display, window);
}

void wtk_shell_raise_box(Window window)
{
    if (g_wtk_osd.display != nullptr && wtk_shell_is_managed(window))
        XRaiseWindow(g_wtk_osd.display, window);
}

int wtk_shell_focus_is_ours(void)
{
    if (g_wtk_osd.display == nullptr)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(g_wtk_osd.display, &focus, &revert);
    return focus != None && focus != PointerRoot && wtk_shell_is_toplevel(focus) ? 1 : 0;
}

void wtk_shell_root_position(Window window, int *x, int *y)
{
    *x = 0;
    *y = 0;
    if (g_wtk_osd.display == nullptr || window == 0)
        return;
    Window child = 0;
    XTranslateCoordinates(g_wtk_osd.display, window, g_wtk_osd.root_window, 0, 0, x, y, &child);
}

void wtk_shell_grab_pointer(void)
{
    if (g_wtk_shell.pointer_grabbed || g_wtk_osd.display == nullptr || g_wtk_osd.main_window == 0)
        return;
    // Our own windows get their events as ever; a press anywhere else comes
    // to the main window instead of the window under the pointer.
    unsigned int mask = ButtonPressMask | ButtonReleaseMask;
    int status = XGrabPointer(g_wtk_osd.display, g_wtk_osd.main_window, True, mask, GrabModeAsync, GrabModeAsync,
                              None, None, CurrentTime);
    g_wtk_shell.pointer_grabbed = status == GrabSuccess;
}

void wtk_shell_release_pointer(void)
{
    if (!g_wtk_shell.pointer_grabbed || g_wtk_osd.display == nullptr)
        return;
    XUngrabPointer(g_wtk_osd.display, CurrentTime);
    XFlush(g_wtk_osd.display);
    g_wtk_shell.pointer_grabbed = false;
}

int wtk_shell_pointer_grabbed(void)
{
    return g_wtk_shell.pointer_grabbed ? 1 : 0;
}
