// Fonts under Xvfb: the fallback chain to "9x15", the cache, and the
// failure with a server that has only its built-in fonts.
#include "tests/toolkit/wtk_screen.h"

#include <string>

namespace {

// Builds on the bare screen without a running area, so each test decides how its server starts and
// begins with an empty font table.
class WtkFonts : public WtkScreen {};

TEST_F(WtkFonts, RequestedFontAndTheFallbackCachedUnderTheRequestedName)
{
    ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
    int bold = wtk_load_font("8x13bold");
    ASSERT_EQ(bold, 0);
    EXPECT_EQ(g_wtk_font.fonts[bold].char_width, 8);
    EXPECT_EQ(g_wtk_font.fonts[bold].line_height, 13);
    // No server font has this name, so "9x15" is loaded and stored under the requested name. The
    // next request finds it there, and the count stays at 2.
    int missing = wtk_load_font("no-such-font");
    ASSERT_EQ(missing, 1);
    EXPECT_EQ(g_wtk_font.fonts[missing].char_width, 9);
    EXPECT_EQ(g_wtk_font.fonts[missing].line_height, 15);
    EXPECT_STREQ(g_wtk_font.fonts[missing].name, "no-such-font");
    EXPECT_EQ(wtk_load_font("no-such-font"), missing);
    EXPECT_EQ(g_wtk_font.count, 2);
    wtk_select_font(missing);
    EXPECT_EQ(g_wtk_font.char_width, 9);
    EXPECT_EQ(g_wtk_font.line_height, 15);
    // Only indices 0 and 1 exist. Any other is ignored and the selection stays.
    wtk_select_font(7);
    EXPECT_EQ(g_wtk_font.current, missing);
}

TEST_F(WtkFonts, NamesOf100CharactersAreRefusedAt99TheyAreTried)
{
    ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
    EXPECT_EQ(wtk_load_font(std::string(100, 'x').c_str()), -1);
    // This name is unknown too, but short enough to be tried, so the fallback yields an index.
    EXPECT_GE(wtk_load_font(std::string(99, 'x').c_str()), 0);
    EXPECT_EQ(wtk_load_font(""), -1);
    EXPECT_EQ(wtk_load_font(nullptr), -1);
}

TEST_F(WtkFonts, OnlyBuiltInFontsMakeTheStartUpFail)
{
    XvfbOptions options;
    options.extra_args = {"-fp", "built-ins"};
    // Started by hand, because the connect call is expected to fail here.
    ASSERT_TRUE(xvfb_.start(options)) << xvfb_.error();
    toolkit_ = XOpenDisplay(xvfb_.display_name().c_str());
    ASSERT_NE(toolkit_, nullptr);
    wtk_reset_state();
    // Captures only the output of the connect call, as the message is compared as a whole.
    testing::internal::CaptureStdout();
    int main_window = wtk_connect_display(toolkit_, 0, "8x13bold", "test");
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(main_window, -1);
    EXPECT_EQ(said, "\nCan't load fonts  \"lutrs14\" or \"9x15\"\n");
}

}  // namespace
