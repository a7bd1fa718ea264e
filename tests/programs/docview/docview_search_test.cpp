/*
 * Tests of docview's topic search: the byte matcher by itself, and the search state built on it.
 * dv_search_run lowers the key and collects hits from the current book into g_dv_search; the step
 * functions move a position through those hits and write a status text, and dv_for_each_occurrence
 * finds the places to mark with the same key. The matcher is compared with a simple search written
 * here. A book has to be loaded and chosen before a search, and a new choice drops the hits.
 */
#include "programs/docview/docview.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "programs/docview/docview_match.h"
#include "support/libkvs.h"
#include "support/msg.h"
#include "support/string.h"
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
        // No windows exist here, so made-up button numbers stand in the slots; slot 2 gets 102,
        // which lets a test see that a hit carries its own topic's button.
        for (int i = 0; i < g_dv_topics.count; i++)
            g_dv_topics.topics[i].button = 100 + i;
    }
    void TearDown() override
    {
        // The search is ended while the book is still loaded, because its hits point at the book's
        // texts.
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
    // The lambda captures nothing so that it can be passed as a plain function pointer; the list
    // travels through the data argument. The returned count must match the number of calls made.
    int count = dv_for_each_occurrence(
        text,
        [](int line, int column, void *data) { static_cast<Places *>(data)->emplace_back(line, column); },
        &places);
    EXPECT_EQ(count, static_cast<int>(places.size()));
    return places;
}

// Runs one step, forward or back, and hands back its text. A refused step also writes a status, so
// the text is checked whatever the result.
std::string status_of(int (*step)(char *, std::size_t), int expected)
{
    char status[DV_STATUS_SIZE];
    EXPECT_EQ(step(status, sizeof status), expected);
    return status;
}

// The first start at or after from of the lower-case key in text, a
// lower-cased copy compared start by start.
std::size_t plain_find(const std::string &key, std::string text, std::size_t from)
{
    // text is a parameter by value, so lowering it leaves the caller's string alone. The key is
    // expected in lower case already.
    for (char &c : text)
        c = str_char_lower(c);
    // Writing the bound as a sum avoids an unsigned underflow when the key is longer than the
    // text. An empty key, or a start past the end, gives DV_NO_MATCH.
    for (std::size_t i = from; !key.empty() && i + key.size() <= text.size(); i++)
        if (text.compare(i, key.size(), key) == 0)
            return i;
    return DV_NO_MATCH;
}

// The matcher against the plain search from every start, the text in a
// buffer of its own length (the sanitizers see any read past it).
void expect_plain_finds(const std::string &key, const std::string &text)
{
    DvMatcher matcher;
    dv_matcher_init(&matcher, key.c_str());
    // The vector has no terminator behind the text, unlike a std::string, so the matcher has to go
    // by the length it is given.
    std::vector<char> buffer(text.begin(), text.end());
    // Starts run to one past the end of the text, so a start beyond the last byte is covered too.
    for (std::size_t from = 0; from <= text.size() + 1; from++)
        ASSERT_EQ(dv_matcher_find(matcher, buffer.data(), buffer.size(), from), plain_find(key, text, from))
            << "key \"" << key << "\" (" << key.size() << ") from " << from << " in \"" << text << "\" ("
            << text.size() << ")";
}

TEST(DocviewMatcher, AgreesWithAPlainSearch)
{
    // Small alphabets make many near misses; umlauts in both cases and
    // bytes above 0x7F that fold to nothing.
    static const std::string k_alphabets[] = {
        "ab", "aAbB", "e\314\330", "xX \314\316\317\330\332\333", "\200\377\314aA", "abcdefgh ABCDEFGH\n",
    };
    // Around the 16- and 64-byte blocks of the scan.
    static const std::size_t k_lengths[] = {0,  1,  2,  15, 16, 17,  18,  31,  32,  33,  34,
                                            47, 48, 49, 63, 64, 65, 100, 127, 128, 129};
    // A fixed seed gives the same texts and keys on every run, so a failure can be repeated.
    std::mt19937 rng(20240518);
    for (const std::string &alphabet : k_alphabets) {
        auto pick = [&]() { return alphabet[rng() % alphabet.size()]; };
        for (std::size_t length : k_lengths) {
            for (int round = 0; round < 12; round++) {
                std::string text;
                for (std::size_t i = 0; i < length; i++)
                    text += pick();
                // The first six rounds use keys of 1 to 3 bytes, the other six 1 to 20, so some
                // keys are longer than a 16-byte block and some longer than the text.
                std::size_t key_length = 1 + rng() % (round < 6 ? 3 : 20);
                std::string key;
                // The length test also protects the subtraction below: for length 16 and a 3-byte
                // key the start is 0 to 13, while for length 0 the branch is never taken.
                if (round % 2 == 0 && key_length <= length) {
                    // A key from the text itself, so that it is found.
                    key = text.substr(rng() % (length - key_length + 1), key_length);
                } else {
                    for (std::size_t i = 0; i < key_length; i++)
                        key += pick();
                }
                // A key cut from the text may hold capitals, and the matcher folds the text but
                // not the key.
                str_to_lower(key.data(), 0);
                expect_plain_finds(key, text);
                // A failed ASSERT in the helper returns from the helper alone; without this check
                // the loops would go on and repeat the failure.
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(DocviewMatcher, LongestKeysAndEdges)
{
    std::string text;
    // The index i % 7 % 4 runs 0 1 2 3 0 1 2, a pattern of seven bytes. A key cut at offset 33
    // therefore also matches from offset 5 in a text long enough, and shorter shifts are near
    // misses.
    for (int i = 0; i < 300; i++)
        text += "aAb\330"[i % 7 % 4];
    std::string key = text.substr(33, DV_KEY_SIZE - 1);
    str_to_lower(key.data(), 0);
    for (std::size_t length : {254, 255, 256, 270, 287, 288, 289, 300})
        expect_plain_finds(key, text.substr(0, length));
    // Text and key have the same length, so 0 is the one start that fits.
    expect_plain_finds(key, text.substr(33, DV_KEY_SIZE - 1));
    expect_plain_finds("a", "");
    // The match is the very last byte, at offset 40, behind two full 16-byte blocks.
    expect_plain_finds("b", std::string(40, 'a') + "B");
    // A byte that is no byte's lower case is never found.
    expect_plain_finds("A", "aA");
    DvMatcher empty;
    dv_matcher_init(&empty, "");
    EXPECT_EQ(dv_matcher_find(empty, "abc", 3, 0), DV_NO_MATCH);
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
    // Hits come in topic order, and each new search puts the position back to the first hit.
    for (const auto &c : k_cases) {
        EXPECT_EQ(dv_search_run(c.input), static_cast<int>(c.hits.size())) << c.input;
        EXPECT_EQ(hit_keys(), c.hits) << c.input;
        EXPECT_EQ(g_dv_search.position, 0);
    }
    dv_search_run("Print");
    EXPECT_STREQ(g_dv_search.key, "print");
    EXPECT_STREQ(g_dv_search.mark_key, "PRINT");
    // The hit with index 1 is topic 2, since b_none lies between; topic and button follow the
    // slot, not the hit's number. The text is compared as a pointer: the hit shares it with the
    // listing.
    const DvHit &second = g_dv_search.hits[1];
    EXPECT_EQ(second.topic, 2);
    EXPECT_EQ(second.button, 102);
    EXPECT_EQ(second.text, g_dv_topics.topics[2].text);
}

TEST_F(DocviewSearch, EmptyInputEndsTheSearch)
{
    ASSERT_EQ(dv_search_run("print"), 3);
    // An empty key gives -1, which sets an ended search apart from one that ran and found nothing,
    // 0.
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
    // One character too many once the terminator is counted. The search then runs again with the
    // old key, so the result is its one hit and not an error.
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
    // At either end the step is refused with -1 and the position stays, but the status still names
    // the hit. Its number is the position plus one.
    EXPECT_EQ(status_of(dv_step_prev, -1), "First hit 1: a_print");
    EXPECT_EQ(status_of(dv_step_next, 0), "Hit 2: c_upper");
    EXPECT_EQ(status_of(dv_step_next, 0), "Hit 3: e_lines");
    EXPECT_EQ(status_of(dv_step_next, -1), "Last hit 3: e_lines");
    EXPECT_STREQ(dv_current_hit()->key, "e_lines");
    EXPECT_EQ(status_of(dv_step_prev, 0), "Hit 2: c_upper");
    EXPECT_EQ(status_of(dv_step_prev, 0), "Hit 1: a_print");
    EXPECT_EQ(status_of(dv_step_prev, -1), "First hit 1: a_print");
    ASSERT_EQ(dv_search_run("absent"), 0);
    // A search that ran without hits gives the same answer as no search at all.
    EXPECT_EQ(status_of(dv_step_next, -1), "No search");
    EXPECT_EQ(status_of(dv_step_prev, -1), "No search");
}

TEST_F(DocviewSearch, ChoosingABookEndsTheHitsButKeepsTheKey)
{
    ASSERT_EQ(dv_search_run("print"), 3);
    g_dv_view.current_text = g_dv_search.hits[0].text;
    // Even choosing the book that is already current drops the hits and the shown text; the key
    // stays for the next search.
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
    // The message has more placeholders than values. Just the first %s and the first %d are
    // replaced, and the rest, with the bare percent sign, comes out as it stands, so the message
    // is not used as a printf format.
    EXPECT_STREQ(status, "Found \"print\" in 3 topics (100% sure, %s and %d stay)");
    // A key holding placeholders is not filled in again.
    g_dv_topics.topics[0].text = "%D%S";
    // The earlier searches have already measured this topic, so the cached length must be set
    // along with the replaced text.
    g_dv_topics.topics[0].length = 4;
    ASSERT_EQ(dv_search_run("%d%s"), 1);
    dv_found_text(status, sizeof status);
    EXPECT_STREQ(status, "Found \"%d%s\" in 1 topics (100% sure, %s and %d stay)");
    // The status buffer's real size bounds it.
    char small[12];
    dv_found_text(small, sizeof small);
    // Twelve bytes hold 11 characters and the terminator, which cuts the text right after the key.
    EXPECT_STREQ(small, "Found \"%d%s");
}

TEST_F(DocviewSearch, FoundTextWithoutTheMessage)
{
    msg_free_texts();
    // The search itself needs no messages and still finds 3 hits; the default text has no
    // placeholders, so neither key nor count appears.
    ASSERT_EQ(dv_search_run("print"), 3);
    char status[DV_STATUS_SIZE];
    dv_found_text(status, sizeof status);
    EXPECT_STREQ(status, "No such message ! Please check message file");
}

TEST_F(DocviewSearch, OccurrencesForTheMarks)
{
    // Lines count from 1 and columns from 0. Occurrences may overlap, so "aa" in "aaa" is found at
    // columns 0 and 1. The texts need not belong to the current book, as the key alone is taken
    // from the search.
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
    // Without a callback the places are merely counted.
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
    // The loop ends with the refused step at the last hit, so 3000 hits allow 2999 moves, and
    // status then holds the text of that refusal. No message file is loaded in this test, which is
    // why the default text stands in front of the number.
    while (dv_step_next(status, sizeof status) == 0)
        steps++;
    EXPECT_EQ(steps, DV_MAX_TOPICS - 1);
    EXPECT_STREQ(status, "No such message ! Please check message file 3000: t12999");
    dv_search_run(nullptr);
    dv_free_books();
}

} // namespace
