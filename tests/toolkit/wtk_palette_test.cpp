// The palette under Xvfb at depths 24 and 16: every row allocated and
// reading back its named colour, the fallbacks and row changes.
#include "tests/toolkit/wtk_screen.h"

#include <cstring>

namespace {

// Checks the palette table against the X server's own answers, asked mostly on the test's separate
// connection. The depth tests run at 24 and 16 bits and compare each row's pixel and colour with
// its name, then read swatches back from the screen. The other tests run with the default options
// and change rows of g_wtk_palette, which start has to fill before a test can use it. They cover
// the fallbacks for unknown names, replacing a row, allocating many names at once and the lookups.
class WtkPaletteDepth : public WtkScreen, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        WtkScreen::SetUp();
        XvfbOptions options;
        options.depth = GetParam();
        // A fatal failure inside start only leaves start itself; the wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(start(options));
    }

    // The colour the server allocates for the name, on the test's connection.
    XColor screen_colour(const char *name)
    {
        // Returns screen, the colour the display can really show, not exact, the one the name
        // stands for. At depth 16 the two can differ, and the palette holds the former.
        XColor exact{}, screen{};
        EXPECT_NE(XAllocNamedColor(input_, DefaultColormap(input_, 0), name, &screen, &exact), 0) << name;
        return screen;
    }

    // Goes the other way, from a pixel to the colour the server shows for it, without using the
    // palette table.
    XColor shown_colour(unsigned long pixel)
    {
        XColor colour{};
        colour.pixel = pixel;
        XQueryColor(input_, DefaultColormap(input_, 0), &colour);
        return colour;
    }
};

TEST_P(WtkPaletteDepth, EveryRowHoldsItsNamedColour)
{
    EXPECT_EQ(g_wtk_palette_state.count, 256);
    for (int row = 0; row < WTK_PALETTE_ROWS; row++) {
        XColor expected = screen_colour(g_wtk_palette[row].name);
        XColor shown = shown_colour(g_wtk_palette[row].pixel);
        EXPECT_EQ(g_wtk_palette[row].pixel, expected.pixel) << row << " " << g_wtk_palette[row].name;
        EXPECT_EQ(shown.red, expected.red) << row << " " << g_wtk_palette[row].name;
        EXPECT_EQ(shown.green, expected.green) << row;
        EXPECT_EQ(shown.blue, expected.blue) << row;
        // The table's own copy of the colour must also be the shown one.
        EXPECT_EQ(g_wtk_palette[row].red, expected.red) << row;
    }
}

TEST_P(WtkPaletteDepth, InterfaceRowsReadBackOnTheScreen)
{
    int area = work_area();
    std::vector<int> swatches;
    for (int row = 240; row < 256; row++) {
        // One swatch every 30 pixels, 24 wide: row 240 at x 10, row 241 at 40, up to row 255 at
        // 460, so none overlaps the next.
        wtk_set_arg(WTK_ARG_X, 10 + (row - 240) * 30);
        wtk_set_arg(WTK_ARG_Y, 10);
        wtk_set_arg(WTK_ARG_WIDTH, 24);
        wtk_set_arg(WTK_ARG_HEIGHT, 24);
        wtk_set_arg(WTK_ARG_BG, static_cast<int>(g_wtk_palette[row].pixel));
        swatches.push_back(wtk_create_container(win(area), nullptr, WTK_FRAME_NONE));
    }
    wtk_main_loop_start();
    // Lets the toolkit handle its pending events before pixels are read from the windows.
    pump();
    for (int row = 240; row < 256; row++) {
        // Point 12, 12 is the middle of a 24 by 24 swatch, away from its edges.
        unsigned long seen = pixel(win(swatches[static_cast<size_t>(row - 240)]), 12, 12);
        EXPECT_EQ(seen, g_wtk_palette[row].pixel) << row;
        XColor expected = screen_colour(g_wtk_palette[row].name);
        XColor shown = shown_colour(seen);
        EXPECT_EQ(shown.red, expected.red) << row << " " << g_wtk_palette[row].name;
        EXPECT_EQ(shown.green, expected.green) << row;
        EXPECT_EQ(shown.blue, expected.blue) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, WtkPaletteDepth, ::testing::Values(24, 16));

class WtkPalette : public WtkScreen {
protected:
    void SetUp() override
    {
        WtkScreen::SetUp();
        ASSERT_NO_FATAL_FAILURE(start(XvfbOptions()));
    }
};

TEST_F(WtkPalette, UnknownFirstRowIsBlackAndLaterOnesTakeThePreviousAllocation)
{
    // Spoils two names in the table, then allocates again: row 0 has no row before it to fall back
    // on, row 9 has.
    std::strcpy(g_wtk_palette[0].name, "no-such-colour");
    std::strcpy(g_wtk_palette[9].name, "no-such-colour");
    wtk_palette_alloc(0, 1, palette_);
    EXPECT_EQ(g_wtk_palette[0].pixel, BlackPixel(input_, 0));
    // The parts are unsigned, so the sum is 0 only if all three are 0.
    EXPECT_EQ(g_wtk_palette[0].red + g_wtk_palette[0].green + g_wtk_palette[0].blue, 0);
    EXPECT_EQ(g_wtk_palette[9].pixel, g_wtk_palette[8].pixel);
    EXPECT_EQ(g_wtk_palette[9].red, g_wtk_palette[8].red);
    // The black fallback of row 0 does not carry over to the next row, whose name is known.
    EXPECT_EQ(g_wtk_palette[1].pixel, WhitePixel(input_, 0));
}

TEST_F(WtkPalette, SetRowAllocatesBeforeItFrees)
{
    ASSERT_NE(wtk_palette_set_row(250, "red"), 0);
    unsigned long red = g_wtk_palette[250].pixel;
    EXPECT_EQ(red, g_wtk_palette[2].pixel);
    EXPECT_STREQ(g_wtk_palette[250].name, "red");
    // A failed change must leave name and pixel as they were. That works only because the new
    // colour is allocated before the old one is given up.
    EXPECT_EQ(wtk_palette_set_row(250, "no-such-colour"), 0);
    EXPECT_STREQ(g_wtk_palette[250].name, "red");
    EXPECT_EQ(g_wtk_palette[250].pixel, red);
    EXPECT_EQ(wtk_palette_set_row(250, "MediumSpringGreen2extra"), 0);
    ASSERT_NE(wtk_palette_set_row(251, "LightGoldenrodYellow"), 0);
    // The name has 20 characters and the row keeps 19. The colour is still found because the full
    // name is what gets allocated.
    EXPECT_STREQ(g_wtk_palette[251].name, "LightGoldenrodYello");
}

// The names sent together answer as XAllocNamedColor answers each alone:
// unknown names fail quietly, colour specifications work as well.
TEST_F(WtkPalette, NamesAllocatedTogetherAnswerAsOneByOne)
{
    // Failing names stand at the start, in between and at the end, so a failure that shifted the
    // answers behind it would show.
    const char *const names[] = {"no-such-colour", "red",    "SeaGreen", "", "#ff8000",
                                 "rgb:00/80/ff",   "grey55", "DodgerBlue4", "no such colour either"};
    const int count = static_cast<int>(sizeof names / sizeof names[0]);
    Colormap colormap = DefaultColormap(palette_, 0);
    XColor together[count] = {};
    int ok[count] = {};
    wtk_x_alloc_named_colors(palette_, colormap, names, count, together, ok);
    for (int i = 0; i < count; i++) {
        XColor alone{}, exact{};
        int alone_ok = XAllocNamedColor(palette_, colormap, names[i], &alone, &exact);
        EXPECT_EQ(ok[i] != 0, alone_ok != 0) << names[i];
        // A failed name has no colour to compare; only the failure itself must agree.
        if (!alone_ok)
            continue;
        EXPECT_EQ(together[i].pixel, alone.pixel) << names[i];
        EXPECT_EQ(together[i].red, alone.red) << names[i];
        EXPECT_EQ(together[i].green, alone.green) << names[i];
        EXPECT_EQ(together[i].blue, alone.blue) << names[i];
    }
    // The connection still answers in order afterwards.
    XColor later{}, exact{};
    EXPECT_NE(XAllocNamedColor(palette_, colormap, "white", &later, &exact), 0);
    EXPECT_EQ(later.pixel, WhitePixel(palette_, 0));
}

TEST_F(WtkPalette, LookupsByNameAndByColour)
{
    // The lookup returns a long so that -1 can mean not found.
    EXPECT_EQ(wtk_palette_pixel("cyan"), static_cast<long>(g_wtk_palette[5].pixel));
    // Compares names by case, unlike the X server, for which "CYAN" and "cyan" are one colour.
    EXPECT_EQ(wtk_palette_pixel("CYAN"), -1);
    // Takes parts from 0 to 255 and returns a row number, not a pixel.
    EXPECT_EQ(wtk_palette_nearest(0, 0, 0), 0);
    EXPECT_EQ(wtk_palette_nearest(255, 255, 255), 1);
    EXPECT_EQ(wtk_palette_nearest(255, 0, 0), 2);
}

}  // namespace
