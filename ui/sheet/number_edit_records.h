// The records of a number or text edit control (control type 4): its extra
// data, the edit record with its flags, limits and checks, and the number
// format. The generic edit handler and the framework's conflict handling
// read them.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/sheet/page_framework.h"

struct NumberEditInfo;


enum : uint16_t {
  EDIT_NUMERIC = 0x0001,
  EDIT_LIVE_COMMIT = 0x0002,     // text committed on every change
  EDIT_SIGNED = 0x0010,          // a leading sign is accepted (signed display)
  EDIT_NO_SIGN = 0x0020,         // a leading sign is refused
  EDIT_FIXED_POINT = 0x0040,     // the NumberFormat's decimals
  EDIT_NOT_BLANK = 0x0100,       // a text of blanks only is refused
  EDIT_EMPTY_OK = 0x0200,        // an empty text is valid; surplus fraction digits are cut
  EDIT_LENGTH = 0x0400,          // a length shown in the page's unit
  EDIT_HALF_STEPS = 0x1000,      // the first decimal becomes 0 or 5
  EDIT_PROTECTED = 0x2000,       // stored scrambled, shown plain
  EDIT_WHOLE_TEXT = 0x4000,      // a text is taken as typed, refused by its length when left, never cut
};
// When the characters of an edit are checked.
enum : uint8_t { EDIT_CHECK_ON_LEAVE = 0x04, EDIT_CHECK_ON_KILLFOCUS = 0x08, EDIT_CHECK_ON_VALIDATE = 0x10 };

// Character sets of a text edit: lists of resource string ids (ended by
// ID_NONE or 0), and the message shown when the length is out of range.
struct TextCharSets {
  const int* allowedSingle;
  const int* allowedDouble;
  const int* forbiddenSingle;
  const int* forbiddenDouble;
  int32_t lengthMessage;  // 425, 445, 447, 737, 738, 743, 4726, 4730 or ID_NONE
};

struct NumberFormat {
  uint16_t decimals;
  uint32_t convert;  // non-zero: the value is converted between stored and display form
};

// Answers of an edit's validation callback. `value` is the cell (a number)
// or text about to be stored; an accepting check may move a number in its
// cell to the value it stands for, which is then stored.
enum : int32_t { EDIT_CALLBACK_ACCEPT = 1, EDIT_CALLBACK_REFUSE = 2 };
typedef int32_t (*EditValidateCallback)(MessageContext* context, UINT message, const ControlRecord* record,
                                        const NumberEditInfo* info, void* value, uint32_t flags);

struct NumberEditInfo {
  uint16_t flags;       // EDIT_*
  int32_t maxLength;    // characters (EM_LIMITTEXT / CB_LIMITTEXT)
  const TextCharSets* chars;
  const NumberFormat* format;
  uint8_t validation;   // EDIT_CHECK_*
  EditValidateCallback callback;
};

// The extra data of an edit record.
struct EditControlInfo {
  const NumberEditInfo* edit;
  const void* pageData;  // for the page's own handler
};
