// What the settings core makes of a printer's settings and a list of
// changes, as a document sheet starts and applies them: the expectation of
// the sheet sessions, compared byte for byte with what a sheet hands back.
#pragma once
#include <windows.h>
#include <winddiui.h>
#include <prsht.h>
#include <winspool.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/constraint_engine.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/keyed_list.h"
#include "core/model_config.h"
#include "core/paper_checks.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "ui_fixture.h"

namespace sheet_core {

// DocumentPropertiesW(DM_IN_PROMPT | DM_OUT_BUFFER) with an application's
// handle of the printer; the output block is filled with 0xEE first, 16 bytes
// beyond the DEVMODE.
inline LONG PromptSheet(WString* name, std::vector<BYTE>* out) {
  HANDLE app = nullptr;
  EXPECT_TRUE(OpenPrinterW(&(*name)[0], &app, nullptr));
  out->assign(kDevmodeSize + 16, 0xEE);
  const LONG answer = DocumentPropertiesW(nullptr, app, &(*name)[0], reinterpret_cast<PDEVMODEW>(out->data()), nullptr,
                                          DM_IN_PROMPT | DM_OUT_BUFFER);
  ClosePrinter(app);
  return answer;
}

// The bytes of a file of the simulated Windows (empty when it cannot be read).
inline std::vector<BYTE> FileBytes(const WCHAR* path) {
  std::vector<BYTE> bytes;
  HANDLE f = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(f, nullptr));
  DWORD read = 0;
  if (!bytes.empty() && !ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) bytes.clear();
  CloseHandle(f);
  return bytes;
}

// A setting change as the sheet's controls hand it over.
struct Change {
  uint16_t id;
  uint16_t type;
  int32_t value;
};

// What the settings core makes of the printer's settings and the same changes,
// as a document sheet starts and applies them: the DEVMODE, the device
// buffer, the NDEV001 area and the fax send list.
struct CoreResult {
  std::unique_ptr<SettingsBuffer> settings = std::make_unique<SettingsBuffer>();
  std::unique_ptr<DeviceBuffer> device = std::make_unique<DeviceBuffer>();
};

// Texts (file paths) the sheet stores as they are, after the numbers.
struct TextChange {
  uint16_t id;
  std::u16string text;
};

inline CoreResult CoreSettings(HANDLE printer, SettingsModel* model, const std::vector<Change>& changes,
                        const WCHAR* exchangeFile, const std::vector<TextChange>& texts = {}) {
  CoreResult r;
  DWORD size = kDevmodeSize;
  int produced = 0;
  void* info = dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(r.settings.get()), &size,
                                         &produced);
  EXPECT_NE(info, nullptr);
  if (info) GlobalFree(info);
  EXPECT_TRUE(prv_LoadDeviceBuffer(printer, r.device.get(), model));
  for (int slot = 0; slot < 20; ++slot) {
    ddm_SetValueArgTyped(r.settings.get(), r.device.get(), static_cast<uint16_t>(5889 + slot), DDMTYPE_WORD,
                         SettingArg::Number(2100));
    ddm_SetValueArgTyped(r.settings.get(), r.device.get(), static_cast<uint16_t>(5909 + slot), DDMTYPE_WORD,
                         SettingArg::Number(2970));
  }
  void* ndev = r.settings->bytes + kDevmodeSize;
  if (!prv_LoadBlocks(printer, model, nullptr, 2, nullptr, ndev, nullptr, nullptr))
    prv_GetDefaultNdevBlock(printer, ndev);
  // The scale a sheet opened again finds while the settings report none.
  int32_t printerScale = 0;
  EXPECT_TRUE(ddm_GetIntValue(11, r.settings.get(), r.device.get(), &printerScale));
  // The open-time check's sheet-wide pass.
  EXPECT_NE(cst_ResolveSheet(printer, model, r.settings.get(), r.device.get(), nullptr, nullptr), 1);
  ConstraintContext context{model, r.settings.get(), r.device.get()};
  for (const Change& c : changes) {
    uint8_t cell[8] = {};
    ddm_StoreByType(cell, c.type, static_cast<uint64_t>(c.value));
    const ItemChange change{c.id, c.type, cell};
    EXPECT_EQ(cst_StoreItemChange(&context, &change), 0) << c.id;
    cst_ResolveOutputTray(model, r.settings.get(), r.device.get());
    cfg_ApplyOverrides(model->overrides, r.settings.get(), r.device.get(), 1);
  }
  for (const TextChange& t : texts) {
    const WCHAR* text = t.text.c_str();
    EXPECT_EQ(ddm_SetValue(t.id, r.settings.get(), r.device.get(), DDMTYPE_STRING,
                           static_cast<int32_t>((t.text.size() + 1) * sizeof(WCHAR)), &text),
              ITEM_OK)
        << t.id;
  }
  uint32_t paper = 0;
  ddm_GetUIntValue(8, r.settings.get(), r.device.get(), &paper);
  SettingsBuffer* s = r.settings.get();
  DeviceBuffer* d = r.device.get();
  if ((paper & 0xFFFF) == 256) {
    // A user-defined size travels as the DEVMODE's width and length.
    uint32_t fields = 0;
    EXPECT_TRUE(ddm_SyncCustomPaperSize(0, s, d) && ddm_GetUIntValue(6, s, d, &fields));
    fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    EXPECT_EQ(ddm_SetValue(6, s, d, DDMTYPE_DWORD, 4, &fields), ITEM_OK);
  }
  EXPECT_TRUE(dmx_SyncFormName(model, printer, s, d) && dmx_SyncTrueTypeOption(s, d, 292) &&
              dmx_SyncLayout(s, d) && dmx_SyncDefaultSource(s, d) && dmx_SyncIcmMethod(s, d) && dmx_SyncColor(s, d) &&
              dmx_SyncScaleField(s, d));
  int32_t reported = 1;
  const int16_t scale = static_cast<int16_t>(printerScale);
  EXPECT_TRUE(ddm_GetIntValue(1324, s, d, &reported));
  if (reported == 0) {
    EXPECT_EQ(ddm_SetValue(11, s, d, DDMTYPE_SHORT, sizeof scale, &scale), ITEM_OK);
  }
  // The paper as the form name left it (a custom size taken for a form is
  // that form): a form's name named in the fields, its length and width
  // bits by the form's rule.
  EXPECT_TRUE(ddm_GetUIntValue(8, s, d, &paper));
  paper &= 0xFFFF;
  if (paper != 256) {
    uint32_t fields = 0;
    EXPECT_TRUE(ddm_GetUIntValue(6, s, d, &fields));
    fields |= DM_FORMNAME;
    EXPECT_EQ(ddm_SetValue(6, s, d, DDMTYPE_DWORD, 4, &fields), ITEM_OK);
  }
  EXPECT_TRUE(paper == 256 || dmx_SyncPaperSizeFields(s, d));
  ddm_SetValueArgTyped(s, d, 439, DDMTYPE_BYTE, SettingArg::Number(1));
  ddm_SetValue(374, s, d, DDMTYPE_STRING, static_cast<int32_t>(2 * lstrlenW(exchangeFile) + 2), &exchangeFile);
  return r;
}

// The exchange file the core writes for those settings (an empty fax list, no TMBINFO).
inline std::vector<BYTE> CoreExchangeFile(HANDLE printer, SettingsModel* model, const CoreResult& r) {
  WCHAR folder[MAX_PATH] = {}, path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  EXPECT_NE(GetTempFileNameW(folder, TEXT("EXP"), 0, path), 0u);
  FaxPageSendList list{};
  list.destinations = uiu_ListCreate();
  EXPECT_TRUE(fax_SaveSendList(printer, model, path, 1, &list, r.settings->bytes + kDevmodeSize, nullptr, 0));
  uiu_ListDestroy(&list.destinations);
  std::vector<BYTE> bytes = FileBytes(path);
  DeleteFileW(path);
  return bytes;
}

inline const WCHAR* ExchangeFileOf(const std::vector<BYTE>& dm, std::vector<WCHAR>* keep) {
  auto settings = std::make_unique<SettingsBuffer>();
  std::memcpy(settings.get(), dm.data(), kDevmodeSize);
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const WCHAR* text = nullptr;
  if (ddm_GetValue(374, settings.get(), nullptr, &type, &length, cell) == ITEM_OK) std::memcpy(&text, cell, sizeof text);
  static const WCHAR kEmpty[1] = {0};
  const WCHAR* shown = text ? text : kEmpty;
  keep->assign(shown, shown + lstrlenW(shown) + 1);
  return keep->data();
}

inline int16_t Short(const std::vector<BYTE>& dm, uint16_t id) {
  std::vector<BYTE> copy(dm.begin(), dm.begin() + kDevmodeSize);
  auto settings = std::make_unique<SettingsBuffer>();
  std::memcpy(settings.get(), copy.data(), kDevmodeSize);
  int32_t v = 0;
  ddm_GetIntValue(id, settings.get(), nullptr, &v);
  return static_cast<int16_t>(v);
}

// Every DEVMODE byte the sheet handed back is the settings core's.
inline void ExpectSameDevmode(const std::vector<BYTE>& out, const CoreResult& core) {
  for (size_t i = 0; i < kDevmodeSize; ++i)
    if (out[i] != core.settings->bytes[i]) {
      ADD_FAILURE() << "DEVMODE byte " << i << ": " << int(out[i]) << " != " << int(core.settings->bytes[i]);
      break;
    }
}

// The sheet handed back what the core makes of the same changes: the
// DEVMODE, and the exchange file it names.
inline void ExpectCoreSheet(HANDLE printer, SettingsModel* model, const std::vector<BYTE>& out,
                            const std::vector<Change>& changes, const std::vector<TextChange>& texts = {}) {
  std::vector<WCHAR> file;
  const WCHAR* exchange = ExchangeFileOf(out, &file);
  CoreResult core = CoreSettings(printer, model, changes, exchange, texts);
  ExpectSameDevmode(out, core);
  EXPECT_EQ(FileBytes(exchange), CoreExchangeFile(printer, model, core));
}

// PrinterProperties as the printers folder calls it, by a person who may
// change the printer (the printer opened with full access) or may not: its
// answer.
inline BOOL PrinterPropertiesSheet(WString* name, bool administrator = true) {
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
  EXPECT_TRUE(OpenPrinterW(&(*name)[0], &handle, administrator ? &full : nullptr));
  HMODULE winspool = LoadLibraryW(TEXT("winspool.drv"));
  auto properties = reinterpret_cast<BOOL(WINAPI*)(HWND, HANDLE)>(
      reinterpret_cast<void*>(GetProcAddress(winspool, "PrinterProperties")));
  const BOOL answer = properties(nullptr, handle);
  FreeLibrary(winspool);
  ClosePrinter(handle);
  return answer;
}

// The printer gets the finisher of device setting 4359 (which picks the first
// tab's variant); the settings model is opened again to see it.
inline void InstallFinisherOf(HANDLE printer, SettingsModel** model, uint8_t finisher) {
  auto device = std::make_unique<DeviceBuffer>();
  ASSERT_TRUE(prv_LoadDeviceBuffer(printer, device.get(), *model));
  ddm_SetValueArgTyped(nullptr, device.get(), 4359, DDMTYPE_BYTE, SettingArg::Number(finisher));
  ASSERT_TRUE(prv_SetPrinterTable(printer, device.get(), sizeof(DeviceBuffer), TABLE_PRINTER_DATA));
  ddm_Close(*model);
  *model = ddm_Open(printer);
  ASSERT_NE(*model, nullptr);
}

// The current page of a sheet.
inline HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

}  // namespace sheet_core
