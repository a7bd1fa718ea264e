// The flat text table of the merge and lookup indexes against a std::map.
#include <gtest/gtest.h>

#include <map>
#include <random>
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

}  // namespace
