// Compaction of the object table: free records go, every stored index is
// renumbered (removed records become -1) and window ids stay as they are.
#include <cstdlib>
#include <cstring>

#include "toolkit/wtkevent.h"
#include "toolkit/wtkint.h"

// Squeezes free slots out of the object table and repairs the indices that pointed at the moved
// records. wtk_objects_compact has close_gaps shift the records and fill a map from old to new
// numbers, hands that map to the kept records, the event module and the registered hooks, and
// rebuilds the window indexes last. An index or record pointer taken before a compaction is stale
// afterwards unless one of these steps renumbers it.
enum { MAX_RENUMBER_HOOKS = 16 };
static WtkRenumberFn s_hooks[MAX_RENUMBER_HOOKS];
static int s_hook_count = 0;

void wtk_objects_add_renumber_hook(WtkRenumberFn fn)
{
    if (fn == nullptr)
        return;
    for (int i = 0; i < s_hook_count; i++)
        if (s_hooks[i] == fn)
            return;
    if (s_hook_count < MAX_RENUMBER_HOOKS)
        s_hooks[s_hook_count++] = fn;
}

int wtk_renumbered(int index, const int *map, int count)
{
    if (index < 0 || index >= count)
        return -1;
    return map[index];
}

// Renumbers a list in place, dropping removed entries; the new count.
static int renumber_list(int *list, int count, const int *map, int map_count)
{
    int kept = 0;
    // kept cannot run ahead of i, so writing in place spares the entries still to be read. A null
    // list counts as empty.
    for (int i = 0; list != nullptr && i < count; i++) {
        int index = wtk_renumbered(list[i], map, map_count);
        if (index >= 0)
            list[kept++] = index;
    }
    return kept;
}

static void renumber_record(WtkObject *object, const int *map, int count)
{
    object->parent = wtk_renumbered(object->parent, map, count);
    for (int &reference : object->attach_ref)
        if (reference >= 0)
            reference = wtk_renumbered(reference, map, count);
    switch (object->object_class) {
    case WTK_CLASS_CONTAINER:
    case WTK_CLASS_PAGE: {
        WtkContainerWords &words = object->container;
        words.child_count = renumber_list(words.children, words.child_count, map, count);
        words.radio = wtk_renumbered(words.radio, map, count);
        words.pane = wtk_renumbered(words.pane, map, count);
        words.linked = wtk_renumbered(words.linked, map, count);
        break;
    }
    case WTK_CLASS_BUTTON:
        object->button.container = wtk_renumbered(object->button.container, map, count);
        break;
    case WTK_CLASS_PANE: {
        WtkPaneWords &words = object->pane;
        words.bar1 = wtk_renumbered(words.bar1, map, count);
        words.bar2 = wtk_renumbered(words.bar2, map, count);
        words.current_page = wtk_renumbered(words.current_page, map, count);
        words.viewport = wtk_renumbered(words.viewport, map, count);
        words.page_count = renumber_list(words.pages, words.page_count, map, count);
        break;
    }
    case WTK_CLASS_SCROLLBAR:
        object->scroll.pane = wtk_renumbered(object->scroll.pane, map, count);
        break;
    default:
        break;
    }
}

// Moves the used records up over the free ones; map[old] = new or -1.
static int close_gaps(int *map, int count)
{
    int next = 0;
    for (int index = 0; index < count; index++) {
        // Record 0 stays even without a window. Windows {A, 0, B, 0, C} give the map {0, -1, 1,
        // -1, 2} and a new count of 3.
        if (g_wtk_objects[index].window == 0 && index > 0) {
            map[index] = -1;
            continue;
        }
        if (index != next) {
            g_wtk_objects[next] = g_wtk_objects[index];
            // The copy now holds the label and list pointers. Left in the old slot as well, they
            // could be freed twice.
            std::memset(&g_wtk_objects[index], 0, sizeof(WtkObject));
        }
        map[index] = next++;
    }
    return next;
}

void wtk_objects_compact(void)
{
    int count = g_wtk_object_count;
    bool any_free = false;
    for (int index = 1; index < count && !any_free; index++)
        any_free = g_wtk_objects[index].window == 0;
    if (!any_free)
        return;
    int *map = static_cast<int *>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
    // Nothing has moved yet at this point, so without memory the table simply keeps its gaps.
    if (map == nullptr)
        return;
    g_wtk_object_count = close_gaps(map, count);
    // The loop covers the new count, but the map is indexed by old numbers, so the length passed
    // with it stays the old count.
    for (int index = 0; index < g_wtk_object_count; index++)
        renumber_record(&g_wtk_objects[index], map, count);
    wtk_event_renumber(map, count);
    // Hooks run before the reindex, so they must work from the map and not from window lookups.
    // The map is freed right after, so a hook must not keep it.
    for (int i = 0; i < s_hook_count; i++)
        s_hooks[i](map, count);
    wtk_objects_reindex();
    std::free(map);
}
