// Shared-reference list: walks, removals, insertion, sorting and the
// references the list holds.
#include "lister/clist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lister/str.h"

namespace {

// A value that counts the references the list gives it.
struct Counted {
    // Starts at 1 for the test's own reference. Each list element and each walk variable adds one,
    // so 3 means test, element and variable.
    int refs;
    int key;
};

// Gets an entry at every release, not just when a count runs out, so it also shows the order in
// which a dying list lets its elements go.
std::vector<const Counted *> g_released;  // release order

// The share callback given to clist_create. An occupied slot is refused before the count is
// touched, because overwriting it would lose the reference it holds.
int counted_share(void *value, void **slot)
{
    if (*slot != nullptr)
        return -1;
    static_cast<Counted *>(value)->refs++;
    *slot = value;
    return 0;
}

// The release callback given to clist_create. It empties the slot after dropping the reference,
// and an empty slot is accepted as it is, so releasing twice through one variable counts once.
int counted_release(void **slot)
{
    Counted *value = static_cast<Counted *>(*slot);
    if (value != nullptr) {
        value->refs--;
        g_released.push_back(value);
    }
    *slot = nullptr;
    return 0;
}

// The order is told by 0, 1 and 2 and not by sign: keys 7 and 3 give 1, keys 3 and 7 give 2, equal
// keys give 0.
int counted_compare(void *a, void *b)
{
    int ka = static_cast<Counted *>(a)->key;
    int kb = static_cast<Counted *>(b)->key;
    return ka == kb ? 0 : (ka > kb ? 1 : 2);
}

// Gives each test a fresh list and five values with keys 0 to 4. TearDown releases the list if the
// test has not, then demands that each value is back at the test's single reference. A reference
// leaked or dropped once too often therefore fails any test, even one that never looks at the
// counts.
class ClistTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_released.clear();
        for (int i = 0; i < 5; i++)
            values[i] = Counted{1, i};  // the test's own reference
        ASSERT_EQ(clist_create(&list, counted_release, counted_share), 0);
    }
    void TearDown() override
    {
        // A test that releases the list itself leaves the variable NULL, and clist_release would
        // not return 0 for it.
        if (list != nullptr) {
            EXPECT_EQ(clist_release(&list), 0);
        }
        for (const Counted &value : values)
            EXPECT_EQ(value.refs, 1) << "value " << value.key;
    }
    void append(std::initializer_list<int> indices)
    {
        for (int i : indices)
            ASSERT_EQ(clist_append(list, &values[i]), 0);
    }
    // The cursor is the node before the current element, hence the extra next. An empty list has a
    // NULL cursor, so this needs at least one element.
    Counted *current() const
    {
        return static_cast<Counted *>(list->cursor->next->value);
    }
    std::vector<int> keys() const
    {
        std::vector<int> out;
        CListNode *node = list->first;
        // Bounded by the count, not by a NULL link: first->prev is the last node, so the links
        // cannot be relied on to end.
        for (int i = 0; i < list->count; i++, node = node->next)
            out.push_back(static_cast<Counted *>(node->value)->key);
        return out;
    }

    Counted values[5];
    CList *list = nullptr;
};

TEST_F(ClistTest, EmptyListStepsNowhere)
{
    // A NULL variable means that a walk has not begun. On an empty list a step in either direction
    // returns 0 and leaves it so.
    Counted *var = nullptr;
    EXPECT_EQ(clist_count(list), 0);
    EXPECT_EQ(clist_next(list, &var), 0);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(clist_prev(list, &var), 0);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(clist_sort(list, counted_compare), 0);
}

TEST_F(ClistTest, WalkForwardsTwiceFromTheFirst)
{
    append({0, 1, 2});
    EXPECT_EQ(current(), &values[2]);  // the appended element is current
    for (int walk = 0; walk < 2; walk++) {
        std::vector<int> seen;
        Counted *var = nullptr;
        // From NULL the first step takes the first element. Each further step releases the value
        // in the variable and shares the next one into it. The step past the end releases the last
        // value, leaves NULL and returns 0, so the loop needs no cleanup and the second walk can
        // start at once.
        while (clist_next(list, &var) == 1) {
            EXPECT_EQ(var->refs, 3);  // the test, the element, the variable
            seen.push_back(var->key);
        }
        EXPECT_EQ(var, nullptr);
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(current(), &values[0]);
    }
    // The test's reference and the element's: two complete walks have left none behind.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(values[i].refs, 2);
}

TEST_F(ClistTest, WalkBackwardsEndsAtTheFirstWithTheLastCurrent)
{
    append({0, 1, 2});
    std::vector<int> seen;
    Counted *var = nullptr;
    // From NULL a backward walk starts at the last element. Running off the front leaves the last
    // one current, the mirror image of the forward walk.
    while (clist_prev(list, &var) == 1)
        seen.push_back(var->key);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(current(), &values[2]);
}

TEST_F(ClistTest, StepsBackAndForthFromTheSameElement)
{
    append({0, 1, 2});
    Counted *var = nullptr;
    ASSERT_EQ(clist_next(list, &var), 1);
    ASSERT_EQ(clist_next(list, &var), 1);
    EXPECT_EQ(var, &values[1]);
    // The step goes from the element the variable holds: after 0 and 1, one step back gives 0
    // again, and the next step forward gives 1.
    ASSERT_EQ(clist_prev(list, &var), 1);
    EXPECT_EQ(var, &values[0]);
    EXPECT_EQ(current(), &values[0]);
    ASSERT_EQ(clist_next(list, &var), 1);
    EXPECT_EQ(var, &values[1]);
    EXPECT_EQ(values[1].refs, 3);
    // The walk stopped before its end, so the variable still holds a reference that must be given
    // back here.
    counted_release(reinterpret_cast<void **>(&var));
}

TEST_F(ClistTest, ValueNotInTheListIsRefused)
{
    append({0, 1});
    // Set without taking a reference. That is sound only because each refused call leaves the
    // variable alone instead of releasing what it holds.
    Counted *var = &values[3];
    EXPECT_EQ(clist_next(list, &var), -12);
    EXPECT_EQ(clist_prev(list, &var), -12);
    EXPECT_EQ(clist_remove(list, &var, 0), -12);
    EXPECT_EQ(clist_insert(list, &values[3], &values[4], 1), -12);
    EXPECT_EQ(var, &values[3]);
    EXPECT_EQ(clist_count(list), 2);
    // The last appended value is still current: a refused call does not move the cursor either.
    EXPECT_EQ(current(), &values[1]);
}

TEST_F(ClistTest, AnythingButALiveListGivesMinusTwo)
{
    StrObj *text = nullptr;
    ASSERT_EQ(strobj_create(&text, "x"), 0);
    CList dead{};
    // No list at all, a live object of another type, and a zeroed CList. The list calls must tell
    // all three from a live list and return -2.
    for (CList *other : {static_cast<CList *>(nullptr), reinterpret_cast<CList *>(text), &dead}) {
        void *var = nullptr;
        EXPECT_EQ(clist_count(other), -2);
        EXPECT_EQ(clist_append(other, &values[0]), -2);
        EXPECT_EQ(clist_next(other, &var), -2);
        EXPECT_EQ(clist_prev(other, &var), -2);
        EXPECT_EQ(clist_remove(other, &var, 0), -2);
        EXPECT_EQ(clist_sort(other, counted_compare), -2);
        EXPECT_EQ(clist_is_valid(other), 0);
        CList *held = other;
        EXPECT_EQ(clist_release(&held), -2);
        // The variable is not emptied when the release is refused.
        EXPECT_EQ(held, other);
    }
    EXPECT_EQ(clist_is_valid(list), 1);
    // The refused appends took no reference.
    EXPECT_EQ(values[0].refs, 1);
    strobj_release(&text);
}

TEST_F(ClistTest, CreateIntoAnOccupiedVariableFreesNothing)
{
    append({0});
    CList *held = list;
    // The variable already holds the list. Creating into it must neither overwrite the pointer nor
    // change the reference count of the list.
    EXPECT_EQ(clist_create(&held, counted_release, counted_share), -1);
    EXPECT_EQ(held, list);
    EXPECT_EQ(list->refs, 1);
    EXPECT_EQ(clist_count(list), 1);
    EXPECT_EQ(values[0].refs, 2);
}

TEST_F(ClistTest, SharedListDiesWithItsLastHolder)
{
    append({0, 1, 2, 3});
    CList *second = nullptr;
    ASSERT_EQ(clist_share(list, &second), 0);
    // The occupied variable is refused and the count stays at 2, so two releases are enough below.
    EXPECT_EQ(clist_share(list, &second), -1);
    EXPECT_EQ(list->refs, 2);
    ASSERT_EQ(clist_release(&list), 0);
    EXPECT_EQ(list, nullptr);
    // The first release only empties its own variable. The elements stay until the second holder
    // lets go.
    EXPECT_TRUE(g_released.empty());
    EXPECT_EQ(clist_count(second), 4);
    ASSERT_EQ(clist_release(&second), 0);
    EXPECT_EQ(second, nullptr);
    // The second element to the last, then the first.
    EXPECT_EQ(g_released, (std::vector<const Counted *>{&values[1], &values[2], &values[3], &values[0]}));
}

TEST_F(ClistTest, RemovingTheOnlyElementEmptiesTheList)
{
    append({0});
    Counted *var = nullptr;
    ASSERT_EQ(clist_next(list, &var), 1);
    // Drops two references, the variable's and the element's, taking the count from 3 to 1. The
    // first node and the cursor both become NULL with the last element.
    EXPECT_EQ(clist_remove(list, &var, 0), 0);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(clist_count(list), 0);
    EXPECT_EQ(list->first, nullptr);
    EXPECT_EQ(list->cursor, nullptr);
}

// One removal from the list 0, 1, 2. The numbers are indices into the fixture's values, and handed
// is the neighbour that the variable holds afterwards.
struct RemoveCase {
    int removed;
    // 0 hands back the element after the removed one, 1 the element before it.
    int backwards;
    int handed;  // -1: nothing
    int current;
    std::vector<int> left;
};

TEST_F(ClistTest, RemoveHandsBackANeighbour)
{
    const RemoveCase cases[] = {
        {2, 0, -1, 0, {0, 1}},  // the last forwards: nothing, the first current
        {0, 1, -1, 1, {1, 2}},  // the first backwards: nothing
        {1, 0, 2, 2, {0, 2}},
        {1, 1, 0, 0, {0, 2}},
        {0, 0, 1, 1, {1, 2}},
        {2, 1, 1, 1, {0, 1}},
    };
    for (const RemoveCase &c : cases) {
        SCOPED_TRACE("remove " + std::to_string(c.removed) + " backwards " + std::to_string(c.backwards));
        // Every case needs the full list of three again, so the list of SetUp or of the case
        // before is released first.
        ASSERT_EQ(clist_release(&list), 0);
        ASSERT_EQ(clist_create(&list, counted_release, counted_share), 0);
        append({0, 1, 2});
        Counted *var = &values[c.removed];
        // The variable was set by hand and not by a walk, so its reference is counted by hand.
        // clist_remove releases it along with the element's, from 3 down to 1.
        values[c.removed].refs++;  // the variable's reference
        ASSERT_EQ(clist_remove(list, &var, c.backwards), 0);
        EXPECT_EQ(var, c.handed < 0 ? nullptr : &values[c.handed]);
        EXPECT_EQ(current(), &values[c.current]);
        EXPECT_EQ(keys(), c.left);
        EXPECT_EQ(values[c.removed].refs, 1);
        if (var != nullptr) {
            // The neighbour arrives with a reference of its own for the variable, besides the
            // test's and the element's.
            EXPECT_EQ(var->refs, 3);
            counted_release(reinterpret_cast<void **>(&var));
        }
        // Prev stays consistent after the unlink.
        std::vector<int> back;
        // The variable is NULL here in every case, so this walk starts at the last element and
        // follows the prev links that the removal rewired.
        while (clist_prev(list, &var) == 1)
            back.push_back(var->key);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, c.left);
    }
}

TEST_F(ClistTest, InsertKeepsTheReferenceElementCurrent)
{
    append({0});
    // The last argument picks the side: 0 inserts after the reference element, 1 before it. The
    // three insertions give 0 1, then 2 0 1, then 2 0 3 1.
    ASSERT_EQ(clist_insert(list, &values[0], &values[1], 0), 0);
    EXPECT_EQ(current(), &values[0]);
    ASSERT_EQ(clist_insert(list, &values[0], &values[2], 1), 0);  // before the first
    EXPECT_EQ(current(), &values[0]);
    EXPECT_EQ(keys(), (std::vector<int>{2, 0, 1}));
    ASSERT_EQ(clist_insert(list, &values[1], &values[3], 1), 0);
    // The element named as the reference becomes current, even though another one was current
    // before the call.
    EXPECT_EQ(current(), &values[1]);
    EXPECT_EQ(keys(), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(values[3].refs, 2);
    std::vector<int> back;
    Counted *var = nullptr;
    while (clist_prev(list, &var) == 1)
        back.push_back(var->key);
    EXPECT_EQ(back, (std::vector<int>{1, 3, 0, 2}));
}

TEST_F(ClistTest, AValueAppendedTwiceIsHeldTwice)
{
    append({0, 1, 0});
    EXPECT_EQ(values[0].refs, 3);
    // The last 0 was just appended and is current. The search begins with the current element, so
    // it finds this one and not the first.
    EXPECT_EQ(clist_seek(list, &values[0]), 1);
    EXPECT_EQ(list->cursor->next, list->first->prev);  // the current one, the last
    ASSERT_EQ(clist_seek(list, &values[1]), 1);
    // With 1 current, the search goes on from there and meets the last 0 before it could come
    // round to the first.
    EXPECT_EQ(clist_seek(list, &values[0]), 1);
    EXPECT_EQ(list->cursor->next, list->first->prev);  // the first after the current
    // A value that is not found gives 0 and leaves the cursor where it was.
    EXPECT_EQ(clist_seek(list, &values[4]), 0);
    EXPECT_EQ(list->cursor->next, list->first->prev);
}

TEST_F(ClistTest, AnAdoptedValueTakesOverTheCallersReference)
{
    append({0});
    values[1].refs++;  // the reference the list takes over
    void *var = &values[1];
    // The reference moves from the variable into the list: the variable is emptied and the count
    // stays at 2, where clist_append would have made it 3.
    ASSERT_EQ(clist_append_adopted(list, &var), 0);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(values[1].refs, 2);
    EXPECT_EQ(keys(), (std::vector<int>{0, 1}));
    EXPECT_EQ(current(), &values[1]);  // the new element, the last
    append({2});
    EXPECT_EQ(keys(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(clist_append_adopted(list, nullptr), CLIST_REFUSED);
    void *kept = &values[3];
    EXPECT_EQ(clist_append_adopted(nullptr, &kept), CLIST_NOT_A_LIST);
    // When the append is refused, the caller keeps both the value and its reference.
    EXPECT_EQ(kept, &values[3]);
}

TEST_F(ClistTest, SetCurrentReplacesTheValue)
{
    append({0, 1});
    Counted *out = nullptr;
    // Replaces the value of the current element, here the last appended. The old value loses the
    // element's reference. The new one gains two, for the element and for the out variable.
    ASSERT_EQ(clist_set_current(list, &values[3], reinterpret_cast<void **>(&out)), 0);
    EXPECT_EQ(out, &values[3]);
    EXPECT_EQ(values[3].refs, 3);
    EXPECT_EQ(values[1].refs, 1);
    EXPECT_EQ(keys(), (std::vector<int>{0, 3}));
    // The out variable is still occupied, so the call is refused. TearDown also checks that the
    // refused value gained no reference.
    EXPECT_EQ(clist_set_current(list, &values[4], reinterpret_cast<void **>(&out)), -1);
    counted_release(reinterpret_cast<void **>(&out));
}

TEST_F(ClistTest, SortOfFewerThanTwoChangesNothing)
{
    append({3});
    EXPECT_EQ(clist_sort(list, counted_compare), 0);
    EXPECT_EQ(keys(), (std::vector<int>{3}));
}

TEST_F(ClistTest, EqualValuesTakeTheHeapsortOrder)
{
    // These values live on the stack of the test and are gone before TearDown, so the test must
    // release the list itself.
    Counted a{1, 7}, b{1, 7}, c{1, 7};
    ASSERT_EQ(clist_append(list, &a), 0);
    ASSERT_EQ(clist_append(list, &b), 0);
    ASSERT_EQ(clist_sort(list, counted_compare), 0);
    // Equal values do not keep their order. With a, b the root a is swapped to the end, which
    // gives b, a.
    EXPECT_EQ(list->first->value, &b);
    EXPECT_EQ(list->first->next->value, &a);
    ASSERT_EQ(clist_append(list, &c), 0);
    CListNode *cursor = list->cursor;
    // From b, a, c the heap gives a, c, b.
    ASSERT_EQ(clist_sort(list, counted_compare), 0);
    EXPECT_EQ(list->cursor, cursor);
    EXPECT_EQ(list->first->value, &a);
    EXPECT_EQ(list->first->next->value, &c);
    EXPECT_EQ(list->first->next->next->value, &b);
    ASSERT_EQ(clist_release(&list), 0);
    EXPECT_EQ(a.refs + b.refs + c.refs, 3);
}

TEST_F(ClistTest, SortsManyValuesAscending)
{
    std::vector<Counted> many(2500);
    std::mt19937 random(42);
    for (Counted &value : many) {
        // 2500 values share 700 keys, so equal keys are certain to occur.
        value = Counted{1, static_cast<int>(random() % 700)};
        ASSERT_EQ(clist_append(list, &value), 0);
    }
    ASSERT_EQ(clist_sort(list, counted_compare), 0);
    std::vector<Counted *> sorted;
    Counted *var = nullptr;
    // The pointers stay usable after the walk has dropped its references because the vector owns
    // the values.
    while (clist_next(list, &var) == 1)
        sorted.push_back(var);
    ASSERT_EQ(sorted.size(), many.size());
    for (std::size_t i = 1; i < sorted.size(); i++)
        ASSERT_LE(sorted[i - 1]->key, sorted[i]->key) << i;
    std::vector<Counted *> expected;
    for (Counted &value : many)
        expected.push_back(&value);
    // Order was checked above. Sorting both sides by address now compares them as sets, which
    // shows that no value was lost or doubled.
    std::sort(expected.begin(), expected.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);  // every value once
    ASSERT_EQ(clist_release(&list), 0);
    for (const Counted &value : many)
        ASSERT_EQ(value.refs, 1);
}

TEST_F(ClistTest, LongWalksBothWays)
{
    // A step that searched the whole list for its place would visit about n * n / 2, or 20
    // thousand million, nodes. The walk is practical only if a step starts from the cursor.
    const int n = 200000;
    std::vector<Counted> many(n);
    for (int i = 0; i < n; i++) {
        many[i] = Counted{1, i};
        ASSERT_EQ(clist_append(list, &many[i]), 0);
    }
    EXPECT_EQ(clist_count(list), n);
    Counted *var = nullptr;
    int expected = n - 1;
    while (clist_prev(list, &var) == 1)
        ASSERT_EQ(var->key, expected--);
    EXPECT_EQ(expected, -1);
    // The values are destroyed before TearDown runs, so the list has to let go of them here.
    ASSERT_EQ(clist_release(&list), 0);
}

TEST(ClistStrObjTest, HoldsStringObjects)
{
    CList *list = nullptr;
    ASSERT_EQ(clist_create(&list, strobj_release, strobj_share), 0);
    StrObj *text = nullptr;
    ASSERT_EQ(strobj_create(&text, "abc"), 0);
    ASSERT_EQ(clist_append(list, text), 0);
    ASSERT_EQ(clist_append(list, text), 0);
    EXPECT_EQ(text->refs, 3);
    StrObj *var = nullptr;
    ASSERT_EQ(clist_next(list, &var), 1);
    EXPECT_STREQ(strobj_text(var), "abc");
    // The count goes from 4 to 3: the removed element's reference and the variable's old one are
    // dropped, and the variable gets a new one for the second element.
    EXPECT_EQ(clist_remove(list, &var, 0), 0);
    EXPECT_EQ(var, text);  // the second element holds the same object
    EXPECT_EQ(text->refs, 3);
    ASSERT_EQ(strobj_release(&var), 0);
    ASSERT_EQ(clist_release(&list), 0);
    EXPECT_EQ(text->refs, 1);
    ASSERT_EQ(strobj_release(&text), 0);
}

TEST(ClistStrObjTest, AdoptedStringObjectIsFreedWithTheList)
{
    CList *list = nullptr;
    ASSERT_EQ(clist_create(&list, strobj_release, strobj_share), 0);
    StrObj *text = nullptr;
    ASSERT_EQ(strobj_create(&text, "abc"), 0);
    // A plain copy of the pointer that takes no reference. The single reference passes to the
    // list, and text may be used afterwards but not released.
    void *var = text;
    ASSERT_EQ(clist_append_adopted(list, &var), 0);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(text->refs, 1);
    StrObj *walked = nullptr;
    ASSERT_EQ(clist_next(list, &walked), 1);
    EXPECT_STREQ(strobj_text(walked), "abc");
    ASSERT_EQ(strobj_release(&walked), 0);
    ASSERT_EQ(clist_release(&list), 0);  // the list's reference was the last
}

TEST(ClistStrObjTest, ListAppendTakesTheFirstBytesAndHoldsTheOnlyReference)
{
    CList *list = nullptr;
    ASSERT_EQ(clist_create(&list, strobj_release, strobj_share), 0);
    ASSERT_EQ(strobj_list_append(list, "abcdef", 3), 0);
    ASSERT_EQ(strobj_list_append(list, "", 0), 0);
    StrObj *walked = nullptr;
    ASSERT_EQ(clist_next(list, &walked), 1);
    EXPECT_STREQ(strobj_text(walked), "abc");
    EXPECT_EQ(walked->refs, 2);  // the list's and the walk's
    ASSERT_EQ(clist_next(list, &walked), 1);
    EXPECT_STREQ(strobj_text(walked), "");
    ASSERT_EQ(strobj_release(&walked), 0);
    ASSERT_EQ(clist_release(&list), 0);
    // No list: nothing appended, the new object freed again.
    EXPECT_EQ(strobj_list_append(nullptr, "abc", 3), -1);
}

}  // namespace
