// The sheet pass with the package's resource file: the message that names the
// settings it changed.
#include <gtest/gtest.h>
#include <winsys/sim.h>

#include <memory>
#include <string>

#include "core/constraint_engine.h"
#include "core/module_state.h"
#include "module_fixture.h"
#include "tools/ddd/ddd_writer.h"
#include "tools/buildtree/build_tree.h"

namespace {

using WString = std::basic_string<WCHAR>;

dddw::Option Named(const char* name, dddw::Value value) {
  dddw::Option o;
  o.name = dddw::S(name);
  o.value = std::move(value);
  return o;
}

class SheetPass : public DriverModuleTest {
 protected:
  DddImage main_{}, linked_{};
  SettingsModel model_{};
  dddw::Bytes bytes_;
  std::unique_ptr<SettingsBuffer> settings_ = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device_ = std::make_unique<DeviceBuffer>();

  void SetUp() override {
    DriverModuleTest::SetUp();
    ASSERT_TRUE(winsys::sim::PlaceModule(kResourceFile, tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
    dddw::DddFile f;
    dddw::Item jobType;
    jobType.name = dddw::S("Job Type");
    f.AddItem(4, 334, jobType, {Named("Normal Print", dddw::U16(0)), Named("Secure Print", dddw::U16(1))});
    dddw::Item paper;
    paper.name = dddw::S("Paper Size");
    f.AddItem(4, 8, paper, {Named("A4", dddw::I16(9))});
    bytes_ = f.Build();
    ASSERT_EQ(DDD_OK, ddd_LoadImageFromBytes(bytes_.data(), bytes_.size(), &main_, nullptr, 2));
    model_.main = &main_;
    model_.linked = &linked_;
    Put(8, DDMTYPE_SHORT, 9);
  }
  void TearDown() override {
    ddd_CloseBoth(&main_, &linked_);
    DriverModuleTest::TearDown();
  }
  void Put(uint16_t id, uint16_t type, uint32_t v) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, type, v);
    ASSERT_EQ(1, ddm_StoreValue(id, settings_.get(), device_.get(), -1, type, cell));
  }
};

TEST_F(SheetPass, MessageNamesTheChangedSettings) {
  const CstSheetMessage bare{mod_GetResDll(), -3, {0, 0}};
  ASSERT_NE(nullptr, bare.resources);
  Put(334, DDMTYPE_WORD, 1);  // a stored job without a user name
  WCHAR* text = nullptr;
  EXPECT_EQ(CST_APPLIED, cst_ResolveSheet(nullptr, &model_, settings_.get(), device_.get(), &bare, &text));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(WString(TEXT("Job Type: Normal Print\r\n")), WString(text));
  GlobalFree(text);

  text = nullptr;
  EXPECT_EQ(CST_APPLIED_NONE, cst_ResolveSheet(nullptr, &model_, settings_.get(), device_.get(), &bare, &text));
  EXPECT_EQ(nullptr, text) << "nothing changed the second time";
}

}  // namespace
