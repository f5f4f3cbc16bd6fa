// The installed sample DDD with feature bits added to the original (or taken
// from it), or with another product kind, so a test or bench can print with a
// driver that, say, makes copies itself (feature word 0, bit 0x10000) without
// a model of its own.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ddd_internal.h"

namespace tolv_install {

class DddFeatures {
 public:
  explicit DddFeatures(const std::u16string& path) : path_(path), original_(ReadAll(path)) {}

  // Writes the original DDD with `word0` ORed into feature word 0 and `word1`
  // into feature word 1, and the bits of `clear0` cleared from feature word
  // 0; a `productKind` of 1 to 4 replaces the product kind the DDD declares
  // (0 keeps it). Use(0, 0) restores it.
  bool Use(uint32_t word0, uint32_t word1, uint32_t clear0 = 0, int productKind = 0) {
    std::vector<uint8_t> bytes = original_;
    DddImage image{};
    if (bytes.empty() || ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &image, nullptr, 2) != DDD_OK) return false;
    const int64_t at0 = image.index->entryStart[26];
    const int64_t at1 = image.index->entryStart[39];
    const int64_t atKind = image.index->entryStart[23];
    ddd_Close(&image);
    if (at0 < 0 || at1 < 0) return false;
    if (productKind) {
      // Header entry 23 stores the kind less one.
      if (atKind < 0 || productKind < 1 || productKind > 4) return false;
      bytes[static_cast<size_t>(atKind)] = static_cast<uint8_t>(productKind - 1);
    }
    OrWord(bytes, at0, word0);
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(at0 + i)] &= static_cast<uint8_t>(~(clear0 >> (8 * i)));
    OrWord(bytes, at1 + 2, word1);  // after the stored count
    return WriteAll(path_, bytes);
  }

 private:
  static std::vector<uint8_t> ReadAll(const std::u16string& path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD got = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size())
      bytes.clear();
    CloseHandle(file);
    return bytes;
  }
  static bool WriteAll(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(file);
    return ok;
  }
  static void OrWord(std::vector<uint8_t>& bytes, int64_t at, uint32_t bits) {
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(at + i)] |= static_cast<uint8_t>(bits >> (8 * i));
  }

  std::u16string path_;
  std::vector<uint8_t> original_;
};

}  // namespace tolv_install
