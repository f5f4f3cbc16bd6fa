// The records of a number or text edit control (control type 4): its extra
// data, the edit record with its flags, limits and checks, and the number
// format. The generic edit handler and the conflict handling read them.
#pragma once
#include <windows.h>

#include <cstdint>

struct MessageContext;
struct ControlRecord;

// Flags of an edit record.
enum : uint16_t {
  EDIT_NUMERIC = 0x0001,
  EDIT_LIVE_COMMIT = 0x0002,
  EDIT_SIGN_ACCEPTED = 0x0010,
  EDIT_SIGN_REFUSED = 0x0020,
  EDIT_FIXED_POINT = 0x0040,
  EDIT_NOT_BLANK = 0x0100,
  EDIT_EMPTY_VALID = 0x0200,
  EDIT_LENGTH = 0x0400,          // a length converted by the page's unit
  EDIT_HALF_STEPS = 0x1000,
  EDIT_PROTECTED = 0x2000,
};

// The character sets of a text edit: lists of resource string ids ended by
// -3, and the message shown when the length is out of range (or -3).
struct TextCharSets {
  const int* allowedSingle;
  const int* allowedDouble;
  const int* forbiddenSingle;
  const int* forbiddenDouble;
  int32_t lengthMessageId;
};

struct NumberFormat {
  uint16_t decimals;
  uint32_t convert;  // the value is converted between stored and display form
};

typedef int (*EditValidation)(MessageContext* context, UINT message, const ControlRecord* record,
                              const struct NumberEditInfo* info, const void* value, uint32_t flags);

struct NumberEditInfo {
  uint16_t flags;               // EDIT_*
  int32_t maximumLength;        // characters
  const TextCharSets* charSets; // text edits
  const NumberFormat* format;   // numbers
  uint8_t validation;           // when the characters are checked
  EditValidation validate;      // or null
};

// The extra data of a type-4 control.
struct NumberEditExtra {
  const NumberEditInfo* info;
  const void* pageData;  // for the page's own handler
};
