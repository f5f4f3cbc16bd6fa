// Scrambled string settings: UTF-16 text protected through the ANSI code page,
// the scrambler and base64, as stored values and the printer expect it.
#include "core/scrambler.h"
#include "core/text_convert.h"

int scr_ConvertString(int mode, const WCHAR* text, WCHAR** result) {
  if (!result) return 0;
  *result = nullptr;
  if (!text || !text[0]) return 0;
  char* ansi = nullptr;
  int length = 0;
  if (!txt_ConvertToMultiByte(text, &ansi, &length, CP_ACP)) return 0;
  int ok = 0;
  if (length > 0) {
    const int size = mode == 1 ? scr_Base64EncodedSize(length) : length / 4 * 3 + 1;
    char* block = size > 0 ? static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size))) : nullptr;
    if (block) {
      int written = 0;
      const BYTE* in = reinterpret_cast<const BYTE*>(ansi);
      const int coded = mode == 1 ? scr_ScrambleEncode(in, length, block, &written, size)
                                  : scr_DecodeUnscramble(ansi, length, reinterpret_cast<BYTE*>(block), &written, size);
      int count = 0;
      // The block is zero-filled and one byte larger than the result, so it is terminated.
      if (coded == SCR_OK && written < size && txt_ConvertToWide(block, result, &count, CP_ACP)) ok = 1;
      GlobalFree(block);
    }
  }
  GlobalFree(ansi);
  return ok;
}
