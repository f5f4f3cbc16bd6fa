// Stand-in for the outside job-control string library. Each function writes
// one PJL attribute text into the caller's 8-bit buffer, whose capacity comes
// in through *size (the text and its terminator are cut to fit; *size then
// holds the text's length), records the call with its arguments, and answers
// 1, or 0 when a test scripted it to fail.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "job_control_control.h"

#define NJCL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
  bool fail = false;
  bool hasText = false;
  std::string text;
};

std::mutex g_lock;
std::string g_log;
std::map<std::string, Script> g_scripts;

void Record(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += line;
  g_log += '\n';
}

// The scripted answer of a function: false to fail; `text` replaced when scripted.
bool Answer(const char* function, std::string& text) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_scripts.find(function);
  if (it == g_scripts.end()) return true;
  if (it->second.fail) return false;
  if (it->second.hasText) text = it->second.text;
  return true;
}

BOOL Deliver(const char* function, std::string text, char* out, WORD* size, WORD* status) {
  if (!out || !size || *size == 0) return FALSE;
  if (!Answer(function, text)) return FALSE;
  const size_t room = static_cast<size_t>(*size) - 1;
  if (text.size() > room) text.resize(room);
  std::memcpy(out, text.c_str(), text.size() + 1);
  *size = static_cast<WORD>(text.size());
  if (status) *status = 0;
  return TRUE;
}

std::string ComputerName() {
  char name[64] = {};
  DWORD n = sizeof name;
  if (!GetComputerNameA(name, &n)) return "HOST";
  return name;
}

std::string UserName() {
  WCHAR wide[64] = {};
  DWORD n = 64;
  if (!GetUserNameW(wide, &n)) return "USER";
  char name[128] = {};
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr) <= 0) return "USER";
  return name;
}

std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char text[96];  // the longest format with three 16-bit numbers
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

NJCL_EXPORT BOOL WINAPI DHGetNJCLStringOfNup(WORD code, char* out, WORD* size, WORD* status) {
  Record(Format("DHGetNJCLStringOfNup code=%u size=%u", code, size ? *size : 0));
  return Deliver("DHGetNJCLStringOfNup", Format("@NUPC=%u", code), out, size, status);
}

NJCL_EXPORT BOOL WINAPI DHGetNJCLStringOfHostAddress(char* out, WORD* size, WORD* status) {
  Record(Format("DHGetNJCLStringOfHostAddress size=%u", size ? *size : 0));
  return Deliver("DHGetNJCLStringOfHostAddress", "@HOAD=192.0.2.10", out, size, status);
}

NJCL_EXPORT BOOL WINAPI DHGetNJCLStringOfJobOwnerFromInputA(WORD c1, const char* owner, WORD c2, WORD c3, char* out,
                                                            WORD* size, WORD* status) {
  const std::string who = owner ? owner : "";
  Record(Format("DHGetNJCLStringOfJobOwnerFromInputA c1=%u c2=%u c3=%u", c1, c2, c3) + " owner=" + who +
         Format(" size=%u", size ? *size : 0));
  return Deliver("DHGetNJCLStringOfJobOwnerFromInputA", Format("@JOAU=%u,%u,%u:", c1, c2, c3) + who, out, size,
                 status);
}

NJCL_EXPORT BOOL WINAPI DHGetNJCLStringOfJobOwnerStringFromUserHostName(WORD c1, WORD c2, WORD c3, char* out,
                                                                        WORD* size, WORD* status) {
  Record(Format("DHGetNJCLStringOfJobOwnerStringFromUserHostName c1=%u c2=%u c3=%u", c1, c2, c3) +
         Format(" size=%u", size ? *size : 0));
  return Deliver("DHGetNJCLStringOfJobOwnerStringFromUserHostName",
                 Format("@JOAU=%u,%u,%u:", c1, c2, c3) + UserName() + "@" + ComputerName(), out, size, status);
}

NJCL_EXPORT BOOL WINAPI DHGetNJCLStringOfHostNameEx(WORD kind, char* out, WORD* size, void* reserved, WORD* status) {
  Record(Format("DHGetNJCLStringOfHostNameEx kind=%u size=%u", kind, size ? *size : 0) +
         (reserved ? " reserved=set" : " reserved=null"));
  return Deliver("DHGetNJCLStringOfHostNameEx", "@HONM=" + ComputerName(), out, size, status);
}

NJCL_EXPORT void WINAPI NjclTest_Reset() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log.clear();
  g_scripts.clear();
}

NJCL_EXPORT void WINAPI NjclTest_Script(const char* function, int fail, const char* text) {
  if (!function) return;
  std::lock_guard<std::mutex> hold(g_lock);
  Script& s = g_scripts[function];
  s.fail = fail != 0;
  s.hasText = text != nullptr;
  s.text = text ? text : "";
}

NJCL_EXPORT int WINAPI NjclTest_Log(char* buffer, int capacity) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (buffer && capacity > 0) {
    const size_t n = std::min(g_log.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, g_log.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int>(g_log.size());
}
