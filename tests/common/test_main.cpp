// Main of every GoogleTest suite: each test starts in a fresh simulated
// Windows and ends with the world checked for what it left behind.
#include <gtest/gtest.h>

#include <cstdio>

#include <winsys/sim.h>

namespace {
std::string Printable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  return out;
}

class FreshWorld : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { winsys::sim::Reset(); }
  // Runs after the fixture's TearDown and destructor, while failures still
  // count for the test.
  void OnTestEnd(const testing::TestInfo&) override {
    for (const std::string& leak : winsys::sim::Leaks())
      ADD_FAILURE() << "left behind by the test: " << leak
                    << " (release it, or say winsys::sim::AllowLeaks(kind) when the test means to leave it)";
    std::string unknown = winsys::sim::UnknownFaultPoints();
    if (!unknown.empty()) ADD_FAILURE() << "fault injected at points no service knows: " << unknown;
  }
};

// Misuse that Windows would punish fails the running test (a report from a
// thread the test left running may come outside any test: it is printed).
void Misuse(const std::string& message) {
  if (testing::UnitTest::GetInstance()->current_test_info())
    ADD_FAILURE() << "misuse: " << message;
  else
    fprintf(stderr, "misuse outside a test: %s\n", message.c_str());
}

// A message box that no test scripted fails the running test.
void UnexpectedMessageBox(const winsys::sim::MessageBoxCall& call) {
  ADD_FAILURE() << "unexpected message box \"" << Printable(call.caption) << "\": " << Printable(call.text);
}

// A modal loop (a dialog, a property sheet) that the test gave no UI script
// for fails the running test.
void UnexpectedModalLoop(const winsys::sim::ModalLoopCall& call) {
  ADD_FAILURE() << "unexpected modal loop \"" << Printable(call.title) << "\": script its steps with winsys::sim::ScriptUi";
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  winsys::sim::SetUnexpectedMessageBoxHook(&UnexpectedMessageBox);
  winsys::sim::SetMisuseHook(&Misuse);
  winsys::sim::SetUnexpectedModalLoopHook(&UnexpectedModalLoop);
  return RUN_ALL_TESTS();
}
