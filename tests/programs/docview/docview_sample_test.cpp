/*
 * Checks the message file and books shipped under sample/ against what docview asks of them: the
 * texts exist, the main ones have the form their users need, and the books load in menu order with
 * topics to show. Message texts and the book table are global, so each test empties what it uses
 * before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/docview/docview.h"
#include "support/msg.h"

namespace {

const std::string k_sample_root = std::string(TORVIK_SOURCE_DIR) + "/sample/";

TEST(DocviewSample, MessageFileHoldsEveryKey)
{
    msg_free_texts();
    ASSERT_EQ(msg_load_texts((k_sample_root + "msg/docview_ms").c_str()), 0);
    static const char *const k_keys[] = {
        "HELP_ERROR_1",  "BOTTOM_MSG_1",   "XPOSITION",     "XSIZE",         "OK_WORD",      "YES_WORD",
        "NO_WORD",       "REALLYQUIT",     "MAIN_SEARCH",   "PD_FILE",       "PD_BOOKS",     "PD_SEARCH",
        "PD_HELP",       "PD_QUIT",        "PD_SEARCHKEY",  "PD_SEARCHNEXT", "PD_SEARCHPREV", "PD_ABOUT",
        "PD_PROGHELP",   "PD_GENHELP",     "PD_CMLHELP",    "ABOUT_PROGRAM", "ABOUT_HELP",   "CMD_LINE",
        "WTK_FONT",      "WTK_FONT_LINUX", "ABORT_WORD",    "SEARCH_REQUEST", "FOUND_MSG",   "FOUND_MSG_NOT",
        "BOTTOM_MSG_2",  "BOTTOM_MSG_3",   "BOTTOM_MSG_4",  "BOTTOM_MSG_5",
    };
    for (const char *key : k_keys) {
        // dv_msg answers a missing key with a default text, not null, so absence shows as equality
        // with k_dv_no_message.
        EXPECT_STRNE(dv_msg(key), k_dv_no_message) << key;
        EXPECT_STRNE(dv_msg(key), "") << key;
    }
    std::string found = dv_msg("FOUND_MSG");
    // dv_found_text puts the search key at the first %s and the hit count at the first %d, so the
    // message needs both.
    EXPECT_NE(found.find("%s"), std::string::npos);
    EXPECT_NE(found.find("%d"), std::string::npos);
    EXPECT_LT(std::string(dv_msg("SEARCH_REQUEST")).size(), 60u);
    ASSERT_EQ(msg_load_texts((k_sample_root + "msg/docview_he").c_str()), 0);
    EXPECT_NE(std::string(dv_msg("CMD_LINE")).find("-H1"), std::string::npos);
    msg_free_texts();
}

TEST(DocviewSample, BooksOfTheSampleRoot)
{
    dv_free_books();
    ASSERT_EQ(dv_load_books(k_sample_root.c_str(), nullptr, 0, "book error\n"), 0);
    std::vector<std::string> shown;
    for (int i = 0; i < g_dv_book_count; i++) {
        shown.push_back(dv_book_display_name(&g_dv_books[i]));
        // Choosing the book fills g_dv_topics, so the count on the next line belongs to book i.
        ASSERT_EQ(dv_choose_book(i), 0);
        EXPECT_GT(g_dv_topics.count, 1) << shown.back();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"docview_he", "felto_he", "lnchx_he", "pardex_he",
                                               "keys_he (e)", "hilfe_he (d)", "files_he (doc C)"}));
    dv_free_books();
}

} // namespace
