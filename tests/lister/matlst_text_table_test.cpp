// The flat text table of the merge and lookup indexes against a std::map.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "lister/matlst_text_table.h"

namespace {

TEST(MlTextTable, EmptyTableFindsNothing)
{
    MlTextTable table;
    EXPECT_EQ(MlTextTable::k_none, table.find(""));
    EXPECT_EQ(MlTextTable::k_none, table.find("A"));
}

TEST(MlTextTable, TextsWithNulsAndTheEmptyTextAreDistinct)
{
    MlTextTable table;
    std::string a("A\0B\0", 4), b("A\0", 2), c("A\0B", 3);
    EXPECT_EQ(0u, table.add(""));
    EXPECT_EQ(1u, table.add(a));
    EXPECT_EQ(2u, table.add(b));
    EXPECT_EQ(3u, table.add(c));
    EXPECT_EQ(1u, table.add(a));
    EXPECT_EQ(0u, table.find(""));
    EXPECT_EQ(2u, table.find(b));
    EXPECT_EQ(MlTextTable::k_none, table.find(std::string("\0", 1)));
    EXPECT_EQ(4u, table.size());
}

// Ids are handed out in order of first addition and stay through growth,
// with and without a reserve.
TEST(MlTextTable, IdsMatchAMapThroughGrowth)
{
    for (std::size_t reserved : {0u, 10u, 5000u}) {
        MlTextTable table;
        table.reserve(reserved);
        std::map<std::string, std::uint32_t> expected;
        std::mt19937 rng(99);
        for (int i = 0; i < 20000; i++) {
            std::string text = std::to_string(rng() % 6000) + std::string(1, '\0');
            auto known = expected.find(text);
            std::uint32_t want = known != expected.end() ? known->second : static_cast<std::uint32_t>(expected.size());
            expected.emplace(text, want);
            ASSERT_EQ(want, table.add(text)) << text;
        }
        for (const auto &[text, id] : expected)
            ASSERT_EQ(id, table.find(text));
        EXPECT_EQ(MlTextTable::k_none, table.find("6000"));
        EXPECT_EQ(expected.size(), table.size());
    }
}

// Texts of every length up to past two words, each differing from the
// others of its length in one byte only (the first, the middle, the last
// or any other), are all told apart, as are equal bytes at other lengths.
TEST(MlTextTable, TextsDifferingInOneByteAreDistinct)
{
    MlTextTable table;
    std::map<std::string, std::uint32_t> ids;
    for (std::size_t length = 0; length <= 24; length++) {
        std::string base(length, 'k');
        ids.emplace(base, table.add(base));
        for (std::size_t at = 0; at < length; at++) {
            for (char c : {'\0', 'l', '\xC8'}) {
                std::string text = base;
                text[at] = c;
                ids.emplace(text, table.add(text));
            }
        }
    }
    EXPECT_EQ(ids.size(), table.size());
    std::set<std::uint32_t> distinct;
    for (const auto &[text, id] : ids) {
        ASSERT_EQ(id, table.find(text)) << text.size();
        ASSERT_EQ(text, table.text(id));
        distinct.insert(id);
    }
    EXPECT_EQ(ids.size(), distinct.size());
    EXPECT_EQ(MlTextTable::k_none, table.find(std::string(25, 'k')));
    EXPECT_EQ(MlTextTable::k_none, table.find("km"));
}

}  // namespace
