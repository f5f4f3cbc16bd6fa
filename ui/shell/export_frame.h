// The frame every exported entry point of tolvui (but DllInitialize) shares:
// a trace line on entry, one hold on the resource file for the length of the
// call, and a trace line with the result on exit. The exit keeps the last
// error the work left, so a refusal reaches the caller with its reason.
#pragma once
#include <windows.h>

#include "core/module_state.h"
#include "core/trace_log.h"

class ExportFrame {
 public:
  explicit ExportFrame(const WCHAR* name) {
    trc_Enter(name);
    held_ = mod_LoadResDll() != 0;
  }
  // For an export that wrote its entry line itself (before an early refusal).
  struct Entered {};
  explicit ExportFrame(Entered) { held_ = mod_LoadResDll() != 0; }
  ExportFrame(const ExportFrame&) = delete;
  ExportFrame& operator=(const ExportFrame&) = delete;
  ~ExportFrame() { Release(); }

  // Drops the hold and writes the exit line with the result; answers the result.
  template <class T>
  T Leave(const WCHAR* format, T result) {
    const DWORD error = GetLastError();
    Release();
    trc_Leave(format, result);
    SetLastError(error);
    return result;
  }
  // The exit line without a result.
  void Leave(const WCHAR* text) {
    const DWORD error = GetLastError();
    Release();
    trc_Leave(text);
    SetLastError(error);
  }

 private:
  void Release() {
    if (held_) mod_ReleaseResDll();
    held_ = false;
  }
  bool held_ = false;
};

#define TOLV_EXPORT extern "C" __attribute__((visibility("default")))
