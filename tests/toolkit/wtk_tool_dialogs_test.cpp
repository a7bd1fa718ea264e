// The selector dialogs under Xvfb: OK hands the callback the address of
// the dialog's window variable, Cancel a pointer to 0 and then hides it.
#include "tests/toolkit/wtk_screen.h"

#include <vector>

namespace {

// Builds each selector dialog in a running work area and puts it through the same clicks. remember
// is the callback given to both dialogs; it logs the pointer it gets and the number behind it, and
// check_buttons reads the log by position, entry 0 for OK and entry 1 for Cancel. The logs are
// shared by the tests, so SetUp empties them.
std::vector<const void *> g_data;
std::vector<int> g_values;

int remember(void *data)
{
    g_data.push_back(data);
    // The number is read during the callback, while the pointer is sure to be valid; -99 keeps a
    // null pointer apart from the 0 that Cancel delivers.
    g_values.push_back(data != nullptr ? *static_cast<const int *>(data) : -99);
    return 0;
}

class WtkToolDialogs : public WtkRunningArea {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WtkRunningArea::SetUp());
        g_data.clear();
        g_values.clear();
    }
    void TearDown() override
    {
        // The selectors are reset before the screen they live on is torn down.
        wtk_selectors_reset();
        WtkScreen::TearDown();
    }
    void check_buttons(int *dialog, const char *ok, const char *cancel)
    {
        ASSERT_GT(*dialog, 0);
        WtkSelBox *box = wtk_sel_find(win(*dialog));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(wtk_get_text(box->buttons[0])->text, ok);
        EXPECT_STREQ(wtk_get_text(box->buttons[1])->text, cancel);
        int shown = *dialog;
        wtk_show(&shown);
        pump();
        ASSERT_TRUE(mapped(win(*dialog)));
        click(box->buttons[0], 5, 5);
        pump();
        ASSERT_EQ(g_data.size(), 1u);
        EXPECT_EQ(g_data[0], dialog) << "OK: the address of the dialog's variable";
        EXPECT_TRUE(mapped(win(*dialog)));
        click(box->buttons[1], 5, 5);
        pump();
        ASSERT_EQ(g_values.size(), 2u);
        EXPECT_EQ(g_values[1], 0) << "Cancel: a pointer to 0";
        EXPECT_FALSE(mapped(win(*dialog))) << "Cancel hides the dialog";
    }
};

TEST_F(WtkToolDialogs, FileDialog)
{
    unsigned long fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel, bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    int dialog = wtk_sel_file_dialog_create(area_, 20, 20, 20, 20, remember, "Take", "Drop", "Path", "Files",
                                            "Choice", "Folders", fg, bg);
    EXPECT_EQ(dialog, g_wtk_tool.file_dialog);
    // The global itself is passed, not the local copy, because its address is compared with what
    // OK delivers.
    check_buttons(&g_wtk_tool.file_dialog, "Take", "Drop");
}

TEST_F(WtkToolDialogs, DirectoryDialog)
{
    unsigned long fg = g_wtk_palette[WTK_ROW_MAIN_FG].pixel, bg = g_wtk_palette[WTK_ROW_MAIN_BG].pixel;
    int dialog = wtk_sel_dir_dialog_create(area_, 20, 20, 20, 20, remember, "Take", "Drop", "Path", "Tree",
                                           "Choice", fg, bg);
    EXPECT_EQ(dialog, g_wtk_tool.dir_dialog);
    check_buttons(&g_wtk_tool.dir_dialog, "Take", "Drop");
}

}  // namespace
