// Code-page conversions of the settings core. Allocated results are GlobalAlloc
// blocks that the caller frees; every failure frees what was allocated.
#include "core/text_convert.h"

namespace {

int NeededMultiByte(UINT codePage, const WCHAR* text) {
  return WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
}

}  // namespace

UINT txt_ResolveCodePage(UINT codePage) {
  if (codePage == CP_UTF8) return codePage;
  CPINFO info;
  if (codePage != 0 && GetCPInfo(codePage, &info)) return codePage;
  return GetACP();
}

int txt_MbToWideCounted(UINT codePage, WCHAR* destination, const char* text, int capacity) {
  if (!text) return 0;
  const UINT leadPage = codePage == 0 ? GetACP() : codePage;
  int count = 0;
  for (const char* p = text; *p; ++count) {
    if (IsDBCSLeadByteEx(leadPage, static_cast<BYTE>(*p)) && p[1]) p += 2;
    else ++p;
  }
  if (capacity > 0 && destination) {
    int n = MultiByteToWideChar(codePage, 0, text, -1, destination, capacity);
    if (n <= 0) {
      // Too long for the room: convert what fits through a full-size block.
      destination[0] = 0;
      int full = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
      WCHAR* whole = full > 0 ? static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(full) * sizeof(WCHAR))) : nullptr;
      if (whole && MultiByteToWideChar(codePage, 0, text, -1, whole, full) > 0) {
        int i = 0;
        for (; i + 1 < capacity && whole[i]; ++i) destination[i] = whole[i];
        destination[i] = 0;
      }
      if (whole) GlobalFree(whole);
    } else {
      destination[n - 1] = 0;
    }
  }
  return count;
}

WCHAR* txt_MbToWideAlloc(UINT codePage, const char* text, int* count) {
  if (count) *count = 0;
  if (!text) return nullptr;
  codePage = txt_ResolveCodePage(codePage);
  const int needed = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (needed <= 0) return nullptr;
  WCHAR* wide = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(needed) * sizeof(WCHAR)));
  if (!wide) return nullptr;
  if (MultiByteToWideChar(codePage, 0, text, -1, wide, needed) <= 0) {
    GlobalFree(wide);
    return nullptr;
  }
  if (count) *count = needed - 1;
  return wide;
}

int txt_WideToMbCounted(UINT codePage, const WCHAR* text, char* destination, int size) {
  if (!text || size < 0 || (size > 0 && !destination)) return 0;
  // The exact size from the converter itself: characters take 1 or 2 bytes in
  // the ANSI code pages and up to 3 (4 for a surrogate pair) in UTF-8.
  const int needed = NeededMultiByte(codePage, text);
  if (needed <= 0) return 0;
  if (size == 0) return needed;
  if (needed > size) {
    destination[0] = 0;  // does not fit: nothing half-written
    return 0;
  }
  if (WideCharToMultiByte(codePage, 0, text, -1, destination, size, nullptr, nullptr) <= 0) {
    destination[0] = 0;
    return 0;
  }
  destination[needed - 1] = 0;
  return needed;
}

char* txt_WideToMbAlloc(UINT codePage, const WCHAR* text) {
  if (!text) return nullptr;
  const int needed = NeededMultiByte(codePage, text);
  if (needed <= 0) return nullptr;
  char* bytes = static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(needed) + 1));
  if (!bytes) return nullptr;
  if (WideCharToMultiByte(codePage, 0, text, -1, bytes, needed, nullptr, nullptr) <= 0) {
    GlobalFree(bytes);
    return nullptr;
  }
  return bytes;
}

int txt_WideToUtf8Counted(const WCHAR* text, char* destination, int size) {
  return txt_WideToMbCounted(CP_UTF8, text, destination, size);
}

char* txt_WideToUtf8Alloc(const WCHAR* text, int* size) {
  if (size) *size = 0;
  char* bytes = txt_WideToMbAlloc(CP_UTF8, text);
  if (bytes && size) *size = NeededMultiByte(CP_UTF8, text);
  return bytes;
}

char* txt_AnsiToUtf8Alloc(const char* text, int* size) {
  if (size) *size = 0;
  int count = 0;
  WCHAR* wide = txt_MbToWideAlloc(CP_ACP, text, &count);
  if (!wide) return nullptr;
  char* utf8 = txt_WideToUtf8Alloc(wide, size);
  GlobalFree(wide);
  return utf8;
}

int txt_ConvertToMultiByte(const WCHAR* text, char** buffer, int* length, UINT codePage) {
  if (!text || !buffer || !length) return 0;
  *buffer = nullptr;
  *length = 0;
  char* bytes = txt_WideToMbAlloc(codePage, text);
  if (!bytes) return 0;
  *buffer = bytes;
  *length = NeededMultiByte(codePage, text) - 1;
  return 1;
}

int txt_ConvertToWide(const char* text, WCHAR** buffer, int* count, UINT codePage) {
  if (!text || !buffer || !count) return 0;
  *buffer = nullptr;
  *count = 0;
  const int needed = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (needed <= 0) return 0;
  WCHAR* wide = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(needed) * sizeof(WCHAR)));
  if (!wide) return 0;
  if (MultiByteToWideChar(codePage, 0, text, -1, wide, needed) <= 0) {
    GlobalFree(wide);
    return 0;
  }
  *buffer = wide;
  *count = needed;
  return 1;
}

void txt_BoundedAppend(WCHAR* buffer, int capacity, const WCHAR* text) {
  if (!buffer || capacity <= 0 || !text) return;
  int length = txt_BoundedLength(buffer, capacity);
  if (length == capacity) {
    buffer[capacity - 1] = 0;
    length = capacity - 1;
  }
  lstrcpynW(buffer + length, text, capacity - length);
}

int txt_ToInt(const WCHAR* text) { return text ? _wtoi(text) : 0; }
