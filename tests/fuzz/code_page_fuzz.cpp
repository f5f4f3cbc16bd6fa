// Fuzz target of the code page conversions: the first byte picks the code
// page and the flags, the rest is the text. Checks that a size probe, an exact
// buffer and a short buffer agree, and that single-byte pages round-trip.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const UINT kCodePages[] = {1252, 932, CP_UTF8, 437, 28591, 1251, CP_ACP, 1255};

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  UINT cp = kCodePages[data[0] & 7];
  DWORD mbFlags = (data[0] & 8) ? MB_ERR_INVALID_CHARS : 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  int length = static_cast<int>(size - 1);
  if (length == 0) return 0;

  int need = MultiByteToWideChar(cp, mbFlags, text, length, nullptr, 0);
  if (need == 0) {
    Require(GetLastError() == ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  std::vector<WCHAR> wide(static_cast<size_t>(need));
  Require(MultiByteToWideChar(cp, mbFlags, text, length, wide.data(), need) == need);
  if (need > 1) {
    std::vector<WCHAR> shorter(static_cast<size_t>(need - 1));
    Require(MultiByteToWideChar(cp, mbFlags, text, length, shorter.data(), need - 1) == 0);
    Require(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  }

  BOOL used = FALSE;
  BOOL* usedArg = cp == CP_UTF8 ? nullptr : &used;
  int back = WideCharToMultiByte(cp, 0, wide.data(), need, nullptr, 0, nullptr, usedArg);
  Require(back > 0);
  std::vector<char> bytes(static_cast<size_t>(back));
  Require(WideCharToMultiByte(cp, 0, wide.data(), need, bytes.data(), back, nullptr, usedArg) == back);
  if (back > 1) {
    std::vector<char> shorter(static_cast<size_t>(back - 1));
    Require(WideCharToMultiByte(cp, 0, wide.data(), need, shorter.data(), back - 1, nullptr, usedArg) == 0);
    Require(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  }
  // Every byte of 1252, 437 and 28591 is a character of its own.
  if (cp == 1252 || cp == 437 || cp == 28591) {
    Require(back == length && std::memcmp(bytes.data(), text, static_cast<size_t>(length)) == 0);
    Require(!used);
  }
  return 0;
}
