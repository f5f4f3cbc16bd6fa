// The sample printer installed as the spooler installs it, for the tests of
// tolvui: the built library loaded from the driver folder the way the spooler
// and applications reach it, and the test program standing in for the library
// (its own string table, the real resource file in its folder) for the tests
// of single functions.
#pragma once
#include <gtest/gtest.h>
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <string>
#include <vector>

#include "core/settings_model.h"
#include "module_fixture.h"
#include "tools/install/sample_install.h"
#include "tools/buildtree/build_tree.h"

using WString = std::basic_string<WCHAR>;

struct SamplePrinterTest : DriverModuleTest {
  tolv_install::SamplePrinter printer;
  SettingsModel* model = nullptr;

  void SetUp() override {
    DriverModuleTest::SetUp();
    ASSERT_TRUE(winsys::sim::PlaceModule(kResourceFile, tolv_build::BuildPath(TOLV_RESOURCE_FILE)));
    std::string error;
    ASSERT_TRUE(tolv_install::InstallSamplePrinter(&printer, &error)) << error;
    model = ddm_Open(printer.handle);
    ASSERT_NE(model, nullptr);
  }
  void TearDown() override {
    if (model) ddm_Close(model);
    if (printer.handle) ClosePrinter(printer.handle);
    DriverModuleTest::TearDown();
  }
  WString Name() const { return WString(printer.name.begin(), printer.name.end()); }

  // One printer-data value of the printer (bytes empty when missing).
  std::vector<BYTE> Value(const std::u16string& name, DWORD* type = nullptr,
                          const std::u16string& key = u"PrinterDriverData") const {
    winsys::sim::PrinterValue value;
    if (!winsys::sim::GetPrinterValue(printer.name, key, name, &value)) return {};
    if (type) *type = value.type;
    return value.data;
  }
  std::vector<WString> FormNames() const {
    DWORD needed = 0, count = 0;
    EnumFormsW(printer.handle, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(EnumFormsW(printer.handle, 1, buffer.data(), needed, &needed, &count));
    std::vector<WString> names;
    for (DWORD i = 0; i < count; ++i) names.push_back(reinterpret_cast<FORM_INFO_1W*>(buffer.data())[i].pName);
    return names;
  }
};

// tolvui as the spooler loads it: from the driver folder, entry points bound by name.
struct LoadedUi {
  HMODULE module = nullptr;
  explicit LoadedUi(const std::u16string& driverFolder) {
    const std::u16string path = driverFolder + u"tolvui.dll";
    module = LoadLibraryW(path.c_str());
    EXPECT_NE(module, nullptr);
  }
  ~LoadedUi() {
    if (module) FreeLibrary(module);
  }
  template <class Fn>
  Fn Get(const char* name) const {
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
};

// The sample printer as the spooler leaves a new one: its id and stored
// settings made by tolvui's printer-initialisation event; sessions of the
// production sheet start from here.
struct InitializedPrinterTest : SamplePrinterTest {
  WString name;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    name = Name();
    LoadedUi ui(printer.driverFolder);
    ASSERT_TRUE(ui.Get<PFN_DrvPrinterEvent>("DrvPrinterEvent")(&name[0], PRINTER_EVENT_INITIALIZE, 0, 0));
  }
};

// The text of the entry a combo box of `page` shows; empty without one.
inline std::u16string ComboText(HWND page, int id) {
  HWND combo = GetDlgItem(page, id);
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return u"";
  WCHAR text[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// Switches the trace log of the driver folder on with call lines, so the
// entry and exit lines run inside every export.
inline void TraceCallsOn(const std::u16string& driverFolder) {
  const std::u16string path = driverFolder + u"tolv.cfg";
  WritePrivateProfileStringW(TEXT("LOG"), TEXT("Log"), TEXT("3"), path.c_str());
}
