#include "core/keyed_list.h"

#include <gtest/gtest.h>
#include <winsys/sim.h>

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

}  // namespace
