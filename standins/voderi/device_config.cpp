// Stand-in for the outside device-configuration library. A device handle is
// a counted token; attributes set before the device is selected are kept in
// the log in call order; attribute reads answer what a test scripted (a
// string may fill its whole buffer without a terminator) and fail otherwise.
// Any function can be made to fail from a chosen call on.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "device_config_control.h"
#include "standins/standin_log.h"

#define VODERI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Failure {
  int from = 0;   // the call number from which the function fails (0: never)
  int calls = 0;  // calls so far
};

struct Answer {
  std::string text;
  bool unterminated = false;
};

std::mutex g_lock;
std::string g_log;
std::map<std::string, Failure> g_failures;
std::map<std::string, Answer> g_answers;
uintptr_t g_nextDevice = 0x7D00;

void Record(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log += line;
  g_log += '\n';
}

// Counts the call; true when the function is to fail this time.
bool Fails(const char* function) {
  std::lock_guard<std::mutex> hold(g_lock);
  Failure& f = g_failures[function];
  ++f.calls;
  return f.from > 0 && f.calls >= f.from;
}

std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : std::string("(null)"); }

std::string Handle(HANDLE device) {
  char text[32];
  std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(device)));
  return text;
}

// Attributes whose value is an ANSI text; every other one is a 32-bit number.
bool IsTextAttribute(const std::string& name) {
  return name == "_VODERI_EWSTryAddress" || name == "_VODERI_CommunityName";
}

bool Lookup(const char* name, Answer* out) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_answers.find(name ? name : "");
  if (it == g_answers.end()) return false;
  *out = it->second;
  return true;
}

DWORD ReadNumber(const char* function, HANDLE device, const char* name, WORD index, long long* value) {
  Record(std::string(function) + " " + Handle(device) + " " + Text(name) + " " + std::to_string(index));
  Answer answer;
  if (Fails(function) || !Lookup(name, &answer)) return 1;
  *value = std::strtoll(answer.text.c_str(), nullptr, 0);
  return 0;
}

}  // namespace

VODERI_EXPORT HANDLE WINAPI VODERI_OpenDevice(const char* settingsFile, const char* dataFile, DWORD flags) {
  Record("OpenDevice " + Text(settingsFile) + " " + Text(dataFile) + " " + std::to_string(flags));
  if (Fails("OpenDevice")) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  return reinterpret_cast<HANDLE>(g_nextDevice++);
}

VODERI_EXPORT DWORD WINAPI VODERI_SetAttribute(HANDLE device, const char* name, const void* value) {
  const std::string attribute = name ? name : "";
  std::string shown = "(null)";
  if (value && IsTextAttribute(attribute)) {
    shown = Text(static_cast<const char*>(value));
  } else if (value) {
    LONG number = 0;
    std::memcpy(&number, value, sizeof number);
    shown = std::to_string(number);
  }
  Record("SetAttribute " + Handle(device) + " " + Text(name) + " " + shown);
  return Fails("SetAttribute") ? 1 : 0;
}

VODERI_EXPORT DWORD WINAPI VODERI_SelectDevice(HANDLE device, HWND, const char* printerName, const char* modelName,
                                               const char* deviceKind) {
  Record("SelectDevice " + Handle(device) + " " + Text(printerName) + " " + Text(modelName) + " " +
         Text(deviceKind));
  return Fails("SelectDevice") ? 1 : 0;
}

VODERI_EXPORT DWORD WINAPI VODERI_GetValueBoolean(HANDLE device, const char* name, WORD index, WORD* value) {
  long long v = 0;
  if (!value || ReadNumber("GetValueBoolean", device, name, index, &v) != 0) return 1;
  *value = v ? 1 : 0;
  return 0;
}

VODERI_EXPORT DWORD WINAPI VODERI_GetValueInteger(HANDLE device, const char* name, WORD index, LONG* value) {
  long long v = 0;
  if (!value || ReadNumber("GetValueInteger", device, name, index, &v) != 0) return 1;
  *value = static_cast<LONG>(v);
  return 0;
}

VODERI_EXPORT DWORD WINAPI VODERI_GetValueUInteger(HANDLE device, const char* name, WORD index, DWORD* value) {
  long long v = 0;
  if (!value || ReadNumber("GetValueUInteger", device, name, index, &v) != 0) return 1;
  *value = static_cast<DWORD>(v);
  return 0;
}

VODERI_EXPORT DWORD WINAPI VODERI_GetValueString(HANDLE device, const char* name, WORD index, char* buffer) {
  Record("GetValueString " + Handle(device) + " " + Text(name) + " " + std::to_string(index));
  Answer answer;
  if (!buffer || Fails("GetValueString") || !Lookup(name, &answer)) return 1;
  if (answer.unterminated) {
    for (int i = 0; i < kVoderiStringBytes; ++i)
      buffer[i] = answer.text.empty() ? 'x' : answer.text[static_cast<size_t>(i) % answer.text.size()];
    return 0;
  }
  const size_t n = answer.text.size() < kVoderiStringBytes - 1 ? answer.text.size() : kVoderiStringBytes - 1;
  std::memcpy(buffer, answer.text.data(), n);
  buffer[n] = 0;
  return 0;
}

VODERI_EXPORT DWORD WINAPI VODERI_CloseDevice(HANDLE device) {
  Record("CloseDevice " + Handle(device));
  return Fails("CloseDevice") ? 1 : 0;
}

VODERI_EXPORT void WINAPI VoderiTest_Reset() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_log.clear();
  g_failures.clear();
  g_answers.clear();
  g_nextDevice = 0x7D00;
}

VODERI_EXPORT void WINAPI VoderiTest_Fail(const char* function, int nth) {
  if (!function) return;
  std::lock_guard<std::mutex> hold(g_lock);
  Failure& f = g_failures[function];
  f.from = nth > 0 ? f.calls + nth : 0;
}

VODERI_EXPORT void WINAPI VoderiTest_Answer(const char* attribute, const char* text, int unterminated) {
  if (!attribute) return;
  std::lock_guard<std::mutex> hold(g_lock);
  g_answers[attribute] = Answer{text ? text : "", unterminated != 0};
}

VODERI_EXPORT int WINAPI VoderiTest_Log(char* buffer, int capacity) {
  std::lock_guard<std::mutex> hold(g_lock);
  return standin_CopyLog(g_log, buffer, capacity);
}
