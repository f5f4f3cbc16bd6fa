// Main of every GoogleTest suite: each test starts in a fresh simulated Windows.
#include <gtest/gtest.h>

#include <winsys/sim.h>

namespace {
class FreshWorld : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { winsys::sim::Reset(); }
};

std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  return out;
}

// A message box that no test scripted fails the running test.
void UnexpectedMessageBox(const winsys::sim::MessageBoxCall& call) {
  ADD_FAILURE() << "unexpected message box \"" << Printable(call.caption) << "\": " << Printable(call.text);
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  winsys::sim::SetUnexpectedMessageBoxHook(&UnexpectedMessageBox);
  return RUN_ALL_TESTS();
}
