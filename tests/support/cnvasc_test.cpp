// Integer lists in text form.
#include "support/cnvasc.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(CnvIntsToText, WritesEachNumberWithItsSeparator)
{
    const int ints[] = {1, -20, 300};
    char buf[40];
    // The fill shows how far the function writes, as the text has no terminator to mark its end.
    std::memset(buf, '#', sizeof buf);
    // The separator also follows the last number: "1," takes 2 characters, "-20," and "300," take
    // 4 each, 10 together.
    EXPECT_EQ(cnv_ints_to_text(ints, buf, 3, ','), 10);
    EXPECT_EQ(std::string(buf, 10), "1,-20,300,");
    EXPECT_EQ(buf[10], '#');  // no terminating null
}

TEST(CnvIntsToText, ExtremeValuesFitTwelveCharactersEach)
{
    const int ints[] = {INT_MIN, INT_MAX, 0};
    char buf[36];
    // INT_MIN needs 11 characters and a separator, INT_MAX 10 and a separator, 0 one and a
    // separator: 12 + 11 + 2 = 25.
    EXPECT_EQ(cnv_ints_to_text(ints, buf, 3, ' '), 25);
    EXPECT_EQ(std::string(buf, 25), "-2147483648 2147483647 0 ");
    const int lowest[] = {INT_MIN, INT_MIN, INT_MIN};
    // Three times the longest number fills all 36 characters, so twelve per number is enough room
    // but no less.
    EXPECT_EQ(cnv_ints_to_text(lowest, buf, 3, ';'), 36);
}

TEST(CnvIntsToText, NothingToWrite)
{
    const int ints[] = {5};
    char buf[8] = "#######";
    // A zero or negative count and a null list each return 0 and leave the buffer as it was.
    EXPECT_EQ(cnv_ints_to_text(ints, buf, 0, ','), 0);
    EXPECT_EQ(cnv_ints_to_text(ints, buf, -3, ','), 0);
    EXPECT_EQ(cnv_ints_to_text(nullptr, buf, 1, ','), 0);
    EXPECT_STREQ(buf, "#######");
}

TEST(CnvIntsToText, TooSmallBufferIsLeftUnchangedAndReported)
{
    const int ints[] = {1, -20, 300};
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(cnv_ints_to_text(ints, buf, 10, 3, ','), 10);  // exactly enough
    // The successful call overwrote the first ten characters, so the fill is renewed before the
    // failing one.
    std::memset(buf, '#', sizeof buf);
    testing::internal::CaptureStdout();
    // One character short gives -1 with nothing written, not even the numbers that would have fit.
    // The report names the needed length and this source file.
    EXPECT_EQ(cnv_ints_to_text(ints, buf, 9, 3, ','), -1);
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, '#'));
    EXPECT_NE(report.find("Function sprintf: result with length 10"), std::string::npos) << report;
    EXPECT_NE(report.find("cnvasc_test.cpp"), std::string::npos) << report;
}

// n is the room in the list and the size of expected. result is the last number read from the
// text, not the last element: "7" with room for three gives 7 although the list ends in 0.
struct ParseCase {
    const char *text;
    int n;
    std::vector<int> expected;
    int result;
};

TEST(CnvTextToInts, Table)
{
    const ParseCase cases[] = {
        {" 12 -3 +4", 3, {12, -3, 4}, 4},
        {"7", 3, {7, 0, 0}, 7},
        {"1 2 3 4", 2, {1, 2}, 2},
        {"1,2;3", 3, {1, 2, 3}, 3},
        {"\t5\t\t6", 2, {5, 6}, 6},
        {"1,,3", 3, {1, 0, 3}, 3},            // an empty field reads as 0
        {"5-3 7", 2, {5, 7}, 7},              // "5-3" is one field, read as 5
        {"99999999999 -99999999999", 2, {INT_MAX, INT_MIN}, INT_MIN},
        {"", 2, {0, 0}, 0},
        {"   ", 2, {0, 0}, 0},
        {"-0", 1, {0}, 0},
    };
    for (const ParseCase &c : cases) {
        // The 77s must all disappear: elements for which the text has no number are set to 0.
        std::vector<int> ints(static_cast<std::size_t>(c.n), 77);
        EXPECT_EQ(cnv_text_to_ints(c.text, ints.data(), c.n), c.result) << '"' << c.text << '"';
        EXPECT_EQ(ints, c.expected) << '"' << c.text << '"';
    }
}

TEST(CnvTextToInts, FieldHoldsAtMostFiftyCharactersWithItsBlanks)
{
    // 45 blanks and 5 digits fill the field; the sixth digit starts the next number.
    std::string text = std::string(45, ' ') + "123456";
    int ints[2] = {9, 9};
    // The blanks count toward the fifty characters, so the field ends after "12345" and "6" is
    // read as a number of its own.
    EXPECT_EQ(cnv_text_to_ints(text.c_str(), ints, 2), 6);
    EXPECT_EQ(ints[0], 12345);
    EXPECT_EQ(ints[1], 6);
}

TEST(CnvTextToInts, NullTextAndNoRoom)
{
    int ints[3] = {4, 4, 4};
    // A null text still clears the n elements asked for, and the third, outside n, keeps its 4.
    EXPECT_EQ(cnv_text_to_ints(nullptr, ints, 2), 0);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 0);
    EXPECT_EQ(ints[2], 4);
    // With no room the 5 is neither stored nor returned.
    EXPECT_EQ(cnv_text_to_ints("5", ints, 0), 0);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(cnv_text_to_ints("5", nullptr, 3), 0);
}

TEST(CnvRoundTrip, TextOfIntsReadsBack)
{
    const int ints[] = {0, -1, 42, INT_MAX, INT_MIN, 7};
    // Twelve characters for each of the six numbers, plus one for the terminator that the test
    // adds itself, since the writer leaves it out and the reader needs it.
    char buf[6 * 12 + 1];
    int len = cnv_ints_to_text(ints, buf, 6, ' ');
    ASSERT_GT(len, 0);
    buf[len] = '\0';
    int back[6];
    EXPECT_EQ(cnv_text_to_ints(buf, back, 6), 7);
    EXPECT_EQ(std::vector<int>(back, back + 6), std::vector<int>(ints, ints + 6));
}

TEST(CnvLeadingInt, TheNumberAtTheStartOnly)
{
    struct Case {
        const char *text;
        int value;
    };
    // Leading blanks and a sign are accepted, reading stops at the first other character, and
    // numbers out of range are held at INT_MAX or INT_MIN. Text without a number at its start
    // gives 0, as does null.
    const Case cases[] = {
        {"60", 60},   {"  -5", -5}, {"+7 lines", 7}, {"abc", 0},         {"a12", 0},
        {"", 0},      {"12abc", 12}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cnv_leading_int(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(cnv_leading_int(nullptr), 0);
}

}  // namespace
