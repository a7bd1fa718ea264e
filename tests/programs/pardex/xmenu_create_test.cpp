/*
 * Checks the pfe_ helpers in two groups: parsers that turn typed text into key fields and widths,
 * and checks on the files a user names. The parsers run through tables of typed text and expected
 * result. The file checks work on real files, a link, a directory and a FIFO in a temporary
 * directory, and read contents back afterwards to show that a check changes nothing. The parts
 * file is handed to each probe as the one name that must not become the output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "programs/pardex/xmenu.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::read_file;
using test_files::TempDir;

struct KeyCase {
    const char *typed;
    int keys[5];
    const char *shown;
};

TEST(PfeKeyFields, NumbersFromOneToTwentyEachOnceAtMostFive)
{
    // In the first case the second 3 is a repeat, 25 is above twenty and -2 is below one, so 3, 1,
    // 7 remain in typed order. "1-2" is no range: -2 is read as a number of its own and dropped.
    const KeyCase cases[] = {
        {"3, 1, 3, 25, -2, 7", {3, 1, 7, 0, 0}, "3, 1, 7, "},
        {"1 2 3 4 5 6", {1, 2, 3, 4, 5}, "1, 2, 3, 4, 5, "},
        {"0 20 21 -20", {20, 0, 0, 0, 0}, "20, "},
        {"fields 2 and 5", {2, 5, 0, 0, 0}, "2, 5, "},
        {"1-2", {1, 0, 0, 0, 0}, "1, "},
        {"", {0, 0, 0, 0, 0}, ""},
    };
    for (const KeyCase &c : cases) {
        char text[256];
        std::snprintf(text, sizeof text, "%s", c.typed);
        // The nines show that the parser itself sets unused slots to 0.
        int keys[5] = {9, 9, 9, 9, 9};
        pfe_parse_key_fields(text, keys);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(keys[i], c.keys[i]) << c.typed << " slot " << i;
        char shown[256];
        pfe_format_key_fields(keys, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.typed;
    }
}

TEST(PfeWidth, FirstNumberWithinZeroTo255)
{
    const struct {
        const char *text;
        int width;
    } cases[] = {{"8", 8}, {"300", 255}, {"-5", 0}, {"12abc", 12}, {"abc", 0}, {"", 0}, {" width 40", 40}};
    for (const auto &c : cases)
        EXPECT_EQ(pfe_width_of(c.text), c.width) << c.text;
    EXPECT_EQ(pfe_width_of(std::string(300, '7').c_str()), 255) << "a number beyond the int range";
}

// The check of a list file never empties it, and removes only a file it
// made itself.
TEST(PfeProbeOutput, ChecksWithoutEmptyingAndLeavesNoFileBehind)
{
    TempDir dir;
    std::string parts = dir.write("stock_pf", "1\n1 0 0 0 0\nA\n8\n\n\nx\n\n");
    std::string list = dir.write("list.txt", "kept\n");

    EXPECT_EQ(pfe_probe_output(list.c_str(), parts.c_str()), 0);
    EXPECT_EQ(read_file(list), "kept\n");

    std::string fresh = dir.file("fresh.txt");
    EXPECT_EQ(pfe_probe_output(fresh.c_str(), parts.c_str()), 0);
    struct stat st;
    EXPECT_NE(stat(fresh.c_str(), &st), 0) << "the check left a file";

    // Output over the parts file is refused, and a link to it as well, so comparing the two names
    // as text would not be enough.
    EXPECT_EQ(pfe_probe_output(parts.c_str(), parts.c_str()), -1);
    std::string link = dir.file("link_pf");
    ASSERT_EQ(symlink(parts.c_str(), link.c_str()), 0);
    EXPECT_EQ(pfe_probe_output(link.c_str(), parts.c_str()), -1) << "the parts file under another name";
    EXPECT_EQ(read_file(parts), "1\n1 0 0 0 0\nA\n8\n\n\nx\n\n");

    EXPECT_EQ(pfe_probe_output(dir.path().c_str(), parts.c_str()), -1) << "a directory";
    EXPECT_EQ(pfe_probe_output(dir.file("no/such/list").c_str(), parts.c_str()), -1);
    std::string fifo = dir.file("fifo");
    // Opening a FIFO for writing normally waits for a reader, so a probe that waits would hang
    // here instead of returning -1.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(pfe_probe_output(fifo.c_str(), parts.c_str()), -1) << "a FIFO without a reader";
}

TEST(PfeFiles, PlainAndUnwritable)
{
    TempDir dir;
    std::string file = dir.write("a_pf", "");
    EXPECT_EQ(pfe_is_plain_file(file.c_str()), 1);
    EXPECT_EQ(pfe_is_plain_file(dir.path().c_str()), 0);
    EXPECT_EQ(pfe_is_plain_file(dir.file("missing").c_str()), 0);
    EXPECT_EQ(pfe_is_plain_file(""), 0);
    EXPECT_EQ(pfe_is_unwritable(file.c_str()), 0);
    // A missing file also gives 0, so 0 does not mean that the file exists.
    EXPECT_EQ(pfe_is_unwritable(dir.file("missing").c_str()), 0);
    EXPECT_EQ(pfe_is_unwritable(dir.path().c_str()), 0);
}

}  // namespace
