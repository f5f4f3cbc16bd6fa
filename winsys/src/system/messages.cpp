// Message boxes answered from a script, and captured debug output.
#include <deque>
#include <mutex>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

struct MessagesState {
  std::mutex lock;
  std::deque<int> answers;
  std::vector<winsys::sim::MessageBoxCall> log;
  size_t unexpected = 0;
  void (*hook)(const winsys::sim::MessageBoxCall&) = nullptr;  // kept across Reset
  winsys::sim::MessageBoxAnswerHook person = nullptr;             // kept across Reset
  std::u16string debug;
};

MessagesState& Messages() {
  static MessagesState* state = new MessagesState;
  return *state;
}

winsys::internal::ResetHook g_resetMessages([] {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  s.answers.clear();
  s.log.clear();
  s.unexpected = 0;
  s.debug.clear();
});

// What pressing Enter answers: the default button of the box's button set.
int DefaultAnswer(UINT flags) {
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},            // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},    // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},           // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL}, // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
  };
  UINT type = flags & MB_TYPEMASK;
  UINT def = (flags & MB_DEFMASK) >> 8;
  if (type > 6) type = 0;
  if (def > 2) def = 0;
  return buttons[type][def];
}

}  // namespace

namespace winsys::sim {

void ScriptMessageBoxes(const std::vector<int>& answers) {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  s.answers.insert(s.answers.end(), answers.begin(), answers.end());
}

std::vector<MessageBoxCall> MessageBoxLog() {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  return s.log;
}

MessageBoxAnswerHook SetMessageBoxAnswerHook(MessageBoxAnswerHook hook) {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  MessageBoxAnswerHook previous = s.person;
  s.person = hook;
  return previous;
}

int DefaultMessageBoxAnswer(UINT flags) { return DefaultAnswer(flags); }

size_t MessageBoxCount() {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  return s.log.size();
}

size_t UnexpectedMessageBoxes() {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  return s.unexpected;
}

size_t PendingMessageBoxAnswers() {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  return s.answers.size();
}

MessageBoxHook SetUnexpectedMessageBoxHook(MessageBoxHook hook) {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  MessageBoxHook previous = s.hook;
  s.hook = hook;
  return previous;
}

std::u16string DebugOutput() {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  return s.debug;
}

void ClearDebugOutput() {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  s.debug.clear();
}

}  // namespace winsys::sim

extern "C" {

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT flags) {
  winsys::sim::MessageBoxCall call;
  call.owner = owner;
  call.text = text ? text : u"";
  call.caption = caption ? caption : u"Error";  // Windows' caption for a null one
  call.flags = flags;
  void (*hook)(const winsys::sim::MessageBoxCall&) = nullptr;
  winsys::sim::MessageBoxAnswerHook person = nullptr;
  {
    MessagesState& s = Messages();
    std::lock_guard<std::mutex> g(s.lock);
    person = s.person;
  }
  if (person) {
    // Outside the lock: the person may look at the log.
    const int answer = person(call);
    call.answer = answer ? answer : DefaultAnswer(flags);
    call.scripted = true;
    MessagesState& s = Messages();
    std::lock_guard<std::mutex> g(s.lock);
    s.log.push_back(call);
    return call.answer;
  }
  {
    MessagesState& s = Messages();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.answers.empty()) {
      call.answer = s.answers.front();
      call.scripted = true;
      s.answers.pop_front();
    } else {
      call.answer = DefaultAnswer(flags);
      ++s.unexpected;
      hook = s.hook;
    }
    s.log.push_back(call);
  }
  if (hook) hook(call);  // outside the lock: the hook may look at the log
  return call.answer;
}

void WINAPI OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  s.debug += text;
}

void WINAPI OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  // Debug text is ASCII in practice; other bytes are taken as Latin-1.
  std::u16string wide;
  for (const char* p = text; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  s.debug += wide;
}

}  // extern "C"
