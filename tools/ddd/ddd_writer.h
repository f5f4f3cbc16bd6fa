// Writer of driver description data (DDD) files: header, header entries,
// section index, sections and records of every kind, inline and reference
// strings, fields gated by the data version. Tests build their DDDs with it;
// dddc builds a .DDD from a text source through the same calls.
//
// A main file and its linked file are two DddFile objects: a record stands
// in one file and may be listed in the sections of either (List).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dddw {

using Bytes = std::vector<uint8_t>;

// A stored string: inline text (ANSI bytes, written inverted with its zero
// terminator), a reference to string `id` of library `kind`, or raw field bytes.
struct Str {
  enum Form : uint8_t { kNone, kInline, kRef, kRaw } form = kNone;
  std::string text;
  uint16_t kind = 0, id = 0;
  Bytes raw;
  uint16_t pad = 0;  // extra field bytes after the inline terminator
};
Str S(const std::string& text);
Str Ref(uint16_t libraryKind, uint16_t id);
Str RawStr(const Bytes& field);
Bytes EncodeStr(const Str& s);  // the field bytes (without the length)

// A value field: type, declared length and the bytes that follow.
struct Value {
  uint8_t type = 0;
  int length = -1;  // declared length; -1: the natural length of the bytes
  Bytes bytes;      // what follows the length
  Str str;          // for type 6
};
Value None(uint8_t type = 0);
Value Bool(bool v, uint16_t declaredLength = 1);
Value Int(int32_t v);                 // type 10
Value I16(int16_t v);                 // type 2
Value U16(uint16_t v);                // type 3
Value Dword(uint32_t v, uint8_t type = 4);  // type 4 or 5
Value Text(const Str& s);             // type 6
Value Float(float v);                 // type 7
Value Byte(uint8_t v);                // type 8
Value Raw(uint8_t type, const Bytes& bytes);
Value Indirect(uint16_t arrayKey);    // type 128
Bytes EncodeValue(const Value& v);

struct Cond {
  uint16_t first = 0;
  uint8_t op = 1;
  uint16_t functionId = 0;
  Value value;
  uint8_t link = 4;  // Condition+ only
};

// ---- records (fields after the key, in file order) ----
struct Item {  // kinds 3, 4
  Str name;
  uint8_t attribute = 0;
  uint16_t defaultOption = 1;
  uint16_t further = 0;
  std::vector<uint16_t> options, rules7, rules8;
  uint16_t extraKey = 0;
  Str text2;  // from 1024
};
struct Range {  // kinds 5, 6
  Str name;
  uint16_t pairKey = 0;
  uint16_t value = 0;
  std::vector<uint16_t> list1, list2;
  uint8_t extraByte = 0;  // from 512
  Str text2;              // from 1024
};
struct Rule {  // kinds 7, 8
  Cond trigger;
  uint16_t flags = 0;
  Str text;
  std::vector<Cond> conditions;  // Condition+
  std::vector<Cond> forced;      // Condition
};
struct Placement {  // kind 9
  std::vector<Cond> conditions;
  uint16_t a = 0, b = 0;
  uint16_t pictureKey = 0;
};
struct Paper {  // kind 10
  Str name;
  uint8_t attribute = 0;
  uint16_t sizeKey = 0, printableKey = 0, marginKey = 0;
  uint16_t paperNumber = 0xFFFF;
  uint16_t further = 0;
  uint8_t extraByte = 0;   // from 512
  uint16_t fourthKey = 0;  // from 512
  uint16_t flags = 0;      // from 1280
};
struct Font {  // kind 11
  Str name, name2;
  std::vector<Str> names1, names2;
  Bytes skipped;
  Bytes data;
  uint16_t flags = 0;
  std::vector<Value> values;  // from 1024
};
struct Picture {  // kind 12
  uint8_t format = 1;
  uint16_t a = 0, b = 0;
  Bytes skipped;
  Bytes bitmapFile;  // a whole .bmp file: 14-byte file header, then the packed DIB
};
struct Option {  // kinds 13, 14
  Str name;
  uint16_t targetKind = 0, targetKey = 0;
  uint16_t further = 0;
  std::vector<uint16_t> rules7, rules8;
  Value value;
  uint16_t extraKey = 0;
};
struct PjlEntry {  // kind 15
  uint16_t functionId = 0;
  std::vector<Cond> conditions;
  Str keyword, text;
  uint16_t flags = 0;  // from 1280
};
struct Block {  // kind 16
  std::vector<Cond> conditions;
  uint8_t byte1 = 0, byte2 = 0;
  Bytes data;
};
struct Pairs {  // kind 17
  uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct Extra {  // kind 18
  Bytes data;
};
struct FlagRecord {  // kind 19
  Str name;
  uint8_t flag = 0;
  Str text2;  // from 1024
};
struct ValueArray {  // kind 20
  uint16_t number = 0;
  uint8_t elementType = 10;
  uint16_t elementSize = 4;
  Bytes elements;  // count = size / elementSize
};
struct Preset {  // kind 21
  Str name;
  std::vector<std::pair<uint16_t, Value>> entries;
};
struct Mapping {  // kind 22
  uint16_t targetKind = 0, number = 0;
  uint8_t valueType = 0;
  uint16_t valueLength = 0;
  uint8_t sourceCode = 0;
  uint16_t flags = 0, further = 0;
  std::vector<Str> texts;
  std::vector<Value> values;
};
struct Triples {  // kind 23
  std::vector<Cond> conditions;
  std::vector<std::array<uint16_t, 3>> triples;
};

// Field bytes of a record for a file of `dataVersion`.
Bytes Encode(const Item& r, uint32_t dataVersion);
Bytes Encode(const Range& r, uint32_t dataVersion);
Bytes Encode(const Rule& r, uint32_t dataVersion);
Bytes Encode(const Placement& r, uint32_t dataVersion);
Bytes Encode(const Paper& r, uint32_t dataVersion);
Bytes Encode(const Font& r, uint32_t dataVersion);
Bytes Encode(const Picture& r, uint32_t dataVersion);
Bytes Encode(const Option& r, uint32_t dataVersion);
Bytes Encode(const PjlEntry& r, uint32_t dataVersion);
Bytes Encode(const Block& r, uint32_t dataVersion);
Bytes Encode(const Pairs& r, uint32_t dataVersion);
Bytes Encode(const Extra& r, uint32_t dataVersion);
Bytes Encode(const FlagRecord& r, uint32_t dataVersion);
Bytes Encode(const ValueArray& r, uint32_t dataVersion);
Bytes Encode(const Preset& r, uint32_t dataVersion);
Bytes Encode(const Mapping& r, uint32_t dataVersion);
Bytes Encode(const Triples& r, uint32_t dataVersion);

// A small bitmap file (24 bits per pixel, a diagonal pattern) for pictures.
Bytes MakeBitmapFile(int width, int height);
// A small icon file for option pictures: the packed DIB holds the colour
// image (24 bits per pixel, one colour) and below it, in its doubled height,
// the AND mask (one 32-bit word per row, every pixel opaque).
Bytes MakeIconFile(int width, int height, uint32_t rgb);

class DddFile {
 public:
  struct RecordRef {
    DddFile* file = nullptr;
    size_t index = 0;
  };

  explicit DddFile(bool isMain = true) : isMain_(isMain) {}

  std::string fileName = "TEST.DDD";
  std::string versionText = "tolv:1.0.0";
  uint32_t dataVersion = 5632;
  std::string modelName;
  std::string linkedName;  // main file only: the linked file's name
  bool isMain() const { return isMain_; }

  // Header entries. Numbers: one value for single entries, any number for
  // entries with a stored count. Strings: entries with stored sizes.
  void SetEntry(int key, const std::vector<uint32_t>& values);
  void SetEntryStrings(int key, const std::vector<Str>& strings);
  void SetEntryRaw(int key, const Bytes& bytes);  // the entry's bytes exactly

  // A record standing in this file, listed in this file's section of `kind`.
  RecordRef AddRecord(uint16_t kind, uint16_t key, const Bytes& fields);
  // A record standing in this file, listed nowhere yet.
  RecordRef AddBody(uint16_t key, const Bytes& fields);
  // Lists a record (of this file or the other one) in this file's section.
  // The file byte is 2 for a record of the main file, else 1, unless given.
  void List(uint16_t kind, uint16_t key, RecordRef ref, int fileByte = -1);
  // The next key that keeps a section's keys equal to its ordinals.
  uint16_t NextKey(uint16_t kind) const;

  template <class R>
  RecordRef Add(uint16_t kind, uint16_t key, const R& record) {
    return AddRecord(kind, key, Encode(record, dataVersion));
  }
  // An item with its options: the options get the next keys of section 13
  // (kind 3) or 14 (kind 4) and the item lists them.
  RecordRef AddItem(uint16_t kind, uint16_t functionId, Item item, const std::vector<Option>& options);
  // A size-pair record with the next free key of section 17.
  uint16_t AddPairs(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);

  Bytes Build();
  uint32_t OffsetOf(size_t index);  // offset of a record body, after layout

 private:
  struct Body {
    uint16_t key;
    Bytes fields;
    uint32_t offset = 0;
  };
  struct Listing {
    uint16_t key;
    RecordRef ref;
    int fileByte;
  };
  Bytes EntryBytes(int key) const;
  void Layout();

  bool isMain_;
  Bytes entries_[42];
  bool entrySet_[42] = {};
  std::vector<Body> bodies_;
  std::vector<Listing> sections_[21];
  uint32_t sectionsStart_ = 0;
};

// Writes bytes to a host file; false on failure.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace dddw
