// Typing into a text field of 100 lines: 1,000 characters, ten on each
// line, with Down between lines and Escape at the end, through the real
// editing loop on a private Xvfb. Each typed character draws its line
// only: the counters give the line draws per key and the whole-field
// draws per run (the text put back when editing ends).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/tools/wtk_main_args.h"
#include "tests/tools/xvfb.h"
#include "tests/toolkit/wtk_internal.h"
#include "toolkit/wtkedit_run.h"

#include <X11/keysym.h>

namespace {

const int k_lines = 100;
const int k_per_line = 10;

// The raw Display pointers are closed by the benchmark itself, before xvfb is destroyed at the end
// of its scope.
struct Screen {
    XvfbServer xvfb;
    Display *palette = nullptr;
    Display *toolkit = nullptr;
    int field = -1;
};

std::string field_text(void)
{
    std::string text;
    for (int i = 0; i < k_lines; i++)
        text += std::string(k_per_line, '-') + "\n";
    return text;
}

// Brings up the server, two separate connections and a mapped field, and returns false at the
// first step that fails; the benchmark then skips its loop.
bool start(Screen *screen)
{
    XvfbOptions options;
    options.height = 1600;
    if (!screen->xvfb.start(options))
        return false;
    const char *name = screen->xvfb.display_name().c_str();
    screen->palette = XOpenDisplay(name);
    screen->toolkit = XOpenDisplay(name);
    if (screen->palette == nullptr || screen->toolkit == nullptr)
        return false;
    wtk_reset_state();
    wtk_palette_alloc(0, 1, screen->palette);
    main_window_args(640, 1500);
    int main_window = wtk_connect_display(screen->toolkit, 0, "8x13bold", "bench");
    if (main_window < 0)
        return false;
    wtk_set_arg(WTK_ARG_X, 10);
    wtk_set_arg(WTK_ARG_Y, 10);
    wtk_set_arg(WTK_ARG_WIDTH, 600);
    // Room for 103 lines, three more than the text has: with a line height of 13 that is 1339
    // pixels, inside the 1500 of the main window.
    wtk_set_arg(WTK_ARG_HEIGHT, (k_lines + 3) * g_wtk_font.line_height);
    std::string text = field_text();
    screen->field = wtk_edit_create({main_window, WTK_FRAME_SUNKEN, 10, 0, text.c_str(), nullptr});
    wtk_show(&main_window);
    wtk_show(&screen->field);
    // The server has handled the creation and mapping requests before the first timed run.
    XSync(screen->toolkit, False);
    return screen->field > 0;
}

// These events never pass through the server, so the fields it would fill in are set by hand. The
// modifier state stays zero, so XK_a stands for an unshifted key.
XEvent key_event(Window window, KeySym keysym)
{
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = g_wtk_osd.display;
    event.xkey.window = window;
    event.xkey.root = g_wtk_osd.root_window;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(g_wtk_osd.display, keysym);
    return event;
}

// The keys of one run, in the order typed.
std::vector<XEvent> run_keys(Window window)
{
    std::vector<XEvent> keys;
    for (int line = 0; line < k_lines; line++) {
        // Latin-1 keysyms are consecutive, so i from 0 to 9 gives the letters a to j.
        for (int i = 0; i < k_per_line; i++)
            keys.push_back(key_event(window, XK_a + static_cast<KeySym>(i)));
        keys.push_back(key_event(window, XK_Down));
    }
    // Escape has to come last, since it ends the editing loop; one run is 100 * (10 + 1) + 1 =
    // 1101 events.
    keys.push_back(key_event(window, XK_Escape));
    return keys;
}

void BM_TypeIntoHundredLines(benchmark::State &state)
{
    Screen screen;
    if (!start(&screen)) {
        state.SkipWithError(("no X server: " + screen.xvfb.error()).c_str());
        return;
    }
    Window field = wtk_window_of(screen.field);
    std::vector<XEvent> keys = run_keys(field);
    std::string text = field_text();
    long runs = 0;
    wtk_edit_draw_counts_reset();
    for (auto _ : state) {
        // Refilling the field and the queue is kept off the clock, but the draw counters are not
        // paused with it.
        state.PauseTiming();
        wtk_text_set(field, {10, 0, text.data()});
        // XPutBackEvent pushes onto the head of the queue, so the last key goes in first and the
        // loop reads them in typing order.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            XPutBackEvent(g_wtk_osd.display, &*key);
        XEvent start{};
        // No X event has type -1, so the loop starts without a real event.
        start.type = -1;
        int index = wtk_find_object(field, WTK_CLASS_FIELD, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(wtk_edit_run(index, &start, 0));
        runs++;
    }
    WtkEditDrawCounts counts = wtk_edit_draw_counts();
    // Only letters count as typed, not Down or Escape: 3 runs give 3000.
    double typed = static_cast<double>(runs) * k_lines * k_per_line;
    state.counters["line_draws_per_key"] = static_cast<double>(counts.lines) / typed;
    state.counters["field_draws_per_run"] = static_cast<double>(counts.fields) / static_cast<double>(runs);
    state.SetItemsProcessed(static_cast<long>(typed));
    wtk_reset_state();
    XCloseDisplay(screen.toolkit);
    XCloseDisplay(screen.palette);
}
BENCHMARK(BM_TypeIntoHundredLines)->Unit(benchmark::kMillisecond);

}  // namespace
