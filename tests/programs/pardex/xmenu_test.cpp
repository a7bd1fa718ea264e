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
    xm_find_root((app.path() + "/bin/pardex").c_str(), nullptr);
    EXPECT_EQ(std::string(g_root_dir), app.path() + "/");

    xm_set_default_names();
    EXPECT_EQ(std::string(g_msg_file), app.path() + "/msg/pardex_ms");
    EXPECT_EQ(std::string(g_search_table_file), app.path() + "/system/pardex_vs");
    EXPECT_EQ(std::string(g_log_file), app.path() + "/tmp/pardex.log");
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

TEST(XmenuRoot, DefaultNameThatDoesNotFitKeepsTheEarlierValue)
{
    std::string root = "/" + std::string(150, 'r');
    xm_find_root("/usr/bin/pardex", root.c_str());
    STR_COPY(g_msg_file, "earlier");
    testing::internal::CaptureStdout();
    xm_set_default_names();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(g_msg_file, "earlier");
    EXPECT_NE(out.find("source file programs/pardex/xmenu_start.cpp line"), std::string::npos) << out;
    EXPECT_STREQ(g_ml_output_file, "output_ml");
}

TEST(XmenuOptions, NewerFormsWinAndLongValuesAreRefused)
{
    int found[XM_OPTION_COUNT] = {};
    char *values[XM_OPTION_COUNT] = {};
    auto set = [&](XmOption option, const char *value) {
        found[option] = 1;
        values[option] = const_cast<char *>(value);
    };
    std::string long_value(120, 'x');
    set(XM_OPT_MSG_OLD, "old_ms");
    set(XM_OPT_MSG, "new_ms");
    set(XM_OPT_LOG_OLD, "a.log");
    set(XM_OPT_LOG, "b.log");
    set(XM_OPT_FONT_OLD, "9x15");
    set(XM_OPT_FONT, long_value.c_str());
    set(XM_OPT_ML_OUTPUT, "list_out");

    xm_set_initial_values();
    testing::internal::CaptureStdout();
    xm_apply_options(found, values);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_STREQ(g_msg_file, "new_ms");
    EXPECT_STREQ(g_log_file, "b.log");
    EXPECT_STREQ(g_font_name, "9x15");  // the over-long -fn value is refused
    EXPECT_STREQ(g_ml_output_file, "list_out");
    EXPECT_NE(out.find("Function strcpy: source string with length 120 \n"), std::string::npos) << out;
}

}  // namespace
