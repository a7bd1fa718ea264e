// A file selector on a directory of 2,000 entries (1,900 files, 100
// directories): listing it into the canvases and mapping the selector,
// under a private Xvfb. Well under 100 ms per open is the target.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "bench/bench_files.h"
#include "tests/tools/xvfb.h"
#include "tests/toolkit/wtk_internal.h"
#include "tests/tools/wtk_main_args.h"

namespace {

// Every twentieth entry, from 0 to 1980, becomes a directory, which gives the 100 directories.
// Only the other 1,900 names end in "_pf", so they alone fit the pattern the benchmark opens with.
void make_entries(const std::string &dir)
{
    for (int i = 0; i < 2000; i++) {
        std::string path = dir + "/entry_" + std::to_string(i) + (i % 20 == 0 ? "_dir" : "_pf");
        if (i % 20 == 0) {
            mkdir(path.c_str(), 0755);
        } else {
            // Only the name matters, so the file stays empty. An entry that can't be made is left
            // out silently and shortens the listing.
            int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0)
                close(fd);
        }
    }
}

void BM_FileSelectorOpen(benchmark::State &state)
{
    XvfbServer xvfb;
    if (!xvfb.start()) {
        state.SkipWithError(xvfb.error().c_str());
        return;
    }
    BenchDir dir("wtksel_bench");
    make_entries(dir.path());
    Display *palette = XOpenDisplay(xvfb.display_name().c_str());
    Display *toolkit = XOpenDisplay(xvfb.display_name().c_str());
    wtk_reset_state();
    wtk_set_mode(WTK_MODE_EMULATE_BACKING_STORE);
    wtk_palette_alloc(0, 1, palette);
    main_window_args(800, 600);
    if (wtk_connect_display(toolkit, 0, "8x13bold", "bench") <= 0) {
        state.SkipWithError("no main window");
        return;
    }
    wtk_main_loop_start();
    WtkButtonSpec specs[2] = {};
    specs[0].label = "OK";
    specs[1].label = "Cancel";
    WtkMargins edges = {20, 20, 20, 20};
    int selector = wtk_sel_create_file(g_wtk_osd.main_window, WTK_FRAME_RAISED, 2, specs, &edges,
                                       {{"Path", "Files", "Selection", "Directories"}});
    // The detour through unsigned int keeps an id with its top bit set from being sign-extended
    // where Window is wider than int.
    Window window = static_cast<Window>(static_cast<unsigned int>(selector));
    // Hiding the selector and the sync after it run with the timer paused, so each pass times one
    // listing, one show and one sync, starting from a hidden selector.
    for (auto _ : state) {
        wtk_sel_open_file(window, "", dir.path().c_str(), "*_pf");
        wtk_show(&selector);
        wtk_x_sync();
        state.PauseTiming();
        wtk_hide(&selector);
        wtk_x_sync();
        state.ResumeTiming();
    }
    // Read before the reset below, while the selector can still be looked up. A label of 0 bytes
    // means that nothing was listed.
    state.SetLabel(std::to_string(wtk_sel_text_of(wtk_sel_find(window)->file_canvas).size()) + " bytes listed");
    wtk_reset_state();
    XCloseDisplay(toolkit);
    XCloseDisplay(palette);
}
BENCHMARK(BM_FileSelectorOpen)->Unit(benchmark::kMillisecond);

}  // namespace
