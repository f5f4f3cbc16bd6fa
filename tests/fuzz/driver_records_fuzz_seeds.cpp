// Writes the seed corpus of the PJL header and rule fuzz targets: the sample
// model's own PJL header entries, rules and value arrays, with changes and
// settings that reach their conditions, and records written by the DDD writer
// that reach the rest: rules that force each other's settings, every link
// code and extent operator, indirect values, the placeholders of the forced
// values, every value formatter of the header and the entry memory.
#include <cstdio>
#include <string>
#include <vector>

#include "core/constraint_engine.h"
#include "seed_files.h"
#include "tests/common/ddd_rules.h"
#include "tests/fuzz/driver_records.h"
#include "tools/ddd/ddd_writer.h"

namespace {

using namespace driver_records;

constexpr uint32_t kDataVersion = 5632;

using rule_model::C;
using rule_model::kAlwaysOn;
using rule_model::MakeRule;

dddw::PjlEntry P(uint16_t id, const std::string& keyword, const std::string& text = "",
                 std::vector<dddw::Cond> conditions = {}, uint16_t flags = 0) {
  dddw::PjlEntry e;
  e.functionId = id;
  e.keyword = dddw::S(keyword);
  e.text = text.empty() ? dddw::Str() : dddw::S(text);
  e.conditions = std::move(conditions);
  e.flags = flags;
  return e;
}

dddw::ValueArray Array(uint8_t type, uint16_t size, const std::vector<uint16_t>& values) {
  dddw::ValueArray a;
  a.number = 1;
  a.elementType = type;
  a.elementSize = size;
  for (uint16_t v : values)
    for (uint16_t i = 0; i < size; ++i) a.elements.push_back(i < 2 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
  return a;
}

struct Seed {
  Input in;
  Seed& Control(size_t at, uint32_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) in.control[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  Seed& Flags(uint8_t f) { return Control(0, f, 1); }
  Seed& Mode(uint8_t mode, uint8_t productKind = 0) { return Control(1, mode | productKind << 2, 1); }
  Seed& Change(uint16_t id, uint32_t value) { return Control(2, id, 2).Control(4, value, 4); }
  Seed& Add(uint8_t tag, const Bytes& bytes) {
    in.chunks.push_back({tag, bytes});
    return *this;
  }
  // Record `ordinal` of a tag (the ordinals items and options name) replaced.
  Seed& Replace(uint8_t tag, int ordinal, const Bytes& bytes) {
    for (Chunk& c : in.chunks)
      if (c.tag == tag && --ordinal == 0) c.bytes = bytes;
    return *this;
  }
  Seed& Rule7At(int ordinal, const dddw::Rule& r) { return Replace(kTagRule7, ordinal, dddw::Encode(r, kDataVersion)); }
  Seed& Rule8At(int ordinal, const dddw::Rule& r) { return Replace(kTagRule8, ordinal, dddw::Encode(r, kDataVersion)); }
  Seed& Pjl(const dddw::PjlEntry& e) { return Add(kTagPjl, dddw::Encode(e, kDataVersion)); }
  Seed& Rule7(const dddw::Rule& r) { return Add(kTagRule7, dddw::Encode(r, kDataVersion)); }
  Seed& Rule8(const dddw::Rule& r) { return Add(kTagRule8, dddw::Encode(r, kDataVersion)); }
  Seed& Arr(const dddw::ValueArray& a) { return Add(kTagArray, dddw::Encode(a, kDataVersion)); }
  Seed& Set(uint16_t id, uint32_t value) {
    Bytes b;
    Add16(b, id);
    Add32(b, value);
    return Add(kTagSetting, b);
  }
  Seed& SetText(uint16_t id, const std::string& text) {
    Bytes b;
    Add16(b, id);
    for (char c : text) Add16(b, static_cast<uint8_t>(c));
    return Add(kTagSetting, b);
  }
  Seed& Name(const std::string& text) {
    Bytes b;
    for (char c : text) Add16(b, static_cast<uint8_t>(c));
    return Add(kTagDocumentName, b);
  }
};

// The sample model's own records of the four kinds.
Seed Sample(const Bytes& file) {
  Seed s;
  for (int tag = kTagPjl; tag <= kTagArray; ++tag)
    for (const Bytes& r : RecordsOf(file, kTagKind[tag])) s.Add(static_cast<uint8_t>(tag), r);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: driver_records_fuzz_seeds <folder>\n");
    return 2;
  }
  const Bytes sample = ReadHostFile(std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/VMZ220B.DDD");
  if (RecordsOf(sample, 15).empty() || RecordsOf(sample, 7).empty()) {
    std::fprintf(stderr, "the sample model's records cannot be read\n");
    return 1;
  }
  std::vector<Bytes> seeds;
  auto add = [&](const Seed& s) { seeds.push_back(Serialize(s.in)); };

  // The sample model's records with changes that fire its rules, and jobs
  // whose settings reach its header entries' conditions.
  add(Sample(sample));
  add(Sample(sample).Mode(CST_MODE_PAGE).Change(321, 2).Set(16, 1).Name("Report"));
  add(Sample(sample).Mode(CST_MODE_ALL).Change(8, 8).Set(13, 4).Flags(kFlagJobControl));
  add(Sample(sample).Mode(CST_MODE_PAGE).Change(295, 2).Set(320, 1).Flags(kFlagAllRanges));
  add(Sample(sample).Mode(CST_MODE_SHEET).Change(265, 4).Set(8, 256).Flags(kFlagUseItem));
  add(Sample(sample).Mode(CST_MODE_ALL).Change(389, 102).Flags(kFlagNoValue));
  add(Sample(sample).Mode(CST_MODE_SPECIAL).Change(321, 1).Set(270, 1).Set(345, 1));
  add(Sample(sample).Change(16, 3).Set(404, 1).Set(410, 9).Set(1834, 5).Set(451, 7).Set(452, 30));
  add(Sample(sample)
          .Set(321, 2)
          .Set(446, 1)
          .Set(1328, 1)
          .Set(5203, 1)
          .Set(16, 2)
          .Control(20, 1u << 23, 4)
          .Control(12, 7, 2));
  add(Sample(sample).Set(321, 2).Set(446, 1).Set(1328, 1).Control(10, 42, 2).Flags(kFlagAnsiMode | kFlagCodePage932));
  add(Sample(sample).Mode(0, 2).Set(380, 2).Flags(kFlagFaxRange).Control(14, 0x10, 1).Control(15, 2, 1));
  add(Sample(sample)
          .Mode(0, 4)
          .Set(334, 5)
          .Set(4125, 1)
          .Set(380, 3)
          .Flags(kFlagFaxRange | kFlagJobControl)
          .Control(14, 0x21, 1)
          .Control(15, 3, 1)
          .Control(16, 1u << 30, 4));

  // Rules that force each other's settings, in both tables, at the ordinals
  // the duplex options (table 7 rule 18, table 8 rule 2) and the booklet
  // option (table 7 rules 3 and 22) name.
  add(Sample(sample)
          .Rule7At(18, MakeRule(C(2, 16, dddw::I16(1)), 0x0003, {C(1, kAlwaysOn, dddw::Bool(true))},
                                {C(0, 321, dddw::U16(2))}))
          .Rule7At(3, MakeRule(C(1, 321, dddw::U16(2)), 0x0009, {C(1, 16, dddw::I16(3))}, {C(0, 16, dddw::I16(1))}))
          .Rule7At(22, MakeRule(C(1, 321, dddw::U16(2)), 0x0001, {C(1, 16, dddw::I16(1), 1), C(2, 321, dddw::U16(0))},
                                {C(0, 16, dddw::I16(3))}))
          .Rule8At(2, MakeRule(C(1, 16, dddw::I16(3)), 0x0003, {}, {C(0, 16, dddw::I16(2)), C(0, 321, dddw::U16(0))}))
          .Mode(CST_MODE_PAGE)
          .Change(16, 3)
          .Flags(kFlagAllRanges));
  add(Sample(sample)
          .Rule7At(3, MakeRule(C(1, 321, dddw::U16(2)), 0x0003, {C(1, kAlwaysOn, dddw::Bool(true))},
                               {C(0, 16, dddw::I16(3))}))
          .Rule7At(18, MakeRule(C(2, 16, dddw::I16(1)), 0x0003, {C(1, 321, dddw::U16(2))}, {C(0, 321, dddw::U16(0))}))
          .Mode(CST_MODE_ALL)
          .Change(321, 2)
          .Set(16, 3));
  // Every link code, the extent operators and an indirect trigger, on the
  // paper size's rule (table 7 rule 1) and the bypass's (rule 14).
  const dddw::Rule links =
      MakeRule(C(1, 8, dddw::Indirect(1)), 0x0402,
               {C(1, 16, dddw::I16(1), 2), C(1, 13, dddw::I16(4), 1), C(2, 7, dddw::I16(1), 5),
                C(7, 8, dddw::I16(256), 3), C(8, 389, dddw::U16(101), 6), C(9, 389, dddw::U16(101), 4)},
               {C(0, 13, dddw::Raw(2, {0x00, 0x80})), C(0, 8, dddw::Raw(2, {0x01, 0x80}))});
  const dddw::Rule extents = MakeRule(
      C(1, 265, dddw::U16(4)), 0x100C,
      {C(10, 8, dddw::I16(9), 2), C(11, 8, dddw::I16(9), 2), C(12, 8, dddw::I16(9), 3), C(3, 16, dddw::Indirect(1), 4)},
      {C(0, 8, dddw::Raw(2, {0x00, 0x80}))});
  add(Sample(sample)
          .Replace(kTagArray, 1, dddw::Encode(Array(2, 2, {8, 17, 9}), kDataVersion))
          .Rule7At(1, links)
          .Mode(CST_MODE_PAGE)
          .Change(8, 17)
          .Set(13, 4));
  add(Sample(sample).Rule7At(14, extents).Mode(CST_MODE_SHEET).Change(265, 4).Set(8, 256).Flags(kFlagAllRanges));
  // Forced texts and values of the wrong type or length (two pages per sheet: rules 16 and 5).
  add(Sample(sample)
          .Rule7At(16, MakeRule(C(1, 295, dddw::U16(2)), 0x0003, {},
                                {C(0, 329, dddw::Text(dddw::S(std::string(80, 'x')))),
                                 C(0, 297, dddw::Text(dddw::S("stamp"))), C(0, 16, dddw::Byte(3)),
                                 C(0, 8, dddw::Raw(2, {1}))}))
          .Rule8At(5, MakeRule(C(1, 295, dddw::U16(2)), 0x0003, {C(1, kAlwaysOn, dddw::Bool(true))},
                               {C(0, 1834, dddw::U16(0x8000)), C(0, 7, dddw::I16(2))}))
          .Change(295, 2));

  // Header entries of every value formatter, the memory test and the placeholder.
  Seed formatters =
      Seed()
          .Pjl(P(0, "@PJL JOB MODE=", "PRINTER", {}, 1))
          .Pjl(P(0, "@PJL SET JOBPROP=", "\"@A=1\"", {C(1, 336, dddw::U16(1), 5), C(1, 16, dddw::I16(1), 6)}))
          .Pjl(P(0, "@PJL SET JOBPROP=", "\"@A=2\""))
          .Pjl(P(0, "%JCL"))
          .Pjl(P(12, "@PJL SET QTY="))
          .Pjl(P(329, "@PJL SET JOBPROP=", "@USER="))
          .Pjl(P(410, "@PJL SET PAPER="))
          .Pjl(P(412, "@PJL SET FEED="))
          .Pjl(P(435, "@PJL SET CODE="))
          .Pjl(P(1831, "@PJL SET NAME="))
          .Pjl(P(1834, "@PJL SET PAGES="))
          .Pjl(P(8193, "@PJL SET USERNAME="))
          .Pjl(P(8201, "@PJL SET JOBCODE="))
          .Pjl(P(32784, "@PJL SET HOLDTIME="))
          .Pjl(P(36902, "@PJL SET JOBNAME="))
          .Pjl(P(1800, "@PJL SET SENDTIME="))
          .Pjl(P(1865, "@PJL SET ACCOUNT="))
          .Pjl(P(16, "@PJL SET DUPLEX=", "", {C(1, 8, dddw::Indirect(1), 2), C(2, 297, dddw::Text(dddw::S("")), 4)}))
          .Arr(Array(2, 2, {9, 8}))
          .Set(410, 262)
          .Set(1834, 3)
          .SetText(329, "owner")
          .SetText(435, "000123")
          .Name("\x81\x40 Report")
          .Control(16, 1u << 18 | 1u << 16 | 1u << 17, 4);
  add(formatters);
  // The first in plain attributes (the model quotes them), the second quoted, with a fax
  // product's send time; then a reduced header (setting 336), which keeps only the flagged entries.
  add(Seed(formatters).Control(16, 0, 4).Set(335, 1).Set(1800, 1).Mode(0, 2));
  add(Seed(formatters).Set(336, 1));
  add(Seed()
          .Pjl(P(0, "@PJL JOB MODE=", "PRINTER"))
          .Pjl(P(0, "%JCL"))
          .Pjl(P(0, "@PJL SET X=", "Y",
                 {C(1, 16, dddw::I16(1), 1), C(3, 16, dddw::I16(2), 2), C(6, 16, dddw::I16(0), 3),
                  C(5, 7, dddw::I16(0), 4)}))
          .Set(321, 2)
          .Set(446, 1)
          .Set(1328, 1)
          .Flags(kFlagJobControl)
          .Control(8, 900, 2));
  return fuzz_WriteSeeds(argv[1], seeds);
}
