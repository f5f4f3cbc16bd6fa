// Byte layout of the driver description data (DDD) file: the fixed header,
// the table of header entries, the section index and the record kinds.
// Shared by the reader (core/ddd_*.cpp) and the writer (tools/ddd), so both
// walk the same table.
#pragma once
#include <cstdint>

namespace ddd_format {

// Fixed header.
constexpr uint32_t kOffFileName = 0;      // 64 bytes ANSI, zero-padded
constexpr uint32_t kFileNameSize = 64;
constexpr uint32_t kOffVersionText = 64;  // 24 bytes ANSI
constexpr uint32_t kVersionTextSize = 24;
constexpr uint32_t kOffDataVersion = 92;  // big-endian u32
constexpr uint32_t kOffModelName = 96;    // 64 bytes ANSI
constexpr uint32_t kModelNameSize = 64;
constexpr uint32_t kOffLinkedName = 160;  // 64 bytes ANSI
constexpr uint32_t kLinkedNameSize = 64;
constexpr uint32_t kOffEntries = 224;     // header entry 0 (u32: byte size of entries 1 to 41)
constexpr uint32_t kOffEntry1 = 228;      // entries 1..41 follow; the section index after them
static_assert(kOffDataVersion == kOffVersionText + kVersionTextSize + 4, "4 bytes not read before the data version");
static_assert(kOffEntries == kOffLinkedName + kLinkedNameSize, "entries follow the linked name");
static_assert(kOffEntry1 == kOffEntries + 4, "entry 0 is one u32");

// Header entries: keys 0..41 stand one after the other; 42 ends the table.
constexpr int kEntryCount = 42;
constexpr uint8_t kStored = 0;  // count or element size stored in the file
struct EntryLayout {
  uint8_t count;  // 1 or kStored (u16 count first)
  uint8_t size;   // 1, 2, 4 or kStored (u16 length before each element)
};
constexpr EntryLayout kEntryLayout[kEntryCount] = {
    {1, 4},             // 0 byte size of entries 1..41
    {1, 2},             // 1 About logo picture key
    {1, 4},             // 2 PJL header base size
    {kStored, 2},       // 3
    {1, 2},             // 4 largest copy count
    {1, 1},             // 5 colour class byte
    {1, 4},             // 6
    {1, 1},             // 7 ICM flag byte
    {1, 4},             // 8
    {1, 4},             // 9
    {1, 2},             // 10
    {1, 4},             // 11
    {1, 4},             // 12 installable-option mask
    {1, kStored},       // 13 colour profile file name
    {kStored, 1},       // 14
    {1, 4},             // 15
    {1, 2},             // 16 print rate
    {1, kStored},       // 17 header string 0
    {1, kStored},       // 18 header string 1
    {1, kStored},       // 19 header string 2
    {1, kStored},       // 20 header string 3
    {1, kStored},       // 21 header string 4
    {1, kStored},       // 22 header string 5
    {1, 1},             // 23 product kind code
    {1, 2},             // 24
    {1, 2},             // 25
    {1, 4},             // 26 feature word 0
    {kStored, 2},       // 27 cover sheet numbers
    {kStored, kStored}, // 28 (not strings)
    {1, kStored},       // 29
    {1, kStored},       // 30 registry base path 0
    {1, kStored},       // 31
    {1, kStored},       // 32
    {1, kStored},       // 33 registry base path 1
    {kStored, 2},       // 34
    {kStored, kStored}, // 35 string library file names
    {kStored, kStored}, // 36 header strings 6-13, 16-24
    {1, kStored},       // 37
    {1, kStored},       // 38
    {kStored, 4},       // 39 feature words 1 and 2
    {1, 2},             // 40 model picture key
    {1, 2},             // 41 paper list capacity
};

// Header entries the reader names.
enum : int {
  kEntrySize = 0,
  kEntryAboutPicture = 1,
  kEntryPjlBaseSize = 2,
  kEntryCopies = 4,
  kEntryColorClass = 5,
  kEntryOptionMask = 12,
  kEntryColorProfile = 13,
  kEntryPrintRate = 16,
  kEntryHeaderString0 = 17,  // .. 22 for header strings 0..5
  kEntryProductKind = 23,
  kEntryFeatureWord0 = 26,
  kEntryRegistryBase0 = 30,
  kEntryRegistryBase1 = 33,
  kEntryStringLibraries = 35,
  kEntryHeaderStrings = 36,
  kEntryFeatureWords12 = 39,
  kEntryModelPicture = 40,
  kEntryPaperCapacity = 41,
  kEntryEnd = 42,
};

// Section index: u32 size word, 2 bytes not read, then one 7-byte entry per
// kind in this order (3 bytes not read, u32 section offset).
constexpr int kSectionKinds = 21;
constexpr uint16_t kKindOrder[kSectionKinds] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12,
                                                13, 14, 15, 16, 18, 19, 20, 21, 22, 23};
constexpr uint32_t kSectionIndexHead = 6;
constexpr uint32_t kSectionIndexEntry = 7;
constexpr uint32_t kSectionIndexSize = kSectionIndexHead + kSectionKinds * kSectionIndexEntry;
static_assert(kSectionIndexSize == 153, "section index layout");

// Section: u32 size word, u16 count, count entries of 7 bytes
// (u8 file, u16 key, u32 offset).
constexpr uint32_t kSectionHead = 6;
constexpr uint32_t kSectionEntry = 7;
constexpr uint8_t kFileMain = 2;
constexpr uint8_t kFileLinked = 1;

// Every record: u32 size word, u16 key, then the fields of its kind.
constexpr uint32_t kRecordHead = 6;

// Position of a kind in the section index, -1 when it has no section.
struct KindSlots {
  int8_t slot[24];
  constexpr KindSlots() : slot() {
    for (int8_t& s : slot) s = -1;
    for (int i = 0; i < kSectionKinds; ++i) slot[kKindOrder[i]] = static_cast<int8_t>(i);
  }
};
constexpr KindSlots kKindSlots;
constexpr int KindSlot(uint16_t kind) { return kind < 24 ? kKindSlots.slot[kind] : -1; }
static_assert(KindSlot(3) == 0 && KindSlot(17) == 4 && KindSlot(7) == 5 && KindSlot(23) == 20 && KindSlot(2) == -1 &&
                  KindSlot(24) == -1 && KindSlot(0xFFFF) == -1,
              "kind order");

// Value types of value fields.
enum : uint8_t {
  kTypeBool = 1,
  kTypeI16 = 2,
  kTypeU16 = 3,
  kTypeDword = 4,
  kTypeUDword = 5,
  kTypeString = 6,
  kTypeFloat = 7,
  kTypeByte = 8,
  kTypeRecord = 9,
  kTypeInt = 10,
  kTypeIndirect = 128,
};

// Data versions from which later fields are present or used.
enum : uint32_t {
  kVersionFontFlags = 256,      // kind 11 flags used
  kVersion512 = 512,            // kinds 5/6 byte, kind 10 byte and fourth pair, kind 19 exists
  kVersionPresets = 768,        // kind 21 used
  kVersionTexts = 1024,         // second texts of kinds 3-6, 19; value list of kind 11
  kVersionPaperFlags = 1280,    // kind 10 flags, kind 15 flags
  kVersionMappingFlags = 4096,  // kind 22 flags used
  kVersionFeatureWords = 5632,  // entry 39 read (data version above 5631)
};

// Reference form of a stored string: ... u16 library kind, u16 string id, 0x00.
constexpr uint32_t kRefTail = 5;
constexpr uint32_t kRefMinLength = 6;

}  // namespace ddd_format
