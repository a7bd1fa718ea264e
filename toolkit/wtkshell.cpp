// Top-level windows and their properties: the role of each window, WM_CLASS,
// WM_HINTS, WM_PROTOCOLS, WM_TRANSIENT_FOR, the window type, the titles and
// WM_NORMAL_HINTS from one record per window.
#include "toolkit/wtkshell.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "support/string.h"
#include "toolkit/wtkosd.h"
#include "toolkit/wtkshell_int.h"

// Keeps one record per adopted top-level window and turns it into the properties a window manager
// reads. wtk_shell_adopt must come first: it creates the record and sets what depends on the role,
// while wtk_shell_set_min_size and wtk_shell_place do nothing for a window without one. Those two
// store their values in the record and have the size hints built from it. Records, program name
// and interned atoms share this one state, which wtk_shell_reset empties.
WtkShellState g_wtk_shell;

namespace {

// The order must match WtkShellAtom, because the atoms are interned in this order and looked up by
// enumerator.
const char *const k_atom_names[WTK_ATOM_COUNT] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MODAL",
};

const char *program_name(void)
{
    return g_wtk_shell.program_name[0] != '\0' ? g_wtk_shell.program_name : "torvik";
}

void set_class_hint(Window w)
{
    XClassHint hint{};
    hint.res_name = const_cast<char *>(program_name());
    hint.res_class = const_cast<char *>("Torvik");
    XSetClassHint(g_wtk_osd.display, w, &hint);
}

void set_input_hint(Window w)
{
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(g_wtk_osd.display, w, &hints);
}

void set_protocols(Window w)
{
    // With this protocol set, the manager sends a ClientMessage on close instead of cutting the
    // connection; wtk_shell_is_close_request recognises it.
    Atom protocols[1] = {wtk_shell_atom(WTK_ATOM_WM_DELETE_WINDOW)};
    XSetWMProtocols(g_wtk_osd.display, w, protocols, 1);
}

void set_window_type(Window w, WtkShellRole role)
{
    WtkShellAtom type = role == WTK_SHELL_BOX    ? WTK_ATOM_TYPE_DIALOG
                        : role == WTK_SHELL_MENU ? WTK_ATOM_TYPE_DROPDOWN_MENU
                                                 : WTK_ATOM_TYPE_NORMAL;
    Atom value = wtk_shell_atom(type);
    // Xlib takes format 32 data as an array of longs, so an Atom is passed as it is, even where a
    // long has 64 bits.
    XChangeProperty(g_wtk_osd.display, w, wtk_shell_atom(WTK_ATOM_NET_WM_WINDOW_TYPE), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&value), 1);
}

void make_override_redirect(Window w)
{
    XSetWindowAttributes attributes{};
    // The window manager then neither places nor decorates the window. The server looks at this
    // when the window is mapped, so it has to be set before that.
    attributes.override_redirect = True;
    XChangeWindowAttributes(g_wtk_osd.display, w, CWOverrideRedirect, &attributes);
}

void write_normal_hints(Window w, const WtkShellWindow &record)
{
    // Each write replaces the whole property, so it is built from the full record. A fixed box
    // placed at 300 by 200 gets 300 by 200 as both minimum and maximum, and its own minimum is
    // ignored; until it is placed, that minimum still counts.
    XSizeHints size{};
    if (record.placed) {
        size.flags |= USPosition | USSize | PPosition | PSize;
        size.x = record.geometry.x;
        size.y = record.geometry.y;
        size.width = record.geometry.width;
        size.height = record.geometry.height;
    }
    if (record.fixed && record.placed) {
        size.flags |= PMinSize | PMaxSize;
        size.min_width = size.max_width = record.geometry.width;
        size.min_height = size.max_height = record.geometry.height;
    } else if (record.min_width > 0 && record.min_height > 0) {
        size.flags |= PMinSize;
        size.min_width = record.min_width;
        size.min_height = record.min_height;
    }
    XSetWMNormalHints(g_wtk_osd.display, w, &size);
}

}  // namespace

Atom wtk_shell_atom(WtkShellAtom which)
{
    // Interning waits for the first call with a display and fetches all names together; a call
    // before that leaves the flag unset, so a later one tries again.
    if (!g_wtk_shell.atoms_ready && g_wtk_osd.display != nullptr) {
        XInternAtoms(g_wtk_osd.display, const_cast<char **>(k_atom_names), WTK_ATOM_COUNT, False, g_wtk_shell.atoms);
        g_wtk_shell.atoms_ready = true;
    }
    return g_wtk_shell.atoms[which];
}

// The pointer refers into the map: it survives later adoptions but not wtk_shell_reset.
WtkShellWindow *wtk_shell_record(Window window)
{
    auto found = g_wtk_shell.windows.find(window);
    return found != g_wtk_shell.windows.end() ? &found->second : nullptr;
}

void wtk_shell_adopt(Window window, WtkShellRole role)
{
    if (g_wtk_osd.display == nullptr || window == 0)
        return;
    WtkShellWindow &record = g_wtk_shell.windows[window];
    record.role = role;
    set_class_hint(window);
    set_window_type(window, role);
    // Menus bypass the window manager, so the focus and close properties below would have no
    // reader.
    if (role == WTK_SHELL_MENU) {
        make_override_redirect(window);
        return;
    }
    set_input_hint(window);
    set_protocols(window);
    if (role == WTK_SHELL_BOX) {
        record.fixed = true;
        if (g_wtk_osd.main_window != 0)
            XSetTransientForHint(g_wtk_osd.display, window, g_wtk_osd.main_window);
        XWindowAttributes attributes{};
        // XSelectInput replaces this client's mask, so the events already selected are merged in.
        if (XGetWindowAttributes(g_wtk_osd.display, window, &attributes))
            XSelectInput(g_wtk_osd.display, window,
                         attributes.your_event_mask | StructureNotifyMask | VisibilityChangeMask);
    }
}

int wtk_shell_is_toplevel(Window window)
{
    return wtk_shell_record(window) != nullptr ? 1 : 0;
}

int wtk_shell_is_managed(Window window)
{
    const WtkShellWindow *record = wtk_shell_record(window);
    return record != nullptr && record->role != WTK_SHELL_MENU ? 1 : 0;
}

void wtk_shell_set_program_name(const char *name)
{
    // Null keeps the earlier name. WM_CLASS is written at adoption, so a later change reaches only
    // windows adopted afterwards.
    if (name != nullptr)
        STR_COPY(g_wtk_shell.program_name, name);
}

void wtk_shell_set_title(Window window, const char *title)
{
    if (g_wtk_osd.display != nullptr && window != 0)
        XStoreName(g_wtk_osd.display, window, title != nullptr ? title : "");
}

void wtk_shell_set_icon_name(Window window, const char *name)
{
    if (g_wtk_osd.display != nullptr && window != 0 && name != nullptr)
        XSetIconName(g_wtk_osd.display, window, name);
}

void wtk_shell_set_box_title(Window window, const char *purpose)
{
    std::string title = program_name();
    if (purpose != nullptr && purpose[0] != '\0') {
        // Only the first line is used: "Open\nPick a file" gives "torvik - Open" under the
        // fallback name.
        const char *end = std::strchr(purpose, '\n');
        title += " - ";
        title += end != nullptr ? std::string(purpose, end) : std::string(purpose);
    }
    wtk_shell_set_title(window, title.c_str());
}

void wtk_set_box_title(Window box, const char *purpose)
{
    if (wtk_shell_is_managed(box))
        wtk_shell_set_box_title(box, purpose);
}

void wtk_shell_set_min_size(Window window, int width, int height)
{
    WtkShellWindow *record = wtk_shell_record(window);
    if (record == nullptr || g_wtk_osd.display == nullptr)
        return;
    record->min_width = width;
    record->min_height = height;
    write_normal_hints(window, *record);
}

void wtk_shell_place(Window window, const WtkRect &geometry)
{
    WtkShellWindow *record = wtk_shell_record(window);
    if (record == nullptr || g_wtk_osd.display == nullptr)
        return;
    // Compared before the record is overwritten. Moving a normal window without resizing it writes
    // no hints, while a box gets them on every placement.
    bool resized = !record->placed || record->geometry.width != geometry.width ||
                   record->geometry.height != geometry.height;
    record->geometry = geometry;
    record->placed = true;
    if (resized || record->role == WTK_SHELL_BOX)
        write_normal_hints(window, *record);
    // Hints go first, so a fixed box growing from 300 to 400 wide is not held to its old maximum.
    wtk_x_configure_window(window, geometry.x, geometry.y, geometry.width, geometry.height);
}

int wtk_shell_is_close_request(const XEvent *event)
{
    // Until the atoms are interned no window has been given the close protocol, so there is
    // nothing to match.
    if (event == nullptr || event->type != ClientMessage || !g_wtk_shell.atoms_ready)
        return 0;
    const XClientMessageEvent &message = event->xclient;
    return message.message_type == wtk_shell_atom(WTK_ATOM_WM_PROTOCOLS) && message.format == 32 &&
           static_cast<Atom>(message.data.l[0]) == wtk_shell_atom(WTK_ATOM_WM_DELETE_WINDOW);
}

// Judges by type alone, whichever window it concerns; the event must not be null.
int wtk_shell_is_manager_event(const XEvent *event)
{
    switch (event->type) {
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
    case VisibilityNotify:
    case FocusIn:
    case FocusOut:
    case ClientMessage:
        return 1;
    default:
        return 0;
    }
}

void wtk_shell_reset(void)
{
    // Atoms are interned again on next use; the windows themselves and their properties stay on
    // the server.
    g_wtk_shell = WtkShellState{};
}
