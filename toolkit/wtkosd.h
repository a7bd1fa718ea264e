// Module wtkosd: the toolkit's layer over Xlib and its start-up mode.
#pragma once

// Drawing style 0, 1 or 2.
extern int g_wtk_style;
// 1 when windows are created without backing store and repainted by us.
extern int g_wtk_emulate_backing_store;

enum { WTK_MODE_EMULATE_BACKING_STORE = 10 };

// 1 or 2 choose the drawing style, 10 switches the backing-store
// emulation on; any other value is ignored.
void wtk_set_mode(int mode);
