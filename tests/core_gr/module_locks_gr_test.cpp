// The renderer build of the core: its own lock table and language string.
#include <gtest/gtest.h>

#include "core/module_locks.h"
#include "core/module_state.h"

namespace {

TEST(RendererBuild, EightLocksWithTheirOwnIds) {
  EXPECT_EQ(8, LOCK_COUNT);
  const int ids[] = {LOCK_DDD, LOCK_MODULE, LOCK_SPOOL_FILE, LOCK_LAYOUT_TABLE, LOCK_DMA_LIBRARY, LOCK_DELAYED_TIME,
                     LOCK_OS_VERSION, LOCK_LOCALE};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(i, ids[i]);
  for (LockId id = 0; id < 8; ++id) EXPECT_EQ(1, mod_InitLock(id)) << id;
  EXPECT_EQ(0, mod_InitLock(8));
  mod_EnterLock(LOCK_LOCALE);
  mod_LeaveLock(LOCK_LOCALE);
  for (LockId id = 0; id < 8; ++id) mod_DeleteLock(id);
  EXPECT_EQ(17, IDS_UI_LANGUAGE_ID);
}

}  // namespace

#include "module_fixture.h"

namespace {

using RendererResources = DriverModuleTest;

TEST_F(RendererResources, UiLanguageComesFromString17) {
  PlaceResourceFile(true);  // string 17 holds 1025, string 5146 holds 1037
  DWORD id = 0;
  ASSERT_EQ(1, mod_GetResLangId(&id));
  EXPECT_EQ(1025u, id);
  EXPECT_EQ(1, mod_IsRtlUiLanguage());
}

}  // namespace
