// The string scrambler and base64 coder. Stored settings values and the printer
// both depend on the exact bytes produced here, so the key and the alphabet are
// fixed forever.
#include "core/scrambler.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// The scrambler key, applied cyclically. Values already stored in settings and
// the printer's own decoder use exactly these four bytes.
constexpr BYTE kScrambleKey[4] = {'m', 'b', 't', 'x'};

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decode table over all 256 byte values (indexed as unsigned, so bytes of 0x80
// and above are ordinary entries). Characters outside the alphabet decode as 0.
struct DecodeTable {
  BYTE value[256] = {};
  constexpr DecodeTable() {
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<BYTE>(i);
  }
};
constexpr DecodeTable kDecode;

}  // namespace

int scr_IsSpace(int c) { return (c >= 9 && c <= 13) || c == 32 ? 1 : 0; }

int scr_Scramble(const BYTE* source, int length, BYTE* destination, int* written, int capacity) {
  if (!source || !destination || !written) return SCR_NULL_POINTER;
  if (length <= 0 || capacity <= 0) return SCR_BAD_LENGTH;
  int count = length;
  int result = SCR_OK;
  if (capacity < length) {
    count = capacity / 4 * 4;
    result = SCR_TOO_SMALL;
  }
  for (int i = 0; i < count; ++i) destination[i] = static_cast<BYTE>(source[i] ^ kScrambleKey[i % 4]);
  *written = count;
  return result;
}

int scr_Base64EncodedSize(int n) {
  if (n < 0) return SCR_NO_MEMORY;
  int64_t size = (static_cast<int64_t>(n) + 2) / 3 * 4 + 1;
  if (size > INT_MAX) return SCR_NO_MEMORY;
  return static_cast<int>(size);
}

int scr_Base64Encode(const BYTE* source, int n, char* destination, int* written, int capacity) {
  if (!source || !destination || !written) return SCR_NULL_POINTER;
  if (n <= 0 || capacity <= 0) return SCR_BAD_LENGTH;
  int64_t needed = (static_cast<int64_t>(n) + 2) / 3 * 4;
  if (capacity < needed) return SCR_TOO_SMALL;
  int out = 0;
  for (int i = 0; i < n; i += 3) {
    int rest = n - i;
    uint32_t group = static_cast<uint32_t>(source[i]) << 16;
    if (rest > 1) group |= static_cast<uint32_t>(source[i + 1]) << 8;
    if (rest > 2) group |= source[i + 2];
    destination[out++] = kBase64Alphabet[(group >> 18) & 63];
    destination[out++] = kBase64Alphabet[(group >> 12) & 63];
    destination[out++] = rest > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    destination[out++] = rest > 2 ? kBase64Alphabet[group & 63] : '=';
  }
  *written = out;
  return SCR_OK;
}

int scr_Base64Decode(const char* text, int length, BYTE* destination, int* written, int capacity) {
  if (!text || !destination || !written) return SCR_NULL_POINTER;
  if (length <= 0 || capacity <= 0) return SCR_BAD_LENGTH;
  int64_t groups = (static_cast<int64_t>(length) + 3) / 4;
  if (capacity < groups * 3) return SCR_TOO_SMALL;

  // Characters are consumed up to ceil(length / 4) * 4 of them, but never past
  // the text's given length: a text without a terminator is not over-read.
  int64_t limit = groups * 4;
  if (limit > length) limit = length;
  int pos = 0;
  int out = 0;
  auto next = [&](char& c) {
    while (pos < limit && scr_IsSpace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos >= limit || text[pos] == 0) return false;
    c = text[pos++];
    return true;
  };
  for (;;) {
    uint32_t group = 0;
    int have = 0;  // characters of the group before any '='
    bool padded = false;
    for (int k = 0; k < 4; ++k) {
      char c;
      if (!next(c)) break;
      if (c == '=') {
        padded = true;
        break;
      }
      group |= static_cast<uint32_t>(kDecode.value[static_cast<unsigned char>(c)]) << (18 - 6 * k);
      ++have;
    }
    int bytes = have == 4 ? 3 : (have >= 2 ? have - 1 : 0);
    for (int b = 0; b < bytes && out < capacity; ++b) destination[out++] = static_cast<BYTE>(group >> (16 - 8 * b));
    if (padded || have < 4) break;
  }
  *written = out;
  return SCR_OK;
}

int scr_ScrambleEncode(const BYTE* source, int n, char* destination, int* written, int capacity) {
  if (!source || !destination || !written) return SCR_NULL_POINTER;
  if (n < 0) return SCR_NO_MEMORY;
  if (n == INT_MAX) return SCR_NO_MEMORY;
  BYTE* temp = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(n) + 1));
  if (!temp) return SCR_NO_MEMORY;
  int scrambled = 0;
  int result = scr_Scramble(source, n, temp, &scrambled, n + 1);
  if (result == SCR_OK) result = scr_Base64Encode(temp, scrambled, destination, written, capacity);
  GlobalFree(temp);
  return result;
}

int scr_DecodeUnscramble(const char* text, int n, BYTE* destination, int* written, int capacity) {
  if (!text || !destination || !written) return SCR_NULL_POINTER;
  if (n < 0 || n == INT_MAX) return SCR_NO_MEMORY;
  // Room for the decoded bytes: at most 3 per 4 characters, so n + 1 always holds them.
  int room = n + 1;
  if (room < (n + 3) / 4 * 3) room = (n + 3) / 4 * 3;
  BYTE* temp = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(room)));
  if (!temp) return SCR_NO_MEMORY;
  int decoded = 0;
  int result = scr_Base64Decode(text, n, temp, &decoded, room);
  if (result == SCR_OK) result = scr_Scramble(temp, decoded, destination, written, capacity);
  GlobalFree(temp);
  return result;
}
