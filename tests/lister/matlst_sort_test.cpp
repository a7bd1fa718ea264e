// ml_sort_entries against clist_sort with ml_entry_compare on texts that
// share long prefixes, are empty, or hold bytes above 127; with equal
// entries, without any, and with a single pair among distinct ones.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lister/matlst.h"

namespace {

class MlSort : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_ml.format;
        saved_entries_ = g_ml.entries;
        g_ml.entries = nullptr;
        g_ml.format.refdes_mode = 0;
        for (MlKey &key : g_ml.format.sort_keys)
            key = MlKey{ML_KIND_NONE, 0};
    }

    void TearDown() override
    {
        clist_release(&g_ml.entries);
        g_ml.entries = saved_entries_;
        g_ml.format = saved_;
    }

    void fill(const std::vector<std::vector<std::string>> &lines)
    {
        clist_release(&g_ml.entries);
        ASSERT_EQ(clist_create(&g_ml.entries, ml_entry_release, ml_entry_share), 0);
        for (const std::vector<std::string> &fields : lines) {
            MlEntry *entry = nullptr;
            ASSERT_EQ(ml_entry_create(&entry), 0);
            for (const std::string &text : fields)
                ml_entry_add_lfield(entry, text.c_str());
            clist_append(g_ml.entries, entry);
            ml_entry_release(&entry);
        }
    }

    static std::vector<std::string> ids()
    {
        std::vector<std::string> out;
        for (MlEntry *entry = nullptr; clist_next(g_ml.entries, &entry) == 1;)
            out.push_back(ml_entry_lfield_text(entry, 3));
        return out;
    }

    MlFormat saved_;
    CList *saved_entries_ = nullptr;
};

std::string random_text(std::mt19937 *rng)
{
    // The sort compares a key's first 16 bytes as numbers: stems up to and
    // across that mark, and across 8.
    static const char *const stems[] = {"",  "PN000012", "PN0000123", "PN00001", "\xe4PN", "PN000012\xff",
                                        "A", "PN000012PN00001", "PN000012PN000012", "PN000012PN000012\xff"};
    std::string text = stems[(*rng)() % std::size(stems)];
    int extra = static_cast<int>((*rng)() % 3);
    for (int i = 0; i < extra; i++)
        text += static_cast<char>("09Z\x80"[(*rng)() % 4]);
    return text;
}

TEST_F(MlSort, OrderIsThatOfClistSortEqualKeysIncluded)
{
    const int first_keys[] = {0, 3};  // the first key in the first or a later place
    for (int place : first_keys) {
        std::mt19937 rng(7 + place);
        std::vector<std::vector<std::string>> lines;
        for (int i = 0; i < 3000; i++)
            lines.push_back({random_text(&rng), std::string(1, static_cast<char>('a' + rng() % 3)), std::to_string(i)});
        for (MlKey &key : g_ml.format.sort_keys)
            key = MlKey{ML_KIND_NONE, 0};
        g_ml.format.sort_keys[place] = MlKey{ML_KIND_L, 1};
        g_ml.format.sort_keys[place + 1] = MlKey{ML_KIND_L, 2};
        fill(lines);
        ASSERT_EQ(ml_sort_entries(), 0);
        std::vector<std::string> sorted = ids();
        fill(lines);
        clist_sort(g_ml.entries, ml_entry_compare);
        EXPECT_EQ(sorted, ids()) << "first key at " << place;
        EXPECT_EQ(sorted.size(), lines.size());
    }
}

// Distinct texts that share prefixes of 8 bytes and more.
std::string distinct_text(std::mt19937 *rng, int i)
{
    static const char *const stems[] = {"PN000012", "PN00001", "\xe4PN-0603", "R4K7-0805-F", ""};
    return stems[(*rng)() % 5] + std::to_string(i) + static_cast<char>("09Z\x80"[(*rng)() % 4]);
}

TEST_F(MlSort, OrderIsThatOfClistSortWithoutOrWithFewEqualEntries)
{
    // The second key tells apart what the first does not, except in the
    // case that makes one pair of entries equal in both.
    struct Case {
        const char *name;
        bool one_equal_pair;
    } const cases[] = {{"all distinct", false}, {"one equal pair", true}};
    for (const Case &c : cases) {
        std::mt19937 rng(11);
        std::vector<std::vector<std::string>> lines;
        for (int i = 0; i < 3000; i++)
            lines.push_back({std::string(1, static_cast<char>('a' + rng() % 3)), distinct_text(&rng, i), std::to_string(i)});
        if (c.one_equal_pair) {
            lines[2500][0] = lines[17][0];
            lines[2500][1] = lines[17][1];
        }
        g_ml.format.sort_keys[0] = MlKey{ML_KIND_L, 1};
        g_ml.format.sort_keys[1] = MlKey{ML_KIND_L, 2};
        fill(lines);
        ASSERT_EQ(ml_sort_entries(), 0);
        std::vector<std::string> sorted = ids();
        fill(lines);
        clist_sort(g_ml.entries, ml_entry_compare);
        EXPECT_EQ(sorted, ids()) << c.name;
        EXPECT_EQ(sorted.size(), lines.size());
    }
}

}  // namespace
