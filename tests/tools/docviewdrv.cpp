// docview's start-up and main loop for tests that drive it with real X
// input, with what a test cannot see on the screen printed on standard
// output. Prints "window NAME ID" for the windows a test clicks or looks
// into (the two scroll panes with their bars and viewports), "font
// CHAR-WIDTH LINE-HEIGHT", "slept NS" (the time the start-up spent in
// wtk_sleep, measured: what its start-up text's 2 seconds left after the
// books and windows made meanwhile), "ready" when the
// loop starts, after every press of the search box's Cancel button one
// line "cancel STATUS" (the status line's text, which Cancel leaves as it
// stood), and after every press of the search box's OK
// button, an arrow or a topic button one line "state" followed by
// "title TEXT", "status TEXT", "hits N", "position P" and "text TOPIC"
// (the topic whose text is shown, "-" for none). With DOCVIEWDRV_HOLD_STARTUP
// set, the start says "startup made" once everything under the start-up text
// is made and stops itself (SIGSTOP) until the test continues it (SIGCONT),
// so that a test sees that moment however slow the build.
//
//     docviewdrv [docview options]
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "programs/docview/docview.h"
#include "toolkit/wtk.h"

// The driver is linked with --wrap for wtk_sleep and dv_end_startup_text
// (tests/CMakeLists.txt): every call of the toolkit and of docview comes
// here; the time slept is added up.
extern "C" void __real__Z9wtk_sleepd(double seconds);
extern "C" void __real__Z19dv_end_startup_textv();

namespace {

long long s_slept_ns;

long long monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

extern "C" void __wrap__Z9wtk_sleepd(double seconds)
{
    long long start = monotonic_ns();
    __real__Z9wtk_sleepd(seconds);
    s_slept_ns += monotonic_ns() - start;
}

namespace {

void say(const std::string &line);

} // namespace

extern "C" void __wrap__Z19dv_end_startup_textv()
{
    if (std::getenv("DOCVIEWDRV_HOLD_STARTUP") != nullptr) {
        say("startup made");
        raise(SIGSTOP);
    }
    __real__Z19dv_end_startup_textv();
}

namespace {

void say(const std::string &line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Window win(int id)
{
    return static_cast<Window>(static_cast<unsigned int>(id));
}

std::string text_of(int window)
{
    const WtkLabel *label = wtk_get_text(win(window));
    return label != nullptr && label->text != nullptr ? label->text : "";
}

int report_state(void *)
{
    const DvWindows &w = g_dv_windows;
    int topic = dv_topic_of_text(g_dv_view.current_text);
    say("state");
    say("title " + text_of(w.title_line));
    say("status " + text_of(w.status_line));
    say("hits " + std::to_string(g_dv_search.hit_count));
    say("position " + std::to_string(g_dv_search.position));
    say(std::string("text ") + (topic >= 0 ? g_dv_topics.topics[topic].label : "-"));
    return 0;
}

int report_cancel(void *)
{
    say("cancel " + text_of(g_dv_windows.status_line));
    return 0;
}

void name_window(const char *name, int window)
{
    say(std::string("window ") + name + " " + std::to_string(window));
}

} // namespace

int main(int argc, char **argv)
{
    dv_start(argc, argv);
    const DvWindows &w = g_dv_windows;
    for (int window : {w.search_ok, w.left_arrow, w.right_arrow})
        wtk_add_callback(win(window), report_state, nullptr);
    wtk_add_callback(win(w.search_abort), report_cancel, nullptr);
    for (int i = 0; i < g_dv_topics.count; i++)
        wtk_add_callback(win(g_dv_topics.topics[i].button), report_state, nullptr);
    name_window("main", w.main_window);
    name_window("search_button", w.search_button);
    name_window("search_ok", w.search_ok);
    name_window("search_abort", w.search_abort);
    name_window("search_field", w.search_field);
    name_window("left_arrow", w.left_arrow);
    name_window("right_arrow", w.right_arrow);
    name_window("canvas", w.text_canvas);
    name_window("topic_page", w.topic_page);
    name_window("topic_pane", w.topic_pane);
    name_window("text_pane", w.text_pane);
    say("font " + std::to_string(w.char_width) + " " + std::to_string(w.line_height));
    say("slept " + std::to_string(s_slept_ns));
    say("ready");
    wtk_main_loop();
}
