// The colour-library stand-in (see nie_standin.h for what it records).
#include "standins/nie/nie_standin.h"

#include <windows.h>
#include <winsys/sim.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "render/device/colour_library.h"
#include "standins/standin_log.h"

#define NIE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
  std::mutex lock;
  std::string log;
  uint8_t mask = 0;
};

State& TheState() {
  static State* state = new State;  // never destroyed: the library may be called until process end
  return *state;
}

// The one handle the stand-in gives out.
char g_instance;
NieHandle Handle() { return &g_instance; }

const winsys::sim::FaultPoints g_points({"NIE_LoadNIE32", "NIE_FreeNIE32", "NIE_CreateParam_Begin32",
                                         "NIE_CreateParam32", "NIE_CreateParam_End32", "NIE_DeleteParam32",
                                         "NIE_ColorConvert32"});

std::string Summary(const BYTE* bytes, INT32 width, INT32 height) {
  if (!bytes) return "-";
  const size_t n = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 3 : 0;
  if (n == 0) return "0#-";
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 16777619u;
  char text[40];
  std::snprintf(text, sizeof text, "%zu#%08x", n, h);
  return text;
}

// Writes the line and answers the call's result: the fault rule's error when
// one is set, -1 for a bad handle or data, else `ok`.
INT32 Finish(const char* name, std::string line, NieHandle handle, bool dataOk, INT32 ok) {
  const bool badHandle = handle != Handle();
  if (badHandle) line += " handle=bad";
  DWORD error = 0;
  const bool faulted = winsys::sim::Faulted(name, &error);
  State& s = TheState();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.log += line + "\n";
  }
  if (faulted) return static_cast<INT32>(error);
  return badHandle || !dataOk ? -1 : ok;
}

std::string Size(INT32 width, INT32 height) {
  return " size=" + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

NIE_EXPORT void NieTest_Reset() {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.log.clear();
  s.mask = 0;
}

NIE_EXPORT void NieTest_SetConvertMask(uint8_t mask) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.mask = mask;
}

NIE_EXPORT int NieTest_Log(char* buffer, int capacity) {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return standin_CopyLog(s.log, buffer, capacity);
}

NIE_EXPORT NieHandle WINAPI NIE_LoadNIE32(const WCHAR* parameterFile) {
  std::string line = "NIE_LoadNIE32 file=";
  if (parameterFile) {
    char utf8[1024];
    const int n = WideCharToMultiByte(CP_UTF8, 0, parameterFile, -1, utf8, sizeof utf8, nullptr, nullptr);
    line += n > 0 ? utf8 : "?";
  } else {
    line += "-";
  }
  DWORD error = 0;
  const bool faulted = winsys::sim::Faulted("NIE_LoadNIE32", &error);
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.log += line + "\n";
  if (faulted) return nullptr;
  return Handle();
}

NIE_EXPORT INT32 WINAPI NIE_FreeNIE32(NieHandle handle) {
  return Finish("NIE_FreeNIE32", "NIE_FreeNIE32", handle, true, 0);
}

NIE_EXPORT INT32 WINAPI NIE_CreateParam_Begin32(NieHandle handle, INT32 mode) {
  return Finish("NIE_CreateParam_Begin32", "NIE_CreateParam_Begin32 mode=" + std::to_string(mode), handle, true, 0);
}

NIE_EXPORT INT32 WINAPI NIE_CreateParam32(NieHandle handle, const BYTE* pixels, INT32 width, INT32 height) {
  return Finish("NIE_CreateParam32", "NIE_CreateParam32" + Size(width, height) + " data=" + Summary(pixels, width, height),
                handle, pixels != nullptr, 0);
}

NIE_EXPORT INT32 WINAPI NIE_CreateParam_End32(NieHandle handle) {
  return Finish("NIE_CreateParam_End32", "NIE_CreateParam_End32", handle, true, 0);
}

NIE_EXPORT INT32 WINAPI NIE_DeleteParam32(NieHandle handle) {
  return Finish("NIE_DeleteParam32", "NIE_DeleteParam32", handle, true, 0);
}

NIE_EXPORT INT32 WINAPI NIE_ColorConvert32(NieHandle handle, const BYTE* source, BYTE* destination, INT32 width,
                                           INT32 height) {
  const bool ok = source && destination && handle == Handle();
  if (ok && width > 0 && height > 0) {
    uint8_t mask;
    {
      std::lock_guard<std::mutex> guard(TheState().lock);
      mask = TheState().mask;
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    for (size_t i = 0; i < n; ++i) destination[i] = source[i] ^ mask;
  }
  return Finish("NIE_ColorConvert32",
                "NIE_ColorConvert32" + Size(width, height) + " data=" + Summary(source, width, height), handle,
                source && destination, 0);
}
