#include "core/keyed_list.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

namespace {

TEST(KeyedList, NewestFirstFindRemoveDestroy) {
  EXPECT_EQ(-1, uiu_ListCount(nullptr));
  EXPECT_EQ(0, uiu_ListAdd(nullptr, 1, 1, this));
  KeyedList* list = uiu_ListCreate();
  ASSERT_NE(nullptr, list);
  int a = 1, b = 2, c = 3;
  EXPECT_EQ(0, uiu_ListAdd(list, 1, 1, nullptr));
  ASSERT_EQ(1, uiu_ListAdd(list, 0, 0xFFFF, &a));
  ASSERT_EQ(1, uiu_ListAdd(list, 5, 7, &b));
  ASSERT_EQ(1, uiu_ListAdd(list, 5, 8, &c));
  EXPECT_EQ(3, uiu_ListCount(list));

  KeyedListNode* next = nullptr;
  std::vector<int> order;
  for (void* d = uiu_ListFirst(list, &next); d;) {
    order.push_back(*static_cast<int*>(d));
    if (!next) break;
    d = uiu_ListNext(next, &next);
  }
  EXPECT_EQ((std::vector<int>{3, 2, 1}), order);

  EXPECT_EQ(&c, uiu_ListFind(list, 5, kAnySubkey)) << "the newest match";
  EXPECT_EQ(&b, uiu_ListFind(list, 5, 7));
  EXPECT_EQ(nullptr, uiu_ListFind(list, 6, kAnySubkey));
  EXPECT_EQ(1, uiu_ListRemove(list, 5, 7));
  EXPECT_EQ(0, uiu_ListRemove(list, 5, 7));
  EXPECT_EQ(2, uiu_ListCount(list));
  EXPECT_EQ(1, uiu_ListDestroy(&list));
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ(0, uiu_ListDestroy(nullptr));
  EXPECT_EQ(nullptr, uiu_ListFirst(nullptr, &next));
  EXPECT_EQ(0u, winsys::sim::LiveGlobalBlocks());
}

// Index access counts in insertion order, whatever the walk order is.
TEST(KeyedList, IndexAccessInInsertionOrder) {
  KeyedList* list = uiu_ListCreate();
  ASSERT_NE(nullptr, list);
  int a = 'A', b = 'B', c = 'C', d = 'D', e = 'E';
  for (int* p : {&a, &b, &c}) ASSERT_EQ(1, uiu_ListAdd(list, static_cast<uint64_t>(*p), 0, p));
  auto order = [&] {
    std::string s;
    for (int i = 0; i < uiu_ListCount(list); ++i) s += static_cast<char>(*static_cast<int*>(uiu_ListGetAt(list, i)));
    return s;
  };
  EXPECT_EQ(&a, uiu_ListGetAt(list, 0));
  EXPECT_EQ(&c, uiu_ListFirst(list, nullptr));
  EXPECT_EQ(nullptr, uiu_ListGetAt(list, 3));
  EXPECT_EQ(nullptr, uiu_ListGetAt(list, -1));
  EXPECT_EQ(nullptr, uiu_ListGetAt(nullptr, 0));

  ASSERT_EQ(1, uiu_ListInsertAt(list, 1, 'D', 0, &d));
  EXPECT_EQ("ADBC", order());
  EXPECT_EQ(&d, uiu_ListFind(list, 'D', 0)) << "an inserted node is found by key";
  EXPECT_EQ(0, uiu_ListInsertAt(list, 4, 'E', 0, &e)) << "index count: appending is uiu_ListAdd";
  EXPECT_EQ(0, uiu_ListInsertAt(list, 0, 'E', 0, nullptr));
  ASSERT_EQ(1, uiu_ListInsertAt(list, 3, 'E', 0, &e)) << "before the newest";
  EXPECT_EQ("ADBEC", order());
  ASSERT_EQ(1, uiu_ListInsertAt(list, 0, 'E', 1, &e)) << "before the oldest";
  EXPECT_EQ("EADBEC", order());

  EXPECT_EQ(0, uiu_ListRemoveAt(list, 6));
  EXPECT_EQ(1, uiu_ListRemoveAt(list, 5)) << "the newest: the head";
  EXPECT_EQ(1, uiu_ListRemoveAt(list, 0));
  EXPECT_EQ(1, uiu_ListRemoveAt(list, 1));
  EXPECT_EQ("ABE", order());
  EXPECT_EQ(&e, uiu_ListFirst(list, nullptr));
  EXPECT_EQ(0, uiu_ListRemoveAt(nullptr, 0));
  winsys::sim::FailCall("alloc", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(0, uiu_ListInsertAt(list, 0, 'X', 0, &a)) << "no memory for the node";
  EXPECT_EQ("ABE", order());
  EXPECT_EQ(1, uiu_ListDestroy(&list));
  EXPECT_EQ(0u, winsys::sim::LiveGlobalBlocks());
}

}  // namespace
