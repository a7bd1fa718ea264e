// Module wtkshell: the toolkit's top-level windows and the window-manager
// protocol. It alone makes a window top-level (the main window, boxes,
// pull-downs), writes the properties a window manager reads, shows a
// top-level window where it belongs, withdraws it, raises a box above its
// main window, grabs the pointer for open pull-downs and reads the real
// place of a reparented window. Widget code calls these and never speaks
// to the window manager itself.
#pragma once

#include "toolkit/wtkint.h"

// What a top-level window is to the window manager: the program's main
// window, a box (a dialog transient for the main window, modal while it is
// shown) or a pull-down (override-redirect, a menu).
enum WtkShellRole { WTK_SHELL_MAIN, WTK_SHELL_BOX, WTK_SHELL_MENU };

// Makes the window one of our top-level windows: WM_CLASS (the program's
// name, class "Torvik"), the window type, and for the main window and boxes
// WM_HINTS with the input hint and WM_PROTOCOLS with WM_DELETE_WINDOW; a
// box is transient for the main window and selects its structure and
// visibility events. A pull-down becomes override-redirect.
void wtk_shell_adopt(Window window, WtkShellRole role);
// 1 when the window is one of ours made top-level by wtk_shell_adopt.
int wtk_shell_is_toplevel(Window window);
// 1 for a box or main window that the window manager manages.
int wtk_shell_is_managed(Window window);

// The program's name in WM_CLASS and in the titles of its boxes; a name of
// 64 characters or more is refused with the overflow report.
void wtk_shell_set_program_name(const char *name);
void wtk_shell_set_title(Window window, const char *title);
void wtk_shell_set_icon_name(Window window, const char *name);
// A box's title from its purpose: "PROGRAM - PURPOSE".
void wtk_shell_set_box_title(Window window, const char *purpose);

// WM_NORMAL_HINTS, written from one record per window: the place and size
// the program gives it, the smallest size, and for a box a fixed size.
void wtk_shell_set_min_size(Window window, int width, int height);
// Places and sizes the window on the screen (root coordinates), with its
// hints; a box's size is fixed at this size.
void wtk_shell_place(Window window, const WtkRect &geometry);

// Maps the window raised, a box marked modal; waits (a bounded wait, no
// events handled) until the window is viewable, so that what is drawn next
// reaches the screen.
void wtk_shell_show(Window window);
// Withdraws a managed window (an unmap and the synthetic UnmapNotify to the
// root), unmaps any other one.
void wtk_shell_withdraw(Window window);
// Waits until the window is viewable, at most the given seconds.
int wtk_shell_wait_viewable(Window window, double seconds);
// Raises the box that holds the input above its main window.
void wtk_shell_raise_box(Window window);

// 1 when the keyboard focus is on one of our top-level windows.
int wtk_shell_focus_is_ours(void);

// The window's upper-left corner on the root, whatever frame holds it.
void wtk_shell_root_position(Window window, int *x, int *y);

// Pointer grab while pull-downs are open: every press, even outside the
// program, comes to us; the window manager sees no crossing meanwhile.
void wtk_shell_grab_pointer(void);
void wtk_shell_release_pointer(void);
int wtk_shell_pointer_grabbed(void);

// 1 when the event is a window manager's WM_DELETE_WINDOW message.
int wtk_shell_is_close_request(const XEvent *event);
// 1 for the events by which a window manager speaks to us or tells us what
// it did to a top-level window: configure, map, unmap, reparent,
// visibility, focus and client messages.
int wtk_shell_is_manager_event(const XEvent *event);

void wtk_shell_reset(void);
