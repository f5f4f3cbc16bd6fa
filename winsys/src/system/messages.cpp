// Message boxes answered from a script, and captured debug output.
#include <deque>
#include <mutex>
#include <string>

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

// A box that cannot come up (no memory for it): MessageBoxW answers 0.
winsys::sim::FaultPoints g_points({"MessageBoxW"});

winsys::internal::ResetHook g_resetMessages([] {
  MessagesState& s = Messages();
  std::lock_guard<std::mutex> g(s.lock);
  s.answers.clear();
  s.log.clear();
  s.unexpected = 0;
  s.debug.clear();
});

// The buttons of each box type (MB_TYPEMASK), left to right; 0 ends a row.
constexpr int kButtons[][3] = {
    {IDOK, 0, 0},                        // MB_OK
    {IDOK, IDCANCEL, 0},                 // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},        // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},             // MB_YESNOCANCEL
    {IDYES, IDNO, 0},                    // MB_YESNO
    {IDRETRY, IDCANCEL, 0},              // MB_RETRYCANCEL
    {IDCANCEL, IDTRYAGAIN, IDCONTINUE},  // MB_CANCELTRYCONTINUE
};

const int* ButtonsOf(UINT flags) {
  const UINT type = flags & MB_TYPEMASK;
  return kButtons[type < 7 ? type : 0];
}

bool HasButton(UINT flags, int id) {
  const int* b = ButtonsOf(flags);
  return id != 0 && (b[0] == id || b[1] == id || b[2] == id);
}

// What pressing Enter answers: the default button of the box's button set
// (the first when MB_DEFBUTTONn names one the box lacks).
int DefaultAnswer(UINT flags) {
  const int* b = ButtonsOf(flags);
  const UINT def = (flags & MB_DEFMASK) >> 8;
  return def < 3 && b[def] ? b[def] : b[0];
}

// The answer a reply gives a box as a person's key or click would, or 0 with
// `why` when no key or click gives it: a box answers only with its own
// buttons, and Escape closes only a box with Cancel (or OK alone).
int Answer(UINT flags, int reply, std::string* why) {
  if (reply == winsys::sim::kMessageBoxEnter) return DefaultAnswer(flags);
  if (reply == winsys::sim::kMessageBoxEscape) {
    if (HasButton(flags, IDCANCEL)) return IDCANCEL;
    if ((flags & MB_TYPEMASK) == MB_OK) return IDOK;
    *why = "Escape does nothing on a box without Cancel";
    return 0;
  }
  if (HasButton(flags, reply)) return reply;
  *why = "the box has no button " + std::to_string(reply);
  return 0;
}

// The answer of a scripted reply; a reply no person could give fails loudly
// (the misuse hook) and the box is answered as Enter would.
int ScriptedAnswer(const winsys::sim::MessageBoxCall& call, int reply) {
  std::string why;
  if (const int answer = Answer(call.flags, reply, &why)) return answer;
  std::string caption;
  for (char16_t c : call.caption) caption += c < 0x80 ? static_cast<char>(c) : '?';
  winsys::sim::ReportMisuse("message box \"" + caption + "\" answered with " + std::to_string(reply) + ": " + why);
  return DefaultAnswer(call.flags);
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
  if (DWORD error = 0; winsys::sim::Faulted("MessageBoxW", &error)) {
    SetLastError(error);
    return 0;
  }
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
    call.answer = answer ? ScriptedAnswer(call, answer) : DefaultAnswer(flags);
    call.scripted = true;
    MessagesState& s = Messages();
    std::lock_guard<std::mutex> g(s.lock);
    s.log.push_back(call);
    return call.answer;
  }
  int reply = 0;
  {
    MessagesState& s = Messages();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.answers.empty()) {
      reply = s.answers.front();
      call.scripted = true;
      s.answers.pop_front();
    } else {
      call.answer = DefaultAnswer(flags);
      ++s.unexpected;
      hook = s.hook;
    }
  }
  // Outside the lock: a reply no person could give is reported at once.
  if (call.scripted) call.answer = ScriptedAnswer(call, reply);
  {
    MessagesState& s = Messages();
    std::lock_guard<std::mutex> g(s.lock);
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
