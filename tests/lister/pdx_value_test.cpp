// Parts-file store: allowed-characters texts and the check of a value.
#include <cstring>
#include <random>
#include <string>

#include "lister/pdx.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::open_full;
using pdx_test::TempDir;

// Checks the text form of a field's allowed characters and the check of a value against its field.
// The text is parsed into 256 flags, one per character code, and written back from them;
// allowed_codes and written wrap the two directions so that tables of cases can compare plain
// strings. Fixed cases pin down how dots are read and written, and random and longest texts show
// that a written form gives the same flags again. The last tests run values through the header of
// a real parts file.
std::string allowed_codes(const char *text)
{
    unsigned char flags[256];
    EXPECT_EQ(0, pdx_parse_charset(text, flags));
    std::string codes;
    // Code 0 is left out, as the expected codes are C strings and cannot hold it.
    for (int c = 1; c < 256; c++)
        if (flags[c])
            codes += static_cast<char>(c);
    return codes;
}

std::string written(const std::string &codes)
{
    unsigned char flags[256] = {};
    // The loop variable is unsigned so that codes such as 0xfd index the flags from above and not
    // with a negative number.
    for (unsigned char c : codes)
        flags[c] = 1;
    char text[PDX_CHARSET_TEXT_SIZE];
    pdx_format_charset(text, flags);
    return text;
}

struct ParseCase {
    const char *text;
    // In ascending order without repeats, as allowed_codes collects them.
    const char *codes;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << pdx_test::printable(c.text);
}

class PdxParseCharset : public testing::TestWithParam<ParseCase> {};

TEST_P(PdxParseCharset, AllowsTheseCodes)
{
    EXPECT_EQ(GetParam().codes, allowed_codes(GetParam().text));
}

// Two dots make a range only with a character on both sides; at the start or end of the text they
// stand for the dot itself. The end of one range can start the next, so "a..c..e" gives a to e. In
// " ...9" the third dot ends the range that starts at the blank, and 9 stands alone.
INSTANTIATE_TEST_SUITE_P(Cases, PdxParseCharset,
                         testing::Values(ParseCase{"a..e0..2", "012abcde"}, ParseCase{"..", "."},
                                         ParseCase{"..x", ".x"}, ParseCase{"-...x", "-.x"},
                                         ParseCase{"ab..", ".ab"}, ParseCase{"a..c..e", "abcde"},
                                         ParseCase{" ...9", " !\"#$%&'()*+,-.9"}, ParseCase{"x", "x"}),
                         [](const testing::TestParamInfo<ParseCase> &info) { return std::to_string(info.index); });

TEST(PdxCharset, EmptyTextAllowsEverythingAndReversedRangeFails)
{
    unsigned char flags[256];
    EXPECT_EQ(0, pdx_parse_charset("", flags));
    for (int c = 0; c < 256; c++)
        EXPECT_EQ(1, flags[c]);
    // The b is taken before z..a fails. The flag of y stays 0, so the reversed range is not read
    // as a..z either.
    EXPECT_EQ(1, pdx_parse_charset("bz..a", flags));
    EXPECT_EQ(1, flags['b']);  // what came before the reversed range stays
    EXPECT_EQ(0, flags['y']);
}

struct FormatCase {
    const char *codes;
    const char *text;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << pdx_test::printable(c.codes);
}

class PdxFormatCharset : public testing::TestWithParam<FormatCase> {};

TEST_P(PdxFormatCharset, WritesAndReadsBack)
{
    std::string codes = GetParam().codes;
    EXPECT_EQ(GetParam().text, written(codes));
    EXPECT_EQ(codes, allowed_codes(GetParam().text));
}

// Two neighbouring codes already become a range: "ab" gives "a..b". A dot can end a range, so "-."
// is written "-...", a minus, two dots and the dot. A dot behind a lower code must not look like
// part of a range: for a blank, a dot and a slash up to 9 the dot is written alone and the range
// starts at the slash, " ./..9".
INSTANTIATE_TEST_SUITE_P(Cases, PdxFormatCharset,
                         testing::Values(FormatCase{"ab", "a..b"}, FormatCase{"0123456789", "0..9"},
                                         FormatCase{"acd", "ac..d"},
                                         // blank, ".", "/", digits: not " ...9"
                                         FormatCase{" ./0123456789", " ./..9"}, FormatCase{" ./", " ./"},
                                         FormatCase{"./0", "...0"}, FormatCase{" .", " ."},
                                         FormatCase{"-.", "-..."}, FormatCase{"-./:", "-../:"},
                                         FormatCase{"+,-.0123", "+...0..3"}, FormatCase{".0123456789", ".0..9"},
                                         FormatCase{"\xfd\xfe\xff", "\xfd..\xff"}),
                         [](const testing::TestParamInfo<FormatCase> &info) { return std::to_string(info.index); });

TEST(PdxCharset, AllCodesAreWrittenAsTheEmptyText)
{
    unsigned char flags[256];
    std::memset(flags, 1, sizeof flags);
    char text[PDX_CHARSET_TEXT_SIZE];
    pdx_format_charset(text, flags);
    EXPECT_STREQ("", text);
}

TEST(PdxCharset, EveryParsedSetReadsBackFromItsWrittenForm)
{
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 random(11);
    const std::string alphabet = " ./-0123456789az\x01\x7f\xfe\xff";
    for (int round = 0; round < 5000; round++) {
        std::string text;
        int length = 1 + static_cast<int>(random() % 12);
        // A third of the characters are dots on top of those from the alphabet, so that ranges and
        // odd runs of dots come up often.
        for (int i = 0; i < length; i++)
            text += random() % 3 == 0 ? '.' : alphabet[random() % alphabet.size()];
        unsigned char flags[256];
        // Texts with a reversed range are refused and have no set to write back.
        if (pdx_parse_charset(text.c_str(), flags) != 0)
            continue;
        char out[PDX_CHARSET_TEXT_SIZE];
        pdx_format_charset(out, flags);
        unsigned char back[256];
        ASSERT_EQ(0, pdx_parse_charset(out, back)) << text << " -> " << out;
        ASSERT_EQ(0, std::memcmp(flags, back, 256)) << text << " -> " << out;
    }
}

TEST(PdxCharset, LongestWrittenFormFitsAndReadsBack)
{
    // Runs of two codes with one-code gaps, clear of the line-end codes.
    unsigned char flags[256] = {};
    // Runs start at 2, 5, 8 and so on up to 254, which makes 85 runs of four characters such as
    // "a..b", 340 in all. The gaps fall on 10 and 13, the line ends, and the last run ends at 255,
    // the last flag.
    for (int c = 2; c < 256; c += 3)
        flags[c] = flags[c + 1] = 1;
    char text[PDX_CHARSET_TEXT_SIZE];
    pdx_format_charset(text, flags);
    EXPECT_EQ(340u, std::strlen(text));
    unsigned char back[256];
    ASSERT_EQ(0, pdx_parse_charset(text, back));
    EXPECT_EQ(0, std::memcmp(flags, back, 256));
}

TEST(PdxValidate, Results)
{
    TempDir dir;
    PdxFile *pf = open_full(dir.write("v_pf", "3\n1 0 0 0 0\nPart\n300\na..z0..9\nText\n5\n\nNone\n-1\n\n\n"));
    char allowed[PDX_CHARSET_TEXT_SIZE] = "";
    // The field is 300 wide, yet 251 characters are too many: the limit of 250 holds whatever the
    // header says.
    EXPECT_EQ(0, pdx_validate_value(std::string(250, 'a').c_str(), 1, pf, allowed));
    EXPECT_EQ(1, pdx_validate_value(std::string(251, 'a').c_str(), 1, pf, allowed));
    EXPECT_STREQ("", allowed);
    EXPECT_EQ(2, pdx_validate_value("abC", 1, pf, allowed));
    // Written anew from the flags in code order, not copied from the header, where the letters
    // come first.
    EXPECT_STREQ("0..9a..z", allowed);
    EXPECT_EQ(0, pdx_validate_value("12345", 2, pf, allowed));
    EXPECT_EQ(1, pdx_validate_value("123456", 2, pf, allowed));
    // No value passes for an ordinary field, but the field of width -1 refuses both NULL and the
    // empty text.
    EXPECT_EQ(0, pdx_validate_value(nullptr, 2, pf, allowed));
    EXPECT_EQ(1, pdx_validate_value(nullptr, 3, pf, allowed));
    EXPECT_EQ(1, pdx_validate_value("", 3, pf, allowed));
    // The header has three fields, so number 4 gives 3, while number 0 lets any text pass here.
    EXPECT_EQ(3, pdx_validate_value("x", 4, pf, allowed));
    EXPECT_EQ(0, pdx_validate_value("anything at all!", 0, pf, allowed));
    pdx_close(&pf);
}

TEST(PdxValidate, ShortBufferGetsNoMoreThanItHolds)
{
    TempDir dir;
    PdxFile *pf = open_full(dir.write("v_pf", "1\n1 0 0 0 0\nPart\n10\na..z0..9\n\n"));
    // The full text "0..9a..z" needs nine bytes with its end, more than the four here.
    char small[4] = "xyz";
    testing::internal::CaptureStdout();
    EXPECT_EQ(2, pdx_validate_value("A", 1, pf, small));
    testing::internal::GetCapturedStdout();
    EXPECT_LT(std::strlen(small), sizeof small);
    pdx_close(&pf);
}

}  // namespace
