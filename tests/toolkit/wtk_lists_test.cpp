// The event loop's lists and waits without a display: the timer keeps
// milliseconds, the wait sleeps on the monotonic clock, and the lists that
// had fixed sizes grow in order.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "support/getx.h"
#include "tests/toolkit/wtk_internal.h"

namespace {

// Drives the event loop's lists and timer by direct calls, with a main object of window 1000 and
// no server behind it. Events are made up and handed to wtk_main_dispatch(), which is where a due
// timer gets its turn. The lists are filled past their former sizes and then read back by
// position. They live in global state, so the fixture resets it on both sides of a test.
class WtkLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        wtk_reset_state();
        int main_object = wtk_create_object(-1, WTK_CLASS_CONTAINER, nullptr);
        wtk_object_set_window(main_object, 1000);
    }
    void TearDown() override { wtk_reset_state(); }
};

int g_timer_argument = 0;
int g_timer_calls = 0;
int timer_fired(int argument)
{
    g_timer_argument = argument;
    g_timer_calls++;
    return 0;
}

void dispatch_release(void)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = ButtonRelease;
    // No object has this window, so the event does nothing of its own and merely gives the timer a
    // chance to fire.
    event.xbutton.window = 4242;
    wtk_main_dispatch(&event);
}

TEST_F(WtkLists, TimerIntervalIsInMillisecondsAndFiresOnceOnAnEvent)
{
    g_timer_calls = 0;
    // 80 is below the 100 ms slept further down; taken as seconds, the timer would not be due and
    // the second dispatch would fail the check.
    wtk_set_timer(80, timer_fired, 3);
    dispatch_release();
    EXPECT_EQ(g_timer_calls, 0);
    wtk_sleep(0.1);
    dispatch_release();
    EXPECT_EQ(g_timer_calls, 1);
    EXPECT_EQ(g_timer_argument, 3);
    dispatch_release();
    EXPECT_EQ(g_timer_calls, 1);
    // A timer without a function is accepted, and the next event passes without a call.
    wtk_set_timer(0, nullptr, 4);
    dispatch_release();
    EXPECT_EQ(g_timer_calls, 1);
}

TEST_F(WtkLists, SleepWaitsWithoutSpinning)
{
    std::clock_t cpu = std::clock();
    double start = getx_monotonic();
    wtk_sleep(0.2);
    double elapsed = getx_monotonic() - start;
    EXPECT_GE(elapsed, 0.2);
    EXPECT_LT(elapsed, 0.6);
    // Processor time is what tells a sleep from a busy loop: spinning for 0.2 s would use about as
    // much of it.
    EXPECT_LT(static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC, 0.05);
    start = getx_monotonic();
    wtk_sleep(0);
    // Zero and negative times return at once.
    wtk_sleep(-1);
    EXPECT_LT(getx_monotonic() - start, 0.05);
}

TEST_F(WtkLists, InputRestrictionTakesMoreThanAThousandWindows)
{
    std::vector<Window> windows;
    for (Window w = 1; w <= 1500; w++)
        windows.push_back(5000 + w);
    WtkInputFilter filter = {0, 1500, windows.data()};
    wtk_input_filter_set(&filter);
    EXPECT_EQ(wtk_input_filter_active(), 1);
    EXPECT_EQ(wtk_input_filter_find(5001), 0);
    // Windows run from 5001 to 6500, so a window's position is its number less 5001, and 6501 is
    // just past the end.
    EXPECT_EQ(wtk_input_filter_find(6500), 1499);
    EXPECT_EQ(wtk_input_filter_find(6501), -1);
    wtk_input_filter_end();
    EXPECT_EQ(wtk_input_filter_active(), 0);
}

TEST_F(WtkLists, WindowListKeepsShowingOrderBeyondTwoHundred)
{
    for (Window w = 1; w <= 250; w++)
        wtk_window_list_add(7000 + w);
    // Adding a window twice neither lengthens the list nor moves the entry from its first place.
    wtk_window_list_add(7001);
    EXPECT_EQ(wtk_window_list_count(), 250);
    wtk_window_list_remove(7100);
    EXPECT_EQ(wtk_window_list_count(), 249);
    // Window 7100 stood at position 99. Its removal shifts the later ones down by one, so 7101 is
    // now at 99 and 7250 at 248.
    EXPECT_EQ(wtk_window_list_at(98), 7099u);
    EXPECT_EQ(wtk_window_list_at(99), 7101u);
    EXPECT_EQ(wtk_window_list_at(248), 7250u);
}

TEST_F(WtkLists, DialogListTakesEveryChildOfALargeBox)
{
    int box = wtk_create_object(0, WTK_CLASS_CONTAINER, nullptr);
    g_wtk_objects[box].parent_window = 1000;
    wtk_object_set_window(box, 2000);
    EXPECT_EQ(wtk_dialog_button_position(1), -1);  // no list loaded yet
    EXPECT_EQ(wtk_dialog_buttons_load(2000), -1);  // no child
    std::vector<int> children;
    // The list takes bare object indices; no objects exist behind 100 to 139.
    for (int i = 0; i < 40; i++)
        children.push_back(100 + i);
    g_wtk_objects[box].container.children = static_cast<int *>(calloc(40, sizeof(int)));
    std::memcpy(g_wtk_objects[box].container.children, children.data(), 40 * sizeof(int));
    g_wtk_objects[box].container.child_count = 40;
    EXPECT_EQ(wtk_dialog_buttons_load(2000), box);
    EXPECT_EQ(wtk_dialog_list_count(), 40);
    // Positions count from 1, and 0 means the object is not in a loaded list, unlike the -1 given
    // before loading.
    EXPECT_EQ(wtk_dialog_button_position(139), 40);
    EXPECT_EQ(wtk_dialog_button_position(99), 0);
}

TEST_F(WtkLists, CallbacksRemoveByPositionAndRefuseNull)
{
    int object = wtk_create_object(0, WTK_CLASS_BUTTON, nullptr);
    wtk_object_set_window(object, 2000);
    WtkCallback fn = [](void *) { return 0; };
    int data[3];
    // The null function here and the unknown window 9999 below add nothing, so three callbacks
    // remain.
    wtk_add_callback(2000, nullptr, &data[0]);
    for (int &d : data)
        wtk_add_callback(2000, fn, &d);
    wtk_add_callback(9999, fn, &data[0]);
    EXPECT_EQ(g_wtk_objects[object].callback_count, 3);
    // Positions count from 1 here: removing 2 drops &data[1] and moves &data[2] into its slot.
    // Position 5 is past the end and changes nothing.
    wtk_remove_callback(2000, 2);
    EXPECT_EQ(g_wtk_objects[object].callback_count, 2);
    EXPECT_EQ(g_wtk_objects[object].callback_data[1], &data[2]);
    wtk_remove_callback(2000, 5);
    EXPECT_EQ(g_wtk_objects[object].callback_count, 2);
}

TEST_F(WtkLists, AboutTextOf256CharactersIsRefused)
{
    wtk_set_about_text("TORVIK");
    testing::internal::CaptureStdout();
    wtk_set_about_text(std::string(256, 'a').c_str());
    std::string report = testing::internal::GetCapturedStdout();
    // The refused text leaves the previous one in place; 255 characters is the longest that is
    // taken.
    EXPECT_STREQ(g_wtk_osd.about_text, "TORVIK");
    EXPECT_NE(report.find("WARNING!"), std::string::npos);
    wtk_set_about_text(std::string(255, 'b').c_str());
    EXPECT_EQ(std::strlen(g_wtk_osd.about_text), 255u);
}

}  // namespace
