// Main of every GoogleTest suite: each test starts in a fresh simulated Windows.
#include <gtest/gtest.h>

#include <winsys/sim.h>

namespace {
class FreshWorld : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { winsys::sim::Reset(); }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return RUN_ALL_TESTS();
}
