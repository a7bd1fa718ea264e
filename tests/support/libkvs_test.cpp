// Numbers in text, letter-and-digit codes, rounding and digit counts.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "support/libkvs.h"

namespace {

// Checks the helpers that take numbers off a text, split letter-and-digit codes, round, and count
// digits, mostly with tables of cases fed to one test body each. The taking and splitting calls
// change their text in place, so each case is first copied from its literal into a local buffer.
// Outputs start with marker values, which shows whether a call stored a result, cleared it or left
// it alone.
const int k_unset = 12345;

// length counts the characters of the number itself, without the text skipped before it; rest is
// what remains in the buffer. A value of k_unset means that the output must not be touched.
struct TakeIntCase {
    const char *text;
    int value;
    int length;
    const char *rest;
};

class KvsTakeInt : public testing::TestWithParam<TakeIntCase> {};

TEST_P(KvsTakeInt, TakesTheFirstNumber)
{
    const TakeIntCase &c = GetParam();
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    int value = k_unset;
    EXPECT_EQ(kvs_take_int(text, &value), c.length);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(text, c.rest);
}

// The skipped text is removed along with the number: "x-12y" leaves "y". A minus counts only
// directly before a digit, so "a-b7" gives 7 and "--5x" gives -5 with length 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvsTakeInt,
    testing::Values(TakeIntCase{"x-12y", -12, 3, "y"}, TakeIntCase{"a-b7", 7, 1, ""},
                    TakeIntCase{"no digits", k_unset, 0, ""}, TakeIntCase{"", k_unset, 0, ""},
                    TakeIntCase{"-", k_unset, 0, ""}, TakeIntCase{"42", 42, 2, ""}, TakeIntCase{"-0", 0, 2, ""},
                    TakeIntCase{"007x", 7, 3, "x"}, TakeIntCase{" 12 34", 12, 2, " 34"},
                    TakeIntCase{"--5x", -5, 2, "x"}, TakeIntCase{"1.5", 1, 1, ".5"},
                    TakeIntCase{"2147483647", INT_MAX, 10, ""}, TakeIntCase{"-2147483648", INT_MIN, 11, ""},
                    // Beyond the int range: clamped, all digits still taken.
                    TakeIntCase{"2147483648", INT_MAX, 10, ""}, TakeIntCase{"-2147483649", INT_MIN, 11, ""},
                    TakeIntCase{"99999999999999999999999z", INT_MAX, 23, "z"},
                    TakeIntCase{"-99999999999999999999999", INT_MIN, 24, ""}));

TEST(KvsTakeInt, RepeatedTakesWalkThroughAGeometry)
{
    char text[] = "800x600+10-20";
    int values[4] = {0, 0, 0, 0};
    // Each call shortens the text: after 800 it is "x600+10-20", after 600 "+10-20". The plus is
    // skipped as ordinary text, while the minus belongs to -20. Then the text is empty and a fifth
    // call returns 0.
    for (int &v : values)
        EXPECT_GT(kvs_take_int(text, &v), 0);
    EXPECT_EQ(values[0], 800);
    EXPECT_EQ(values[1], 600);
    EXPECT_EQ(values[2], 10);
    EXPECT_EQ(values[3], -20);
    int more = k_unset;
    EXPECT_EQ(kvs_take_int(text, &more), 0);
    EXPECT_EQ(more, k_unset);
}

struct TakeDoubleCase {
    const char *text;
    double value;
    int length;
    int decimals;
    const char *rest;
};

class KvsTakeDouble : public testing::TestWithParam<TakeDoubleCase> {};

TEST_P(KvsTakeDouble, TakesTheFirstNumber)
{
    const TakeDoubleCase &c = GetParam();
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    double value = k_unset;
    int decimals = -1;
    EXPECT_EQ(kvs_take_double(text, &value, &decimals), c.length);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(decimals, c.decimals);
    EXPECT_STREQ(text, c.rest);
}

// decimals counts the characters after the point, exponent included: "2.5e2" gives 3. An "e"
// without digits is no exponent and stays in the text, and a point without digits is no number.
// Overflow gives the largest finite double, not infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvsTakeDouble,
    testing::Values(TakeDoubleCase{"x-1.25y", -1.25, 5, 2, "y"}, TakeDoubleCase{"a.5b", 0.5, 2, 1, "b"},
                    TakeDoubleCase{"-.5", -0.5, 3, 1, ""}, TakeDoubleCase{"7", 7.0, 1, 0, ""},
                    TakeDoubleCase{"3. x", 3.0, 2, 0, " x"}, TakeDoubleCase{"1e3x", 1000.0, 3, 0, "x"},
                    TakeDoubleCase{"1ex", 1.0, 1, 0, "ex"}, TakeDoubleCase{"2.5e2", 250.0, 5, 3, ""},
                    TakeDoubleCase{"a-b7.0", 7.0, 3, 1, ""}, TakeDoubleCase{"1.2.3", 1.2, 3, 1, ".3"},
                    // Decimal only: no hexadecimal form.
                    TakeDoubleCase{"0x1A", 0.0, 1, 0, "x1A"},
                    // Beyond the double range: clamped.
                    TakeDoubleCase{"1e999", DBL_MAX, 5, 0, ""}, TakeDoubleCase{"-1e999", -DBL_MAX, 6, 0, ""},
                    TakeDoubleCase{"a.b", k_unset, 0, 0, ""}, TakeDoubleCase{"", k_unset, 0, 0, ""}));

// pos is the place of the first digit, counted from 1 in the trimmed text: 3 for "AB12xyz" and
// also for "  IC3.1 \n". It is 0 when the text is no code.
struct SplitCodeCase {
    const char *text;
    int result;
    const char *head;
    const char *tail;
    int pos;
};

class KvsSplitCode : public testing::TestWithParam<SplitCodeCase> {};

TEST_P(KvsSplitCode, Splits)
{
    const SplitCodeCase &c = GetParam();
    char text[64];
    std::snprintf(text, sizeof text, "%s", c.text);
    // The "junk" must be gone even when the split fails, since both parts are then expected to be
    // empty.
    char head[32] = "junk";
    char tail[32] = "junk";
    int pos = -1;
    EXPECT_EQ(kvs_split_code(text, head, tail, &pos), c.result);
    EXPECT_STREQ(head, c.head);
    EXPECT_STREQ(tail, c.tail);
    EXPECT_EQ(pos, c.pos);
}

// A code is letters followed by digits from the very start; the tail begins at the first character
// after those digits. "\xC4" "1" is split so that the 1 does not join the hex escape, and that
// byte does not count as a letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvsSplitCode,
    testing::Values(SplitCodeCase{"AB12xyz", 1, "AB12", "xyz", 3}, SplitCodeCase{"A1", 1, "A1", "", 2},
                    SplitCodeCase{"R105", 1, "R105", "", 2}, SplitCodeCase{"a1b2", 1, "a1", "b2", 2},
                    SplitCodeCase{"C7 (alt)", 1, "C7", " (alt)", 2}, SplitCodeCase{"  IC3.1 \n", 1, "IC3", ".1", 3},
                    SplitCodeCase{"ABC", 0, "", "", 0}, SplitCodeCase{"12A", 0, "", "", 0},
                    SplitCodeCase{"A", 0, "", "", 0}, SplitCodeCase{"", 0, "", "", 0},
                    SplitCodeCase{"-R1", 0, "", "", 0}, SplitCodeCase{"\xC4" "1", 0, "", "", 0}));

// Measures without skipping anything, so a sign or letter in front gives 0. An incomplete exponent
// is left out: "1e+" counts just the 1.
TEST(KvsDecimalLength, CountsTheNumberAtTheStartOnly)
{
    struct Case {
        const char *text;
        std::size_t length;
    } cases[] = {{"12.5e-3x", 7}, {"3.", 2}, {".5", 2}, {"1ex", 1}, {"1e+", 1}, {".", 0},
                 {".e5", 0},      {"x1", 0}, {"-1", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(kvs_decimal_length(c.text), c.length) << c.text;
}

TEST(KvsSplitCode, TrimsTheTextInPlace)
{
    char text[] = "  AB12 x  ";
    char head[16];
    char tail[16];
    int pos = 0;
    EXPECT_EQ(kvs_split_code(text, head, tail, &pos), 1);
    EXPECT_STREQ(text, "AB12 x");
    EXPECT_STREQ(head, "AB12");
    // Only the ends of the whole text are trimmed; the blank between code and tail survives.
    EXPECT_STREQ(tail, " x");
}

TEST(KvsSplitCode, PartsThatDoNotFitAreReported)
{
    char text[] = "ABCD1xy";
    // "ABCD1" needs 6 bytes with its terminator. The size comes from the array type, and the
    // failure clears both parts and sets pos to 0.
    char small_head[5];
    char tail[16] = "junk";
    int pos = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(kvs_split_code(text, small_head, tail, &pos), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(small_head, "");
    EXPECT_STREQ(tail, "");
    EXPECT_EQ(pos, 0);
    EXPECT_NE(out.find("source file tests/support/libkvs_test.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("length 5 "), std::string::npos) << out;

    char text2[] = "A1xyz";
    char head[16] = "junk";
    // The head "A1" would fit, but it is cleared as well because the tail "xyz" needs 4 bytes: the
    // split succeeds as a whole or not at all.
    char small_tail[3];
    testing::internal::CaptureStdout();
    EXPECT_EQ(kvs_split_code(text2, head, small_tail, &pos), 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(head, "");
    EXPECT_STREQ(small_tail, "");
    EXPECT_NE(out.find("length 3 "), std::string::npos) << out;

    char text3[] = "ABCD1xy";
    // 6 and 3 bytes are exactly enough for "ABCD1" and "xy" with their terminators.
    char exact_head[6];
    char exact_tail[3];
    EXPECT_EQ(kvs_split_code(text3, exact_head, exact_tail, &pos), 1);
    EXPECT_STREQ(exact_head, "ABCD1");
    EXPECT_STREQ(exact_tail, "xy");
}

TEST(KvsSplitCode, SizedFormTakesPointers)
{
    char text[] = "U17";
    char buffer[8];
    char *head = buffer;
    char tail_buffer[8];
    int pos = 0;
    // A pointer does not carry the size of its buffer, so the sizes are passed explicitly. It has
    // to be sizeof buffer; sizeof head would be the size of the pointer.
    EXPECT_EQ(kvs_split_code(text, head, sizeof buffer, tail_buffer, sizeof tail_buffer, &pos), 1);
    EXPECT_STREQ(head, "U17");
    EXPECT_EQ(pos, 2);
}

TEST(KvsRound, AddsAlmostAHalf)
{
    EXPECT_DOUBLE_EQ(kvs_round(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(kvs_round(2.495, 0), 3.0);  // 0.51, not 0.5
    // 2.48 + 0.51 = 2.99 is cut to 2, whereas 2.495 + 0.51 = 3.005 gives 3.
    EXPECT_DOUBLE_EQ(kvs_round(2.48, 0), 2.0);
    EXPECT_DOUBLE_EQ(kvs_round(1.23, 1), 1.2);
    EXPECT_DOUBLE_EQ(kvs_round(1.26, 1), 1.3);
    EXPECT_DOUBLE_EQ(kvs_round(7.0, 3), 7.0);
    // Negative places act like 0, and a value too large to be scaled comes back unchanged.
    EXPECT_DOUBLE_EQ(kvs_round(1.7, -2), 2.0);
    EXPECT_DOUBLE_EQ(kvs_round(1e300, 20), 1e300);
}

TEST(KvsCountDigits, IntegerDigitsAndDecimals)
{
    int decimals = -1;
    EXPECT_EQ(kvs_count_digits(123.25, 1e-9, &decimals), 3);
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(kvs_count_digits(-45.0, 1e-9, &decimals), 2);
    EXPECT_EQ(decimals, 0);
    // A zero before the point is no digit, so 0.5 has none and one decimal. The sign does not
    // count either.
    EXPECT_EQ(kvs_count_digits(0.5, 1e-9, &decimals), 0);
    EXPECT_EQ(decimals, 1);
    EXPECT_EQ(kvs_count_digits(1e6, 1e-9, &decimals), 7);
    EXPECT_EQ(kvs_count_digits(5.0, 10.0, &decimals), 0) << "integer part below the tolerance";
    EXPECT_EQ(kvs_count_digits(NAN, 1e-9, &decimals), 0);
    EXPECT_EQ(decimals, 0);
    // A tolerance of 0 still ends.
    EXPECT_EQ(kvs_count_digits(0.1, 0.0, &decimals), 0);
    // 0.1 has no exact binary form, so with a tolerance of 0 the count need not stop at 1; only
    // the upper bound is fixed.
    EXPECT_GT(decimals, 0);
    EXPECT_LE(decimals, 20);
}

}  // namespace
