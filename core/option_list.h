// Option lists: the values a dialog control offers for one setting, and the
// request with which the list builder asks a setting's handler for them.
#pragma once
#include <windows.h>

#include <cstdint>

// List kinds.
enum : uint16_t { OPT_KIND_NONE = 0, OPT_KIND_ONOFF = 1, OPT_KIND_CHOICES = 2, OPT_KIND_SINGLE = 3,
                  OPT_KIND_RANGE = 4, OPT_KIND_TEXT_LENGTH = 6 };

struct OptionEntry {
  uint8_t value[8];  // the value as its type stores it; for strings an owned copy's pointer
  WCHAR* name;
  HICON icon;
  HPALETTE palette;
};

struct OptionList {
  uint16_t functionId;
  WCHAR* caption;
  uint16_t kind;
  int16_t valueType;
  int32_t count;  // -1 while the list is not filled
  OptionEntry* entries;
};

// What the builder hands a setting's handler for the list header (operation 4)
// and for each entry (operation 8). The handler writes the entry's name and
// value pointers; a value it computes itself goes into valueCell.
struct OptionEntryRequest {
  OptionList* list;
  HMODULE resources;
  const WCHAR* name;   // out
  const void* value;   // out
  int32_t valueType;   // out
  int32_t index;       // entry index for operation 8
  uint64_t valueCell;  // room for a computed value
  const WCHAR* const* faceNames;  // face names for the font name settings
  int32_t faceCount;
  const WCHAR* stampNames;  // double-NUL-terminated stamp names
  // Room for a name an answer composes: it lives as long as the request, so
  // no buffer of the library's own (static or per thread) is needed.
  WCHAR nameRoom[64];
};

// Answers one entry: its name is resource string (baseId + index) of the
// resource file, loaded into a shared buffer of 256 characters, unless a text
// is given; the value pointer and type are written into the request. 1, or 0
// when the resource string is missing.
int opt_AnswerEntryRequest(UINT baseId, const WCHAR* text, const void* value, int32_t valueType,
                           OptionEntryRequest* request);
