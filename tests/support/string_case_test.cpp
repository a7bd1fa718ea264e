// Case mapping and the search helpers.
#include "support/string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The documented pairs, lower case first: a..z with A..Z and three more.
// Every other byte maps to itself.
std::vector<std::pair<unsigned char, unsigned char>> case_pairs()
{
    // Each extra pair lies 12 apart, as in 0xCC + 0x0C = 0xD8. Together with the 26 letters added
    // below they make 29 pairs, the number EveryByteValue expects.
    std::vector<std::pair<unsigned char, unsigned char>> pairs = {{0xCC, 0xD8}, {0xCE, 0xDA}, {0xCF, 0xDB}};
    for (int i = 0; i < 26; i++)
        pairs.emplace_back(static_cast<unsigned char>('a' + i), static_cast<unsigned char>('A' + i));
    return pairs;
}

// Looks for c on one side of the pairs and gives the other side. With upper set, 0xCC gives 0xD8,
// while 0xD8 itself is no lower case member and comes back unchanged.
unsigned char expected_case(unsigned char c, bool upper)
{
    // Static, so the table is built on the first call and reused for the many calls that follow.
    static const auto pairs = case_pairs();
    for (const auto &[lower_case, upper_case] : pairs) {
        if (c == (upper ? lower_case : upper_case))
            return upper ? upper_case : lower_case;
    }
    return c;
}

unsigned char expected_upper(unsigned char c)
{
    return expected_case(c, true);
}

unsigned char expected_lower(unsigned char c)
{
    return expected_case(c, false);
}

TEST(StrCharCase, EveryByteValue)
{
    // These two counters are fed by the expected values, not by the functions under test, so they
    // check that the reference table itself has its 29 pairs.
    int changed_up = 0;
    int changed_down = 0;
    for (int c = 0; c < 256; c++) {
        unsigned char b = static_cast<unsigned char>(c);
        // Without the cast, a result above 0x7F would be negative where char is signed and would
        // not equal the expected byte.
        EXPECT_EQ(static_cast<unsigned char>(str_char_upper(c)), expected_upper(b)) << "byte " << c;
        EXPECT_EQ(static_cast<unsigned char>(str_char_lower(c)), expected_lower(b)) << "byte " << c;
        // A signed char argument maps the same as its byte value.
        EXPECT_EQ(str_char_upper(static_cast<char>(b)), str_char_upper(c)) << "byte " << c;
        EXPECT_EQ(str_char_lower(static_cast<char>(b)), str_char_lower(c)) << "byte " << c;
        changed_up += expected_upper(b) != b;
        changed_down += expected_lower(b) != b;
    }
    EXPECT_EQ(changed_up, 29);
    EXPECT_EQ(changed_down, 29);
}

TEST(StrCharCase, OnlyLowEightBitsCount)
{
    // 'a' + 0x100 is 0x161, whose low eight bits are 0x61, so the result is 'A'. In the same way
    // 0x1D8 is taken as 0xD8.
    EXPECT_EQ(str_char_upper('a' + 0x100), 'A');
    EXPECT_EQ(str_char_lower(0x1D8), static_cast<char>(0xCC));
}

TEST(StrCharCase, LatinOneUmlautsAndSharpSStay)
{
    // None of these bytes is a member of a pair, so both directions must give them back.
    for (int c : {0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF}) {
        EXPECT_EQ(static_cast<unsigned char>(str_char_upper(c)), c);
        EXPECT_EQ(static_cast<unsigned char>(str_char_lower(c)), c);
    }
}

TEST(StrToUpper, AllBytesOfABuffer)
{
    // Byte 0 is at index 0: NULs within the first n are passed over.
    char up[256];
    char down[256];
    for (int i = 0; i < 256; i++)
        up[i] = down[i] = static_cast<char>(i);
    // The explicit count matters: a length of 0 would mean the text up to the first NUL, which is
    // at index 0 here, and nothing would be mapped.
    str_to_upper(up, 256);
    str_to_lower(down, 256);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(static_cast<unsigned char>(up[i]), expected_upper(static_cast<unsigned char>(i))) << i;
        EXPECT_EQ(static_cast<unsigned char>(down[i]), expected_lower(static_cast<unsigned char>(i))) << i;
    }
}

TEST(StrToUpperAndLower, LengthArgumentAndUnmappedBytes)
{
    // A length of 0 is the whole text; a negative one changes nothing.
    struct Case {
        const char *name;
        // A function pointer lets one table hold rows for both directions.
        void (*map)(char *, int);
        const char *in;
        int length;
        const char *out;
    };
    const Case cases[] = {
        {"upper whole text", str_to_upper, "abc\xCCz", 0, "ABC\xD8Z"},
        {"upper first three", str_to_upper, "abcdef", 3, "ABCdef"},
        {"upper negative length", str_to_upper, "abc", -1, "abc"},
        {"lower umlauts and Latin-1 stay", str_to_lower, "\xDA\xE4\xC4XY", 0, "\xCE\xE4\xC4xy"},
        {"lower first two", str_to_lower, "ABCDEF", 2, "abCDEF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The mapping works in place, so each row needs a writable copy. Eight bytes hold the
        // longest input, six characters and the NUL.
        char text[8] = {};
        std::snprintf(text, sizeof text, "%s", c.in);
        c.map(text, c.length);
        EXPECT_STREQ(text, c.out);
    }

    // A whole-text call stops at the NUL.
    char inner[8] = "ab\0cd";
    str_to_upper(inner, 0);
    // Compares six bytes, because a string comparison would end at the first NUL and miss a change
    // to "cd" behind it.
    EXPECT_EQ(std::memcmp(inner, "AB\0cd", 6), 0);

    // There is nothing to compare here; the test is that a null text is tolerated with either kind
    // of length.
    str_to_upper(nullptr, 0);
    str_to_lower(nullptr, 3);
}

TEST(StrToUpper, RoundTripOfThePairs)
{
    char text[] = "az\xCC\xCE\xCF";
    str_to_upper(text, 0);
    EXPECT_STREQ(text, "AZ\xD8\xDA\xDB");
    str_to_lower(text, 0);
    EXPECT_STREQ(text, "az\xCC\xCE\xCF");
}

// ---- Characters in texts -------------------------------------------------

TEST(StrFindChar, FirstAndLast)
{
    // The last argument limits the search to the first characters, and 0 stands for the whole
    // text. With 3 only "abc" is seen, so the last 'b' is at 1 and not at 4.
    EXPECT_EQ(str_find_char('b', "abcabc", 0), 1);
    EXPECT_EQ(str_find_char_last('b', "abcabc", 0), 4);
    EXPECT_EQ(str_find_char_last('b', "abcabc", 3), 1);
    // 'c' is at index 2, just outside the first two characters.
    EXPECT_EQ(str_find_char('c', "abcabc", 2), -1);
    EXPECT_EQ(str_find_char_last('c', "abcabc", 2), -1);
    EXPECT_EQ(str_find_char('x', "abcabc", 0), -1);
    EXPECT_EQ(str_find_char('a', "abc", -1), -1);
    EXPECT_EQ(str_find_char_last('a', "abc", -1), -1);
    EXPECT_EQ(str_find_char('a', nullptr, 0), -1);
    EXPECT_EQ(str_find_char_last('a', nullptr, 0), -1);
    EXPECT_EQ(str_find_char('a', "", 0), -1);
}

TEST(StrFindChar, ExactEightBitComparison)
{
    // Case is not folded: the 'b' at index 1 is passed over and 'B' is found at 3.
    EXPECT_EQ(str_find_char('B', "abcB", 0), 3);
    // 0xCC and '\xCC' are different ints where char is signed, yet both must find index 2. The
    // 0xD8 before it is its case partner and must not match.
    EXPECT_EQ(str_find_char(0xCC, "x\xD8\xCC", 0), 2);
    EXPECT_EQ(str_find_char('\xCC', "x\xD8\xCC", 0), 2);
    EXPECT_EQ(str_find_char_last(0xD8, "\xD8x\xD8y", 0), 2);
}

TEST(StrFindChar, LengthBeyondTextStopsAtItsEnd)
{
    // The NUL ends the search before the limit of 50 does.
    EXPECT_EQ(str_find_char('c', "abc", 50), 2);
    EXPECT_EQ(str_find_char_last('a', "abca", 50), 3);
    EXPECT_EQ(str_find_char('z', "abc", 50), -1);
}

// ---- Ints in arrays --------------------------------------------------------

TEST(ArrFindInt, FirstAndLast)
{
    // An array has no terminator, so a count of 0 means no elements here, not the whole array as
    // it does for texts.
    const int values[] = {4, -1, 7, 4, 9};
    EXPECT_EQ(arr_find_int(4, values, 5), 0);
    EXPECT_EQ(arr_find_int_last(4, values, 5), 3);
    EXPECT_EQ(arr_find_int_last(4, values, 3), 0);
    EXPECT_EQ(arr_find_int(9, values, 4), -1);
    EXPECT_EQ(arr_find_int(-1, values, 5), 1);
    EXPECT_EQ(arr_find_int(4, values, 0), -1);
    EXPECT_EQ(arr_find_int_last(4, values, -2), -1);
    EXPECT_EQ(arr_find_int(4, nullptr, 5), -1);
    EXPECT_EQ(arr_find_int_last(4, nullptr, 5), -1);
}

TEST(ArrIndexOf, FirstOfEqualBest)
{
    // On a tie the lowest index wins: 7 is at 1 and 2, and the result is 1.
    const int a[] = {3, 7, 7, 1};
    EXPECT_EQ(arr_index_of_max(a, 4), 1);
    EXPECT_EQ(arr_index_of_min(a, 4), 3);
    const int b[] = {3, 1, 1};
    EXPECT_EQ(arr_index_of_min(b, 3), 1);
    EXPECT_EQ(arr_index_of_max(b, 3), 0);
    const int c[] = {-5, -9, -2, -2};
    EXPECT_EQ(arr_index_of_max(c, 4), 2);
    EXPECT_EQ(arr_index_of_min(c, 4), 1);
    EXPECT_EQ(arr_index_of_max(a, 1), 0);
    // An empty or null array gives 0 and not -1, so the result alone does not tell a caller
    // whether there was an element.
    EXPECT_EQ(arr_index_of_max(a, 0), 0);
    EXPECT_EQ(arr_index_of_min(a, -1), 0);
    EXPECT_EQ(arr_index_of_max(nullptr, 4), 0);
}

// ---- n-th occurrence ---------------------------------------------------------

struct NthCase {
    const char *needle;
    const char *text;
    // 0 takes the whole needle, a positive value only its first characters, and a negative value
    // finds nothing.
    int needle_len;
    int n;
    int first;
    int last;
};

TEST(StrFindNth, FromBothEnds)
{
    // Occurrences may overlap: "aa" starts at 0, 1 and 2 in "aaaa", so the third is at 2 from the
    // front and at 0 from the back, and a fourth gives -1. "abz" cut to two characters is searched
    // as "ab".
    const NthCase cases[] = {
        {"ab", "xabyab", 0, 1, 1, 4},  {"ab", "xabyab", 0, 2, 4, 1},   {"ab", "xabyab", 0, 3, -1, -1},
        {"ab", "xabyab", 1, 2, 4, 1},  {"abz", "xabyab", 2, 1, 1, 4},  {"aa", "aaaa", 0, 1, 0, 2},
        {"aa", "aaaa", 0, 2, 1, 1},    {"aa", "aaaa", 0, 3, 2, 0},     {"aa", "aaaa", 0, 4, -1, -1},
        {"aba", "ababababa", 0, 2, 2, 4}, {"aba", "ababababa", 0, 4, 6, 0}, {"aba", "ababababa", 0, 5, -1, -1},
        {"abc", "abc", 0, 1, 0, 0},    {"abcd", "abc", 0, 1, -1, -1},  {"a", "a", 0, 1, 0, 0},
        {"", "abc", 0, 1, -1, -1},     {"ab", "ab", 0, 0, -1, -1},     {"ab", "ab", 0, -1, -1, -1},
        {"ab", "", 0, 1, -1, -1},      {"ab", "ab", -1, 1, -1, -1},
    };
    for (const NthCase &c : cases) {
        EXPECT_EQ(str_find_nth(c.needle, c.text, c.needle_len, c.n), c.first)
            << c.needle << " in " << c.text << " len " << c.needle_len << " n " << c.n;
        EXPECT_EQ(str_find_nth_last(c.needle, c.text, c.needle_len, c.n), c.last)
            << c.needle << " in " << c.text << " len " << c.needle_len << " n " << c.n;
    }
}

TEST(StrFindNth, NeedleLengthBeyondNeedleTakesItWhole)
{
    EXPECT_EQ(str_find_nth("ab", "xxab", 10, 1), 2);
    EXPECT_EQ(str_find_nth_last("ab", "abxx", 10, 1), 0);
}

TEST(StrFindNth, NullArguments)
{
    EXPECT_EQ(str_find_nth(nullptr, "abc", 0, 1), -1);
    EXPECT_EQ(str_find_nth("a", nullptr, 0, 1), -1);
    EXPECT_EQ(str_find_nth_last(nullptr, "abc", 0, 1), -1);
    EXPECT_EQ(str_find_nth_last("a", nullptr, 0, 1), -1);
}

TEST(StrFindNth, AgreesWithEveryStartPosition)
{
    const std::string text = "abaababbaaabab";
    for (const char *needle : {"a", "ab", "aa", "aba", "bab", "abab"}) {
        std::string n(needle);
        std::vector<int> starts;
        // Written as a sum because the sizes are unsigned and a subtraction would wrap for a
        // needle longer than the text.
        for (std::size_t j = 0; j + n.size() <= text.size(); j++) {
            if (text.compare(j, n.size(), n) == 0)
                starts.push_back(static_cast<int>(j));
        }
        int count = static_cast<int>(starts.size());
        // Goes one past the number of occurrences so that the -1 after the last one is checked
        // too.
        for (int k = 1; k <= count + 1; k++) {
            int first = k <= count ? starts[static_cast<std::size_t>(k - 1)] : -1;
            // Counts back from the end of starts. "ab" starts at 0, 3, 5, 10 and 12, so for k = 2
            // the first search gives 3 and the last search starts[3], which is 10.
            int last = k <= count ? starts[static_cast<std::size_t>(count - k)] : -1;
            EXPECT_EQ(str_find_nth(needle, text.c_str(), 0, k), first) << needle << " " << k;
            EXPECT_EQ(str_find_nth_last(needle, text.c_str(), 0, k), last) << needle << " " << k;
        }
    }
}

// ---- Texts in arrays ---------------------------------------------------------

TEST(StrArrayFind, NullElementEqualsEmptyText)
{
    char a[] = "apple";
    char b[] = "";
    char c[] = "fig";
    // The null at index 1 and the empty text at index 3 are equal to the search, so "" is found
    // first at 1 and last at 3.
    char *const table[] = {a, nullptr, c, b, a};
    EXPECT_EQ(str_array_find("apple", table, 5), 0);
    EXPECT_EQ(str_array_find_last("apple", table, 5), 4);
    EXPECT_EQ(str_array_find("", table, 5), 1);
    EXPECT_EQ(str_array_find_last("", table, 5), 3);
    EXPECT_EQ(str_array_find(nullptr, table, 5), 1);
    EXPECT_EQ(str_array_find("fig", table, 2), -1);
    EXPECT_EQ(str_array_find("Fig", table, 5), -1);
    EXPECT_EQ(str_array_find_last("apple", table, 4), 0);
    EXPECT_EQ(str_array_find("apple", table, 0), -1);
    EXPECT_EQ(str_array_find("apple", nullptr, 3), -1);
    EXPECT_EQ(str_array_find_last("apple", nullptr, 3), -1);
}

} // namespace
