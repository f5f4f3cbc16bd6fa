#include "core/module_locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ModuleLocks : public testing::Test {
 protected:
  void SetUp() override {
    for (LockId id = 0; id < LOCK_COUNT; ++id) ASSERT_EQ(1, mod_InitLock(id)) << id;
  }
  void TearDown() override {
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
  }
};

TEST_F(ModuleLocks, UiBuildHasSevenLocks) {
  EXPECT_EQ(7, LOCK_COUNT);
  const int ids[] = {LOCK_DDD, LOCK_MODULE, LOCK_DOC_CONTEXT, LOCK_DOCPROPS_ONCE, LOCK_DELAYED_TIME, LOCK_OS_VERSION,
                     LOCK_LOCALE};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(i, ids[i]);
  EXPECT_EQ(1, mod_InitLock(6));  // already initialised
  EXPECT_EQ(0, mod_InitLock(7));
  EXPECT_EQ(0, mod_InitLock(-1));
  mod_EnterLock(7);  // outside the table: nothing happens
  mod_LeaveLock(7);
}

TEST_F(ModuleLocks, ReentrantAndExclusive) {
  std::atomic<bool> entered{false};
  mod_EnterLock(LOCK_LOCALE);
  mod_EnterLock(LOCK_LOCALE);  // the owner may enter again
  std::thread other([&] {
    mod_EnterLock(LOCK_LOCALE);
    entered = true;
    mod_LeaveLock(LOCK_LOCALE);
  });
  mod_LeaveLock(LOCK_LOCALE);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered);  // still held once
  mod_LeaveLock(LOCK_LOCALE);
  other.join();
  EXPECT_TRUE(entered);
}

TEST_F(ModuleLocks, DeletedLockIsInert) {
  mod_DeleteLock(LOCK_DDD);
  mod_DeleteLock(LOCK_DDD);  // twice is harmless
  std::atomic<bool> entered{false};
  mod_EnterLock(LOCK_DDD);   // does nothing
  std::thread other([&] {
    mod_EnterLock(LOCK_DDD);
    entered = true;
    mod_LeaveLock(LOCK_DDD);
  });
  other.join();
  EXPECT_TRUE(entered);
  mod_LeaveLock(LOCK_DDD);
  EXPECT_EQ(1, mod_InitLock(LOCK_DDD));
}

}  // namespace
