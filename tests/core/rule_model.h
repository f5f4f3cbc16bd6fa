// A small driver data file with rule records, built by each test and opened
// as a settings model over zeroed buffers: the fixture of the constraint
// engine's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/constraint_engine.h"
#include "tests/common/ddd_rules.h"
#include "tools/ddd/ddd_writer.h"

// A small driver data file built by each test, opened as a settings model over
// zeroed buffers. Base is the test fixture it extends (testing::Test, or one
// that places a module first).
template <class Base = testing::Test>
struct RuleModelOver : Base {
  dddw::DddFile file;
  DddImage main{}, linked{};
  SettingsModel model{};
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
  ConstraintContext context{};
  ConflictSet* set = nullptr;

  uint16_t Rule(uint16_t kind, const dddw::Rule& r) {
    const uint16_t key = file.NextKey(kind);
    file.Add(kind, key, r);
    return key;
  }
  void Open() {
    const dddw::Bytes bytes = file.Build();
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes.data(), bytes.size(), &main, nullptr, 2));
    model.main = &main;
    model.linked = &linked;
    context = ConstraintContext{&model, settings.get(), device.get()};
    set = cst_NewConflictSet();
    ASSERT_NE(nullptr, set);
  }
  void TearDown() override {
    cst_FreeConflictSet(set);
    ddd_CloseBoth(&main, &linked);
    Base::TearDown();
  }

  void SetWord(uint16_t id, uint16_t type, int32_t v) {
    uint8_t cell[8] = {};
    ASSERT_EQ(1, ddm_StoreByType(cell, type, static_cast<uint32_t>(v)));
    ASSERT_EQ(1, ddm_StoreValue(id, settings.get(), device.get(), -1, type, cell)) << id;
  }
  void SetText(uint16_t id, const WCHAR* text) {
    ASSERT_EQ(1, ddm_StoreValue(id, settings.get(), device.get(), -1, DDMTYPE_STRING, &text)) << id;
  }
  std::basic_string<WCHAR> Text(uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    EXPECT_EQ(0, ddm_GetValue(id, settings.get(), device.get(), &type, &length, cell)) << id;
    const WCHAR* text = nullptr;
    std::memcpy(&text, cell, sizeof text);
    return text ? std::basic_string<WCHAR>(text, length / 2 - 1) : std::basic_string<WCHAR>();
  }
  int32_t Get(uint16_t id) {
    uint16_t type = 0;
    uint32_t length = 0;
    uint8_t cell[8] = {};
    EXPECT_EQ(0, ddm_GetValue(id, settings.get(), device.get(), &type, &length, cell)) << id;
    int32_t v = 0;
    ddm_ReadIntByType(cell, type, &v);
    return v;
  }
  // Evaluates a change; the handed-out list of settings to name, without its 0.
  uint16_t Evaluate(uint16_t mode, uint16_t id, uint16_t type, const void* value, std::vector<uint16_t>* listed,
                    const uint16_t* filter = nullptr) {
    uint16_t* changed = nullptr;
    const uint16_t rc = cst_EvaluateChange(mode, nullptr, &model, settings.get(), device.get(), filter, id, type,
                                           value, set, &changed, 0);
    if (listed) listed->clear();
    for (uint16_t* p = changed; p && *p; ++p) {
      if (listed) listed->push_back(*p);
    }
    if (changed) GlobalFree(changed);
    return rc;
  }
  uint16_t EvaluateWord(uint16_t mode, uint16_t id, uint16_t type, int32_t v, std::vector<uint16_t>* listed = nullptr) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, type, static_cast<uint32_t>(v));
    return Evaluate(mode, id, type, cell, listed);
  }
  std::vector<uint16_t> Fired7() const { return std::vector<uint16_t>(set->fired7, set->fired7 + set->fired7Count); }
  std::vector<uint16_t> Fired8() const { return std::vector<uint16_t>(set->fired8, set->fired8 + set->fired8Count); }
  bool Involves(uint16_t id) const {
    for (uint16_t i = 0; i < set->involvedCount; ++i) {
      if (set->involved[i] == id) return true;
    }
    return false;
  }
};

using RuleModel = RuleModelOver<>;
