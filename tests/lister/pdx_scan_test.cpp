// Parts-file discovery through the directory search table.
#include <algorithm>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "lister/settings.h"
#include "lister/vt.h"
#include "tests/lister/pdx_test_support.h"

namespace {

using pdx_test::ReportCapture;
using pdx_test::TempDir;

// Checks how the directories of a search table are scanned for names ending in _pf and how the
// paths land in the global table g_parts_files. A test writes empty files into a temporary
// directory, loads a search table through the fixture, scans and compares the rows, which
// known_paths copies out in order. The table and the search root outlive a test, so the fixture
// resets both after each one.
std::vector<std::string> known_paths()
{
    std::vector<std::string> paths;
    for (int i = 0; i < g_parts_file_count; i++)
        paths.push_back(g_parts_files[i].path);
    return paths;
}

class PdxScan : public testing::Test {
protected:
    void SetUp() override { pdx_test::load_messages(); }
    void TearDown() override
    {
        vt_set_root("");
        ml_clear_parts_files();
    }
    // Loads a search table; status 0 expected.
    void load_table(const std::string &content)
    {
        // Starts at -1, so a load that leaves the status alone fails the check below.
        int status = -1;
        vt_load(dir_.write("table_vs", content).c_str(), &status);
        ASSERT_EQ(0, status);
    }
    TempDir dir_;
};

TEST_F(PdxScan, FindsExactlyThePartsFilesOfTheTableDirectories)
{
    for (const char *name : {"one/a_pf", "one/b_pf", "one/notes", "one/x.pf", "one/.c_pf", "one/_pf",
                             "two/deep/d_pf", "two/e_pf", "three/f_pf"})
        dir_.write(name, "");
    vt_set_root(dir_.path().c_str());
    // The names notes, x.pf, .c_pf and _pf are not picked up, and three is not in the table. A CR
    // LF line end, closing slashes, a missing directory and the repeated last entry change nothing
    // in the result.
    load_table("$$ search table\n"
               "<TORVIK-ROOT>/one\n"
               "\n"
               "  $$ indented comment\n"
               "<TORVIK-ROOT>/two/deep/\r\n"
               + dir_.path() + "/two\n"
               "<TORVIK-ROOT>/missing/\n"
               "<TORVIK-ROOT>/one/\n");
    // A mark set before the scan must be gone after it.
    g_parts_files[0].selected = 1;
    EXPECT_EQ(0, pdx_scan_parts_files());
    std::string root = dir_.path();
    EXPECT_EQ(std::vector<std::string>({root + "/one/a_pf", root + "/one/b_pf", root + "/two/deep/d_pf",
                                        root + "/two/e_pf"}),
              known_paths());
    for (int i = 0; i < g_parts_file_count; i++) {
        EXPECT_EQ(0, g_parts_files[i].selected);
        EXPECT_EQ(nullptr, g_parts_files[i].handle);
    }
}

TEST_F(PdxScan, The21stPartsFileGivesM0050)
{
    // The names run from p100_pf to p121_pf. The table takes 20, up to p119_pf in row 19, and
    // p120_pf and p121_pf give one report each.
    for (int i = 0; i < 22; i++)
        dir_.write("many/p" + std::to_string(100 + i) + "_pf", "");
    load_table(dir_.path() + "/many\n");
    ReportCapture capture;
    pdx_scan_parts_files();
    EXPECT_EQ(20, g_parts_file_count);
    EXPECT_EQ(std::vector<std::string>({"Too many parts files", "Too many parts files"}), capture.lines());
    EXPECT_EQ(dir_.path() + "/many/p119_pf", g_parts_files[19].path);
}

TEST_F(PdxScan, AddingKeepsOneRowPerPathAndCountsSelectedRows)
{
    ml_clear_parts_files();
    ml_add_parts_file("/a_pf");
    ml_add_parts_file("/b_pf");
    ml_add_parts_file("/a_pf");
    EXPECT_EQ(std::vector<std::string>({"/a_pf", "/b_pf"}), known_paths());
    EXPECT_EQ(0, ml_nth_selected_parts_file(1));
    for (int i = 0; i < 4; i++)
        ml_add_parts_file(("/c" + std::to_string(i) + "_pf").c_str());
    // Rows count from 0 but results from 1: marks on rows 1 and 4 give 2 and 5. Asking for a third
    // selected row gives the last one, 5, again.
    g_parts_files[1].selected = 1;
    g_parts_files[4].selected = 1;
    EXPECT_EQ(2, ml_nth_selected_parts_file(1));
    EXPECT_EQ(5, ml_nth_selected_parts_file(2));
    EXPECT_EQ(5, ml_nth_selected_parts_file(3));
}

TEST_F(PdxScan, FullTableReportsEvenForAKnownPath)
{
    ml_clear_parts_files();
    for (int i = 0; i < 20; i++)
        ml_add_parts_file(("/p" + std::to_string(i) + "_pf").c_str());
    ReportCapture capture;
    // The path already stands in row 0, yet the report comes: a full table is refused before a
    // known path is recognised.
    ml_add_parts_file("/p0_pf");
    EXPECT_EQ(std::vector<std::string>({"Too many parts files"}), capture.lines());
    EXPECT_EQ(20, g_parts_file_count);
}

TEST_F(PdxScan, ScanDirJoinsWithASlash)
{
    dir_.write("s/g_pf", "");
    ml_clear_parts_files();
    pdx_scan_dir((dir_.path() + "/s").c_str());
    pdx_scan_dir("");
    EXPECT_EQ(std::vector<std::string>({dir_.path() + "/s/g_pf"}), known_paths());
}

}  // namespace
