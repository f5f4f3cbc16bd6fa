// Writer of DDD files (see ddd_writer.h).
#include "tools/ddd/ddd_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "core/ddd_format.h"

using namespace ddd_format;

namespace dddw {

namespace {
struct Enc {
  Bytes b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void Put(const Bytes& x) { b.insert(b.end(), x.begin(), x.end()); }
  // u16 N and the stored string.
  void Name(const Str& s) {
    Bytes f = EncodeStr(s);
    U16(static_cast<uint32_t>(f.size()));
    Put(f);
  }
  void Val(const Value& v) { Put(EncodeValue(v)); }
  // A list: u32 size word (bytes after it), u16 count, elements.
  void List(uint16_t count, const Bytes& elements) {
    U32(static_cast<uint32_t>(2 + elements.size()));
    U16(count);
    Put(elements);
  }
  void Ids(const std::vector<uint16_t>& ids) {
    Enc e;
    for (uint16_t id : ids) e.U16(id);
    List(static_cast<uint16_t>(ids.size()), e.b);
  }
  void Condition(const Cond& c, bool plus) {
    U16(c.first);
    U8(c.op);
    U16(c.functionId);
    Val(c.value);
    if (plus) U8(c.link);
  }
  void Conditions(const std::vector<Cond>& cs, bool plus) {
    Enc e;
    for (const Cond& c : cs) e.Condition(c, plus);
    List(static_cast<uint16_t>(cs.size()), e.b);
  }
  void NameList(const std::vector<Str>& names) {
    U16(static_cast<uint32_t>(names.size()));
    std::vector<Bytes> fields;
    for (const Str& s : names) fields.push_back(EncodeStr(s));
    for (const Bytes& f : fields) U16(static_cast<uint32_t>(f.size()));
    for (const Bytes& f : fields) Put(f);
  }
};
}  // namespace

Str S(const std::string& text) {
  Str s;
  s.form = Str::kInline;
  s.text = text;
  return s;
}
Str Ref(uint16_t libraryKind, uint16_t id) {
  Str s;
  s.form = Str::kRef;
  s.kind = libraryKind;
  s.id = id;
  return s;
}
Str RawStr(const Bytes& field) {
  Str s;
  s.form = Str::kRaw;
  s.raw = field;
  return s;
}

Bytes EncodeStr(const Str& s) {
  Bytes f;
  switch (s.form) {
    case Str::kNone:
      break;
    case Str::kInline:
      for (char ch : s.text) f.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(ch)));
      f.push_back(0xFF);  // the inverted terminator
      f.insert(f.end(), s.pad, 0xFF);
      break;
    case Str::kRef:
      f = {0x00, static_cast<uint8_t>(s.kind), static_cast<uint8_t>(s.kind >> 8), static_cast<uint8_t>(s.id),
           static_cast<uint8_t>(s.id >> 8), 0x00};
      break;
    case Str::kRaw:
      f = s.raw;
      break;
  }
  return f;
}

Value None(uint8_t type) {
  Value v;
  v.type = type;
  return v;
}
static Value Fixed(uint8_t type, const Bytes& bytes) {
  Value v;
  v.type = type;
  v.bytes = bytes;
  return v;
}
Value Bool(bool b, uint16_t declaredLength) {
  Value v = Fixed(kTypeBool, {static_cast<uint8_t>(b ? 1 : 0)});
  v.length = declaredLength;
  return v;
}
static Bytes Le(uint32_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return b;
}
Value Int(int32_t v) { return Fixed(kTypeInt, Le(static_cast<uint32_t>(v), 4)); }
Value I16(int16_t v) { return Fixed(kTypeI16, Le(static_cast<uint16_t>(v), 2)); }
Value U16(uint16_t v) { return Fixed(kTypeU16, Le(v, 2)); }
Value Dword(uint32_t v, uint8_t type) { return Fixed(type, Le(v, 4)); }
Value Text(const Str& s) {
  Value v;
  v.type = kTypeString;
  v.str = s;
  return v;
}
Value Float(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return Fixed(kTypeFloat, Le(u, 4));
}
Value Byte(uint8_t v) { return Fixed(kTypeByte, {v}); }
Value Raw(uint8_t type, const Bytes& bytes) { return Fixed(type, bytes); }
Value Indirect(uint16_t key) { return Fixed(kTypeIndirect, Le(key, 2)); }

Bytes EncodeValue(const Value& v) {
  Enc e;
  Bytes payload = v.type == kTypeString ? EncodeStr(v.str) : v.bytes;
  e.U8(v.type);
  e.U16(static_cast<uint32_t>(v.length >= 0 ? v.length : static_cast<int>(payload.size())));
  e.Put(payload);
  return e.b;
}

// ---- records ----

Bytes Encode(const Item& r, uint32_t dv) {
  Enc e;
  e.Name(r.name);
  e.U8(r.attribute);
  e.U16(r.defaultOption);
  e.U16(r.further);
  e.Ids(r.options);
  e.Ids(r.rules7);
  e.Ids(r.rules8);
  e.U16(r.extraKey);
  if (dv >= kVersionTexts) e.Name(r.text2);
  return e.b;
}
Bytes Encode(const Range& r, uint32_t dv) {
  Enc e;
  e.Name(r.name);
  e.U16(r.pairKey);
  e.U16(r.value);
  e.Ids(r.list1);
  e.Ids(r.list2);
  if (dv >= kVersion512) e.U8(r.extraByte);
  if (dv >= kVersionTexts) e.Name(r.text2);
  return e.b;
}
Bytes Encode(const Rule& r, uint32_t) {
  Enc e;
  e.Condition(r.trigger, false);
  e.U16(r.flags);
  e.Name(r.text);
  e.Conditions(r.conditions, true);
  e.Conditions(r.forced, false);
  return e.b;
}
Bytes Encode(const Placement& r, uint32_t) {
  Enc e;
  e.Conditions(r.conditions, true);
  e.U16(r.a);
  e.U16(r.b);
  e.U16(r.pictureKey);
  return e.b;
}
Bytes Encode(const Paper& r, uint32_t dv) {
  Enc e;
  e.Name(r.name);
  e.U8(r.attribute);
  e.U16(r.sizeKey);
  e.U16(r.printableKey);
  e.U16(r.marginKey);
  e.U16(r.paperNumber);
  e.U16(r.further);
  if (dv >= kVersion512) {
    e.U8(r.extraByte);
    e.U16(r.fourthKey);
  }
  if (dv >= kVersionPaperFlags) e.U16(r.flags);
  return e.b;
}
Bytes Encode(const Font& r, uint32_t dv) {
  Enc e;
  e.Name(r.name);
  e.Name(r.name2);
  e.NameList(r.names1);
  e.NameList(r.names2);
  e.U16(static_cast<uint32_t>(r.skipped.size()));
  e.Put(r.skipped);
  e.U32(static_cast<uint32_t>(r.data.size()));
  e.Put(r.data);
  e.U16(r.flags);
  if (dv >= kVersionTexts) {
    e.U16(static_cast<uint32_t>(r.values.size()));
    for (const Value& v : r.values) e.Val(v);
  }
  return e.b;
}
Bytes Encode(const Picture& r, uint32_t) {
  Enc e;
  e.U8(r.format);
  e.U16(r.a);
  e.U16(r.b);
  e.U16(static_cast<uint32_t>(r.skipped.size()));
  e.Put(r.skipped);
  e.U32(static_cast<uint32_t>(r.bitmapFile.size()));
  e.Put(r.bitmapFile);
  return e.b;
}
Bytes Encode(const Option& r, uint32_t) {
  Enc e;
  e.Name(r.name);
  e.U16(r.targetKind);
  e.U16(r.targetKey);
  e.U16(r.further);
  e.Ids(r.rules7);
  e.Ids(r.rules8);
  e.Val(r.value);
  e.U16(r.extraKey);
  return e.b;
}
Bytes Encode(const PjlEntry& r, uint32_t dv) {
  Enc e;
  e.U16(r.functionId);
  e.Conditions(r.conditions, true);
  e.Name(r.keyword);
  e.Name(r.text);
  if (dv >= kVersionPaperFlags) e.U16(r.flags);
  return e.b;
}
Bytes Encode(const Block& r, uint32_t) {
  Enc e;
  e.Conditions(r.conditions, true);
  e.U8(r.byte1);
  e.U8(r.byte2);
  e.U16(static_cast<uint32_t>(r.data.size()));
  e.Put(r.data);
  return e.b;
}
Bytes Encode(const Pairs& r, uint32_t) {
  Enc e;
  e.U16(r.x1);
  e.U16(r.y1);
  e.U16(r.x2);
  e.U16(r.y2);
  return e.b;
}
Bytes Encode(const Extra& r, uint32_t) {
  Enc e;
  e.U16(static_cast<uint32_t>(r.data.size()));
  e.Put(r.data);
  return e.b;
}
Bytes Encode(const FlagRecord& r, uint32_t dv) {
  Enc e;
  e.Name(r.name);
  e.U8(r.flag);
  if (dv >= kVersionTexts) e.Name(r.text2);
  return e.b;
}
Bytes Encode(const ValueArray& r, uint32_t) {
  Enc e;
  e.U16(r.number);
  e.U8(r.elementType);
  e.U16(r.elementSize);
  uint32_t count = r.elementSize ? static_cast<uint32_t>(r.elements.size() / r.elementSize) : 0;
  e.List(static_cast<uint16_t>(count), r.elements);
  return e.b;
}
Bytes Encode(const Preset& r, uint32_t) {
  Enc e;
  e.Name(r.name);
  Enc items;
  for (const auto& entry : r.entries) {
    items.U16(entry.first);
    items.Val(entry.second);
  }
  e.List(static_cast<uint16_t>(r.entries.size()), items.b);
  return e.b;
}
Bytes Encode(const Mapping& r, uint32_t) {
  Enc e;
  e.U16(r.targetKind);
  e.U16(r.number);
  e.U8(r.valueType);
  e.U16(r.valueLength);
  e.U8(r.sourceCode);
  e.U16(r.flags);
  e.U16(r.further);
  Enc texts;
  for (const Str& s : r.texts) texts.Name(s);
  e.List(static_cast<uint16_t>(r.texts.size()), texts.b);
  Enc values;
  for (const Value& v : r.values) values.Val(v);
  e.List(static_cast<uint16_t>(r.values.size()), values.b);
  return e.b;
}
Bytes Encode(const Triples& r, uint32_t) {
  Enc e;
  e.Conditions(r.conditions, true);
  Enc t;
  for (const auto& x : r.triples) {
    t.U16(x[0]);
    t.U16(x[1]);
    t.U16(x[2]);
  }
  e.List(static_cast<uint16_t>(r.triples.size()), t.b);
  return e.b;
}

namespace {

// A 24-bit bitmap file's headers: `rows` rows of `width` pixels in the
// information header, `bits` bytes of image data after them.
Enc BitmapHeaders(int width, int rows, uint32_t bits) {
  Enc e;
  e.U8('B');
  e.U8('M');
  e.U32(14 + 40 + bits);
  e.U32(0);
  e.U32(14 + 40);
  e.U32(40);  // BITMAPINFOHEADER
  e.U32(static_cast<uint32_t>(width));
  e.U32(static_cast<uint32_t>(rows));
  e.U16(1);
  e.U16(24);
  e.U32(0);
  e.U32(bits);
  e.U32(2835);
  e.U32(2835);
  e.U32(0);
  e.U32(0);
  return e;
}

}  // namespace

Bytes MakeBitmapFile(int width, int height) {
  const uint32_t stride = static_cast<uint32_t>((width * 3 + 3) & ~3);
  Enc e = BitmapHeaders(width, height, stride * static_cast<uint32_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool on = ((x + y) % 4) < 2;
      e.U8(on ? 0x80 : 0xFF);
      e.U8(on ? 0x30 : 0xFF);
      e.U8(on ? 0x10 : 0xFF);
    }
    for (uint32_t p = static_cast<uint32_t>(width) * 3; p < stride; ++p) e.U8(0);
  }
  return e.b;
}

Bytes MakeIconFile(int width, int height, uint32_t rgb) {
  const uint32_t stride = static_cast<uint32_t>((width * 3 + 3) & ~3);
  // The colour image and below it the mask, one 32-bit word a row: twice the rows.
  Enc e = BitmapHeaders(width, height * 2, (stride + 4u) * static_cast<uint32_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      e.U8(static_cast<uint8_t>(rgb));        // blue
      e.U8(static_cast<uint8_t>(rgb >> 8));   // green
      e.U8(static_cast<uint8_t>(rgb >> 16));  // red
    }
    for (uint32_t p = static_cast<uint32_t>(width) * 3; p < stride; ++p) e.U8(0);
  }
  for (int y = 0; y < height; ++y) e.U32(0);  // the mask: every pixel drawn
  return e.b;
}

// ---- files ----

void DddFile::SetEntry(int key, const std::vector<uint32_t>& values) {
  const EntryLayout& row = kEntryLayout[key];
  if (row.size == kStored) throw std::invalid_argument("entry holds strings");
  if (row.count != kStored && values.size() != 1) throw std::invalid_argument("entry holds one value");
  Enc e;
  if (row.count == kStored) e.U16(static_cast<uint32_t>(values.size()));
  for (uint32_t v : values) {
    if (row.size == 1) e.U8(v);
    else if (row.size == 2) e.U16(v);
    else e.U32(v);
  }
  entries_[key] = e.b;
  entrySet_[key] = true;
}

void DddFile::SetEntryStrings(int key, const std::vector<Str>& strings) {
  const EntryLayout& row = kEntryLayout[key];
  if (row.size != kStored) throw std::invalid_argument("entry holds numbers");
  if (row.count != kStored && strings.size() != 1) throw std::invalid_argument("entry holds one string");
  Enc e;
  if (row.count == kStored) e.U16(static_cast<uint32_t>(strings.size()));
  for (const Str& s : strings) e.Name(s);
  entries_[key] = e.b;
  entrySet_[key] = true;
}

void DddFile::SetEntryRaw(int key, const Bytes& bytes) {
  entries_[key] = bytes;
  entrySet_[key] = true;
}

Bytes DddFile::EntryBytes(int key) const {
  if (entrySet_[key]) return entries_[key];
  const EntryLayout& row = kEntryLayout[key];
  if (row.count == kStored) return {0, 0};
  if (row.size == kStored) return {0, 0};
  return Bytes(row.size, 0);
}

DddFile::RecordRef DddFile::AddBody(uint16_t key, const Bytes& fields) {
  bodies_.push_back(Body{key, fields, 0});
  return RecordRef{this, bodies_.size() - 1};
}

DddFile::RecordRef DddFile::AddRecord(uint16_t kind, uint16_t key, const Bytes& fields) {
  RecordRef ref = AddBody(key, fields);
  List(kind, key, ref);
  return ref;
}

void DddFile::List(uint16_t kind, uint16_t key, RecordRef ref, int fileByte) {
  int slot = KindSlot(kind);
  if (slot < 0) throw std::invalid_argument("kind without a section");
  sections_[slot].push_back(Listing{key, ref, fileByte});
}

uint16_t DddFile::NextKey(uint16_t kind) const {
  int slot = KindSlot(kind);
  if (slot < 0) throw std::invalid_argument("kind without a section");
  return static_cast<uint16_t>(sections_[slot].size() + 1);
}

DddFile::RecordRef DddFile::AddItem(uint16_t kind, uint16_t functionId, Item item,
                                    const std::vector<Option>& options) {
  uint16_t optionKind = kind == 3 ? 13 : 14;
  item.options.clear();
  for (const Option& o : options) {
    uint16_t key = NextKey(optionKind);
    Add(optionKind, key, o);
    item.options.push_back(key);
  }
  return Add(kind, functionId, item);
}

uint16_t DddFile::AddPairs(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  uint16_t key = NextKey(17);
  Add(17, key, Pairs{x1, y1, x2, y2});
  return key;
}

void DddFile::Layout() {
  uint32_t entriesSize = 0;
  for (int key = 1; key < kEntryCount; ++key) entriesSize += static_cast<uint32_t>(EntryBytes(key).size());
  uint32_t at = kOffEntry1 + entriesSize + kSectionIndexSize;
  sectionsStart_ = at;
  for (const auto& s : sections_) at += kSectionHead + kSectionEntry * static_cast<uint32_t>(s.size());
  for (Body& b : bodies_) {
    b.offset = at;
    at += kRecordHead + static_cast<uint32_t>(b.fields.size());
  }
}

uint32_t DddFile::OffsetOf(size_t index) {
  Layout();
  return bodies_.at(index).offset;
}

static void PutText(Bytes& out, uint32_t at, const std::string& text, uint32_t size) {
  if (text.size() > size) throw std::invalid_argument("header text longer than its field: " + text);
  for (uint32_t i = 0; i < size && i < text.size(); ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

Bytes DddFile::Build() {
  Layout();
  Enc e;
  e.b.assign(kOffEntries, 0);
  PutText(e.b, kOffFileName, fileName, kFileNameSize);
  PutText(e.b, kOffVersionText, versionText, kVersionTextSize);
  for (int i = 0; i < 4; ++i) e.b[kOffDataVersion + i] = static_cast<uint8_t>(dataVersion >> (24 - 8 * i));
  PutText(e.b, kOffModelName, modelName, kModelNameSize);
  PutText(e.b, kOffLinkedName, linkedName, kLinkedNameSize);
  Enc entries;
  for (int key = 1; key < kEntryCount; ++key) entries.Put(EntryBytes(key));
  e.U32(static_cast<uint32_t>(entries.b.size()));
  e.Put(entries.b);
  // Section index.
  e.U32(kSectionIndexSize - 4);
  e.U16(0);
  uint32_t at = sectionsStart_;
  for (const auto& s : sections_) {
    e.U8(0);
    e.U16(0);
    e.U32(at);
    at += kSectionHead + kSectionEntry * static_cast<uint32_t>(s.size());
  }
  for (const auto& s : sections_) {
    e.U32(2 + kSectionEntry * static_cast<uint32_t>(s.size()));
    e.U16(static_cast<uint32_t>(s.size()));
    for (const Listing& l : s) {
      int fileByte = l.fileByte >= 0 ? l.fileByte : (l.ref.file->isMain() ? kFileMain : kFileLinked);
      e.U8(static_cast<uint32_t>(fileByte));
      e.U16(l.key);
      e.U32(l.ref.file == this ? bodies_.at(l.ref.index).offset : l.ref.file->OffsetOf(l.ref.index));
    }
  }
  for (const Body& b : bodies_) {
    e.U32(static_cast<uint32_t>(2 + b.fields.size()));
    e.U16(b.key);
    e.Put(b.fields);
  }
  return e.b;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace dddw
