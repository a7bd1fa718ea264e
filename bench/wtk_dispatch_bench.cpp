// Dispatching one event with thousands of buttons in the object table
// (docview reaches about 3,000): the lookup is a map, not a table scan.
// The table is built without a display; windows are made-up ids, so only
// the toolkit's own work is measured.
#include <benchmark/benchmark.h>

#include <cstring>

#include "tests/toolkit/wtk_internal.h"

namespace {

const Window k_first_window = 0x400000;

// Object 0, one container and count buttons in it.
Window build_table(int count)
{
    wtk_reset_state();
    int main_object = wtk_create_object(-1, WTK_CLASS_CONTAINER, nullptr);
    wtk_object_set_window(main_object, k_first_window);
    int container = wtk_create_object(main_object, WTK_CLASS_CONTAINER, nullptr);
    g_wtk_objects[container].parent_window = k_first_window;
    wtk_object_set_window(container, k_first_window + 1);
    Window last = 0;
    for (int i = 0; i < count; i++) {
        int button = wtk_create_object(container, WTK_CLASS_BUTTON, nullptr);
        g_wtk_objects[button].parent_window = k_first_window + 1;
        g_wtk_objects[button].button.container = container;
        last = k_first_window + 2 + static_cast<Window>(i);
        wtk_object_set_window(button, last);
    }
    wtk_main_loop_start();
    return last;
}

XEvent crossing(int type, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.xcrossing.window = window;
    return event;
}

void BM_DispatchEnterLeave(benchmark::State &state)
{
    Window last = build_table(static_cast<int>(state.range(0)));
    XEvent enter = crossing(EnterNotify, last);
    XEvent leave = crossing(LeaveNotify, last);
    for (auto _ : state) {
        wtk_main_dispatch(&enter);
        wtk_main_dispatch(&leave);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    wtk_reset_state();
}
BENCHMARK(BM_DispatchEnterLeave)->Arg(300)->Arg(3000)->Arg(30000);

void BM_DispatchOnForeignWindow(benchmark::State &state)
{
    build_table(static_cast<int>(state.range(0)));
    XEvent enter = crossing(EnterNotify, 0x7FFFFF);
    for (auto _ : state)
        wtk_main_dispatch(&enter);
    state.SetItemsProcessed(state.iterations());
    wtk_reset_state();
}
BENCHMARK(BM_DispatchOnForeignWindow)->Arg(3000);

void BM_FindObject(benchmark::State &state)
{
    Window last = build_table(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(wtk_find_object(last, WTK_CLASS_LOOP, nullptr));
    wtk_reset_state();
}
BENCHMARK(BM_FindObject)->Arg(3000);

}  // namespace
