/*
 * Checks how pardex finds its root directory, builds default file names from it and lets command
 * line options replace them. The results are global buffers of fixed size, so much of the testing
 * is about lengths just inside and just beyond a limit. The root has to be set before
 * xm_set_default_names, which puts it in front of the names. Values that do not fit are reported
 * on standard output, and the tests compare that text exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "programs/pardex/xmenu.h"
#include "support/string.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

TEST(XmenuRoot, ParentOfTheProgramDirectory)
{
    TempDir app;
    app.make_dir("bin");
    // Without a root option the last two parts of the program path are removed: "bin/pardex" goes
    // and the slash before it stays.
    xm_find_root((app.path() + "/bin/pardex").c_str(), nullptr);
    EXPECT_EQ(std::string(g_root_dir), app.path() + "/");

    xm_set_default_names();
    EXPECT_EQ(std::string(g_msg_file), app.path() + "/msg/pardex_ms");
    EXPECT_EQ(std::string(g_search_table_file), app.path() + "/system/pardex_vs");
    EXPECT_EQ(std::string(g_log_file), app.path() + "/tmp/pardex.log");
    // The two output names get no root, so they are relative to the current directory.
    EXPECT_STREQ(g_ml_output_file, "output_ml");
    EXPECT_STREQ(g_pf_output_file, "output_pf");
}

TEST(XmenuRoot, RootOptionThatDoesNotExistIsKeptAsWritten)
{
    xm_find_root("/usr/bin/pardex", "/no/such/root");
    EXPECT_STREQ(g_root_dir, "/no/such/root/");
    xm_set_default_names();
    EXPECT_STREQ(g_msg_file, "/no/such/root/msg/pardex_ms");
}

TEST(XmenuRoot, DefaultNameThatDoesNotFitIsSaidUnlessAnOptionGivesIt)
{
    // The root has 151 characters and fits, but with the 14 of "/msg/pardex_ms" the name has 165,
    // more than the 119 allowed. The misfit leaves the name empty and is reported later by
    // xm_default_names_fit.
    std::string root = "/" + std::string(150, 'r');
    ASSERT_TRUE(xm_find_root("/usr/bin/pardex", root.c_str()));
    xm_set_default_names();
    EXPECT_STREQ(g_msg_file, "");
    EXPECT_STREQ(g_ml_output_file, "output_ml");

    int found[XM_OPTION_COUNT] = {};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xm_default_names_fit(found));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "The message file name is too long (at most 119 characters): " + root + "/msg/pardex_ms\n");

    // A default that an option replaces is not needed, so its length no longer matters. The old
    // form of the message option counts as well.
    found[XM_OPT_MSG_OLD] = found[XM_OPT_SEARCH_TABLE] = found[XM_OPT_LOG] = 1;
    EXPECT_TRUE(xm_default_names_fit(found));
}

TEST(XmenuRoot, RootThatDoesNotFitIsSaidAndLeftEmpty)
{
    // These 254 characters and the added slash make exactly 255, the longest root that fits. One
    // more "r" below goes over the limit.
    std::string root = "/" + std::string(253, 'r');
    testing::internal::CaptureStdout();
    EXPECT_TRUE(xm_find_root("/usr/bin/pardex", root.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(std::string(g_root_dir), root + "/");

    root += "r";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xm_find_root("/usr/bin/pardex", root.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The root directory is too long (at most 255 characters): " + root + "\n");
    EXPECT_STREQ(g_root_dir, "");
}

TEST(XmenuOptions, NewerFormsWinAndLongValuesAreRefused)
{
    int found[XM_OPTION_COUNT] = {};
    char *values[XM_OPTION_COUNT] = {};
    // Marks an option as given and stores its value. Only the pointer is kept, so the text must
    // live until xm_apply_options has run.
    auto set = [&](XmOption option, const char *value) {
        found[option] = 1;
        values[option] = const_cast<char *>(value);
    };
    std::string long_value(120, 'x');
    set(XM_OPT_MSG_OLD, "old_ms");
    set(XM_OPT_MSG, "new_ms");
    set(XM_OPT_LOG_OLD, "a.log");
    set(XM_OPT_LOG, "b.log");
    set(XM_OPT_FONT_OLD, "6x13");
    set(XM_OPT_FONT, "9x15");
    set(XM_OPT_ML_OUTPUT, "list_out");

    xm_set_initial_values();
    EXPECT_TRUE(xm_apply_options(found, values));
    EXPECT_STREQ(g_msg_file, "new_ms");
    EXPECT_STREQ(g_log_file, "b.log");
    EXPECT_STREQ(g_font_name, "9x15");
    EXPECT_STREQ(g_ml_output_file, "list_out");

    // A value that does not fit is said and ends the taking.
    set(XM_OPT_FONT, long_value.c_str());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(xm_apply_options(found, values));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "The value of option -fn is too long (at most 79 characters): " + long_value + "\n");
}

}  // namespace
