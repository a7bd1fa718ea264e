// Reference-counted string objects.
#include "lister/str.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lister/clist.h"

namespace {

// Drives the reference-counted string object through variables that hold it: create and share fill
// a null variable and return -1 for an occupied one, while release takes the variable's address,
// drops one count and sets it to null. Text is read through any holder, so a change made with
// strobj_set shows in each of them. Arguments that are not string objects give -2, and the
// variables stay as they were. Each test must release as many times as it created or shared, since
// the text lives until the last count goes.
TEST(StrObjTest, NullTextGivesTheEmptyText)
{
    StrObj *obj = nullptr;
    ASSERT_EQ(strobj_create(&obj, nullptr), 0);
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(strobj_text(obj), nullptr);
    EXPECT_STREQ(strobj_text(obj), "");
    EXPECT_EQ(obj->refs, 1);
    EXPECT_EQ(strobj_release(&obj), 0);
    EXPECT_EQ(obj, nullptr);
}

TEST(StrObjTest, CreateIntoAnOccupiedVariableChangesNothing)
{
    StrObj *obj = nullptr;
    ASSERT_EQ(strobj_create(&obj, "first"), 0);
    StrObj *held = obj;
    // The refusal must come before anything is stored: overwriting obj would lose the only pointer
    // to "first".
    EXPECT_EQ(strobj_create(&obj, "second"), -1);
    EXPECT_EQ(obj, held);
    EXPECT_EQ(obj->refs, 1);
    EXPECT_STREQ(strobj_text(obj), "first");
    strobj_release(&obj);
}

TEST(StrObjTest, TextLivesUntilTheLastHolderReleases)
{
    StrObj *first = nullptr;
    StrObj *second = nullptr;
    ASSERT_EQ(strobj_create(&first, "shared"), 0);
    ASSERT_EQ(strobj_share(first, &second), 0);
    // A refused share must not count either, or refs would be 3 here and the two releases below
    // would not free the text.
    EXPECT_EQ(strobj_share(first, &second), -1);
    EXPECT_EQ(second->refs, 2);
    ASSERT_EQ(strobj_release(&first), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_STREQ(strobj_text(second), "shared");
    EXPECT_EQ(second->refs, 1);
    ASSERT_EQ(strobj_release(&second), 0);
    EXPECT_EQ(second, nullptr);
}

TEST(StrObjTest, SetChangesTheTextForEveryHolder)
{
    StrObj *obj = nullptr;
    StrObj *other = nullptr;
    ASSERT_EQ(strobj_create(&obj, "abc"), 0);
    ASSERT_EQ(strobj_share(obj, &other), 0);
    const char *buffer = strobj_text(obj);
    ASSERT_EQ(strobj_set(obj, "xyz"), 0);
    EXPECT_EQ(strobj_text(other), buffer);  // same length: same buffer
    EXPECT_STREQ(strobj_text(other), "xyz");
    ASSERT_EQ(strobj_set(obj, "a longer text"), 0);
    EXPECT_STREQ(strobj_text(other), "a longer text");
    ASSERT_EQ(strobj_set(obj, nullptr), 0);
    EXPECT_STREQ(strobj_text(other), "");
    // Source and destination are the same buffer here, so set has to cope with being handed its
    // own text.
    ASSERT_EQ(strobj_set(obj, strobj_text(obj)), 0);
    EXPECT_STREQ(strobj_text(obj), "");
    ASSERT_EQ(strobj_set(obj, "tail"), 0);
    // "tail" + 2 points at "il" inside the buffer being replaced; freeing or overwriting that
    // buffer before the copy would spoil the source.
    ASSERT_EQ(strobj_set(obj, strobj_text(obj) + 2), 0);  // text from its own buffer
    EXPECT_STREQ(strobj_text(obj), "il");
    strobj_release(&obj);
    strobj_release(&other);
}

TEST(StrObjTest, AnythingElseIsRefused)
{
    CList *list = nullptr;
    // A live list is a real object of another kind, so a null check alone cannot pass the refusals
    // below.
    ASSERT_EQ(clist_create(&list, strobj_release, strobj_share), 0);
    StrObj *not_text = reinterpret_cast<StrObj *>(list);
    StrObj *var = nullptr;
    // The refusal comes back as readable text, not as a null pointer.
    EXPECT_STREQ(strobj_text(list), "-2");
    EXPECT_STREQ(strobj_text(nullptr), "-2");
    EXPECT_EQ(strobj_share(not_text, &var), -2);
    EXPECT_EQ(strobj_share(static_cast<StrObj *>(nullptr), &var), -2);
    EXPECT_EQ(strobj_set(not_text, "x"), -2);
    EXPECT_EQ(strobj_release(&not_text), -2);
    EXPECT_EQ(not_text, reinterpret_cast<StrObj *>(list));
    // var is still null because both shares were refused, and releasing a null variable is refused
    // too.
    EXPECT_EQ(strobj_release(&var), -2);
    EXPECT_EQ(strobj_is_valid(list), 0);
    EXPECT_EQ(clist_is_valid(list), 1);
    clist_release(&list);
}

TEST(StrObjTest, CreateSizedTakesThatManyBytes)
{
    const char text[] = "abcdef";
    StrObj *obj = nullptr;
    // The source goes on with "ef" after these three bytes, so the length ends the text and the
    // object adds its own terminator.
    ASSERT_EQ(strobj_create_sized(&obj, text + 1, 3), 0);
    EXPECT_STREQ(strobj_text(obj), "bcd");
    EXPECT_EQ(strobj_create_sized(&obj, text, 2), -1);
    EXPECT_STREQ(strobj_text(obj), "bcd");
    StrObj *empty = nullptr;
    ASSERT_EQ(strobj_create_sized(&empty, text, 0), 0);
    EXPECT_STREQ(strobj_text(empty), "");
    strobj_release(&empty);
    // The first text and every later one, longer or shorter, in turn.
    const char *const texts[] = {"a much longer text than the first", "x", "", "bcd", "yz"};
    // The lengths run 33, 1, 0, 3, 2, so the text both grows and shrinks, passing through empty.
    for (const char *next : texts) {
        ASSERT_EQ(strobj_set(obj, next), 0);
        EXPECT_STREQ(strobj_text(obj), next);
    }
    ASSERT_EQ(strobj_release(&obj), 0);
    EXPECT_EQ(obj, nullptr);
}

TEST(StrObjTest, SlotFormsServeAsListCallbacks)
{
    StrObj *obj = nullptr;
    ASSERT_EQ(strobj_create(&obj, "v"), 0);
    void *slot = nullptr;
    // The cast selects the void pointer overload, the form that a list calls for its elements.
    ASSERT_EQ(strobj_share(static_cast<void *>(obj), &slot), 0);
    EXPECT_EQ(slot, obj);
    EXPECT_EQ(strobj_share(static_cast<void *>(obj), &slot), -1);
    EXPECT_EQ(obj->refs, 2);
    ASSERT_EQ(strobj_release(&slot), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(obj->refs, 1);
    int not_text = 5;
    slot = &not_text;
    EXPECT_EQ(strobj_release(&slot), -2);
    EXPECT_EQ(slot, &not_text);
    strobj_release(&obj);
}

}  // namespace
