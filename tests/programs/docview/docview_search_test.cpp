#include "programs/docview/docview.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/libkvs.h"
#include "support/msg.h"
#include "tests/tools/temp_dir.h"

namespace {

using test_files::TempDir;

const std::string k_fixtures = std::string(TORVIK_FIXTURES) + "/docview";

// The search book is book 0 and current, with the test message texts.
class DocviewSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        dv_free_books();
        msg_free_texts();
        ASSERT_EQ(msg_load_texts((k_fixtures + "/docview_ms").c_str()), 0);
        ASSERT_EQ(dv_load_book((k_fixtures + "/search_he").c_str(), nullptr, nullptr), 0);
        ASSERT_EQ(dv_choose_book(0), 0);
        for (int i = 0; i < g_dv_topics.count; i++)
            g_dv_topics.topics[i].button = 100 + i;
    }
    void TearDown() override
    {
        dv_search_run(nullptr);
        dv_free_books();
        msg_free_texts();
    }
};

std::vector<std::string> hit_keys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < g_dv_search.hit_count; i++)
        keys.push_back(g_dv_search.hits[i].key);
    return keys;
}

using Places = std::vector<std::pair<int, int>>;

Places occurrences(const char *text)
{
    Places places;
    int count = dv_for_each_occurrence(
        text,
        [](int line, int column, void *data) { static_cast<Places *>(data)->emplace_back(line, column); },
        &places);
    EXPECT_EQ(count, static_cast<int>(places.size()));
    return places;
}

std::string status_of(int (*step)(char *, std::size_t), int expected)
{
    char status[DV_STATUS_SIZE];
    EXPECT_EQ(step(status, sizeof status), expected);
    return status;
}

TEST_F(DocviewSearch, FindsTopicsWithoutRegardToCase)
{
    static const struct {
        const char *input;
        std::vector<std::string> hits;
    } k_cases[] = {
        {"Print", {"a_print", "c_upper", "e_lines"}},
        {"PRINTER", {"a_print"}},
        {"aa", {"d_overlap"}},
        {"gr\314\314e", {"f_umlaut"}},   // lower-case umlauts find upper-case ones
        {"e_lines", {}},                 // keys are not searched
        {"print the list.\nit", {"a_print"}}, // a key may span lines
        {"absent", {}},
    };
    for (const auto &c : k_cases) {
        EXPECT_EQ(dv_search_run(c.input), static_cast<int>(c.hits.size())) << c.input;
        EXPECT_EQ(hit_keys(), c.hits) << c.input;
        EXPECT_EQ(g_dv_search.position, 0);
    }
    dv_search_run("Print");
    EXPECT_STREQ(g_dv_search.key, "print");
    EXPECT_STREQ(g_dv_search.mark_key, "PRINT");
    const DvHit &second = g_dv_search.hits[1];
    EXPECT_EQ(second.topic, 2);
    EXPECT_EQ(second.button, 102);
    EXPECT_EQ(second.text, g_dv_topics.topics[2].text);
}

TEST_F(DocviewSearch, EmptyInputEndsTheSearch)
{
    ASSERT_EQ(dv_search_run("print"), 3);
    EXPECT_EQ(dv_search_run(""), -1);
    EXPECT_EQ(g_dv_search.hit_count, 0);
    EXPECT_STREQ(g_dv_search.key, "");
    EXPECT_EQ(dv_current_hit(), nullptr);
    EXPECT_EQ(status_of(dv_step_next, -1), "No search");
    EXPECT_EQ(occurrences(g_dv_topics.topics[0].text), Places{});
    ASSERT_EQ(dv_search_run("print"), 3);
    EXPECT_EQ(dv_search_run(nullptr), -1);
    EXPECT_STREQ(g_dv_search.mark_key, "");
}

TEST_F(DocviewSearch, KeyThatDoesNotFitLeavesThePreviousOne)
{
    ASSERT_EQ(dv_search_run("PRINTER"), 1);
    std::string longkey(DV_KEY_SIZE, 'k');
    EXPECT_EQ(dv_search_run(longkey.c_str()), 1);
    EXPECT_STREQ(g_dv_search.key, "printer");
    std::string fits(DV_KEY_SIZE - 1, 'K');
    EXPECT_EQ(dv_search_run(fits.c_str()), 0);
    EXPECT_EQ(std::string(g_dv_search.mark_key), fits); // the whole key for the marks
}

TEST_F(DocviewSearch, SteppingWithoutWrapping)
{
    EXPECT_EQ(status_of(dv_step_next, -1), "No search");
    EXPECT_EQ(status_of(dv_step_prev, -1), "No search");
    ASSERT_EQ(dv_search_run("print"), 3);
    EXPECT_STREQ(dv_current_hit()->key, "a_print");
    EXPECT_EQ(status_of(dv_step_prev, -1), "First hit 1: a_print");
    EXPECT_EQ(status_of(dv_step_next, 0), "Hit 2: c_upper");
    EXPECT_EQ(status_of(dv_step_next, 0), "Hit 3: e_lines");
    EXPECT_EQ(status_of(dv_step_next, -1), "Last hit 3: e_lines");
    EXPECT_STREQ(dv_current_hit()->key, "e_lines");
    EXPECT_EQ(status_of(dv_step_prev, 0), "Hit 2: c_upper");
    EXPECT_EQ(status_of(dv_step_prev, 0), "Hit 1: a_print");
    EXPECT_EQ(status_of(dv_step_prev, -1), "First hit 1: a_print");
    ASSERT_EQ(dv_search_run("absent"), 0);
    EXPECT_EQ(status_of(dv_step_next, -1), "No search");
    EXPECT_EQ(status_of(dv_step_prev, -1), "No search");
}

TEST_F(DocviewSearch, ChoosingABookEndsTheHitsButKeepsTheKey)
{
    ASSERT_EQ(dv_search_run("print"), 3);
    g_dv_view.current_text = g_dv_search.hits[0].text;
    ASSERT_EQ(dv_choose_book(0), 0);
    EXPECT_EQ(g_dv_search.hit_count, 0);
    EXPECT_EQ(g_dv_view.current_text, nullptr);
    EXPECT_STREQ(g_dv_search.key, "print");
    EXPECT_EQ(status_of(dv_step_next, -1), "No search");
}

TEST_F(DocviewSearch, FoundTextFillsFirstPlaceholdersAsPlainText)
{
    ASSERT_EQ(dv_search_run("%d%s"), 0);
    char status[DV_STATUS_SIZE];
    dv_found_text(status, sizeof status);
    EXPECT_STREQ(status, "Not found");
    ASSERT_EQ(dv_search_run("Print"), 3);
    dv_found_text(status, sizeof status);
    EXPECT_STREQ(status, "Found \"print\" in 3 topics (100% sure, %s and %d stay)");
    // A key holding placeholders is not filled in again.
    g_dv_topics.topics[0].text = "%D%S";
    g_dv_topics.topics[0].length = 4;
    ASSERT_EQ(dv_search_run("%d%s"), 1);
    dv_found_text(status, sizeof status);
    EXPECT_STREQ(status, "Found \"%d%s\" in 1 topics (100% sure, %s and %d stay)");
    // The status buffer's real size bounds it.
    char small[12];
    dv_found_text(small, sizeof small);
    EXPECT_STREQ(small, "Found \"%d%s");
}

TEST_F(DocviewSearch, FoundTextWithoutTheMessage)
{
    msg_free_texts();
    ASSERT_EQ(dv_search_run("print"), 3);
    char status[DV_STATUS_SIZE];
    dv_found_text(status, sizeof status);
    EXPECT_STREQ(status, "No such message ! Please check message file");
}

TEST_F(DocviewSearch, OccurrencesForTheMarks)
{
    static const struct {
        const char *key;
        const char *text;
        Places places;
    } k_cases[] = {
        {"print", "Print the list.\nIt prints on the PRINTER.\n", {{1, 0}, {2, 3}, {2, 17}}},
        {"print", "\nfirst line\n  a print here and print there\n", {{3, 4}, {3, 19}}},
        {"aa", "aaa", {{1, 0}, {1, 1}}},
        {"ab", "\n\n\nab", {{4, 0}}},
        {"x", "no", {}},
        {"longer than the text", "short", {}},
        {"\314", "\330\n\314", {{1, 0}, {2, 0}}},
    };
    for (const auto &c : k_cases) {
        dv_search_run(c.key);
        EXPECT_EQ(occurrences(c.text), c.places) << c.key << " in " << c.text;
    }
    EXPECT_EQ(dv_for_each_occurrence(nullptr, nullptr, nullptr), 0);
    dv_search_run("a");
    EXPECT_EQ(dv_for_each_occurrence("banana", nullptr, nullptr), 3);
}

TEST(DocviewSearchLarge, EveryTopicCanBeAHit)
{
    dv_free_books();
    TempDir dir;
    std::string book;
    for (int i = 0; i < DV_MAX_TOPICS; i++)
        book += "t" + std::to_string(10000 + i) + "^D^The Word " + std::to_string(i) + "\n";
    std::string path = dir.write("all_he", book);
    ASSERT_EQ(dv_load_book(path.c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(dv_choose_book(0), 0);
    ASSERT_EQ(dv_search_run("word"), DV_MAX_TOPICS);
    char status[DV_STATUS_SIZE];
    int steps = 0;
    while (dv_step_next(status, sizeof status) == 0)
        steps++;
    EXPECT_EQ(steps, DV_MAX_TOPICS - 1);
    EXPECT_STREQ(status, "No such message ! Please check message file 3000: t12999");
    dv_search_run(nullptr);
    dv_free_books();
}

} // namespace
