// The stamp store: each user's stamps (watermarks) of a printer, kept as one
// REG_BINARY value per stamp, named by the stamp's name, in the "Stamps"
// sub-key of the user's printer key. On first use the list is copied from the
// model's machine-wide key, or made from the six built-in stamps whose texts
// come from the resource file. At most 32 stamps are kept.
//
// Results: STP_OK 1 and the STP_* codes below.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "core/stamp_font.h"

struct SettingsModel;

enum : int {
  STP_OK = 1,
  STP_NAME_IN_USE = 2,
  STP_BUILTIN_NAME = 3,
  STP_FULL = 4,
  STP_NOT_STORED = 6,  // compare: no stored stamp of that name
  STP_DIFFERENT = 7,
  STP_NO_KEY = 8,
  STP_REGISTRY_ERROR = 9,
  STP_WRITE_FAILED = 10,
  STP_DELETE_FAILED = 11,
  STP_BUFFER_TOO_SMALL = 12,
  STP_NAME_HAS_TEXT = 15,          // new stamp: the name is stored with a text
  STP_RENAME_TO_EMPTY_TEXT = 16,   // rename: the name is stored with an empty text
  STP_NAME_IS_BUILTIN = 17,        // new stamp: the name is a built-in one
  STP_NOT_FOUND = 99,              // also a bad argument or no memory
};

constexpr int kStampNameChars = 32;    // without the terminator
constexpr int kStampTextChars = 64;
constexpr int kStampFileChars = 260;
constexpr int kMaxStamps = 32;
constexpr DWORD kStampRecordSize = 832;

// One stamp; each field holds the value of the stamp setting (FunctionID) named.
// Stored little-endian in exactly this layout.
struct StampRecord {
  WCHAR name[kStampNameChars + 1];  // 297
  WCHAR text[kStampTextChars + 1];  // 299
  uint32_t value301;
  uint16_t value300;
  uint16_t reserved;
  uint32_t value1287;  // boolean
  uint16_t value302;
  uint16_t value303;
  uint32_t value1288;  // boolean
  LOGFONTW font;       // 304
  uint16_t value1856;
  WCHAR file[kStampFileChars + 1];  // 1857
};
static_assert(sizeof(StampRecord) == kStampRecordSize, "StampRecord layout");
static_assert(offsetof(StampRecord, text) == 66 && offsetof(StampRecord, value301) == 196 &&
                  offsetof(StampRecord, value300) == 200 && offsetof(StampRecord, value1287) == 204 &&
                  offsetof(StampRecord, value302) == 208 && offsetof(StampRecord, value303) == 210 &&
                  offsetof(StampRecord, value1288) == 212 && offsetof(StampRecord, font) == 216 &&
                  offsetof(StampRecord, value1856) == 308 && offsetof(StampRecord, file) == 310,
              "StampRecord layout");

// A built-in stamp: resource string ids of its name and text and the values of its settings.
struct StampDefinition {
  uint16_t nameId;
  uint16_t textId;
  int32_t value301;
  int16_t value300;
  uint16_t padding;
  int32_t value1287;
  int16_t value302;
  int16_t value303;
  int32_t value1288;
  StampFontDefinition font;
  int16_t value1856;
  uint8_t reserved[4];
};
static_assert(sizeof(StampDefinition) == 52, "StampDefinition layout");
static_assert(offsetof(StampDefinition, font) == 24 && offsetof(StampDefinition, value1856) == 46,
              "StampDefinition layout");

// ---- records ----
// The stored form of a record (832 bytes, little-endian).
void stp_RecordToBytes(const StampRecord* record, uint8_t bytes[kStampRecordSize]);
// A stored value into a record: a value shorter than a record reads as zeros
// past its end, every text is cut to its field. false for a value longer than a record.
bool stp_RecordFromBytes(const void* bytes, DWORD size, StampRecord* record);
// A built-in stamp (index 0-5) or, for any other index, the default (empty) stamp.
const StampDefinition* stp_GetDefinition(int index);
// Name and text from the resource file ("Undefined" when missing), the values of the definition.
void stp_ExpandDefinition(StampRecord* record, const StampDefinition* definition);
constexpr int kBuiltinStampCount = 6;

// ---- names ----
// 1 when the name equals (exactly) one of the six built-in names.
int stp_IsBuiltinName(const WCHAR* name);
// The six built-in names, each with its terminator, then one more terminator.
// *size: in the buffer's bytes, out the bytes needed. 1, 12 when the buffer
// is missing or too small (names that fit are copied), 99 bad argument.
int stp_ListBuiltinNames(WCHAR* buffer, DWORD* count, DWORD* size);
// The stored stamps' names (at most 32) in the same form; the six built-in
// names when the key cannot be opened. 1, 12, 9 registry error, 99.
int stp_ListNames(HANDLE printer, WCHAR* buffer, DWORD* count, DWORD* size, SettingsModel* model);

// ---- the user's key ----
// The model's machine-wide key + "Stamps" (kind 0) or "Stamps\Others" (kind 1)
// as a new GlobalAlloc string. 1 or 99.
int stp_BuildModelKeyPath(int kind, SettingsModel* model, WCHAR** path);
// Opens the user's "Stamps" key, making it on first use. 1 with an open key
// (RegCloseKey it); 99 when the path cannot be built or the key not made; 8
// when filling a new key failed (nothing of it is left).
int stp_OpenKey(HKEY* key, HANDLE printer, SettingsModel* model);

// ---- stamps ----
// No name: the default stamp. builtinOnly: the built-in stamp of that name or
// the default stamp. Otherwise the stored stamp of exactly that name; when the
// key cannot be opened, the built-in stamp of that name (else 8). 1, 99, 9, 8.
int stp_ReadByName(HANDLE printer, const WCHAR* name, StampRecord* record, int builtinOnly, SettingsModel* model);
int stp_CountStamps(HANDLE printer, DWORD* count, SettingsModel* model);
// 1 stored, 99 not, 3 a built-in name, 8, 9.
int stp_Exists(HANDLE printer, const WCHAR* name, SettingsModel* model);
// 1 deleted, 3 a built-in name (nothing deleted), 99 not stored, 11, 8.
int stp_Delete(HANDLE printer, const WCHAR* name, SettingsModel* model);
// Mode 1 a new stamp, 2 a rename: 1 usable; 17 or 2 a built-in name; 15, 16
// or 2 a stored name (compared without case); 4 the list is full; 8, 9.
int stp_CheckName(HANDLE printer, const WCHAR* name, SettingsModel* model, int mode);
// Replaces the stamp of the record's name, or adds it while fewer than 32 are stored. 1, 4, 10, 9, 8, 99.
int stp_Write(HANDLE printer, const StampRecord* record, SettingsModel* model);
// Compares with the stored stamp of the record's name: its text, the settings
// at 196-212 and the font except lfQuality. 1 equal, 7 different, 6 none stored, 8, 9.
int stp_CompareStored(HANDLE printer, const StampRecord* record, SettingsModel* model);
