// Bounded routines, comparisons, lines, trimming, editing, matching,
// sorting, measuring and counting of the module string.
#include "support/string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/libkvs.h"

namespace {

// The expected reports carry this path as the source file, so it has to change along with the
// file's place or name.
const char *const kThisFile = "tests/support/string_test.cpp";

// Builds the complete report around one of the inner texts below. The tests compare it with the
// captured output as a whole, so each blank and line break counts.
std::string overflow_report(int line, const std::string &inner)
{
    return std::string("WARNING! Following internal error occured in \nsource file ") + kThisFile + " line " +
           std::to_string(line) + ":\n" + inner +
           "\nBecause of this error, the program is likely to work incorrectly.\n"
           "Please report this problem to the support department of Velmora.\n";
}

// The length is that of the source text without its NUL. The blank before the line break is part
// of the message.
std::string copy_inner(long length)
{
    return "Function strcpy: source string with length " + std::to_string(length) +
           " \nis too large for destination string";
}

// Here the length is that of the joined text, not of the part to be appended.
std::string cat_inner(long length)
{
    return "Function strcat: result with length " + std::to_string(length) + " would become too large";
}

// Despite the wording, the number the tests expect here is the capacity:
// CutTextKeptAndCapacityReported passes 8 for a text that would have 12 characters.
std::string format_inner(long length)
{
    return "Function sprintf: result with length " + std::to_string(length) + " would become too large";
}

// ---- Bounded copy, concatenation and formatting -------------------------

TEST(StrCopySized, FitsWithOneByteToSpare)
{
    // Nine characters and the NUL take up all ten bytes, so this is the longest text that fits.
    char dst[10] = "old";
    testing::internal::CaptureStdout();
    char *r = STR_COPY(dst, "123456789");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(r, dst);
    EXPECT_STREQ(dst, "123456789");
}

TEST(StrCopySized, OverflowLeavesDestinationAndReportsLength)
{
    char dst[10] = "old";
    testing::internal::CaptureStdout();
    // The report names the line of the call, so __LINE__ has to be taken on the same source line.
    // Splitting this line in two makes the comparison fail.
    char *r = STR_COPY(dst, "0123456789"); const int line = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line, copy_inner(10)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(dst, "old");
}

TEST(StrCopySized, CapacityFourIsCheckedLikeAnyOther)
{
    // The array is larger than the capacity passed, which shows that the argument alone sets the
    // limit. "abc" needs four bytes and fits; "abcd" needs five and is refused.
    char dst[16] = "old";
    testing::internal::CaptureStdout();
    EXPECT_EQ(str_copy_sized(dst, "abc", 4, "f.cpp", 1), dst);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(dst, "abc");

    testing::internal::CaptureStdout();
    char *r = str_copy_sized(dst, "abcd", 4, kThisFile, 77);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(77, copy_inner(4)));
    EXPECT_EQ(r, nullptr);
    // Still the text of the first copy, as the refused one wrote nothing.
    EXPECT_STREQ(dst, "abc");
}

TEST(StrCopySized, NullSourceGivesEmptyText)
{
    char dst[8] = "old";
    EXPECT_EQ(STR_COPY(dst, nullptr), dst);
    EXPECT_STREQ(dst, "");
}

TEST(StrCopySized, NullDestinationGivesNullWithoutReport)
{
    testing::internal::CaptureStdout();
    // The source would not fit into 2 bytes either, so the missing report shows that the null
    // destination takes precedence over the length check.
    EXPECT_EQ(str_copy_sized(nullptr, "much too long for this", 2, "f.cpp", 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(StrCatSized, FitsExactly)
{
    // Five and three characters and the NUL make exactly nine bytes.
    char dst[9] = "abcde";
    EXPECT_EQ(STR_CAT(dst, "fgh"), dst);
    EXPECT_STREQ(dst, "abcdefgh");
}

TEST(StrCatSized, OverflowAppendsNothingAndReportsResultLength)
{
    // The joined text would have eight characters and need nine bytes. The report gives 8, the
    // length of the result, not the 3 of the appended part.
    char dst[8] = "abcde";
    testing::internal::CaptureStdout();
    char *r = STR_CAT(dst, "fgh"); const int line = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line, cat_inner(8)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(dst, "abcde");
}

TEST(StrCatSized, CapacityFourIsChecked)
{
    // "ab" and "cd" need five bytes with the NUL, one more than the capacity of 4. Appending only
    // "c" needs four and succeeds, which also shows that the refused call left the text usable.
    char dst[16] = "ab";
    testing::internal::CaptureStdout();
    EXPECT_EQ(str_cat_sized(dst, "cd", 4, kThisFile, 5), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(5, cat_inner(4)));
    EXPECT_STREQ(dst, "ab");
    EXPECT_EQ(str_cat_sized(dst, "c", 4, kThisFile, 5), dst);
    EXPECT_STREQ(dst, "abc");
}

TEST(StrCatSized, NullArguments)
{
    // A null source appends nothing and is no error, while a null destination gives null without a
    // report.
    char dst[4] = "ab";
    testing::internal::CaptureStdout();
    EXPECT_EQ(STR_CAT(dst, nullptr), dst);
    EXPECT_EQ(str_cat_sized(nullptr, "xyz", 2, "f.cpp", 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(dst, "ab");
}

TEST(StrFormatSized, FitsAndGivesLength)
{
    // "12-abcd" has seven characters, which is the value returned, and fills the eight bytes with
    // its NUL.
    char dst[8];
    testing::internal::CaptureStdout();
    EXPECT_EQ(STR_FORMAT(dst, "%d-%s", 12, "abcd"), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(dst, "12-abcd");
}

TEST(StrFormatSized, CutTextKeptAndCapacityReported)
{
    // Unlike copying and appending, formatting changes the destination on overflow: the first
    // seven characters stay, ended by a NUL. Only the -1 tells the caller that the text was cut.
    char dst[8];
    testing::internal::CaptureStdout();
    int r = STR_FORMAT(dst, "%s%d", "abcdefghij", 12); const int line = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line, format_inner(8)));
    EXPECT_EQ(r, -1);
    EXPECT_STREQ(dst, "abcdefg");
}

TEST(StrFormatSized, CapacityFourIsChecked)
{
    char dst[16] = "";
    testing::internal::CaptureStdout();
    // The function takes file, line and capacity ahead of the destination, an order different from
    // that of the copy and append functions.
    EXPECT_EQ(str_format_sized(kThisFile, 9, 4, dst, "%s", "abcdef"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(9, format_inner(4)));
    EXPECT_STREQ(dst, "abc");
}

TEST(StrFormatSized, PercentInArgumentStaysText)
{
    char dst[32];
    // The percent signs come in through an argument, so they are plain characters and the length
    // is 8.
    EXPECT_EQ(STR_FORMAT(dst, "%s", "100%s %d"), 8);
    EXPECT_STREQ(dst, "100%s %d");
}

TEST(KvsReportOverflow, UnknownKindHasEmptyInnerText)
{
    testing::internal::CaptureStdout();
    // The frame of the report is still printed for a kind that has no text of its own, and the
    // result is null as for any overflow of a copy.
    EXPECT_EQ(kvs_report_overflow(7, 3, kThisFile, 12), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(12, ""));
}

// ---- Null-tolerant wrappers --------------------------------------------

TEST(StrWrappers, NullPointersAreHarmless)
{
    // A null destination gives null. A null source gives the destination back untouched, which the
    // final comparison confirms after all the calls.
    char buf[4] = "abc";
    EXPECT_EQ(str_mem_copy(nullptr, "x", 1), nullptr);
    EXPECT_EQ(str_mem_copy(buf, nullptr, 1), buf);
    EXPECT_EQ(str_mem_move(nullptr, "x", 1), nullptr);
    EXPECT_EQ(str_ncat(nullptr, "x", 1), nullptr);
    EXPECT_EQ(str_ncat(buf, nullptr, 1), buf);
    EXPECT_EQ(str_ncopy(nullptr, "x", 1), nullptr);
    EXPECT_STREQ(buf, "abc");
}

TEST(StrWrappers, NcopyOfNullFillsWithNul)
{
    char buf[4] = "abc";
    EXPECT_EQ(str_ncopy(buf, nullptr, 4), buf);
    // Compares all four bytes, since a string comparison would be content with a NUL in the first
    // one and not see whether the rest was filled.
    EXPECT_EQ(std::memcmp(buf, "\0\0\0\0", 4), 0);
}

TEST(StrWrappers, DupOfNullIsNewEmptyText)
{
    // The result is allocated even for null, so the caller has to release it with free in both
    // cases.
    char *copy = str_dup(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "");
    std::free(copy);
    copy = str_dup("abc");
    EXPECT_STREQ(copy, "abc");
    std::free(copy);
}

TEST(StrMemMove, OverlappingAreas)
{
    char buf[8] = "abcdef";
    // The areas share four bytes. A plain copy from front to back would read bytes it had just
    // written and give "aaaaaa".
    str_mem_move(buf + 1, buf, 5);
    EXPECT_STREQ(buf, "aabcde");
}

// ---- Comparisons -------------------------------------------------------

TEST(StrCompare, NullIsTheEmptyText)
{
    EXPECT_EQ(str_compare(nullptr, ""), 0);
    EXPECT_EQ(str_compare(nullptr, nullptr), 0);
    // Only the sign of an unequal result is checked; its size is not something to rely on.
    EXPECT_LT(str_compare(nullptr, "a"), 0);
    EXPECT_GT(str_compare("a", nullptr), 0);
    EXPECT_EQ(str_ncompare("abc", "abd", 2), 0);
    EXPECT_LT(str_ncompare(nullptr, "a", 1), 0);
}

TEST(StrCompare, EightBitCharactersSortAboveAscii)
{
    // Bytes must be compared as unsigned: as a signed char 0xE4 is -28 and would sort below 'z'.
    EXPECT_GT(str_compare("\xE4", "z"), 0);
    EXPECT_GT(str_compare_nocase("\xE4", "Z"), 0);
}

TEST(StrCompareNocase, AsciiLettersOnly)
{
    EXPECT_EQ(str_compare_nocase("AbC", "aBc"), 0);
    EXPECT_EQ(str_compare_nocase(nullptr, ""), 0);
    EXPECT_LT(str_compare_nocase("abc", "ABD"), 0);
    // A text that is the beginning of the other sorts first, here with the case of the letters
    // ignored.
    EXPECT_LT(str_compare_nocase("ab", "ABC"), 0);
    // The umlaut pairs are not folded.
    EXPECT_NE(str_compare_nocase("\xCC", "\xD8"), 0);
    // The limit of 3 ends the comparison before 'X' and 'y', which the limit of 4 on the next line
    // takes in.
    EXPECT_EQ(str_ncompare_nocase("abcX", "ABCy", 3), 0);
    EXPECT_NE(str_ncompare_nocase("abcX", "ABCy", 4), 0);
    // Letters compare as lower case, so "Z" sorts after "[" (which lies
    // between the cases).
    EXPECT_GT(str_compare_nocase("Z", "["), 0);
}

// ---- Streams and lines -------------------------------------------------

FILE *stream_of(const char *text)
{
    // The stream is opened for update and vanishes when it is closed. The caller owns it and
    // closes it with str_close_file.
    FILE *fp = std::tmpfile();
    if (fp != nullptr) {
        std::fputs(text, fp);
        // Besides going back to the start, this is the repositioning the C library requires
        // between writing and reading on one stream.
        std::rewind(fp);
    }
    return fp;
}

TEST(StrReadLine, LongLineComesBackInPieces)
{
    FILE *fp = stream_of("abcdefghij\nxy\n");
    ASSERT_NE(fp, nullptr);
    // Eight bytes take seven characters and the NUL at a time, so the first line comes as
    // "abcdefg" and "hij\n". A piece without a line feed may therefore be followed by more of the
    // same line.
    char buf[8];
    EXPECT_EQ(str_read_line(buf, sizeof buf, fp), buf);
    EXPECT_STREQ(buf, "abcdefg");
    EXPECT_EQ(str_read_line(buf, sizeof buf, fp), buf);
    EXPECT_STREQ(buf, "hij\n");
    EXPECT_EQ(str_read_line(buf, sizeof buf, fp), buf);
    EXPECT_STREQ(buf, "xy\n");
    // Puts a known text in the buffer so that the next call can be seen to empty it at the end of
    // the file.
    std::strcpy(buf, "junk");
    EXPECT_EQ(str_read_line(buf, sizeof buf, fp), nullptr);
    EXPECT_STREQ(buf, "");
    // Takes the address of the variable because it also sets it to null, which keeps a closed
    // stream from being used again.
    EXPECT_EQ(str_close_file(&fp), 0);
    EXPECT_EQ(fp, nullptr);
}

TEST(StrReadLine, LastLineWithoutLineFeedAndEmptyLines)
{
    // Reaching the end of the file while reading "end" still counts as a line; null comes only
    // from the call after it.
    FILE *fp = stream_of("\n\nend");
    ASSERT_NE(fp, nullptr);
    char buf[8];
    EXPECT_STREQ(str_read_line(buf, sizeof buf, fp), "\n");
    EXPECT_STREQ(str_read_line(buf, sizeof buf, fp), "\n");
    EXPECT_STREQ(str_read_line(buf, sizeof buf, fp), "end");
    EXPECT_EQ(str_read_line(buf, sizeof buf, fp), nullptr);
    str_close_file(&fp);
}

TEST(StrReadLine, LineOfExactlySizeLessOneKeepsItsLineFeedForLater)
{
    // The seven characters fill the buffer, so the line feed arrives alone in the next call. On
    // its own it looks just like an empty line.
    FILE *fp = stream_of("abcdefg\nz");
    ASSERT_NE(fp, nullptr);
    char buf[8];
    EXPECT_STREQ(str_read_line(buf, sizeof buf, fp), "abcdefg");
    EXPECT_STREQ(str_read_line(buf, sizeof buf, fp), "\n");
    EXPECT_STREQ(str_read_line(buf, sizeof buf, fp), "z");
    str_close_file(&fp);
}

TEST(StrCloseFile, NullVariableGivesZero)
{
    FILE *fp = nullptr;
    EXPECT_EQ(str_close_file(&fp), 0);
    EXPECT_EQ(str_close_file(nullptr), 0);
}

struct EditCase {
    const char *in;
    const char *out;
};

TEST(StrStripNewline, RemovesOneLineBreak)
{
    // One line feed, one carriage return, or one of each in either order is removed. Two of the
    // same kind are two line breaks, so "ab\n\n" keeps one.
    const EditCase cases[] = {
        {"ab\n", "ab"},   {"ab\r", "ab"},     {"ab\r\n", "ab"}, {"ab\n\r", "ab"},
        {"ab\n\n", "ab\n"}, {"ab\r\r", "ab\r"}, {"ab", "ab"},     {"\n", ""},
        {"", ""},         {"ab \n", "ab "},
    };
    for (const EditCase &c : cases) {
        char buf[16];
        // The functions edit in place, so each input is copied from its literal into an array
        // first.
        std::strcpy(buf, c.in);
        EXPECT_EQ(str_strip_newline(buf), buf);
        EXPECT_STREQ(buf, c.out) << "input \"" << c.in << "\"";
    }
    EXPECT_EQ(str_strip_newline(nullptr), nullptr);
}

// ---- Trimming ----------------------------------------------------------

TEST(StrTrimLeft, AllWhiteSpaceKinds)
{
    // All six kinds are removed in front, while the blank at the end stays.
    char buf[16] = " \t\n\v\f\rab c ";
    EXPECT_EQ(str_trim_left(buf), buf);
    EXPECT_STREQ(buf, "ab c ");
    EXPECT_EQ(str_trim_left(nullptr), nullptr);
}

TEST(StrTrimRight, BlanksAndTabsOnly)
{
    // A line break is not a blank here and stops the trimming: "ab \n " loses only its last
    // character.
    const EditCase cases[] = {
        {"ab \t ", "ab"}, {"ab\n", "ab\n"}, {"ab \n ", "ab \n"}, {" \t", ""}, {"", ""},
    };
    for (const EditCase &c : cases) {
        char buf[16];
        std::strcpy(buf, c.in);
        EXPECT_EQ(str_trim_right(buf), buf);
        EXPECT_STREQ(buf, c.out) << "input \"" << c.in << "\"";
    }
    EXPECT_EQ(str_trim_right(nullptr), nullptr);
}

TEST(StrTrimLine, BlanksBeforeFinalLineBreakStay)
{
    // The leading blanks and the final line break go, and nothing more is trimmed at the right
    // afterwards. That sets this function apart from str_trim.
    char buf[16] = "  ab  \n";
    EXPECT_EQ(str_trim_line(buf), buf);
    EXPECT_STREQ(buf, "ab  ");
    char crlf[16] = "\tx\r\n";
    EXPECT_STREQ(str_trim_line(crlf), "x");
    EXPECT_EQ(str_trim_line(nullptr), nullptr);
}

TEST(StrTrim, GivesNewLength)
{
    // Both ends lose blanks, tabs and line breaks, and the result is the length of what remains,
    // here the 4 of "ab c".
    char buf[16] = "  ab c \t\r\n";
    EXPECT_EQ(str_trim(buf), 4);
    EXPECT_STREQ(buf, "ab c");
    char white[16] = " \t\n \n\t";
    EXPECT_EQ(str_trim(white), 0);
    EXPECT_STREQ(white, "");
    // Line breaks between other characters are kept and counted.
    char inner[16] = "a\n\nb";
    EXPECT_EQ(str_trim(inner), 4);
    EXPECT_EQ(str_trim(nullptr), 0);
}

// A range keeps what str_trim keeps of the same text, and never reaches
// past its own ends: \v and \f go at the front only.
TEST(StrTrimRange, KeepsWhatStrTrimKeepsWithinTheRange)
{
    for (const char *text : {"  ab c \t\r\n", " \t\n \n\t", "a\n\nb", "\v\fx\v", "", "x"}) {
        SCOPED_TRACE(text);
        char buf[16];
        std::strcpy(buf, text);
        str_trim(buf);
        // Both values are read and then updated by the call; end is the index after the last
        // character of the range.
        std::size_t start = 0, end = std::strlen(text);
        str_trim_range(text, &start, &end);
        EXPECT_EQ(std::string(text + start, end - start), buf);
    }
    const char *line = "  ab  |  cd  ";
    // The range covers indices 7 to 9. The 'd' at index 10 is no blank but lies outside, so it
    // must not appear in the result.
    std::size_t start = 7, end = 10;  // "  c"
    str_trim_range(line, &start, &end);
    EXPECT_EQ(std::string(line + start, end - start), "c");
}

TEST(StrRemoveBlanks, WholeTextIsReterminated)
{
    char buf[16] = " a\tb  c ";
    EXPECT_EQ(str_remove_blanks(buf, 0), 3);
    EXPECT_STREQ(buf, "abc");
}

TEST(StrRemoveBlanks, PartMovesKeptCharactersOnly)
{
    // Of the first four characters "a b " only 'a' and 'b' are kept, and 'b' moves to index 1. No
    // NUL is written behind them, so the caller has to go by the returned 2.
    char buf[16] = "a b cdef";
    EXPECT_EQ(str_remove_blanks(buf, 4), 2);
    // "ab" moved to the front; the rest of the text is left as it was.
    EXPECT_STREQ(buf, "abb cdef");
    char all[16] = "a b";
    // A length past the end of the text counts as the whole text, and then the NUL is set.
    EXPECT_EQ(str_remove_blanks(all, 10), 2);
    EXPECT_STREQ(all, "ab");
    EXPECT_EQ(str_remove_blanks(nullptr, 0), 0);
}

TEST(StrRemoveChars, RemovesEveryMember)
{
    char buf[16] = "a-b_c-d";
    EXPECT_EQ(str_remove_chars(buf, "-_"), 4);
    EXPECT_STREQ(buf, "abcd");
    char keep[16] = "abc";
    // With no characters to remove, the result is simply the length of the text. Null is treated
    // like an empty set.
    EXPECT_EQ(str_remove_chars(keep, ""), 3);
    EXPECT_EQ(str_remove_chars(keep, nullptr), 3);
    EXPECT_STREQ(keep, "abc");
}

TEST(StrFindBlank, WithinFirstCharacters)
{
    // A tab counts as a blank. It is at index 2, so a limit of 2 misses it and a limit of 3 finds
    // it.
    EXPECT_EQ(str_find_blank("ab\tc d", 0), 2);
    EXPECT_EQ(str_find_blank("ab\tc d", 2), -1);
    EXPECT_EQ(str_find_blank("ab\tc d", 3), 2);
    EXPECT_EQ(str_find_blank("abc", 10), -1);
    EXPECT_EQ(str_find_blank(nullptr, 0), -1);
    EXPECT_EQ(str_find_nonblank(" \t x", 0), 3);
    // The 'x' at index 3 is just outside the first three characters.
    EXPECT_EQ(str_find_nonblank(" \t x", 3), -1);
    EXPECT_EQ(str_find_nonblank(" \t ", 0), -1);
    EXPECT_EQ(str_find_nonblank("", 0), -1);
}

TEST(StrLengthTrimmed, LengthWithoutTrailingBlanks)
{
    // Zero and negative lengths both stand for the whole text. A positive one cuts first and trims
    // afterwards: 3 takes "ab " and gives 2, while 4 takes "ab c" and gives 4.
    EXPECT_EQ(str_length_trimmed("ab  \t", 0), 2);
    EXPECT_EQ(str_length_trimmed("ab  \t", -3), 2);
    EXPECT_EQ(str_length_trimmed("ab cd", 3), 2);
    EXPECT_EQ(str_length_trimmed("ab cd", 4), 4);
    EXPECT_EQ(str_length_trimmed("abc", 0), 3);
    EXPECT_EQ(str_length_trimmed("", 0), 0);
    // The first character is never examined.
    EXPECT_EQ(str_length_trimmed("   ", 0), 1);
}

// ---- Conversions in place ----------------------------------------------

TEST(StrSlashes, CountsReplacements)
{
    char buf[16] = "a\\b\\c/d";
    // Only the characters actually changed are counted: the slash that was there already makes no
    // difference here, but is the third one changed on the way back.
    EXPECT_EQ(str_to_slashes(buf), 2);
    EXPECT_STREQ(buf, "a/b/c/d");
    EXPECT_EQ(str_to_backslashes(buf), 3);
    EXPECT_STREQ(buf, "a\\b\\c\\d");
    EXPECT_EQ(str_to_slashes(nullptr), 0);
    EXPECT_EQ(str_to_backslashes(nullptr), 0);
}

TEST(StrTabsToBlanks, EveryTab)
{
    // Each tab becomes exactly one blank whatever its column, so the text keeps its length.
    char buf[16] = "\ta\t\tb";
    EXPECT_EQ(str_tabs_to_blanks(buf), buf);
    EXPECT_STREQ(buf, " a  b");
    EXPECT_EQ(str_tabs_to_blanks(nullptr), nullptr);
}

struct PadCase {
    const char *in;
    // The least width of the field in characters; a text that is already as wide or wider is not
    // cut.
    int width;
    const char *left;
    const char *right;
    const char *center;
};

TEST(StrPad, AlignsInField)
{
    // Left and right name the side where the blanks go, so padding left aligns the text right.
    // When centering leaves an odd blank it goes to the right: "ab" in 5 gets one blank in front
    // and two behind.
    const PadCase cases[] = {
        {"7", 3, "  7", "7  ", " 7 "},
        {"ab", 5, "   ab", "ab   ", " ab  "},
        {"abc", 3, "abc", "abc", "abc"},
        {"abcd", 2, "abcd", "abcd", "abcd"},
        {"", 2, "  ", "  ", "  "},
        {"x", 0, "x", "x", "x"},
        {"x", -4, "x", "x", "x"},
    };
    for (const PadCase &c : cases) {
        char buf[8];
        std::strcpy(buf, c.in);
        EXPECT_EQ(str_pad_left(buf, c.width, sizeof buf), buf);
        EXPECT_STREQ(buf, c.left) << c.in << " width " << c.width;
        // Each function changes the buffer, so the input is restored before the next one.
        std::strcpy(buf, c.in);
        EXPECT_EQ(str_pad_right(buf, c.width, sizeof buf), buf);
        EXPECT_STREQ(buf, c.right) << c.in << " width " << c.width;
        std::strcpy(buf, c.in);
        EXPECT_EQ(str_center(buf, c.width, sizeof buf), buf);
        EXPECT_STREQ(buf, c.center) << c.in << " width " << c.width;
    }
}

TEST(StrPad, FillsCapacityExactly)
{
    // A width of 7 and the NUL use all eight bytes.
    char buf[8] = "ab";
    EXPECT_EQ(str_pad_left(buf, 7, sizeof buf), buf);
    EXPECT_STREQ(buf, "     ab");
}

TEST(StrPad, WiderThanAThousand)
{
    // The text of three characters must end up at 1097 to 1099 of a field of 1100, with blanks in
    // front of it.
    std::vector<char> buf(1200, '\0');
    std::strcpy(buf.data(), "end");
    EXPECT_EQ(str_pad_left(buf.data(), 1100, buf.size()), buf.data());
    EXPECT_EQ(std::strlen(buf.data()), 1100u);
    EXPECT_STREQ(buf.data() + 1097, "end");
}

TEST(StrPad, OverflowLeavesTextUnchangedAndReportsCallersPlace)
{
    // A width of 8 needs nine bytes. The reports give the length after padding, 8, 20 and 9 in
    // turn, not the 2 of the text as it stands.
    char buf[8] = "ab";
    testing::internal::CaptureStdout();
    char *r = str_pad_left(buf, 8, sizeof buf); const int line = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line, copy_inner(8)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(buf, "ab");

    testing::internal::CaptureStdout();
    r = str_pad_right(buf, 20, sizeof buf); const int line_right = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line_right, copy_inner(20)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(buf, "ab");

    testing::internal::CaptureStdout();
    r = str_center(buf, 9, sizeof buf); const int line_center = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line_center, copy_inner(9)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(buf, "ab");
}

TEST(StrPad, NullTextGivesNull)
{
    // A null text has nothing to pad and is not treated as an overflow.
    testing::internal::CaptureStdout();
    EXPECT_EQ(str_pad_left(nullptr, 5, 8), nullptr);
    EXPECT_EQ(str_pad_right(nullptr, 5, 8), nullptr);
    EXPECT_EQ(str_center(nullptr, 5, 8), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

struct InsertCase {
    const char *dst;
    const char *src;
    // Index of the character in dst that the source is put in front of.
    int pos;
    const char *out;
};

TEST(StrInsert, BeforeIndex)
{
    // A position past the end appends, as 9 does for a text of four characters. A negative one
    // inserts nothing, yet the buffer is still returned as for a success.
    const InsertCase cases[] = {
        {"abcd", "XY", 0, "XYabcd"}, {"abcd", "XY", 2, "abXYcd"}, {"abcd", "XY", 4, "abcdXY"},
        {"abcd", "XY", 9, "abcdXY"}, {"abcd", "XY", -1, "abcd"},  {"", "XY", 0, "XY"},
        {"abcd", "", 1, "abcd"},
    };
    for (const InsertCase &c : cases) {
        char buf[16];
        std::strcpy(buf, c.dst);
        EXPECT_EQ(str_insert(c.src, buf, c.pos, sizeof buf), buf);
        EXPECT_STREQ(buf, c.out) << c.src << " into " << c.dst << " at " << c.pos;
    }
    char buf[8] = "ab";
    EXPECT_EQ(str_insert(nullptr, buf, 1, sizeof buf), buf);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(str_insert("x", nullptr, 0, 8), nullptr);
}

TEST(StrInsert, SourceInsideDestination)
{
    // The source is the tail of the destination's own text.
    for (int pos = 0; pos <= 6; pos++) {
        // Runs through all 49 pairs of position and tail; from = 6 is the empty tail. The longest
        // result has twelve characters and fits.
        for (int from = 0; from <= 6; from++) {
            char buf[16] = "abcdef";
            // Worked out on a separate string because the insertion moves the very characters it
            // reads. For position 2 and tail 4 the result is "ab" + "ef" + "cdef".
            std::string expected = std::string("abcdef").insert(static_cast<std::size_t>(pos), "abcdef" + from);
            EXPECT_EQ(str_insert(buf + from, buf, pos, sizeof buf), buf);
            EXPECT_EQ(std::string(buf), expected) << "tail " << from << " at " << pos;
        }
    }
}

TEST(StrInsert, OverflowLeavesTextUnchanged)
{
    // Four and four characters need nine bytes with the NUL. Inserting three instead gives seven
    // characters and fits, starting from the untouched text.
    char buf[8] = "abcd";
    testing::internal::CaptureStdout();
    char *r = str_insert("XYZW", buf, 2, sizeof buf); const int line = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line, copy_inner(8)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(str_insert("XYZ", buf, 2, sizeof buf), buf);
    EXPECT_STREQ(buf, "abXYZcd");
}

TEST(StrRepeat, CopiesOfSource)
{
    char buf[16] = "old";
    EXPECT_EQ(str_repeat(buf, "ab", 3, sizeof buf), buf);
    EXPECT_STREQ(buf, "ababab");
    // A count of zero or less leaves the old text alone, whereas an empty source with a positive
    // count, as below, replaces it with an empty text.
    EXPECT_EQ(str_repeat(buf, "xyz", 0, sizeof buf), buf);
    EXPECT_STREQ(buf, "ababab");
    EXPECT_EQ(str_repeat(buf, "xyz", -2, sizeof buf), buf);
    EXPECT_STREQ(buf, "ababab");
    EXPECT_EQ(str_repeat(buf, "", 5, sizeof buf), buf);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(str_repeat(buf, "q", 15, sizeof buf), buf);
    EXPECT_STREQ(buf, "qqqqqqqqqqqqqqq");
}

TEST(StrRepeat, SourceInsideDestination)
{
    char buf[16] = "abcd";
    // The source "cd" lies where the second copy goes, and the third copy overwrites the NUL that
    // ended it. Its length therefore has to be known before the first byte is written.
    EXPECT_EQ(str_repeat(buf, buf + 2, 3, sizeof buf), buf);
    EXPECT_STREQ(buf, "cdcdcd");
    char self[16] = "xy";
    EXPECT_EQ(str_repeat(self, self, 2, sizeof self), self);
    EXPECT_STREQ(self, "xyxy");
}

TEST(StrRepeat, OverflowLeavesTextUnchanged)
{
    // Three copies of "abc" have nine characters, and the report gives that total.
    char buf[8] = "old";
    testing::internal::CaptureStdout();
    char *r = str_repeat(buf, "abc", 3, sizeof buf); const int line = __LINE__;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), overflow_report(line, copy_inner(9)));
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(buf, "old");
}

TEST(StrRepeat, HugeCountIsAnOverflow)
{
    char buf[8] = "old";
    testing::internal::CaptureStdout();
    // The total of 8 * 2147483647 does not fit in 32 bits and would wrap to -8 there, which could
    // pass for a small length. Only the kind of report is checked, not the number in it.
    EXPECT_EQ(str_repeat(buf, "abcdefgh", 2147483647, sizeof buf), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Function strcpy"), std::string::npos);
    EXPECT_STREQ(buf, "old");
    // The same count is fine for an empty source, as the total length is 0.
    EXPECT_EQ(str_repeat(buf, "", 2147483647, sizeof buf), buf);
    EXPECT_STREQ(buf, "");
}

struct SuffixCase {
    const char *name;
    const char *suffix;
    // 1 if a suffix was cut off, 0 if the name was left as it is.
    int result;
    const char *out;
};

TEST(StrStripSuffix, CutsSuffixOrItsTwin)
{
    // A leading '_' or '.' of the suffix also matches the other of the two, so "_pf" cuts ".pf"
    // but not "-pf". Without such a leading character, as in "bc", the match is exact. An empty
    // suffix or a name shorter than the suffix gives 0.
    const SuffixCase cases[] = {
        {"parts_pf", "_pf", 1, "parts"}, {"parts.pf", "_pf", 1, "parts"}, {"parts_pf", ".pf", 1, "parts"},
        {"parts-pf", "_pf", 0, "parts-pf"}, {"parts.px", "_pf", 0, "parts.px"}, {"pf", "_pf", 0, "pf"},
        {"_pf", "_pf", 1, ""},           {"a.b.c", ".c", 1, "a.b"},         {"abc", "bc", 1, "a"},
        {"abc", "xc", 0, "abc"},         {"abc", "", 0, "abc"},
    };
    for (const SuffixCase &c : cases) {
        char buf[16];
        std::strcpy(buf, c.name);
        EXPECT_EQ(str_strip_suffix(buf, c.suffix), c.result) << c.name << " " << c.suffix;
        EXPECT_STREQ(buf, c.out) << c.name << " " << c.suffix;
    }
    EXPECT_EQ(str_strip_suffix(nullptr, "_pf"), 0);
}

TEST(StrPickQuote, FirstUnusedQuote)
{
    // The order of choice is double quote, single quote, backquote. The backquote is also the
    // answer when all three occur, so that result does not prove it is absent from the text.
    EXPECT_EQ(str_pick_quote("plain"), '"');
    EXPECT_EQ(str_pick_quote(nullptr), '"');
    EXPECT_EQ(str_pick_quote("say \"hi\""), '\'');
    EXPECT_EQ(str_pick_quote("\"it's\""), '`');
    EXPECT_EQ(str_pick_quote("\"'`"), '`');
    EXPECT_EQ(str_pick_quote("`'"), '"');
}

// ---- Wildcard matching -------------------------------------------------

struct MatchCase {
    const char *name;
    const char *pattern;
    int result;
};

TEST(StrMatchWildcard, Cases)
{
    // A star at the very end matches the empty rest, but a star with anything after it needs at
    // least one character left: "a**" takes "ab" and not "a". In brackets '*' and '?' are plain
    // characters, the first ']' closes the set, and "[]" or an unclosed '[' stands for itself.
    const MatchCase cases[] = {
        {"x_pf", "*_pf", 1},  {"_pf", "*_pf", 1},   {"x.pf", "*_pf", 0},  {"ab", "a?", 1},
        {"a", "a?", 0},       {"ab", "[abc]b", 1},  {"db", "[abc]b", 0},  {"b", "[]", 0},
        {"[]", "[]", 1},      {"[x", "[x", 1},      {"x", "[x", 0},       {"", "*", 1},
        {"", "?", 0},         {"", "", 1},          {"a", "", 0},         {"a", "a**", 0},
        {"ab", "a**", 1},     {"a", "a*", 1},       {"", "**", 0},        {"x", "**", 1},
        {"abc", "*", 1},      {"abc", "a*c", 1},    {"ac", "a*c", 1},     {"abcbc", "a*bc", 1},
        {"abcbd", "a*bc", 0}, {"abc", "ABC", 0},    {"a*c", "a[*]c", 1},  {"abc", "a[*]c", 0},
        {"a?", "a[?]", 1},    {"ab", "a[?]", 0},    {"]", "]", 1},        {"a]", "[ab]]", 1},
        {"b", "[ab", 0},      {"[ab", "[ab", 1},    {"x]", "[]x]", 0},    {"[]x]", "[]x]", 1},
        {"mississippi", "*ss*ss*", 1}, {"mississippi", "*sip*", 1}, {"mississippi", "m*x*", 0},
        {"abc", "?*", 1},     {"a", "?*", 1},       {"", "?*", 0},        {"abc", "*?", 1},
    };
    for (const MatchCase &c : cases)
        EXPECT_EQ(str_match_wildcard(c.name, c.pattern), c.result) << c.name << " vs " << c.pattern;
}

TEST(StrMatchWildcard, EightBitCharacters)
{
    EXPECT_EQ(str_match_wildcard("\xCC" "x", "[\xCC\xD8]?"), 1);
    // The two bytes are a case pair elsewhere in the module, but matching does not fold them.
    EXPECT_EQ(str_match_wildcard("\xD8", "\xCC"), 0);
}

TEST(StrMatchWildcard, NullCountsAsEmpty)
{
    EXPECT_EQ(str_match_wildcard(nullptr, "*"), 1);
    EXPECT_EQ(str_match_wildcard(nullptr, nullptr), 1);
    // A null pattern is an empty one and so matches only an empty name.
    EXPECT_EQ(str_match_wildcard("a", nullptr), 0);
}

// The matching rules taken literally, trying every place.
bool literal_match(const char *name, const char *pattern)
{
    if (*pattern == '\0')
        return *name == '\0';
    if (*pattern == '*') {
        // Has to come before the loop, which would refuse an empty rest of the name.
        if (pattern[1] == '\0')
            return true;
        // Stops at the NUL without trying the empty rest, which is why "**" does not match "".
        // Trying every place at every star grows quickly, so this is usable for short texts only.
        for (const char *at = name; *at != '\0'; at++) {
            if (literal_match(at, pattern + 1))
                return true;
        }
        return false;
    }
    // Comes after the star because a final star is the one element that can match when no
    // character is left.
    if (*name == '\0')
        return false;
    if (*pattern == '?')
        return literal_match(name + 1, pattern + 1);
    // A '[' opens a set only if the next character is not ']' and a ']' follows later. Otherwise
    // close is null and '[' is compared as a plain character at the end.
    const char *close = pattern[0] == '[' && pattern[1] != ']' ? std::strchr(pattern + 1, ']') : nullptr;
    if (close != nullptr) {
        // The search range ends before the closing bracket, so getting close back means that the
        // character is not in the set.
        bool member = std::find(pattern + 1, close, *name) != close;
        return member && literal_match(name + 1, close + 1);
    }
    return *pattern == *name && literal_match(name + 1, pattern + 1);
}

// Fills out with all words over the alphabet up to max_len, shorter ones first. The vector serves
// as its own queue: each word is extended by every letter and the results are appended for later
// rounds.
void all_words(const std::string &alphabet, std::size_t max_len, std::vector<std::string> &out)
{
    out.assign(1, "");
    // Uses an index and reads the size anew each time, since appending may move the elements and
    // leave an iterator or reference dangling.
    for (std::size_t start = 0; start < out.size(); start++) {
        // Words of full length are not extended, which is what lets the loop catch up with the
        // growing end.
        if (out[start].size() == max_len)
            continue;
        for (char c : alphabet)
            out.push_back(out[start] + c);
    }
}

TEST(StrMatchWildcard, AgreesWithTheRulesOnEverySmallCase)
{
    std::vector<std::string> patterns;
    std::vector<std::string> names;
    // Gives 1 + 6 + 36 + 216 + 1296 + 7776 = 9331 patterns. With the 341 names of the next line
    // that makes over three million comparisons, so a longer limit raises the running time
    // steeply.
    all_words("ab*?[]", 5, patterns);
    all_words("ab[]", 4, names);
    int disagreements = 0;
    for (const std::string &p : patterns) {
        for (const std::string &n : names) {
            int expected = literal_match(n.c_str(), p.c_str()) ? 1 : 0;
            // The counter sits behind the && and so grows only on a mismatch. The first ten are
            // printed in full and the rest only counted for the final check.
            if (str_match_wildcard(n.c_str(), p.c_str()) != expected && ++disagreements <= 10)
                ADD_FAILURE() << "name \"" << n << "\" pattern \"" << p << "\" expected " << expected;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(StrMatchWildcard, ManyStarsStayFast)
{
    // Trying every place for each of the 41 stars would never finish in practice on 4000
    // characters. The name has no 'b' at first, which forces a full search before the answer is 0.
    std::string name(4000, 'a');
    std::string pattern;
    for (int i = 0; i < 40; i++)
        pattern += "*a";
    pattern += "*b";
    EXPECT_EQ(str_match_wildcard(name.c_str(), pattern.c_str()), 0);
    name += 'b';
    EXPECT_EQ(str_match_wildcard(name.c_str(), pattern.c_str()), 1);
}

// ---- Sorting -----------------------------------------------------------

std::vector<std::string> sorted_copy(std::vector<const char *> texts)
{
    std::vector<char *> work;
    // The cast is there only to fit the parameter type. The sort may exchange the pointers, but
    // the texts can be literals and must not be written to.
    for (const char *t : texts)
        work.push_back(const_cast<char *>(t));
    str_sort_array(work.data(), static_cast<int>(work.size()));
    std::vector<std::string> out;
    // A null pointer cannot be turned into a std::string, so it is replaced by a visible mark.
    for (char *t : work)
        out.push_back(t != nullptr ? t : "(null)");
    return out;
}

TEST(StrSortArray, Table)
{
    struct SortCase {
        std::vector<const char *> in;
        std::vector<std::string> out;
    };
    // The order is by unsigned byte value: capitals, then '_', then small letters, with 0xE4 after
    // 'z'. A null element sorts like an empty text and comes first.
    const SortCase cases[] = {
        {{}, {}},
        {{"only"}, {"only"}},
        {{"b", "a"}, {"a", "b"}},
        {{"pear", "apple", "fig", "apple", "banana"}, {"apple", "apple", "banana", "fig", "pear"}},
        {{"b", "B", "a", "A", "_"}, {"A", "B", "_", "a", "b"}},
        {{"ab", "a", "abc", ""}, {"", "a", "ab", "abc"}},
        {{"\xE4", "z", "Z"}, {"Z", "z", "\xE4"}},
        {{"x", nullptr, "a"}, {"(null)", "a", "x"}},
    };
    for (const SortCase &c : cases)
        EXPECT_EQ(sorted_copy(c.in), c.out);
}

TEST(StrSortArray, ManyElementsInAnyOrder)
{
    std::vector<std::string> texts;
    // A fixed start makes each run sort the same texts, and unsigned arithmetic wraps in a defined
    // way. The numbers are sorted as texts, so "10" comes before "9".
    unsigned seed = 12345;
    for (int i = 0; i < 500; i++) {
        seed = seed * 1103515245u + 12345u;
        texts.push_back(std::to_string(seed % 1000));
    }
    std::vector<const char *> ptrs;
    // The pointers refer into texts, which therefore must not grow or change until the sort is
    // done.
    for (const std::string &t : texts)
        ptrs.push_back(t.c_str());
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_copy(ptrs), expected);
}

TEST(StrSortArray, NothingToSort)
{
    str_sort_array(nullptr, 5);
    char *one[] = {const_cast<char *>("x")};
    str_sort_array(one, -3);
    EXPECT_STREQ(one[0], "x");
}

// ---- Measuring ---------------------------------------------------------

struct ExtentCase {
    const char *text;
    // Length of the longest line in characters, without its line feed.
    int width;
    int lines;
};

TEST(StrTextExtent, LongestLineAndLineCount)
{
    // The line count is the number of line feeds plus one, so "ab\ncde\n" has three lines. The
    // empty text is the exception with 0.
    const ExtentCase cases[] = {
        {"ab\ncde\n", 3, 3}, {"abc", 3, 1}, {"", 0, 0},       {"\n", 0, 2},
        {"a\n\nxyz\nbc", 3, 4}, {"long line\nx", 9, 2}, {"x\nlong line", 9, 2}, {"\n\n", 0, 3},
    };
    for (const ExtentCase &c : cases) {
        // No text can have -7 lines, so a call that fails to set the count is noticed.
        int lines = -7;
        EXPECT_EQ(str_text_extent(c.text, &lines), c.width) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    int lines = -7;
    EXPECT_EQ(str_text_extent(nullptr, &lines), 0);
    EXPECT_EQ(lines, 0);
    // The count is optional: with a null pointer only the width is given.
    EXPECT_EQ(str_text_extent("ab\nc", nullptr), 2);
}

// ---- Counting ----------------------------------------------------------

TEST(StrCountChar, WithinFirstCharacters)
{
    EXPECT_EQ(str_count_char('a', "banana", 0), 3);
    EXPECT_EQ(str_count_char('a', "banana", 2), 1);
    // A negative length counts in the whole text, while str_find_char finds nothing with one.
    EXPECT_EQ(str_count_char('a', "banana", -1), 3);
    EXPECT_EQ(str_count_char('a', "banana", 100), 3);
    EXPECT_EQ(str_count_char('a', nullptr, 0), 0);
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(str_count_char('\xCC', "\xCC" "a\xCC", 0), 2);
    EXPECT_EQ(str_count_char(0xCC, "\xCC" "a\xCC", 0), 2);
    // The NUL that ends the text is not counted as one of its characters.
    EXPECT_EQ(str_count_char('\0', "abc", 0), 0);
}

TEST(ArrCountInt, CountsEqualElements)
{
    const int values[] = {1, -2, 1, 3, 1};
    EXPECT_EQ(arr_count_int(1, values, 5), 3);
    EXPECT_EQ(arr_count_int(1, values, 2), 1);
    EXPECT_EQ(arr_count_int(7, values, 5), 0);
    // For an array, zero means no elements and does not stand for the whole, as it does for texts.
    EXPECT_EQ(arr_count_int(1, values, 0), 0);
    EXPECT_EQ(arr_count_int(1, values, -1), 0);
    EXPECT_EQ(arr_count_int(1, nullptr, 5), 0);
}

TEST(StrDigitPrefixLen, LeadingDigits)
{
    // Counting ends at the first character that is no digit, and a sign is none, so "-12" gives 0.
    // Only a positive length sets a limit: 2 gives 2 for "123abc".
    EXPECT_EQ(str_digit_prefix_len("123abc", 0), 3);
    EXPECT_EQ(str_digit_prefix_len("abc", 0), 0);
    EXPECT_EQ(str_digit_prefix_len("123abc", 2), 2);
    EXPECT_EQ(str_digit_prefix_len("123", 10), 3);
    EXPECT_EQ(str_digit_prefix_len("123", -1), 3);
    EXPECT_EQ(str_digit_prefix_len("-12", 0), 0);
    EXPECT_EQ(str_digit_prefix_len("", 0), 0);
    EXPECT_EQ(str_digit_prefix_len(nullptr, 0), 0);
}

} // namespace
