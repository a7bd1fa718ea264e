// Number fields: the range modes and unit letters of the reading rules,
// the formats and units of writing, the spinners' display, the buffers'
// limits, and under Xvfb a field written and read back. Without the
// standard boxes only a message really shown ends the process.
#include "tests/toolkit/wtk_screen.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Tests number fields from the pure rules up to real windows. wtk_number_check turns text into a
// result, a value and the message to show; wtk_number_format and wtk_number_display turn a value
// into text. The field tests then write with wtk_edit_set_number and read back with
// wtk_edit_get_number, which join these rules to a window. A result of 0 accepts the number, -1
// means out of range or no text, and -2 means no number was found, or no text under a negative
// mode.
TEST(WtkNumberCheck, RangeModes)
{
    // A is the upper and B the lower bound. Modes 1 and 3 test only A, 2 and 4 only B, 5 and 6
    // both; 1, 2 and 5 exclude the bound itself, while 3, 4 and 6 include it. So 10 fails in mode
    // 1 and passes in mode 3.
    const double A = 10, B = 1;
    struct Case {
        const char *text;
        int mode;
        int result;
        double value;
        // The message the caller should show. A negative mode drops the one about missing numbers
        // but keeps the one about the range.
        int show;
    } cases[] = {
        {"5", 6, 0, 5, WTK_NUMBER_SHOW_NONE},
        {"10", 6, 0, 10, WTK_NUMBER_SHOW_NONE},
        {"1", 6, 0, 1, WTK_NUMBER_SHOW_NONE},
        {"11", 6, -1, 11, WTK_NUMBER_SHOW_RANGE},  // the value as read is stored
        {"0.5", 6, -1, 0.5, WTK_NUMBER_SHOW_RANGE},
        {"abc", 6, -2, 0, WTK_NUMBER_SHOW_EMPTY},
        {"", 6, -1, 0, WTK_NUMBER_SHOW_EMPTY},
        {"", -6, -2, 0, WTK_NUMBER_SHOW_NONE},
        {"abc", -6, -2, 0, WTK_NUMBER_SHOW_NONE},
        {"11", -6, -1, 11, WTK_NUMBER_SHOW_RANGE},  // a negative mode still tests the range
        {"10", 1, -1, 10, WTK_NUMBER_SHOW_RANGE},
        {"9.5", 1, 0, 9.5, WTK_NUMBER_SHOW_NONE},
        {"1", 2, -1, 1, WTK_NUMBER_SHOW_RANGE},
        {"1.5", 2, 0, 1.5, WTK_NUMBER_SHOW_NONE},
        {"10", 3, 0, 10, WTK_NUMBER_SHOW_NONE},
        {"10.5", 3, -1, 10.5, WTK_NUMBER_SHOW_RANGE},
        {"1", 4, 0, 1, WTK_NUMBER_SHOW_NONE},
        {"0.5", 4, -1, 0.5, WTK_NUMBER_SHOW_RANGE},
        {"1", 5, -1, 1, WTK_NUMBER_SHOW_RANGE},
        {"10", 5, -1, 10, WTK_NUMBER_SHOW_RANGE},
        {"5", 5, 0, 5, WTK_NUMBER_SHOW_NONE},
        {"2 or 3", 0, 0, 2, WTK_NUMBER_SHOW_NONE},  // the first number only
        {"500", 7, 0, 500, WTK_NUMBER_SHOW_NONE},  // an unknown mode tests nothing
        {"width: -3.5 mm", 0, 0, -3.5, WTK_NUMBER_SHOW_NONE},
    };
    for (const Case &c : cases) {
        WtkNumberCheck check = wtk_number_check(c.text, A, B, c.mode);
        EXPECT_EQ(check.result, c.result) << "\"" << c.text << "\" mode " << c.mode;
        EXPECT_EQ(check.show, c.show) << "\"" << c.text << "\" mode " << c.mode;
        // A number outside the range is stored although it is refused; only text without a number
        // stores nothing.
        EXPECT_EQ(check.stored, c.result == 0 || c.show == WTK_NUMBER_SHOW_RANGE) << c.text;
        if (check.stored) {
            EXPECT_DOUBLE_EQ(check.value, c.value) << "\"" << c.text << "\" mode " << c.mode;
        }
    }
    EXPECT_EQ(wtk_number_check(nullptr, A, B, 6).result, -1) << "no text";
    EXPECT_EQ(wtk_number_check(nullptr, A, B, -6).result, -2);
}

// Unit letters are tested in a fixed order and the last one found sets the factor, wherever it
// stands in the text: "3km" ends as 3e6 and "3mK" as 3000.
TEST(WtkNumberCheck, UnitModeTestsTheNumberAsReadAndStoresItScaled)
{
    struct Case {
        const char *text;
        int result;
        double value;
    } cases[] = {
        {"5k", 0, 5000},      // 5 passes the range 1..10
        {"5", 0, 0.005},      // no unit letter: thousandths
        {"5 K", 0, 5000},
        {"2M", 0, 2e6},
        {"3 mm", 0, 3e6},
        {"1g", 0, 1e9},
        {"3km", 0, 3e6},      // m is tested after k
        {"3mK", 0, 3000},     // K after m
        {"2 kG", 0, 2e9},     // G last
        {"11k", -1, 11},      // out of range: the number as read
        {"k", -2, 0},
    };
    for (const Case &c : cases) {
        // 106 is 100 for the units plus range mode 6. For "5k" the 5 is tested against 1 to 10
        // first and 5000 is stored afterwards; testing the scaled value would refuse it.
        WtkNumberCheck check = wtk_number_check(c.text, 10, 1, 106);
        EXPECT_EQ(check.result, c.result) << c.text;
        // Without a number, as in "k", no value is stored, so there is nothing to compare.
        if (check.stored) {
            EXPECT_DOUBLE_EQ(check.value, c.value) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(wtk_number_check("5k", 10, 1, 6).value, 5) << "no unit mode below 100";
    EXPECT_DOUBLE_EQ(wtk_number_check("5", 0, 0, 100).value, 0.005) << "mode 100: units, no range";
}

TEST(WtkNumberCheck, ReadsOnlyTheFirst255Characters)
{
    // The digit is character 251 here, inside the part that is read; in the next text it is
    // character 256, the first one outside.
    std::string near(250, 'a');
    EXPECT_EQ(wtk_number_check((near + "7").c_str(), 0, 0, 0).result, 0);
    EXPECT_DOUBLE_EQ(wtk_number_check((near + "7").c_str(), 0, 0, 0).value, 7);
    std::string beyond(255, 'a');
    WtkNumberCheck check = wtk_number_check((beyond + "7").c_str(), 0, 0, 0);
    EXPECT_EQ(check.result, -2) << "a digit after 255 characters is not read";
    EXPECT_FALSE(check.stored);
    std::string cut = "12" + std::string(253, ' ') + "345";
    EXPECT_DOUBLE_EQ(wtk_number_check(cut.c_str(), 0, 0, 0).value, 12);
}

std::string formatted(double value, const char *format, int unit, bool *accepted = nullptr)
{
    // Room for 59 characters and the terminator, the limit that the test of cut texts checks.
    char out[60];
    bool ok = wtk_number_format(out, value, format, unit);
    if (accepted != nullptr)
        *accepted = ok;
    // Also reached after a refusal, which must therefore leave an empty, terminated text in the
    // buffer.
    return out;
}

TEST(WtkNumberFormat, FormatsAndUnits)
{
    struct Case {
        double value;
        const char *format;
        // With 1 the value is divided before it is formatted, so 2500 under "%d" becomes 2.5 and
        // prints as "2 K". The unit is chosen before rounding: 999999999 stays in M and prints as
        // "1000 M", not as 1 G.
        int unit;
        const char *text;
    } cases[] = {
        {2500, "%f", 1, "2.500000 K"},
        {2500.9, "%d", 0, "2500"},
        {-2500.9, "%d", 0, "-2500"},
        {2500, "%d", 1, "2 K"},
        {999, "%g", 1, "999"},
        {1e6, "%.1f", 1, "1.0 M"},
        {999999999, "%.0f", 1, "1000 M"},
        {3e9, "%g", 1, "3 G"},
        {-5000, "%g", 1, "-5000"},  // negative values get no unit
        {12345, "%10.2e", 0, "  1.23e+04"},
        {2.5, "%+08.3f", 0, "+002.500"},
        {2.5, "%-6.1fV", 0, "2.5   V"},
        {2.5, "%#G", 0, "2.50000"},
        {0.5, "%% %E %%", 0, "% 5.000000E-01 %"},
        {1e12, "%d", 0, "2147483647"},  // held to the int range
        {-1e12, "%d", 0, "-2147483648"},
        {std::nan(""), "%d", 0, "0"},
    };
    for (const Case &c : cases) {
        bool accepted = false;
        EXPECT_EQ(formatted(c.value, c.format, c.unit, &accepted), c.text) << c.format << " " << c.value;
        EXPECT_TRUE(accepted) << c.format;
    }
}

TEST(WtkNumberFormat, RefusesEveryOtherFormat)
{
    // Some of these ask for something other than one floating-point number, such as %s, %*f or "%f
    // %f", and some for nothing at all. "%5d" and "%d%%" are refused too, although "%d" alone is
    // accepted.
    const char *refused[] = {"%s", "%n", "%f %f", "%d %f", "none", "%", "%5d", "%x", "%i", "%*f", "%.*f",
                             "%lf", "%Lf", "%d%%", "%a", "%F", "%c", "%1$f", "%p", ""};
    for (const char *format : refused) {
        // Starts true so that a call which never sets it fails the test.
        bool accepted = true;
        EXPECT_EQ(formatted(1.0, format, 0, &accepted), "") << format;
        EXPECT_FALSE(accepted) << format;
    }
    bool accepted = true;
    formatted(1.0, nullptr, 0, &accepted);
    EXPECT_FALSE(accepted);
}

TEST(WtkNumberFormat, AValueTooLongForItsBufferIsCutWithTheReport)
{
    testing::internal::CaptureStdout();
    std::string huge = formatted(1e300, "%f", 0);
    // 1500 becomes 1.5 K. With 56 decimals that is 58 characters plus " K", 60 in all and one too
    // many; with 55 decimals it is exactly 59 and fits.
    std::string unit = formatted(1500, "%.56f", 1);
    std::string fits = formatted(1500, "%.55f", 1);
    std::string report = testing::internal::GetCapturedStdout();
    // 1e300 under "%f" takes 308 characters, so the uncut text used for comparison fits here.
    char full[400];
    std::snprintf(full, sizeof full, "%f", 1e300);
    EXPECT_EQ(huge, std::string(full).substr(0, 59));
    EXPECT_EQ(unit.size(), 59u);
    EXPECT_EQ(unit.substr(0, 7), "1.50000");
    EXPECT_EQ(fits.size(), 59u);
    EXPECT_EQ(fits.substr(fits.size() - 2), " K");
    EXPECT_NE(report.find("WARNING! Following internal error occured"), std::string::npos) << report;
    // Looks for a second warning behind the first: one for the huge number, one for the text with
    // a unit.
    EXPECT_NE(report.find("WARNING", report.find("WARNING") + 1), std::string::npos)
        << "both cut texts are reported";
}

// The value is written with six decimals and then trimmed, so 0.0000001 becomes 0.000000 and then
// "0". Zeros before the point must stay, which 10 and 100 check.
TEST(WtkNumberDisplay, TrailingZerosAndPointGo)
{
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {2.5, "2.5"}, {3, "3"}, {10, "10"}, {100, "100"}, {0, "0"}, {-1.25, "-1.25"}, {0.000001, "0.000001"},
        {0.0000001, "0"},
    };
    for (const Case &c : cases) {
        char out[80];
        wtk_number_display(out, c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
    testing::internal::CaptureStdout();
    // Holds 79 characters and the terminator. The cut falls long before the decimal point, so any
    // zero at the end is a digit of the number and must not be trimmed.
    char out[80];
    wtk_number_display(out, 1e300);
    std::string report = testing::internal::GetCapturedStdout();
    char full[400];
    std::snprintf(full, sizeof full, "%f", 1e300);
    EXPECT_EQ(std::string(out), std::string(full).substr(0, 79)) << "a cut text keeps all its digits";
    EXPECT_NE(report.find("WARNING!"), std::string::npos);
}

TEST(WtkNumberBoxes, OnlyAMessageReallyShownNeedsTheStandardBoxes)
{
    double value = 42;
    // No field at all: the text is missing.
    EXPECT_EQ(wtk_edit_get_number(12345, &value, 10, 1, "", "", 6), -1);
    // The negative mode keeps the message from being shown even though a text for it is given.
    EXPECT_EQ(wtk_edit_get_number(12345, &value, 10, 1, "Type a number", "", -6), -2);
    // Neither call found a number, so the caller's variable keeps its old content.
    EXPECT_DOUBLE_EQ(value, 42);
    // The call ends the process, so it runs in a child process, where the exit code and the error
    // output are checked.
    EXPECT_EXIT(wtk_edit_get_number(12345, &value, 10, 1, "Type a number", "", 6), testing::ExitedWithCode(1),
                "wtkTools not initialized !! Terminating program.");
}

class WtkNumberField : public WtkArea {
protected:
    // Creates a field at a fixed place in the work area and returns its window number. Position
    // and size travel through wtk_set_arg, so they have to be set before the create call.
    int field(const char *text)
    {
        wtk_set_arg(WTK_ARG_X, 10);
        wtk_set_arg(WTK_ARG_Y, 10);
        wtk_set_arg(WTK_ARG_WIDTH, 300);
        wtk_set_arg(WTK_ARG_HEIGHT, 30);
        return wtk_edit_create({area_, WTK_FRAME_SUNKEN, 10, 0, text, nullptr});
    }
    static std::string text_of(int window)
    {
        const WtkLabel *label = wtk_get_text(win(window));
        // A window without a label or text gives an empty string, so a comparison fails instead of
        // reading through a null pointer.
        return label != nullptr && label->text != nullptr ? label->text : "";
    }
};

TEST_F(WtkNumberField, WrittenWithAUnitAndReadBack)
{
    int f = field("");
    ASSERT_GT(f, 0);
    wtk_edit_set_number(f, 2500, "%f", 1);
    EXPECT_EQ(text_of(f), "2.500000 K");
    double value = 0;
    // Mode 100 reads units without a range test, so "2.500000 K" comes back as 2500.
    EXPECT_EQ(wtk_edit_get_number(f, &value, 0, 0, "", "", 100), 0);
    EXPECT_DOUBLE_EQ(value, 2500);
    wtk_edit_set_number(f, 2500.9, "%d", 0);
    EXPECT_EQ(text_of(f), "2500");
    // 2500 lies outside 1 to 10, so mode 6 refuses it.
    EXPECT_EQ(wtk_edit_get_number(f, &value, 10, 1, "", "", 6), -1);
    EXPECT_DOUBLE_EQ(value, 2500);
}

TEST_F(WtkNumberField, ARefusedFormatLeavesTheTextAndIsLogged)
{
    int f = field("7");
    ASSERT_GT(f, 0);
    // Captured only from here, so the log holds the output of the refused call and not that of
    // creating the field.
    testing::internal::CaptureStdout();
    wtk_edit_set_number(f, 1, "%s", 0);
    std::string log = testing::internal::GetCapturedStdout();
    // The formatter alone gives an empty text for a refused format; the field must not take that
    // over.
    EXPECT_EQ(text_of(f), "7");
    EXPECT_NE(log.find("format refused: %s"), std::string::npos) << log;
}

}  // namespace
