// The page-number list edit of the special-pages dialogs: twenty page-number
// settings (1834-1853) shown and typed as one comma-separated list.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/controls/control_records.h"
#include "ui/sheet/page_framework.h"

struct SettingsBuffer;
struct DeviceBuffer;

constexpr int PNL_MAX_NUMBERS = 20;
constexpr uint16_t kPageListFirstSetting = 1834;
// Characters a person may type into the edit.
constexpr int kPageListTypedChars = 99;
// The longest text of a stored list: twenty five-digit numbers and nineteen
// commas. Every buffer that holds the list's text has room for it, so a
// stored list is never cut when it is shown and read back.
constexpr int kPageListChars = 119;

// Answers of pnl_ParseList.
enum : int {
  PNL_ACCEPTED = 0,
  PNL_BAD_CHARS = -10,   // message 4730
  PNL_BAD_NUMBER = -20,  // message 4730: no page number, 0, or beyond the range
  PNL_REPEATED = -30,    // message 4731
  PNL_TOO_MANY = -40,    // message 4732
  PNL_FAILED = -1,       // the range could not be read; no message
};
// Answers of pnl_StoreList.
enum : int { PNL_STORED = 1, PNL_REFUSED = 2, PNL_DISABLED = 3, PNL_STORE_FAILED = -1 };

// The edit's record as the special-pages tables bind it: flags 0x302, 99
// characters, digits and the characters of 9227, full-width digits.
extern const NumberEditInfo kPageListEditInfo;
extern const EditControlInfo kPageListEditExtra;
// The tags of the twenty settings, for the edit's record.
extern const uint32_t kPageListTags[PNL_MAX_NUMBERS];

// Parses a typed list into `list` (capacity places, zero-filled first). A
// PNL_* answer; in special-pages mode 1 a repeated number is refused, in mode
// 2 the list is sorted.
int pnl_ParseList(MessageContext* context, const ControlRecord* record, const WCHAR* text,
                  const NumberEditInfo* info, uint16_t* list, int capacity);
// The text form of a list: its numbers up to the first 0 after a number,
// joined by ",". 1, or 0 when it does not fit `size` characters.
int pnl_FormatList(WCHAR* text, int size, const uint16_t* list, int count);
// The same for the settings of the tags, read from the buffers.
int pnl_FormatStoredList(WCHAR* text, int size, SettingsBuffer* settings, DeviceBuffer* device, const uint32_t* tags,
                         int count);
void pnl_SortNumbers(uint16_t* list, int count);
// The edit's text parsed and stored into the record's settings: a PNL_STORED,
// PNL_REFUSED (a message shown, the stored list shown again), PNL_DISABLED or
// PNL_STORE_FAILED answer.
int pnl_StoreList(MessageContext* context, const ControlRecord* record, const NumberEditInfo* info);
// The edit's check when the page is left or validated: 1 refuses, 0 accepts.
int pnl_Validate(MessageContext* context, UINT message, const ControlRecord* record, const NumberEditInfo* info,
                 int check);
int32_t pnl_ListEditHandler(MessageContext* context, UINT message, WPARAM wParam, LPARAM lParam,
                            const ControlRecord* record, const void* extra);
