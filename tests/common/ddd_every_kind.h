// A DDD that holds a record of every kind, for the reader's tests and as a
// seed of its fuzz target.
#pragma once
#include "core/ddd_format.h"
#include "tools/ddd/ddd_writer.h"

namespace dddw {
struct EveryKind {
  DddFile f;
  uint16_t paperPairs, paperPrintable, paperMargins, rangePairs;
  explicit EveryKind(uint32_t dataVersion = 5632) {
    f.dataVersion = dataVersion;
    f.modelName = "Model X";
    f.versionText = "Model X data:2.07.0311";
    rangePairs = f.AddPairs(100, 200, 3000, 4000);
    paperPairs = f.AddPairs(2100, 2970, 2100, 2970);
    paperPrintable = f.AddPairs(2000, 2870, 2010, 2880);
    paperMargins = f.AddPairs(50, 51, 52, 53);
    f.Add(18, 1, Extra{{9, 8, 7}});
    Option a4{S("A4"), 10, 9, 5, {1, 2}, {3}, U16(9), 1};
    Option a3{S("A3"), 0, 0, 0, {}, {}, U16(8), 0};
    f.AddItem(4, 8, Item{S("Paper size"), 3, 2, 7, {}, {4}, {5, 6}, 1, S("second")}, {a4, a3});
    f.AddItem(3, 4097, Item{S("Finisher"), 0, 1, 0, {}, {}, {}, 0, {}},
              {Option{S("None"), 0, 0, 0, {}, {}, Bool(false), 0}, Option{S("Fitted"), 0, 0, 0, {}, {}, Bool(true, 4), 0}});
    f.Add(5, 1, Range{S("Tray 1"), rangePairs, 77, {1, 2, 3}, {10, 20}, 5, S("t")});
    f.Add(6, 1, Range{S("Out 1"), rangePairs, 78, {}, {}, 6, {}});
    Cond trig{0, 1, 8, U16(9), 0};
    Cond c1{0, 2, 11, Int(-3), 1}, c2{0, 1, 12, Indirect(1), 4};
    Cond forced{0, 0, 13, Text(S("forced")), 0};
    f.Add(7, 1, Rule{trig, 0x4203, S("rule"), {c1, c2}, {forced}});
    f.Add(8, 1, Rule{trig, 0x0001, {}, {}, {}});
    f.Add(9, 1, Placement{{c1}, 11, 22, 1});
    f.Add(10, 9, Paper{S("A4"), 1, paperPairs, paperPrintable, paperMargins, 9, 4, 3, paperPairs, 0x20});
    f.Add(11, 1, Font{S("Courier"), S("Mono"), {S("Courier New"), S("Cour")}, {S("x")}, {1, 2}, {5, 6, 7}, 0x11, {Int(5), Byte(2)}});
    f.Add(12, 1, Picture{1, 3, 4, {0xAA}, MakeBitmapFile(4, 2)});
    f.Add(15, 1, PjlEntry{8, {c1}, S("@PJL SET PAPER"), S("A4"), 0x1});
    f.Add(16, 1, Block{{c2}, 1, 2, {0xDE, 0xAD}});
    f.Add(19, 1, FlagRecord{S("flag"), 0x5A, S("flag text")});
    Bytes elements = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    f.Add(20, 1, ValueArray{7, 10, 4, elements});
    f.Add(20, 2, ValueArray{8, 1, 1, {0, 7}});
    f.Add(21, 1, Preset{S("Eco"), {{8, U16(9)}, {12, Int(2)}}});
    f.Add(22, 1, Mapping{4, 5, 1, 2, 3, 0x1, 44, {S("one"), S("two")}, {Int(1), Bool(true)}});
    f.Add(23, 1, Triples{{c1}, {{{1, 2, 3}}, {{4, 5, 6}}}});
    f.SetEntry(ddd_format::kEntryModelPicture, {1});
  }
};
}  // namespace dddw
