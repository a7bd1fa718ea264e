// Finding objects: a map from window to the records that have it (own
// window, or a scroll bar's thumb and arrows) and an index from parent
// window to children, both in table order, so that no lookup scans the table.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "toolkit/wtkint.h"

namespace {

using IndexList = std::vector<int>;


// Keeps two hash maps in g_wtk_int in step with the object table and answers window lookups from
// them. Both map a window to a sorted list of record indices, so the first hit in a list is also
// the first in table order. Changes of a record's window or parent window have to go through the
// setters here, which take the record out under its old key before the field changes. After
// records have moved, wtk_objects_reindex rebuilds both maps from the table.
void insert_sorted(IndexList &list, int index)
{
    // Adding 4 to {2, 5} finds the place of 5 and gives {2, 4, 5}; adding 5 again changes nothing,
    // so callers may map the same pair twice.
    auto place = std::lower_bound(list.begin(), list.end(), index);
    if (place == list.end() || *place != index)
        list.insert(place, index);
}

void erase_index(std::unordered_map<Window, IndexList> &map, Window window, int index)
{
    auto found = map.find(window);
    if (found == map.end())
        return;
    IndexList &list = found->second;
    auto place = std::lower_bound(list.begin(), list.end(), index);
    if (place != list.end() && *place == index)
        list.erase(place);
    // An emptied list takes its key with it, so the map does not collect windows that no longer
    // have records. The reference list is dead after this.
    if (list.empty())
        map.erase(found);
}

bool is_scroll_part(const WtkObject &object, Window window)
{
    return object.object_class == WTK_CLASS_SCROLLBAR &&
           (object.scroll.thumb == window || object.scroll.arrow1 == window || object.scroll.arrow2 == window);
}

// First record in table order that has window (own, or as a scroll-bar
// part when parts count) and a class sharing a bit with mask.
int first_match(Window window, int mask, bool parts, int *object_class)
{
    auto found = g_wtk_int.by_window.find(window);
    if (found == g_wtk_int.by_window.end())
        return -1;
    for (int index : found->second) {
        // Entries past the end of the table are skipped rather than read.
        if (index >= g_wtk_object_count)
            continue;
        const WtkObject &object = g_wtk_objects[index];
        if ((object.object_class & mask) == 0)
            continue;
        // The list mixes own windows and scroll-bar parts, so the record itself is checked: an
        // exact search passes over a scroll bar listed only for its thumb.
        if (object.window == window || (parts && is_scroll_part(object, window))) {
            if (object_class != nullptr)
                *object_class = object.object_class;
            return index;
        }
    }
    return -1;
}

}  // namespace

int wtk_find_object(Window window, int mask, int *object_class)
{
    if (window == 0)
        return -1;
    return first_match(window, mask, true, object_class);
}

int wtk_find_object_exact(Window window, int mask, int *object_class)
{
    if (window == 0) {
        // Window 0 stands for record 0 here, whatever the mask, while wtk_find_object answers -1
        // for it. The class is written only if the table has a record to read it from.
        if (object_class != nullptr && g_wtk_object_count > 0)
            *object_class = g_wtk_objects[0].object_class;
        return 0;
    }
    return first_match(window, mask, false, object_class);
}

namespace {

// -1 when some record has the window as its own or, with parts, as a
// scroll bar's thumb or arrow; else 0.
int held_by_record(Window window, bool parts)
{
    if (window == 0)
        return 0;
    auto found = g_wtk_int.by_window.find(window);
    if (found == g_wtk_int.by_window.end())
        return 0;
    // With parts, being listed under the window is enough; otherwise the record's own window must
    // match.
    for (int index : found->second)
        if (index < g_wtk_object_count && (parts || g_wtk_objects[index].window == window))
            return -1;
    return 0;
}

}  // namespace

int wtk_is_toolkit_window(Window window)
{
    return held_by_record(window, false);
}

int wtk_is_toolkit_window_or_part(Window window)
{
    return held_by_record(window, true);
}

void wtk_objects_map_window(Window window, int index)
{
    if (window != 0 && index >= 0)
        insert_sorted(g_wtk_int.by_window[window], index);
}

void wtk_objects_unmap_window(Window window, int index)
{
    if (window == 0 || index < 0)
        return;
    erase_index(g_wtk_int.by_window, window, index);
    // The parent entry goes only when the record's own window is unmapped, not a thumb or arrow.
    // The record must therefore still hold its window and parent window when this is called.
    if (index < g_wtk_object_count && g_wtk_objects[index].window == window)
        erase_index(g_wtk_int.by_parent_window, g_wtk_objects[index].parent_window, index);
}

void wtk_object_set_window(int index, Window window)
{
    if (index < 0 || index >= g_wtk_object_count)
        return;
    WtkObject &object = g_wtk_objects[index];
    // The old window is unmapped while the field still holds it, since the unmapping compares
    // against that field.
    if (object.window != 0)
        wtk_objects_unmap_window(object.window, index);
    object.window = window;
    if (window != 0) {
        wtk_objects_map_window(window, index);
        insert_sorted(g_wtk_int.by_parent_window[object.parent_window], index);
    }
}

void wtk_object_set_parent_window(int index, Window parent_window)
{
    if (index < 0 || index >= g_wtk_object_count)
        return;
    WtkObject &object = g_wtk_objects[index];
    // A record without a window is not in the parent index; wtk_object_set_window enters it under
    // the parent stored here.
    if (object.window != 0) {
        erase_index(g_wtk_int.by_parent_window, object.parent_window, index);
        insert_sorted(g_wtk_int.by_parent_window[parent_window], index);
    }
    object.parent_window = parent_window;
}

void wtk_objects_reindex(void)
{
    g_wtk_int.by_window.clear();
    g_wtk_int.by_parent_window.clear();
    for (int index = 0; index < g_wtk_object_count; index++) {
        const WtkObject &object = g_wtk_objects[index];
        if (object.window == 0)
            continue;
        // Indices rise through the loop, so appending keeps the lists sorted. The scroll-bar parts
        // go through wtk_objects_map_window, which also skips parts that are 0.
        g_wtk_int.by_window[object.window].push_back(index);
        g_wtk_int.by_parent_window[object.parent_window].push_back(index);
        if (object.object_class == WTK_CLASS_SCROLLBAR) {
            wtk_objects_map_window(object.scroll.thumb, index);
            wtk_objects_map_window(object.scroll.arrow1, index);
            wtk_objects_map_window(object.scroll.arrow2, index);
        }
    }
}

int wtk_objects_children(Window parent_window, const int **indices)
{
    // The caller gets a pointer into the stored list, not a copy. Adding, freeing or reparenting a
    // child can move or erase that list, so loops that do this need their own copy of the indices.
    auto found = g_wtk_int.by_parent_window.find(parent_window);
    if (found == g_wtk_int.by_parent_window.end()) {
        *indices = nullptr;
        return 0;
    }
    *indices = found->second.data();
    return static_cast<int>(found->second.size());
}
