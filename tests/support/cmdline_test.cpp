/*
 * Runs cmd_parse against two option tables and cmd_split_words against quoted text, checking
 * results, captured stdout and the exact pointers handed back. A Parse object owns the argument
 * strings, builds a writable argv over them, fills the output arrays with marks and then calls the
 * parser, so the tests just read its fields. parse_pardex and parse_general bind that object to
 * one table, whose enum supplies the indexes into found and values. The word splitter tests call
 * their function directly and return a filled array to cmd_free_words together with its count.
 */
#include "support/cmdline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// pardex's option table, in its order.
const char *const k_pardex[] = {"-h", "-M:", "-R:", "-V:", "-OM:", "-E:", "-OP:", "-ebs", "-F:", "-l:", "-fn:", "-ms:"};
// The enumerators must keep the order of k_pardex, since they index found and values: R is 2
// because "-R:" is the third entry. A new option goes at the same place in both, and PARDEX_COUNT
// (12) then follows by itself.
enum { H, M, R, V, OM, E, OP, EBS, F, L, FN, MS, PARDEX_COUNT };

// Serves as a mark by its address: an entry of values that still points here was not written by
// the parser. The array is not const because values holds plain char pointers.
char k_untouched[] = "untouched";

// An argument vector with "prog" in front and the parse results.
struct Parse {
    // Owns the characters that argv points to and that values may point into, so the Parse has to
    // outlive every use of those pointers. A copied Parse would still point into the strings of
    // its source.
    std::vector<std::string> args;
    std::vector<char *> argv;
    int found[CMD_MAX_NAMES];
    char *values[CMD_MAX_NAMES];
    int result = 0;
    std::string output;

    // The whole parse happens during construction. n must not exceed CMD_MAX_NAMES, the size of
    // both output arrays.
    Parse(std::vector<std::string> given, const char *const *names, int n) : args(std::move(given))
    {
        // This comes before any pointer is taken, because inserting at the front shifts the
        // strings and may reallocate the vector.
        args.insert(args.begin(), "prog");
        for (std::string &a : args)
            argv.push_back(a.data());
        // The closing null mirrors the argv of main and is not part of the count, which is taken
        // from args.
        argv.push_back(nullptr);
        for (int i = 0; i < CMD_MAX_NAMES; i++) {
            // 7 is neither of the flag values 0 and 1, so an entry still holding it was left
            // alone.
            found[i] = 7;
            values[i] = k_untouched;
        }
        // The capture spans just the call, and fetching the output ends it, so one test can build
        // several Parse objects in turn.
        testing::internal::CaptureStdout();
        result = cmd_parse(static_cast<int>(args.size()), argv.data(), n, names, found, values);
        output = testing::internal::GetCapturedStdout();
    }
};

Parse parse_pardex(std::vector<std::string> args)
{
    return Parse(std::move(args), k_pardex, PARDEX_COUNT);
}

TEST(CmdParse, NoArgumentsClearsFlagsAndMarkedValues)
{
    Parse p = parse_pardex({});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.output, "");
    for (int i = 0; i < PARDEX_COUNT; i++) {
        EXPECT_EQ(p.found[i], 0) << k_pardex[i];
        // "-h" and "-ebs" carry no marker and take no value, so their slots keep the caller's
        // pointer. The ten entries ending in ":" are reset to null even when their option is
        // absent.
        if (i == H || i == EBS)
            EXPECT_EQ(p.values[i], k_untouched) << k_pardex[i];
        else
            EXPECT_EQ(p.values[i], nullptr) << k_pardex[i];
    }
    EXPECT_EQ(p.found[PARDEX_COUNT], 7) << "entries beyond n are not touched";
}

struct PlacedCase {
    std::vector<std::string> args;
    int option;
    const char *value;  // nullptr: the caller's value stays
};

class CmdParsePlaced : public testing::TestWithParam<PlacedCase> {};

TEST_P(CmdParsePlaced, SelectsOneOptionWithItsValue)
{
    const PlacedCase &c = GetParam();
    Parse p = parse_pardex(c.args);
    ASSERT_EQ(p.result, 0) << p.output;
    EXPECT_EQ(p.output, "");
    // Looks at all twelve flags, so an argument that also selected a second option, such as one
    // with a similar name, would fail here.
    for (int i = 0; i < PARDEX_COUNT; i++)
        EXPECT_EQ(p.found[i], i == c.option ? 1 : 0) << k_pardex[i];
    if (c.value == nullptr)
        EXPECT_EQ(p.values[c.option], k_untouched);
    else
        EXPECT_STREQ(p.values[c.option], c.value);
}

// Each value option may have its value joined or as the next argument. Letter case counts: "-Fn"
// is -F with the value "n", while "-fn8x13" is -fn with "8x13". Giving "-h" twice still leaves its
// flag at 1, so found is a flag and not a counter.
INSTANTIATE_TEST_SUITE_P(
    PardexTable, CmdParsePlaced,
    testing::Values(PlacedCase{{"-h"}, H, nullptr}, PlacedCase{{"-h", "-h"}, H, nullptr},
                    PlacedCase{{"-ebs"}, EBS, nullptr},
                    // Exact names before prefixes: -ms is not -M with the value s.
                    PlacedCase{{"-ms", "file"}, MS, "file"}, PlacedCase{{"-msfile"}, MS, "file"},
                    PlacedCase{{"-M", "file"}, M, "file"}, PlacedCase{{"-Mfile"}, M, "file"},
                    PlacedCase{{"-R", "/opt/x"}, R, "/opt/x"}, PlacedCase{{"-Rdir"}, R, "dir"},
                    PlacedCase{{"-OMout"}, OM, "out"}, PlacedCase{{"-OP", "new_pf"}, OP, "new_pf"},
                    PlacedCase{{"-fn8x13"}, FN, "8x13"}, PlacedCase{{"-Fn"}, F, "n"},
                    PlacedCase{{"-l", "log"}, L, "log"},
                    // A joined value may begin with "-", a separate one may be empty.
                    PlacedCase{{"-R-x"}, R, "-x"}, PlacedCase{{"-V", ""}, V, ""}));

TEST(CmdParse, ValuesPointIntoTheArgumentVector)
{
    Parse p = parse_pardex({"-R", "/opt/x", "-Mmsg"});
    ASSERT_EQ(p.result, 0);
    // Compares addresses, not text. With "prog" at index 0, "-R" is argv[1] and its value argv[2];
    // "-Mmsg" is argv[3], and skipping the two characters of "-M" reaches "msg". Values are
    // therefore not copies and last only as long as the arguments.
    EXPECT_EQ(p.values[R], p.argv[2]);
    EXPECT_EQ(p.values[M], p.argv[3] + 2);
}

TEST(CmdParse, SeveralOptionsTogether)
{
    Parse p = parse_pardex({"-ebs", "-R", "/r", "-ms", "m_ms", "-lLOG", "-h"});
    ASSERT_EQ(p.result, 0);
    // Five flags of 1 add up to 5.
    EXPECT_EQ(p.found[EBS] + p.found[R] + p.found[MS] + p.found[L] + p.found[H], 5);
    EXPECT_STREQ(p.values[R], "/r");
    EXPECT_STREQ(p.values[MS], "m_ms");
    EXPECT_STREQ(p.values[L], "LOG");
    EXPECT_EQ(p.found[M], 0);
}

TEST(CmdParse, OptionGivenTwiceKeepsTheLastValue)
{
    // Mixes the separate and the joined form, as both must overwrite the earlier value without an
    // error.
    Parse p = parse_pardex({"-R", "first", "-Rsecond", "-ms", "a", "-ms", "b"});
    ASSERT_EQ(p.result, 0);
    EXPECT_STREQ(p.values[R], "second");
    EXPECT_STREQ(p.values[MS], "b");
}

struct ErrorCase {
    std::vector<std::string> args;
    const char *message;
};

class CmdParseError : public testing::TestWithParam<ErrorCase> {};

TEST_P(CmdParseError, FailsWithItsMessage)
{
    const ErrorCase &c = GetParam();
    Parse p = parse_pardex(c.args);
    EXPECT_EQ(p.result, -1);
    // Compares the complete output, so a second message would fail the test: for "-x" followed by
    // "-y" just the first is reported.
    EXPECT_EQ(p.output, c.message);
}

// A separate value may not begin with "-", so "-R" before "-h" lacks its value. Options without a
// marker match as a whole, which makes "-hx" and "-ebsx" unknown. This table has no positional
// entry, so "file" and the empty argument are unknown too. The "%s%n" case requires the argument
// to be printed as data and not used as a format.
INSTANTIATE_TEST_SUITE_P(
    PardexTable, CmdParseError,
    testing::Values(ErrorCase{{"-R", "-h"}, "Incorrect option use -R\n"}, ErrorCase{{"-R"}, "Incorrect option use -R\n"},
                    ErrorCase{{"-h", "-ms"}, "Incorrect option use -ms\n"},
                    ErrorCase{{"-x"}, "Unknown option -x\n"}, ErrorCase{{"-m"}, "Unknown option -m\n"},
                    ErrorCase{{"-ebsx"}, "Unknown option -ebsx\n"}, ErrorCase{{"-hx"}, "Unknown option -hx\n"},
                    ErrorCase{{"file"}, "Unknown option file\n"}, ErrorCase{{"-"}, "Unknown option -\n"},
                    ErrorCase{{""}, "Unknown option \n"},
                    ErrorCase{{"-x", "-y"}, "Unknown option -x\n"},
                    ErrorCase{{"%s%n"}, "Unknown option %s%n\n"}));

TEST(CmdParse, MissingValueClearsTheFlagAndStopsThere)
{
    Parse p = parse_pardex({"-ebs", "-R", "-h", "-Vtable"});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.output, "Incorrect option use -R\n");
    EXPECT_EQ(p.found[EBS], 1) << "flags set before the error stay";
    EXPECT_EQ(p.found[R], 0);
    // Null and not k_untouched: the slot was cleared although the option failed.
    EXPECT_EQ(p.values[R], nullptr);
    EXPECT_EQ(p.found[H], 0) << "arguments after the error are not examined";
    EXPECT_EQ(p.found[V], 0);
}

TEST(CmdParse, UnknownOptionStopsBeforeLaterArguments)
{
    Parse p = parse_pardex({"-Rroot", "-x", "-ms", "m"});
    EXPECT_EQ(p.result, -1);
    EXPECT_STREQ(p.values[R], "root");
    EXPECT_EQ(p.found[MS], 0);
    // The null shows that value slots are cleared before the arguments are walked, since the
    // parser stopped ahead of "-ms".
    EXPECT_EQ(p.values[MS], nullptr);
}

TEST(CmdParse, MessageCutsTheArgumentAt99Characters)
{
    // 151 characters in all; the message keeps the dash and the first 98 letters.
    std::string long_arg = "-" + std::string(150, 'z');
    Parse p = parse_pardex({long_arg});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.output, "Unknown option " + long_arg.substr(0, 99) + "\n");
}

// A table with an optional value and the positional entry.
const char *const k_general[] = {"-h", "-d?", "-R:", ":"};
// Indexes into k_general. G_POS stands for the lone ":" entry, which takes an argument that
// belongs to no option.
enum { G_H, G_D, G_R, G_POS, GENERAL_COUNT };

Parse parse_general(std::vector<std::string> args)
{
    return Parse(std::move(args), k_general, GENERAL_COUNT);
}

TEST(CmdParse, OptionalValue)
{
    Parse last = parse_general({"-d"});
    EXPECT_EQ(last.result, 0);
    EXPECT_EQ(last.found[G_D], 1);
    EXPECT_EQ(last.values[G_D], nullptr);

    Parse with_value = parse_general({"-d", "x"});
    EXPECT_EQ(with_value.result, 0);
    EXPECT_STREQ(with_value.values[G_D], "x");
    EXPECT_EQ(with_value.values[G_POS], nullptr) << "the value is consumed";

    // An argument beginning with "-" is not taken as the optional value, so "-h" is still parsed
    // as an option of its own.
    Parse before_option = parse_general({"-d", "-h"});
    EXPECT_EQ(before_option.result, 0);
    EXPECT_EQ(before_option.found[G_D], 1);
    EXPECT_EQ(before_option.values[G_D], nullptr);
    EXPECT_EQ(before_option.found[G_H], 1);

    Parse joined = parse_general({"-dx"});
    EXPECT_STREQ(joined.values[G_D], "x");

    // The second "-d" has to reset the slot, or the "a" of the first would remain.
    Parse again_without = parse_general({"-d", "a", "-d"});
    EXPECT_EQ(again_without.found[G_D], 1);
    EXPECT_EQ(again_without.values[G_D], nullptr) << "the last occurrence had no value";
}

TEST(CmdParse, PositionalEntryTakesOneArgument)
{
    Parse p = parse_general({"-R", "root", "input"});
    EXPECT_EQ(p.result, 0);
    EXPECT_STREQ(p.values[G_R], "root");
    EXPECT_STREQ(p.values[G_POS], "input");
    // The flag of the positional entry stays 0 even when it is filled; a caller recognises it by
    // the non-null value.
    EXPECT_EQ(p.found[G_POS], 0);

    Parse first = parse_general({"input", "-h"});
    EXPECT_EQ(first.result, 0);
    EXPECT_STREQ(first.values[G_POS], "input");
    EXPECT_EQ(first.found[G_H], 1);

    // An empty argument counts as given: the value points to an empty string and is not null.
    Parse empty = parse_general({""});
    EXPECT_EQ(empty.result, 0);
    EXPECT_STREQ(empty.values[G_POS], "");

    // The entry holds one argument, so the second is an error while the first stays stored.
    Parse second = parse_general({"a", "b"});
    EXPECT_EQ(second.result, -1);
    EXPECT_EQ(second.output, "Unknown option b\n");
    EXPECT_STREQ(second.values[G_POS], "a");

    Parse dash = parse_general({"-q"});
    EXPECT_EQ(dash.result, -1);
    EXPECT_EQ(dash.output, "Unknown option -q\n");
}

TEST(CmdParse, OverlongNameIsReportedAndNeverMatches)
{
    std::string name = "-" + std::string(49, 'n');  // 50 characters
    const char *names[] = {name.c_str(), "-h"};
    std::string marked = name + ":";
    const char *marked_names[] = {marked.c_str(), "-h"};

    // The argument equals the table name exactly and still must not match, because a name of 50
    // characters is too long to be used.
    Parse p(std::vector<std::string>{name}, names, 2);
    EXPECT_EQ(p.result, -1);
    EXPECT_NE(p.output.find("WARNING! Following internal error"), std::string::npos);
    EXPECT_NE(p.output.find("Unknown option " + name + "\n"), std::string::npos);

    // If the name were usable, this would be the option with the joined value "x". The slot is
    // cleared all the same.
    Parse q(std::vector<std::string>{name + "x"}, marked_names, 2);
    EXPECT_EQ(q.result, -1);
    EXPECT_EQ(q.values[0], nullptr);
    EXPECT_EQ(q.found[0], 0);
}

TEST(CmdParse, LongestUsableNameWorks)
{
    std::string name = "-" + std::string(47, 'n') + ":";  // 49 characters with the marker
    const char *names[] = {name.c_str()};
    // Cutting at 48 drops the ":" and leaves the bare option name. Together with the test above
    // this puts the limit between 49 and 50 characters, marker included.
    Parse p(std::vector<std::string>{name.substr(0, 48), "v"}, names, 1);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.output, "");
    EXPECT_STREQ(p.values[0], "v");
}

TEST(CmdSplitWords, EmptyTextsGiveNoArray)
{
    // Starts at a wrong value to show that the count is set to 0 even when no array is returned.
    int count = 5;
    EXPECT_EQ(cmd_split_words(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    count = 5;
    EXPECT_EQ(cmd_split_words("  \t ", &count), nullptr);
    EXPECT_EQ(count, 0);
}

struct SplitCase {
    const char *text;
    std::vector<std::string> words;
};

class CmdSplitWordsTable : public testing::TestWithParam<SplitCase> {};

TEST_P(CmdSplitWordsTable, Splits)
{
    const SplitCase &c = GetParam();
    int count = -1;
    char **words = cmd_split_words(c.text, &count);
    // Ends the test on a wrong count, before the loop could index past either list.
    ASSERT_EQ(count, static_cast<int>(c.words.size()));
    ASSERT_NE(words, nullptr);
    for (int i = 0; i < count; i++)
        EXPECT_EQ(words[i], c.words[i]) << i;
    cmd_free_words(words, count);
}

// A closing quote ends its word, so "'a b'c" gives two words without a blank between them. Other
// quote characters inside a quoted word are plain text, as in "it's". A quote as second character
// stays in the word, an unclosed quote runs to the end of the text, and an empty pair gives an
// empty word.
INSTANTIATE_TEST_SUITE_P(
    Words, CmdSplitWordsTable,
    testing::Values(SplitCase{"a b  c", {"a", "b", "c"}}, SplitCase{"  one \n", {"one"}},
                    SplitCase{"\"x y\" z", {"x y", "z"}}, SplitCase{"'a b'c", {"a b", "c"}},
                    SplitCase{"`q r`", {"q r"}}, SplitCase{"\"it's\"", {"it's"}},
                    // A quote from the third character on ends the word.
                    SplitCase{"ab\"c d\"", {"ab", "c d"}}, SplitCase{"a\"b c", {"a\"b", "c"}},
                    SplitCase{"\"open end", {"open end"}}, SplitCase{"\"\" x", {"", "x"}}));

TEST(CmdSplitWords, OverlongTextIsReported)
{
    // 2048 characters are refused and 2047 accepted. The refusal returns null and 0 just as an
    // empty text does; the printed warning tells them apart.
    std::string text(2048, 'w');
    int count = 5;
    testing::internal::CaptureStdout();
    char **words = cmd_split_words(text.c_str(), &count);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(words, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_NE(out.find("WARNING!"), std::string::npos);

    text.pop_back();
    words = cmd_split_words(text.c_str(), &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::strlen(words[0]), 2047u);
    cmd_free_words(words, count);
}

}  // namespace
