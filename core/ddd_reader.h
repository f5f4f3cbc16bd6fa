// Reader of the driver description data (DDD): the main file of a printer,
// its linked file and the string libraries they name. Every call answers
// 0 for success or a bit code: DDD_EBAD (bad argument, image not loaded,
// malformed or refused data), DDD_ENOTFOUND (no such record, ordinal or
// option), DDD_ENOMEM. Records handed out are freed with ddd_FreeRecord,
// strings handed out with GlobalFree, values with ddd_FreeValue.
//
// Every offset, count and length read from a file is checked against the
// file's size before use: a truncated or corrupt file answers DDD_EBAD.
#pragma once
#include <windows.h>

#include <cstdint>

enum : int { DDD_OK = 0, DDD_EBAD = 1, DDD_ENOTFOUND = 2, DDD_ENOMEM = 4 };

// Record kinds made by the reader itself besides the file's kinds 3..23.
enum : uint16_t { DDD_KIND_HEADER = 1, DDD_KIND_EXTRA_COPY = 522, DDD_KIND_ITEM_DATA = 523 };

struct DddStringTable;  // string libraries and scratch of one main image
struct DddIndex;        // lookup index built at load

// One opened file, held as a private copy.
struct DddImage {
  const void* view;         // non-null when loaded
  uint32_t loaded;          // 1 when loaded
  uint8_t* copy;            // the private copy of the whole file
  uint32_t length;          // its length in bytes
  uint32_t position;        // not used by the reader: each read keeps its own position
  uint16_t file;            // 2 main, 1 linked
  uint32_t version;         // packed: major << 24 | minor << 16 | build
  uint32_t dataVersion;     // gates the later fields of this file's records
  DddImage* owner;          // the main image, for a linked image
  DddStringTable* strings;  // shared with the linked image
  uint32_t ownsStrings;     // 1 when loaded without owner
  DddIndex* index;
};

// A value field: owned copies of the value (a 32-bit cell for booleans and
// integers, a UTF-16 string for strings, the raw bytes otherwise). count > 1
// after an indirect value was resolved into its value array.
// Read the cells with memcpy: they hold the file's little-endian values.
enum : int32_t { kOwnedNone = 0, kOwnedBytes = 1, kOwnedString = 2 };
struct DddValue {
  uint16_t type;
  uint16_t length;  // bytes of one element (UTF-16 bytes with terminator for strings)
  void* data;       // kOwnedBytes: new[] bytes; kOwnedString: a GlobalAlloc string
  int32_t owned;
  uint16_t count;  // number of elements (1 for a plain value, 0 for none)
};

// Condition element (Condition+ adds the link code).
struct DddCondition {
  uint16_t first;
  uint8_t op;
  uint16_t functionId;
  DddValue value;
  uint8_t link;  // 0 for plain Condition elements
};

struct DddPoint {
  uint16_t x, y;
};
struct DddTriple {
  uint16_t a, b, c;
};

template <class T>
struct DddArray {
  uint16_t count;
  T* items;
};

// Common head of every parsed record.
struct DddRecord {
  uint16_t reserved;
  uint16_t kind;
  uint16_t source;  // 2 main, 1 linked: the file the record stood in
  const DddImage* image;
  uint32_t dataVersion;  // of the file the record stood in: its version gates
};

struct DddHeader : DddRecord {  // kind 1
  WCHAR* name;
  uint16_t major, minor, build;
  uint32_t dataVersion;
  WCHAR* modelName;
  WCHAR* linkedName;
};

struct DddItemRecord : DddRecord {  // kinds 3, 4
  uint16_t key;
  WCHAR* name;
  uint8_t attribute;
  uint16_t defaultOption;
  uint16_t further;
  DddArray<uint16_t> options;
  DddArray<uint16_t> rules7;
  DddArray<uint16_t> rules8;
  uint16_t extraKey;
  WCHAR* text2;
};

struct DddRangeRecord : DddRecord {  // kinds 5, 6
  uint16_t key;
  WCHAR* name;
  uint16_t pairKey;
  DddPoint first, second;  // the two pairs of the size-pair record
  uint16_t value;
  DddArray<uint16_t> list1;
  DddArray<uint16_t> list2;
  uint8_t extraByte;  // from data version 512
  WCHAR* text2;
};

struct DddRuleRecord : DddRecord {  // kinds 7, 8
  uint16_t key;
  DddCondition trigger;
  uint16_t flags;
  WCHAR* text;
  DddArray<DddCondition> conditions;  // Condition+
  DddArray<DddCondition> forced;      // Condition
};

struct DddPlacementRecord : DddRecord {  // kind 9
  uint16_t key;
  DddArray<DddCondition> conditions;
  uint16_t a, b;
  uint16_t pictureKey;
};

struct DddPaperRecord : DddRecord {  // kind 10
  uint16_t key;
  WCHAR* name;
  uint8_t attribute;
  uint16_t sizeKey, printableKey, marginKey;
  uint16_t paperNumber;
  uint16_t further;
  uint8_t extraByte;   // from 512
  uint16_t fourthKey;  // from 512
  uint16_t flags;      // from 1280
  DddPoint minSize, maxSize;
  DddPoint minPrintable, maxPrintable;
  DddPoint margin1, margin2;
  DddPoint fourth1, fourth2;
};

struct DddFontRecord : DddRecord {  // kind 11
  uint16_t key;
  WCHAR* name;
  WCHAR* name2;
  DddArray<WCHAR*> names1;
  DddArray<WCHAR*> names2;
  uint32_t dataSize;
  uint8_t* data;  // null when read without full
  uint16_t flags;
  DddArray<DddValue> values;  // from 1024
};

struct DddPictureRecord : DddRecord {  // kind 12
  uint16_t key;
  uint8_t format;
  uint16_t a, b;
  uint32_t dibSize;  // bytes of the packed DIB (file size less the 14-byte file header)
  uint8_t* dib;      // null when read without full
};

struct DddOptionRecord : DddRecord {  // kinds 13, 14
  uint16_t key;
  WCHAR* name;
  uint16_t targetKind, targetKey;
  uint16_t further;
  DddArray<uint16_t> rules7;
  DddArray<uint16_t> rules8;
  DddValue value;
  uint16_t extraKey;
};

struct DddPjlEntryRecord : DddRecord {  // kind 15
  uint16_t key;
  uint16_t functionId;
  DddArray<DddCondition> conditions;  // Condition+
  WCHAR* keyword;
  WCHAR* text;
  uint16_t flags;  // from 1280
};

struct DddBlockRecord : DddRecord {  // kind 16
  uint16_t key;
  DddArray<DddCondition> conditions;
  uint8_t byte1, byte2;
  uint16_t length;
  uint8_t* data;
};

struct DddPairRecord : DddRecord {  // kind 17
  uint16_t key;
  DddPoint first, second;
};

struct DddExtraRecord : DddRecord {  // kinds 18 and 522 (a copy)
  uint16_t key;
  uint16_t length;
  uint8_t* data;
};

struct DddFlagRecord : DddRecord {  // kind 19
  uint16_t key;
  WCHAR* name;
  uint8_t flag;
  WCHAR* text2;
};

struct DddValueArrayRecord : DddRecord {  // kind 20
  uint16_t key;
  uint16_t number;
  uint8_t elementType;
  uint16_t elementSize;
  uint16_t count;
  uint8_t* elements;
};

struct DddPresetEntry {
  uint16_t functionId;
  DddValue value;
};
struct DddPresetRecord : DddRecord {  // kind 21
  uint16_t key;
  WCHAR* name;
  DddArray<DddPresetEntry> entries;
};

struct DddMappingRecord : DddRecord {  // kind 22
  uint16_t key;
  uint16_t targetKind;
  uint16_t number;
  uint8_t valueType;
  uint16_t valueLength;
  uint8_t sourceCode;
  uint16_t flags;
  uint16_t further;
  DddArray<WCHAR*> texts;
  DddArray<DddValue> values;
};

struct DddTripleRecord : DddRecord {  // kind 23
  uint16_t key;
  DddArray<DddCondition> conditions;
  DddArray<DddTriple> triples;
};

struct DddItemData : DddRecord {  // kind 523
  WCHAR* name;
  DddValue value;
  DddExtraRecord* extra;
};

// ---- opening and closing ----
// Opens the main file (extension "DDD") and the linked file it names.
int ddd_Open(const WCHAR* path, DddImage* main, DddImage* linked);
// Loads one file into a private copy; owner is the main image for a linked file.
int ddd_LoadImage(const WCHAR* path, DddImage* image, DddImage* owner);
// Loads an image from bytes already in memory (copied); checks the header.
int ddd_LoadImageFromBytes(const void* bytes, size_t size, DddImage* image, DddImage* owner, uint16_t file);
int ddd_Close(DddImage* image);
int ddd_CloseBoth(DddImage* main, DddImage* linked);
int ddd_CheckHeader(DddImage* image);
int ddd_ReadHeader(const DddImage* image, DddHeader** out);
uint32_t ddd_MakeVersion(uint32_t major, uint32_t minor, uint32_t build);
int ddd_VersionAtLeast(uint32_t a, uint32_t b);

// ---- header entries (main image) ----
uint16_t ddd_GetEntryCount(const DddImage* image, int key);
int ddd_ReadEntryElement(const DddImage* image, int key, int elementSize, int element, void* destination);
uint32_t ddd_GetEntryValue(const DddImage* image, int key, int elementSize, int element);
// All elements in a new GlobalAlloc block (null for an empty entry).
int ddd_ReadEntryArray(const DddImage* image, int key, int elementSize, uint16_t* count, void** array);
int ddd_ReadEntryString(const DddImage* image, int key, int number, WCHAR** out);
WCHAR* ddd_GetEntryString(const DddImage* image, int key, int number);
int ddd_GetHeaderString(const DddImage* image, int number, WCHAR** out);
int ddd_GetRegistryBasePath(const DddImage* image, int which, WCHAR** out);
// The picture record (kind 12) named by header entry `key` (1 or 40), with its two numbers.
DddPictureRecord* ddd_GetEntryPicture(const DddImage* main, const DddImage* linked, int key, uint16_t* a, uint16_t* b);

// ---- records ----
uint16_t ddd_GetRecordCount(const DddImage* image, uint16_t kind);
int ddd_GetRecordByOrdinal(int full, const DddImage* main, const DddImage* linked, uint16_t kind, uint32_t ordinal,
                           DddRecord** out);
int ddd_ReadRecord(int full, const DddImage* main, const DddImage* linked, uint16_t kind, uint16_t key,
                   uint16_t option, DddRecord** out);
int ddd_FreeRecord(DddRecord** record, int kind = -1);
int ddd_FreeValue(DddValue* value);
int ddd_CopyValue(const DddValue* from, DddValue* to);
int ddd_GetRecordName(const DddImage* main, const DddImage* linked, uint16_t kind, uint16_t key, uint16_t option,
                      WCHAR** out);
const WCHAR* ddd_GetName(const DddRecord* record);
int ddd_GetOptionTarget(int full, const DddImage* main, const DddImage* linked, const DddRecord* option,
                        uint16_t* kind, DddRecord** out);
int ddd_GetItemOption(int full, int useDefault, const DddImage* main, const DddImage* linked, const DddRecord* item,
                      uint16_t option, uint16_t* kind, DddRecord** out);
int ddd_FindOptionByValue(int full, const DddImage* main, const DddImage* linked, const DddRecord* item,
                          const void* value, uint16_t* kind, DddRecord** out);
int ddd_GetVersionedFlags(const DddRecord* record, uint16_t* flags);
int ddd_GetPictureInfo(const DddImage* main, const DddImage* linked, const DddRecord* placement, uint16_t* a,
                       uint16_t* b, DddPictureRecord** dib);
int ddd_GetExtraData(const DddImage* main, const DddImage* linked, const DddRecord* record, DddExtraRecord** copy);
int ddd_ResolveValueArray(const DddImage* main, const DddImage* linked, DddValue* value);

// Accessors of parsed records: 1 for another kind, 2 for a number beyond a count.
int ddd_GetRangeMin(const DddRecord* r, DddPoint* out);
int ddd_GetRangeMax(const DddRecord* r, DddPoint* out);
int ddd_GetListEntry(const DddRecord* r, uint16_t n, uint16_t* out);
int ddd_GetListEntryId(const DddRecord* r, uint16_t n, uint16_t* out);
int ddd_GetPaperMinSize(const DddRecord* r, DddPoint* out);
int ddd_GetPaperMaxSize(const DddRecord* r, DddPoint* out);
int ddd_GetPaperMargins(const DddRecord* r, DddPoint* first, DddPoint* second);
int ddd_GetPaperMinPrintable(const DddRecord* r, DddPoint* out);
int ddd_GetPaperMaxPrintable(const DddRecord* r, DddPoint* out);
int ddd_GetFontListName(const DddRecord* r, uint16_t n, const WCHAR** out);
int ddd_GetFontRecordData(const DddRecord* r, const uint8_t** data, uint32_t* size);
int ddd_GetSettingListCount(const DddRecord* r, uint16_t* count);
int ddd_GetSettingListEntry(const DddRecord* r, uint16_t n, const DddValue** value);
int ddd_GetPjlEntryText(const DddRecord* r, const WCHAR** out);
int ddd_GetPjlEntryText2(const DddRecord* r, const WCHAR** out);
int ddd_GetListString(const DddRecord* r, uint16_t n, const WCHAR** out);
int ddd_GetKind19Flag(const DddRecord* r, uint8_t* out);
int ddd_GetPresetCount(const DddRecord* r, uint16_t* count);
int ddd_GetPresetEntry(const DddRecord* r, uint16_t n, const DddPresetEntry** out);

// ---- FunctionID level ----
int ddd_MapFunctionId(uint16_t functionId, const void* value, uint16_t* kind, uint16_t* key);
int ddd_GetItem(int full, const DddImage* main, const DddImage* linked, uint16_t functionId, const void* value,
                uint16_t* kind, DddRecord** out);
int ddd_GetItemName(const DddImage* main, const DddImage* linked, uint16_t functionId, const void* value,
                    WCHAR** out);
int ddd_GetOptionByOrdinal(int full, const DddImage* main, const DddImage* linked, uint16_t functionId, uint16_t n,
                           uint16_t* kind, DddRecord** out);
int ddd_GetItemData(int full, const DddImage* main, const DddImage* linked, uint16_t functionId, uint16_t option,
                    uint16_t* kind, DddItemData** out);
int ddd_GetOptionValueAt(const DddImage* main, const DddImage* linked, uint16_t functionId, uint16_t n,
                         DddValue* value, WCHAR** name, uint16_t* type);
int ddd_ReadDefaultOption(const DddImage* main, const DddImage* linked, uint16_t functionId, DddValue* value,
                          uint16_t* type);
int ddd_GetDefaultValue(const DddImage* main, const DddImage* linked, uint16_t functionId, DddValue* value,
                        uint16_t* type);
// Country value 1 or 2 of the user's country (LOCALE_ICOUNTRY), computed once
// per process; 254 when the locale cannot be read. With the flag, the first
// value's 2 becomes 1 and 3 becomes 0.
int ddd_GetCountryValue(int which, int flag);
void ddd_ForgetCountryValues();  // tests start each case afresh
int ddd_IdToOptionBit(uint16_t functionId);
int ddd_IsOptionUnmasked(const DddImage* main, const DddImage* linked, uint16_t functionId);
int ddd_GetProductKind(const DddImage* image);
int ddd_IsProductKind3Or4(const DddImage* image);
int ddd_GetFeatureFlags(const DddImage* image, uint32_t words[3]);
int ddd_TestFeatureFlag(const uint32_t words[3], uint32_t flag);
int ddd_HasFeature(const DddImage* image, uint32_t flag);

// Feature flag naming bit n of the three feature words.
constexpr uint32_t DddFeatureBit(uint32_t n) { return 0xFFFF0000u | n; }
