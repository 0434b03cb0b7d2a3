// Lists of untyped items.
#include "base_run.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks doubly linked lists whose nodes belong to Base and whose items belong to the caller.
// items follows the next links, collects the numbers and checks that each prev link leads to the
// node just left. Adding and deleting return the first node, so the caller must keep that result:
// it changes when a node goes in front or the first one is deleted.
std::vector<int> items(const SYS_List_t* l) {
    std::vector<int> v;
    const SYS_List_t* prev = nullptr;
    for (; l; prev = l, l = l->next) {
        EXPECT_EQ(l->prev, prev); // the back links agree
        v.push_back(*static_cast<int*>(l->data));
    }
    return v;
}

TEST(Lists, AddDeleteRemove) {
    BaseRun run;
    ASSERT_TRUE(run.start());
    auto& api = run.api;
    int a = 1, b = 2, c = 3, d = 4, outside = 9;
    // A null list starts a new one. 2, 3 at the end, 1 in front and 4 at the end give 1, 2, 3, 4.
    SYS_List_t* l = api.SYS_ListAddLast(nullptr, &b);
    l = api.SYS_ListAddLast(l, &c);
    l = api.SYS_ListAddFirst(l, &a);
    EXPECT_EQ(api.SYS_ListAddLast(l, &d), l);
    EXPECT_EQ(items(l), (std::vector<int>{1, 2, 3, 4}));

    SYS_List_t* second = l->next;
    l = api.SYS_ListDelItem(l, &a); // the first: the second node leads now
    EXPECT_EQ(l, second);
    EXPECT_EQ(items(l), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(api.SYS_ListDelItem(l, &outside), l);
    l = api.SYS_ListDelItem(l, &c);
    l = api.SYS_ListDelItem(l, &d);
    EXPECT_EQ(items(l), (std::vector<int>{2}));

    // Failures give empty results and leave the list alone.
    EXPECT_EQ(api.SYS_ListAddFirst(l, nullptr), nullptr);
    EXPECT_EQ(api.errGetLastError(), 10);
    // A failed result is not stored in l: it is null, and the list would be lost.
    EXPECT_EQ(api.SYS_ListAddLast(l, nullptr), nullptr);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_ListDelItem(nullptr, &a), nullptr);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(api.SYS_ListRemove(nullptr), -1);
    EXPECT_EQ(api.errGetLastError(), 10);
    EXPECT_EQ(items(l), (std::vector<int>{2}));

    l = api.SYS_ListAddFirst(l, &a);
    EXPECT_EQ(api.SYS_ListRemove(l), 0);
    EXPECT_EQ(a + b + c + d, 10); // the items are the caller's and untouched
    EXPECT_NE(run.stop().find(kNoLeaks), std::string::npos);
}

} // namespace
