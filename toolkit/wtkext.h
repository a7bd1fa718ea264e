// Module wtkext: operations on existing objects by window id (declared in
// toolkit/wtk.h): colours, texts and geometry (wtkext_geom), redrawing and
// destroying (wtkext, wtkext_destroy), drawing primitives (wtkext_prim),
// focus, stacking and waits (wtkext, wtkext_stack), button alignment
// (wtkext_align), the bitmap registry (wtkext_bitmap) and the drop-down
// selector (wtkext_dropdown). Here the parts only the toolkit uses.
#pragma once

#include "toolkit/wtkint.h"

// A drop-down selector (wtkext_dropdown).
struct WtkDropDown;
// The module's state: the drop-down selectors, newest first.
struct WtkExtState {
    WtkDropDown *drop_downs = nullptr;  // owned
};
extern WtkExtState g_wtk_ext;

// True when rectangle B lies inside rectangle A.
int wtk_rect_inside(const WtkPoint *a_point, const WtkSize *a_size, const WtkPoint *b_point,
                    const WtkSize *b_size);
// Frees every record and the table.
void wtk_free_objects(void);
// Degrees in units of 1/64, rounded half away from zero, held to the int range.
int wtk_arc_units(double degrees);
void wtk_focus_ring_reset(void);
// The x of each of n objects W wide in a parent: slot = W + 2 bevel + 1.
void wtk_align_positions(int left, int right, int n, int parent_width, int width, int bevel, int *x);
// Frees the drop-down selectors' records.
void wtk_selectors_reset(void);
