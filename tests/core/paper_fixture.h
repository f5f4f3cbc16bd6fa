// A small model whose papers are known exactly, on the sample printer's
// spooler: the common start of the paper list, paper resolution and DEVMODE
// merge tests.
//
// Driver papers (code, name, size in 1/10 mm): 1 Letter 2159x2794, 2 Letter
// Small 2159x2794, 9 A4 2100x2970, 17 Ledger 2794x4318 (the spooler calls
// form 17 "11x17"), 120 Postcard Wide 1480x1000 (a user form), 256 Custom,
// 262 Custom 1 (a user form; its extents are the custom size limits
// 900x1480 to 2970x4500). The paper-size default is A4; FunctionID 14 offers
// 600 and 300 dpi.
#pragma once
#include <gtest/gtest.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ddd_reader.h"
#include "core/dme_rules.h"
#include "core/item_engine.h"
#include "core/paper_list.h"
#include "core/settings_model.h"
#include "tests/core/office_printer.h"
#include "tools/ddd/ddd_writer.h"

using WString = std::basic_string<WCHAR>;

struct PaperModel {
  DddImage main{}, linked{};
  SettingsModel model{};

  explicit PaperModel(uint16_t capacity, bool withPostcard = true) {
    dddw::DddFile f;
    f.modelName = "Test Model";
    f.SetEntry(41, {capacity});
    f.SetEntry(4, {99});
    f.SetEntry(7, {1});
    struct Def {
      uint16_t code;
      const char* name;
      uint16_t w, l;
    };
    std::vector<Def> defs = {{1, "Letter", 2159, 2794}, {2, "Letter Small", 2159, 2794}, {9, "A4", 2100, 2970},
                             {17, "Ledger", 2794, 4318}};
    if (withPostcard) defs.push_back({120, "Postcard Wide", 1480, 1000});
    std::vector<dddw::Option> options;
    const uint16_t margins = f.AddPairs(42, 42, 42, 42);
    for (const Def& d : defs) {
      dddw::Paper p;
      p.name = dddw::S(d.name);
      p.sizeKey = f.AddPairs(d.w, d.l, d.w, d.l);
      p.printableKey = f.AddPairs(d.w - 84, d.l - 84, d.w - 84, d.l - 84);
      p.marginKey = margins;
      f.Add(10, d.code, p);
      options.push_back(dddw::Option{dddw::S(d.name), 10, d.code, 0, {}, {}, dddw::I16(static_cast<int16_t>(d.code)), 0});
    }
    dddw::Paper custom;
    custom.name = dddw::S("Custom");
    custom.sizeKey = f.AddPairs(900, 1480, 2970, 12000);
    custom.printableKey = f.AddPairs(800, 1360, 2870, 11880);
    custom.marginKey = f.AddPairs(40, 50, 60, 70);  // left/bottom, then right/top
    f.Add(10, 256, custom);
    options.push_back(dddw::Option{dddw::S("Custom"), 10, 256, 0, {}, {}, dddw::I16(256), 0});
    dddw::Paper limits;
    limits.name = dddw::S("Custom 1");
    limits.sizeKey = limits.printableKey = f.AddPairs(900, 1480, 2970, 4500);
    limits.marginKey = f.AddPairs(0, 0, 0, 0);
    f.Add(10, 262, limits);
    f.AddItem(4, 8, dddw::Item{dddw::S("Paper Size"), 0, 3, 0, {}, {}, {}, 0, {}}, options);
    f.AddItem(4, 14, dddw::Item{dddw::S("Resolution"), 0, 1, 0, {}, {}, {}, 0, {}},
              {dddw::Option{dddw::S("600"), 0, 0, 0, {}, {}, dddw::Dword(600 | 600u << 16, 5), 0},
               dddw::Option{dddw::S("300"), 0, 0, 0, {}, {}, dddw::Dword(300 | 300u << 16, 5), 0}});
    const dddw::Bytes bytes = f.Build();
    EXPECT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
    model.main = &main;
    model.linked = &linked;
  }
  ~PaperModel() {
    paper_FreeList(&model);
    if (model.dme) dme_Free(model.dme);
    ddd_CloseBoth(&main, &linked);
  }
  // Rules with the spooler's forms in the paper list.
  void EnableFormList() {
    ASSERT_EQ(1, dme_Create(&model.dme));
    model.dme->formdbMode = 1;
  }
};

inline void SetDeviceSwitch(DeviceBuffer* device, uint16_t id, uint32_t on) {
  ASSERT_EQ(ITEM_OK, ddm_SetValue(id, nullptr, device, DDMTYPE_BOOL, 4, &on)) << id;
}

// The sample printer with the user forms the paper model needs.
struct PaperPrinter : OfficePrinter {
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  void SetUp() override {
    OfficePrinter::SetUp();
    AddUserForm(TEXT("Postcard Wide"), 148000, 100000, RECTL{5000, 6000, 140000, 90000});
    AddUserForm(TEXT("Custom 1"), 100000, 150000, RECTL{0, 0, 100000, 150000});
    *device = DeviceBuffer{};
    SetDeviceSwitch(device.get(), 5201, 1);
  }
  void AddUserForm(const WCHAR* name, LONG width, LONG length, RECTL imageable) {
    WString text(name);
    FORM_INFO_1W form{FORM_USER, &text[0], SIZEL{width, length}, imageable};
    ASSERT_TRUE(AddFormW(printer, 1, reinterpret_cast<BYTE*>(&form)));
  }
};
