// Keyed reports: substitution, the lines handed to the status sink, the
// fallbacks for missing and empty texts, and loading the message file.
#include "lister/pdx_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lister/settings.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
#include "tests/tools/temp_dir.h"

namespace {

// The tests expect the keys THREE, EMPTY and FIRSTEMPTY in this file, and expect M9999 and an own
// text for M0128 not to be there.
const std::string kMessages = std::string(TORVIK_FIXTURES) + "/lister/report_kelvo_ms";

// A global, because the sink is a plain function that gets nothing but the line. Tests that report
// more than once clear it in between.
std::vector<std::string> g_lines;

// Stores a copy of the line, so the tests can compare it after pdx_report has returned.
void capture_line(const char *line)
{
    g_lines.push_back(line);
}

using test_files::read_file;
using test_files::TempDir;

// The message table, the status sink and g_msg_file belong to the whole process. They are
// therefore reset before and after each test, so that no texts or lines pass from one test to the
// next.
class ReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_lines.clear();
        msg_free_texts();
        pdx_set_status_sink(capture_line);
        // The fallback lines show this name and not the path that was loaded. That is why tests
        // that load texts_ms still expect kelvo_ms.
        STR_COPY(g_msg_file, "kelvo_ms");
    }
    void TearDown() override
    {
        msg_free_texts();
        // Null brings back the default sink, so capture_line is not called after the test.
        pdx_set_status_sink(nullptr);
        g_msg_file[0] = '\0';
    }
    // A failed ASSERT leaves only this function, not the test that called it, so the test goes on
    // without the texts.
    void load(const std::string &path) { ASSERT_EQ(msg_load_texts(path.c_str()), 0) << path; }
    // Writes the content to a file and loads that, since messages are read only from files here.
    // Each line of content is a key, the mark ^D^ and the text.
    void load_text(const std::string &content)
    {
        ASSERT_FALSE(dir.path().empty());
        load(dir.write("texts_ms", content));
    }
    TempDir dir;
};

struct SubstCase {
    const char *line;
    const char *arg1;
    const char *arg2;
    const char *shown;
};

// Each line is one message text shown with pdx_report. Rows with no second
// argument and no "@" are also run through pdx_subst_arg directly.
TEST_F(ReportTest, SubstitutionFollowsTheBraceRules)
{
    const SubstCase cases[] = {
        {"Parts file {named $1} missing", "abc", "", "Parts file abc missing"},
        {"{$1} missing", "abc", "", "abc missing"},
        {"File: $1 ok", "abc", "", "abc"},                       // no braces: the whole line
        {"{x} and {y $1} z", "abc", "", "{x} and abc z"},        // the nearest "{" before
        {"{x $1 y", "abc", "", "abc"},                           // no "}": to the line end
        {"a $1} rest", "abc", "", "abc rest"},                   // no "{": from the line start
        {"$1} rest", "abc", "", "abc rest"},                     // placeholder opens the line
        {"{a}$1 b", "abc", "", "abc$1 b"},                       // a "}" just before ends it there
        {"{one $1} {two $1}", "abc", "", "abc {two $1}"},        // only the first
        {"Parts file {named $1} missing", "", "", "Parts file {named $1} missing"},  // empty argument
        {"no placeholder", "abc", "", "no placeholder"},
        {"{$1}: {$2}", "%s%n%d", "", "%s%n%d: {$2}"},            // an argument is no format
        {"{$1}: {$2}", "x$2y", "Z", "x$2y: Z"},                  // $2 inside the first argument stays
        {"{$1} / {$2}", "}{", "Z", "}{ / Z"},                    // so do braces inside it
        {"{$2} before {$1}", "abc", "7", "7 before abc"},
        {"{record $2} of {$1}", "", "7", "7 of {$1}"},
        {"@Shown {as $1}", "abc", "", "Shown abc"},              // leading "@" dropped
        {"@@twice", "", "", "@twice"},                           // only the first "@"
        {"mid @ stays {$1}", "abc", "", "mid @ stays abc"},
    };
    // Every row gets its own key, K0, K1 and so on, so one load serves the whole table.
    std::string texts;
    for (std::size_t i = 0; i < std::size(cases); i++)
        texts += "K" + std::to_string(i) + "^D^" + cases[i].line + "\n";
    load_text(texts);
    for (std::size_t i = 0; i < std::size(cases); i++) {
        const SubstCase &c = cases[i];
        SCOPED_TRACE(c.line);
        g_lines.clear();
        pdx_report(("K" + std::to_string(i)).c_str(), c.arg1, c.arg2);
        EXPECT_EQ(g_lines, (std::vector<std::string>{c.shown}));
        // The "@" is dropped by pdx_report and not by pdx_subst_arg, and a second argument would
        // need a second call, so such rows are left out. Rows with an empty first argument are
        // left out too.
        if (c.arg2[0] == '\0' && c.line[0] != '@' && c.arg1[0] != '\0') {
            // The substitution changes the line in place, so the constant text is first copied
            // into an array of full size.
            char line[PDX_LINE_SIZE];
            STR_COPY(line, c.line);
            pdx_subst_arg(line, 1, c.arg1);
            EXPECT_STREQ(line, c.shown);
        }
    }
}

TEST_F(ReportTest, SubstitutionIsCutToTheBuffer)
{
    char line[PDX_LINE_SIZE];
    // 250 letters and a space make 251 characters, so only 0123 of the argument fits: 255
    // characters and the closing NUL. The cut is also reported on stdout, which is captured for
    // that reason.
    std::string head(250, 'h');
    STR_COPY(line, (head + " {$1}").c_str());
    testing::internal::CaptureStdout();
    pdx_subst_arg(line, 1, "0123456789");
    std::string report = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(line), head + " 0123");
    EXPECT_NE(report.find("WARNING!"), std::string::npos);

    // The limit follows the size of the array passed in: 8 bytes hold 7 characters and the NUL.
    char small[8] = "{$2}";
    testing::internal::CaptureStdout();
    pdx_subst_arg(small, 2, "1234567890");
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(small, "1234567");
    testing::internal::CaptureStdout();
    pdx_subst_arg(small, 2, "x");  // nothing to replace any more
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ReportTest, EveryLineGoesToTheSinkInOrder)
{
    load(kMessages);
    // The argument goes into the second of three lines, and null is accepted for the argument that
    // is not used.
    pdx_report("THREE", "arg", nullptr);
    EXPECT_EQ(g_lines, (std::vector<std::string>{"first line", "second arg", "third line"}));
}

TEST_F(ReportTest, MissingKeyReportsM0300WithTheMessageFile)
{
    load(kMessages);
    // The arguments a and b belong to the missing message and do not show up. The text of M0300
    // gets the name of the message file instead.
    pdx_report("M9999", "a", "b");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Message missing in file kelvo_ms"}));
}

TEST_F(ReportTest, KeyWithABuiltInTextIsShownWithoutTheMessageFilesOwn)
{
    load(kMessages);
    pdx_report("M0128", "/p/a_pf", "");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Parts file /p/a_pf cannot be opened or read and is not used"}));
    g_lines.clear();
    // Once the loaded file has its own M0128, that text is used in place of the built-in one.
    load_text("M0128^D^Own text {$1}\n");
    pdx_report("M0128", "x_pf", "");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Own text x_pf"}));
}

TEST_F(ReportTest, EmptyTextReportsM0310WithTheKey)
{
    load(kMessages);
    pdx_report("EMPTY", "a", "b");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Message EMPTY has no text"}));
    g_lines.clear();
    // Only a text that is empty as a whole counts as empty. Here just the first line is, so it is
    // sent as an empty line and the second follows.
    pdx_report("FIRSTEMPTY", "a", "b");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"", "second line"}));
}

TEST_F(ReportTest, FallbackKeysThatFailGiveOneFixedLine)
{
    // Both fallbacks are broken on purpose: M0300 is there but empty, and M0310 is missing. NOPE
    // leads to M0300, which has no text, so the fixed line is shown. It names NOPE, the key first
    // asked for, and not the fallback that failed.
    load_text("EMPTY^D^\nM0300^D^\n");
    const struct {
        const char *key;
        const char *line;
    } cases[] = {
        {"NOPE", "Message \"NOPE\" not found in message file \"kelvo_ms\""},      // M0300 empty
        {"EMPTY", "Message \"EMPTY\" has an empty text in message file \"kelvo_ms\""},  // M0310 missing
        {"M0310", "Message \"M0310\" not found in message file \"kelvo_ms\""},
        {"M0300", "Message \"M0300\" has an empty text in message file \"kelvo_ms\""},
    };
    for (const auto &c : cases) {
        g_lines.clear();
        pdx_report(c.key, "", "");
        EXPECT_EQ(g_lines, (std::vector<std::string>{c.line})) << c.key;
    }
    // With the table gone, M0300 counts as not found, whereas it was empty just before.
    msg_free_texts();
    g_lines.clear();
    pdx_report("M0300", "", "");  // no table at all
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Message \"M0300\" not found in message file \"kelvo_ms\""}));
}

TEST_F(ReportTest, DefaultSinkWritesTheLogOnly)
{
    load(kMessages);
    std::string log = dir.path() + "/report.log";
    // The log must be open before the report, because the default sink writes nowhere else: stdout
    // stays empty.
    kvs_open_log(log.c_str());
    pdx_set_status_sink(nullptr);
    testing::internal::CaptureStdout();
    pdx_report("THREE", "x", "");
    std::string shown = testing::internal::GetCapturedStdout();
    // Clearing the name ends the logging, so lines from later tests are not added to this file.
    g_log_file_name[0] = '\0';
    EXPECT_EQ(shown, "");
    EXPECT_EQ(read_file(log), "first line\nsecond x\nthird line\n");
    EXPECT_TRUE(g_lines.empty());
}

// Runs each test from the directory run inside the temporary one. The relative places that are
// searched, msg and ../msg, then lie in the temporary directory, and files around the real working
// directory have no effect.
class LoadMessagesTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        dir.make_dir("run");
        ASSERT_EQ(chdir((dir.path() + "/run").c_str()), 0);
    }
    void TearDown() override
    {
        // Goes back before the base class cleans up, and before dir is destroyed, so the process
        // does not stay in a directory of a finished test.
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
        ReportTest::TearDown();
    }
    std::string old_cwd;
};

TEST_F(LoadMessagesTest, NamedFileLoadsWithoutReport)
{
    std::string file = dir.write("run/mine_ms", "M0130^D^found {$1}\nX^D^x\n");
    char path[120];
    // The path is both input and output: the blanks around the name are removed in the caller's
    // buffer. The file has a text for M0130, yet nothing is reported, because the name was given
    // and not searched for.
    STR_COPY(path, ("  " + file + " ").c_str());
    EXPECT_EQ(pdx_load_messages(path, "_ms", "kelvo_ms", "msg"), 0);
    EXPECT_EQ(std::string(path), file);
    EXPECT_NE(msg_find_text("X"), nullptr);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(LoadMessagesTest, SuffixIsTriedSecond)
{
    dir.write("run/pardex_ms", "X^D^x\n");
    // No file is called pardex, so the suffix is added and path receives the name that worked. For
    // other neither form exists, and the result is -1.
    char path[120] = "pardex";
    EXPECT_EQ(pdx_load_messages(path, "_ms", "kelvo_ms", "./"), 0);
    EXPECT_STREQ(path, "pardex_ms");
    char none[120] = "other";
    EXPECT_EQ(pdx_load_messages(none, "_ms", "kelvo_ms", "./"), -1);
}

TEST_F(LoadMessagesTest, DefaultNameIsSearchedAndReportedAfterLoading)
{
    // Found in msg of the parent: the report of the find needs the file's
    // own text, so it can only come after the load.
    dir.write("msg/kelvo_ms", "M0130^D^Loaded {$1}\n");
    char path[120] = "";
    EXPECT_EQ(pdx_load_messages(path, "_ms", "kelvo_ms", "msg"), 0);
    EXPECT_STREQ(path, "../msg/kelvo_ms");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Loaded ../msg/kelvo_ms"}));

    g_lines.clear();
    dir.write("run/msg/kelvo_ms", "M0130^D^Here {$1}\n");
    // path still holds the name found before and would be taken as a given name, so it is emptied
    // to start a new search. The file in run/msg is now found ahead of the one in the parent's
    // msg.
    path[0] = '\0';
    EXPECT_EQ(pdx_load_messages(path, "_ms", "kelvo_ms", "msg"), 0);
    EXPECT_STREQ(path, "msg/kelvo_ms");
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Here msg/kelvo_ms"}));
}

TEST_F(LoadMessagesTest, NothingFoundOrNoRoomGivesMinusOne)
{
    char path[120] = "";
    EXPECT_EQ(pdx_load_messages(path, "_ms", "kelvo_ms", "msg"), -1);
    EXPECT_TRUE(g_lines.empty());

    // The directory part has 105 characters and kelvo_ms adds 8. The 113 do not fit into small
    // with its 20 bytes, so the file is there but is not loaded, and small stays empty.
    std::string deep = "msg/" + std::string(100, 'd') + "/";
    dir.write("run/" + deep + "kelvo_ms", "X^D^x\n");
    char small[20] = "";
    testing::internal::CaptureStdout();
    EXPECT_EQ(pdx_load_messages(small, "_ms", "kelvo_ms", deep.c_str()), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(small, "");
    EXPECT_EQ(msg_find_text("X"), nullptr);

    // 118 characters and the NUL fit into the 120 bytes, but with _ms the name has 121 characters.
    // The file of that name exists, so the -1 can only come from the lack of room, and the
    // caller's name stays unchanged.
    std::string name(118, 'n');
    dir.write("run/" + name + "_ms", "X^D^x\n");
    char near_full[120];
    STR_COPY(near_full, name.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(pdx_load_messages(near_full, "_ms", "kelvo_ms", "msg"), -1);  // suffixed name does not fit
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(near_full), name);
}

}  // namespace
