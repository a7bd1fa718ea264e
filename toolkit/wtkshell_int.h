// The state of module wtkshell, shared by its files.
#pragma once

#include <unordered_map>

#include "toolkit/wtkshell.h"

enum WtkShellAtom {
    WTK_ATOM_WM_PROTOCOLS,
    WTK_ATOM_WM_DELETE_WINDOW,
    WTK_ATOM_WM_STATE,
    WTK_ATOM_NET_WM_WINDOW_TYPE,
    WTK_ATOM_TYPE_NORMAL,
    WTK_ATOM_TYPE_DIALOG,
    WTK_ATOM_TYPE_DROPDOWN_MENU,
    WTK_ATOM_NET_WM_STATE,
    WTK_ATOM_NET_WM_STATE_MODAL,
    WTK_ATOM_COUNT
};

// One top-level window: its role and what its WM_NORMAL_HINTS say.
struct WtkShellWindow {
    WtkShellRole role = WTK_SHELL_MAIN;
    WtkRect geometry = {0, 0, 0, 0};  // on the root
    bool placed = false;
    bool fixed = false;  // a box: its size is the one placed
    int min_width = 0;
    int min_height = 0;
};

enum { WTK_PROGRAM_NAME_SIZE = 64 };

struct WtkShellState {
    std::unordered_map<Window, WtkShellWindow> windows;
    Atom atoms[WTK_ATOM_COUNT] = {};
    bool atoms_ready = false;
    char program_name[WTK_PROGRAM_NAME_SIZE] = "";
    bool pointer_grabbed = false;
};
extern WtkShellState g_wtk_shell;

// The atom, interned with the others on first use.
Atom wtk_shell_atom(WtkShellAtom which);
// The window's record, NULL when it is no top-level window of ours.
WtkShellWindow *wtk_shell_record(Window window);
