// The object table without a display: attribute records, growth, lookup
// through the window map, compaction.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/toolkit/wtk_internal.h"

namespace {

// Runs the object table without a server, using made-up window ids. The main window's record is
// always index 0 here, so the first object a test adds gets index 1.
class WtkTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Table and pending attributes are global, so they are reset before and after each test.
        wtk_reset_state();
        main_ = add(-1, 0, 1000);
        g_wtk_objects[0].object_class = WTK_CLASS_CONTAINER;
        // -1 stands for "no object" in stored indices. Zero would not do, because it is the valid
        // index of the main record.
        g_wtk_objects[0].container.radio = -1;
        g_wtk_objects[0].container.pane = -1;
    }
    void TearDown() override { wtk_reset_state(); }

    // A record with a made-up window id (there is no server).
    int add(int parent, int cls, Window window)
    {
        int index = wtk_create_object(parent, cls, nullptr);
        EXPECT_GE(index, 0);
        // The parent's window is entered by hand. The object's own window goes through the setter,
        // after which lookups by window find the record.
        g_wtk_objects[index].parent_window = parent >= 0 ? g_wtk_objects[parent].window : 0;
        wtk_object_set_window(index, window);
        return index;
    }

    int main_ = -1;
};

TEST_F(WtkTable, FirstReferenceStaysInFirstRecordAndEachFurtherOneStartsTheNext)
{
    // Attributes collect in pending records until an object is created. The first reference uses
    // the still empty record 0, and the two after it open records 1 and 2.
    wtk_set_arg(WTK_ARG_REFERENCE, 1000);
    EXPECT_EQ(g_wtk_pending_index, 0);
    wtk_set_arg(WTK_ARG_REFERENCE, 1000);
    EXPECT_EQ(g_wtk_pending_index, 1);
    wtk_set_arg(WTK_ARG_REFERENCE, 1000);
    EXPECT_EQ(g_wtk_pending_index, 2);
    // The font belongs to the object as a whole, so it goes to record 0 although record 2 is
    // current. An edge such as LEFT goes to the current record.
    wtk_set_arg(WTK_ARG_FONT, 0);
    EXPECT_EQ(g_wtk_pending_index, 2);
    EXPECT_TRUE(g_wtk_pending_args[0].mask & (1u << WTK_ARG_FONT));
    EXPECT_FALSE(g_wtk_pending_args[2].mask & (1u << WTK_ARG_FONT));
    wtk_set_arg(WTK_ARG_LEFT, 7);
    EXPECT_EQ(g_wtk_pending_args[2].value[WTK_ARG_LEFT], 7);
}

TEST_F(WtkTable, LaterCodeOfASharedSlotGivesTheValue)
{
    // Both codes set the left offset. LEFT is set last, yet 30 wins: the order of the codes
    // decides, not the order of the calls.
    wtk_set_arg(WTK_ARG_LEFT_FROM_RIGHT, 30);
    wtk_set_arg(WTK_ARG_LEFT, 10);
    int index = add(main_, WTK_CLASS_CONTAINER, 2000);
    EXPECT_EQ(g_wtk_objects[index].offset[0][WTK_EDGE_LEFT], 30);
}

TEST_F(WtkTable, FifthAttributeRecordIsRefusedWithTheOverflowReport)
{
    testing::internal::CaptureStdout();
    wtk_set_arg(WTK_ARG_LEFT, 1);
    // Record 0 already holds LEFT, so the first reference opens record 1. The rounds put the tops
    // 10, 11 and 12 into records 1, 2 and 3. The fourth reference would need a fifth record and is
    // refused, and the top 13 that follows it is dropped too, so record 3 keeps 12.
    for (int i = 0; i < 4; i++) {
        wtk_set_arg(WTK_ARG_REFERENCE, 1000);
        wtk_set_arg(WTK_ARG_TOP, 10 + i);
    }
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_NE(report.find("WARNING!"), std::string::npos) << report;
    EXPECT_EQ(g_wtk_pending_index, 3);
    EXPECT_EQ(g_wtk_pending_args[3].value[WTK_ARG_TOP], 12);
    // Creating an object applies all pending records, one offset row per record, and then clears
    // them.
    int index = add(main_, WTK_CLASS_CONTAINER, 2000);
    EXPECT_EQ(g_wtk_objects[index].offset[3][WTK_EDGE_TOP], 12);
    EXPECT_EQ(g_wtk_pending_index, 0);
    EXPECT_EQ(g_wtk_pending_args[0].count, 0);
}

TEST_F(WtkTable, CodesOutsideTheTableAreIgnored)
{
    // One code below the table and one above it; neither may be counted as a pending attribute.
    wtk_set_arg(-1, 5);
    wtk_set_arg(27, 5);
    EXPECT_EQ(g_wtk_pending_args[0].count, 0);
}

TEST_F(WtkTable, AttributesApplyOnceAndNeverLeakIntoTheNextObject)
{
    wtk_set_arg(WTK_ARG_X, 11);
    wtk_set_arg(WTK_ARG_BG, 0x123456);
    int first = add(main_, WTK_CLASS_CONTAINER, 2000);
    int second = add(main_, WTK_CLASS_CONTAINER, 2001);
    EXPECT_EQ(g_wtk_objects[first].x, 11);
    EXPECT_EQ(g_wtk_objects[first].bg, 0x123456u);
    EXPECT_EQ(g_wtk_objects[second].x, 0);
    // Without a background of its own, the second object has that of its parent, the main record,
    // and not the 0x123456 given to the first.
    EXPECT_EQ(g_wtk_objects[second].bg, g_wtk_objects[0].bg);
}

TEST_F(WtkTable, BorderIsTheParentsBackgroundUnlessGiven)
{
    wtk_set_arg(WTK_ARG_BG, 0x0000FF);
    int blue = add(main_, WTK_CLASS_CONTAINER, 2000);
    int plain = add(blue, WTK_CLASS_BUTTON, 2001);
    wtk_set_arg(WTK_ARG_BORDER, 0xFF0000);
    int given = add(blue, WTK_CLASS_BUTTON, 2002);
    // The border follows the background of the direct parent, blue, and not that of the main
    // window.
    EXPECT_EQ(g_wtk_objects[plain].border, 0x0000FFu);
    EXPECT_EQ(g_wtk_objects[given].border, 0xFF0000u);
}

TEST_F(WtkTable, NamedColoursResolveWithoutRegardToCase)
{
    wtk_set_colour_attr_by_name(WTK_ARG_FG, "CYAN");
    wtk_set_colour_attr_by_name(WTK_ARG_BG, "no-such-colour");
    int index = add(main_, WTK_CLASS_CONTAINER, 2000);
    EXPECT_EQ(g_wtk_objects[index].fg, g_wtk_palette[5].pixel);
    // An unknown name falls back to the pixel of the main foreground row, even though it was given
    // for a background.
    EXPECT_EQ(g_wtk_objects[index].bg, g_wtk_palette[WTK_ROW_MAIN_FG].pixel);
}

TEST_F(WtkTable, TableGrowsByItsStepAndKeepsEarlierRecords)
{
    EXPECT_EQ(g_wtk_object_capacity, WTK_OBJECTS_STEP);
    // The main record and 901 more make 902. Since main has index 0, object i lands at index i,
    // and its x is set to i so that a record lost or mixed up while the table grows shows up.
    for (int i = 1; i <= 901; i++) {
        wtk_set_arg(WTK_ARG_X, i);
        add(main_, WTK_CLASS_CONTAINER, static_cast<Window>(5000 + i));
    }
    EXPECT_EQ(g_wtk_object_count, 902);
    // The capacity is the count rounded up to a whole multiple of the step.
    EXPECT_EQ(g_wtk_object_capacity, (902 + WTK_OBJECTS_STEP - 1) / WTK_OBJECTS_STEP * WTK_OBJECTS_STEP);
    for (int i = 1; i <= 901; i++) {
        ASSERT_EQ(g_wtk_objects[i].x, i);
        ASSERT_EQ(wtk_find_object(static_cast<Window>(5000 + i), WTK_CLASS_ANY, nullptr), i);
    }
}

TEST_F(WtkTable, WindowZeroIsNoObjectButExactLookupGivesObjectZero)
{
    EXPECT_EQ(wtk_find_object(0, WTK_CLASS_ANY, nullptr), -1);
    // The exact lookup accepts window 0 and answers with index 0, where the plain one reports -1
    // for not found.
    EXPECT_EQ(wtk_find_object_exact(0, WTK_CLASS_ANY, nullptr), 0);
    EXPECT_EQ(wtk_is_toolkit_window(0), 0);
    // -1 means yes here and 0 means no, the reverse of what an index lookup would suggest.
    EXPECT_EQ(wtk_is_toolkit_window(1000), -1);
    EXPECT_EQ(wtk_is_toolkit_window(999), 0);
}

TEST_F(WtkTable, ScrollBarIsFoundByItsPartsOnlyWithoutExactness)
{
    int bar = add(main_, WTK_CLASS_SCROLLBAR, 2000);
    g_wtk_objects[bar].scroll.thumb = 2001;
    g_wtk_objects[bar].scroll.arrow1 = 2002;
    g_wtk_objects[bar].scroll.arrow2 = 2003;
    // The thumb and arrows are windows of their own without records. They must be entered in the
    // map by hand, since the fields above were written directly.
    for (Window part : {2001ul, 2002ul, 2003ul})
        wtk_objects_map_window(part, bar);
    int cls = 0;
    // A part leads to the bar's index, and cls receives the class of the bar that was found. A
    // mask without the scroll bar class finds nothing, and the exact lookup knows the bar by its
    // own window alone.
    EXPECT_EQ(wtk_find_object(2002, WTK_CLASS_LOOP, &cls), bar);
    EXPECT_EQ(cls, WTK_CLASS_SCROLLBAR);
    EXPECT_EQ(wtk_find_object(2002, WTK_CLASS_BUTTON, nullptr), -1);
    EXPECT_EQ(wtk_find_object_exact(2002, WTK_CLASS_ANY, nullptr), -1);
    EXPECT_EQ(wtk_find_object_exact(2000, WTK_CLASS_ANY, nullptr), bar);
}

// The lookup as a linear scan in table order, for comparison.
int scan_find(Window window, int mask, bool parts)
{
    if (window == 0)
        return -1;
    for (int i = 0; i < g_wtk_object_count; i++) {
        const WtkObject &o = g_wtk_objects[i];
        // Classes are bits, so one mask can admit several. A record outside the mask is skipped
        // even if its window matches, and a later record with the same window may then be the
        // answer.
        if ((o.object_class & mask) == 0)
            continue;
        if (o.window == window)
            return i;
        if (parts && o.object_class == WTK_CLASS_SCROLLBAR &&
            (o.scroll.thumb == window || o.scroll.arrow1 == window || o.scroll.arrow2 == window))
            return i;
    }
    return -1;
}

TEST_F(WtkTable, WindowMapGivesTheFirstMatchInTableOrderThroughCompaction)
{
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937 random(7);
    const int classes[] = {WTK_CLASS_CONTAINER, WTK_CLASS_BUTTON, WTK_CLASS_FIELD, WTK_CLASS_PANE,
                           WTK_CLASS_PAGE, WTK_CLASS_SCROLLBAR};
    for (int i = 0; i < 400; i++) {
        int cls = classes[random() % 6];
        // Window ids repeat on purpose: the first record in table order wins.
        Window window = 3000 + random() % 300;
        int index = add(main_, cls, window);
        if (cls == WTK_CLASS_SCROLLBAR) {
            g_wtk_objects[index].scroll.thumb = 3000 + random() % 300;
            wtk_objects_map_window(g_wtk_objects[index].scroll.thumb, index);
        }
    }
    // Frees every third record from index 1 on; the main record at 0 stays.
    for (int i = 1; i < g_wtk_object_count; i += 3)
        wtk_object_free(i);
    // Round 0 compares the lookups while the freed records still lie in the table, round 1 after
    // compaction has moved the others up.
    for (int round = 0; round < 2; round++) {
        // The ids in use lie between 3000 and 3299, so ten unused ones on either side are looked
        // up as well.
        for (Window window = 2990; window < 3310; window++) {
            for (int mask : {1, 2, 4, 8, 9, 16, 22, 33, 35, 63}) {
                ASSERT_EQ(wtk_find_object(window, mask, nullptr), scan_find(window, mask, true))
                    << window << " " << mask << " round " << round;
                ASSERT_EQ(wtk_find_object_exact(window, mask, nullptr), scan_find(window, mask, false));
            }
        }
        wtk_objects_compact();
    }
}

TEST_F(WtkTable, CompactionMovesRecordsUpAndRenumbersEveryStoredIndex)
{
    int container = add(main_, WTK_CLASS_CONTAINER, 2001);  // 1
    int pane = add(main_, WTK_CLASS_PANE, 2002);            // 2
    int free_a = add(main_, WTK_CLASS_BUTTON, 2003);        // 3
    int button4 = add(container, WTK_CLASS_BUTTON, 2004);   // 4
    int free_b = add(main_, WTK_CLASS_BUTTON, 2005);        // 5
    int button6 = add(container, WTK_CLASS_BUTTON, 2006);   // 6
    int page = add(pane, WTK_CLASS_PAGE, 2007);             // 7
    int bar = add(pane, WTK_CLASS_SCROLLBAR, 2008);         // 8
    ASSERT_EQ(free_a, 3);
    ASSERT_EQ(free_b, 5);
    // This reference holds because no further object is created before compaction; it is not used
    // after that.
    WtkObject &k = g_wtk_objects[container];
    k.container.children = static_cast<int *>(calloc(5, sizeof(int)));
    k.container.children[0] = button4;
    k.container.children[1] = button6;
    k.container.child_count = 2;
    k.container.radio = button6;
    k.container.pane = pane;
    k.container.linked = free_b;
    g_wtk_objects[button4].button.container = container;
    g_wtk_objects[button6].button.container = container;
    g_wtk_objects[button6].attach_ref[1] = button4;
    g_wtk_objects[pane].pane.bar1 = bar;
    g_wtk_objects[pane].pane.current_page = page;
    // Stated as -1 because the zero of an unset field would name the main record.
    g_wtk_objects[pane].pane.viewport = -1;
    g_wtk_objects[pane].pane.pages = static_cast<int *>(calloc(10, sizeof(int)));
    g_wtk_objects[pane].pane.pages[0] = page;
    g_wtk_objects[pane].pane.page_count = 1;
    g_wtk_objects[page].container.pane = pane;
    g_wtk_objects[bar].scroll.pane = pane;
    // Loads the container's buttons into the dialog module, which keeps their indices outside the
    // table. The positions checked at the end show that these are renumbered too.
    ASSERT_EQ(wtk_dialog_buttons_load(2001), container);
    wtk_object_free(free_a);
    wtk_object_free(free_b);

    // Records 3 and 5 are free, so 0, 1 and 2 stay while 4, 6, 7 and 8 become 3, 4, 5 and 6. Each
    // stored index has to follow: the radio button 6 becomes 4, the current page 7 becomes 5, and
    // bar1 goes from 8 to 6.
    wtk_objects_compact();

    EXPECT_EQ(g_wtk_object_count, 7);
    EXPECT_EQ(wtk_find_object(2004, WTK_CLASS_ANY, nullptr), 3);
    EXPECT_EQ(wtk_find_object(2006, WTK_CLASS_ANY, nullptr), 4);
    EXPECT_EQ(wtk_find_object(2008, WTK_CLASS_ANY, nullptr), 6);
    const WtkObject &moved = g_wtk_objects[1];
    EXPECT_EQ(moved.window, 2001u);
    ASSERT_EQ(moved.container.child_count, 2);
    EXPECT_EQ(moved.container.children[0], 3);
    EXPECT_EQ(moved.container.children[1], 4);
    EXPECT_EQ(moved.container.radio, 4);
    EXPECT_EQ(moved.container.pane, 2);
    EXPECT_EQ(moved.container.linked, -1);  // it was removed
    EXPECT_EQ(g_wtk_objects[3].button.container, 1);
    EXPECT_EQ(g_wtk_objects[4].attach_ref[1], 3);
    EXPECT_EQ(g_wtk_objects[2].pane.bar1, 6);
    EXPECT_EQ(g_wtk_objects[2].pane.current_page, 5);
    EXPECT_EQ(g_wtk_objects[2].pane.pages[0], 5);
    EXPECT_EQ(g_wtk_objects[5].container.pane, 2);
    EXPECT_EQ(g_wtk_objects[6].scroll.pane, 2);
    EXPECT_EQ(g_wtk_objects[6].parent, 2);
    // Positions count from 1 in the order of the container's children; 0 means the object is not
    // one of the dialog's buttons, as with the scroll bar at index 6.
    EXPECT_EQ(wtk_dialog_button_position(3), 1);
    EXPECT_EQ(wtk_dialog_button_position(4), 2);
    EXPECT_EQ(wtk_dialog_button_position(6), 0);
}

TEST_F(WtkTable, CompactionWithoutFreeRecordsChangesNothing)
{
    add(main_, WTK_CLASS_CONTAINER, 2001);
    add(main_, WTK_CLASS_CONTAINER, 2002);
    wtk_objects_compact();
    EXPECT_EQ(g_wtk_object_count, 3);
    EXPECT_EQ(wtk_find_object(2002, WTK_CLASS_ANY, nullptr), 2);
}

int g_hook_calls = 0;
// The starting value -2 shows that the hook never ran; -3 shows that it ran with a map too short
// to hold index 2.
int g_hook_seen = -2;
void remember_map(const int *map, int count)
{
    g_hook_calls++;
    // The map is indexed by the old index and gives the new one. It is read here, during the call,
    // and the pointer is not kept.
    g_hook_seen = count > 2 ? map[2] : -3;
}

TEST_F(WtkTable, ModulesHoldingIndicesAreTold)
{
    wtk_objects_add_renumber_hook(remember_map);
    int gone = add(main_, WTK_CLASS_CONTAINER, 2001);
    add(main_, WTK_CLASS_CONTAINER, 2002);
    wtk_object_free(gone);
    wtk_objects_compact();
    EXPECT_EQ(g_hook_calls, 1);
    // Object 1 was freed, so the object at index 2 moved to 1, and map[2] says so.
    EXPECT_EQ(g_hook_seen, 1);
}

}  // namespace
