// DrvDocumentPropertySheets, DrvDevicePropertySheets and PrinterProperties:
// the sheets' state, their tabs added to the common host, and what OK saves.
#include "ui/shell/property_sheets.h"

#include <prsht.h>
#include <winspool.h>

#include <cstring>
#include <new>

#include "core/ddd_reader.h"
#include "core/device_buffer_load.h"
#include "core/devmode_conversion.h"
#include "core/devmode_merge.h"
#include "core/fax_temp_files.h"
#include "core/margin_store.h"
#include "core/module_state.h"
#include "core/paper_list.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "core/units_paper.h"
#include "core/user_store.h"
#include "ui/controls/icon_strip.h"
#include "ui/pages/favorites_ui.h"
#include "ui/pages/status_monitor.h"
#include "ui/shell/device_capabilities.h"
#include "ui/shell/devmode_input.h"
#include "ui/shell/document_properties.h"
#include "ui/shell/export_frame.h"
#include "ui/shell/printer_events.h"
#include "ui/sheet/host_window.h"
#include "ui/sheet/margin_checks.h"
#include "ui/sheet/option_lists.h"
#include "ui/sheet/sheet_context.h"
#include "ui/pages/tab_pages.h"
#include "ui/sheet/tab_lists.h"

namespace {

constexpr ULONG_PTR kSheetIcon = 64082;
constexpr uint16_t kIdExchangeFile = 374;
constexpr uint16_t kIdStoredWhere = 439;
constexpr uint16_t kIdSignature = 8203;
constexpr uint16_t kReportedScale = 11;
constexpr int kCustomSlots = 20;
constexpr int kKeyPathString = 30;

// Where OK stores the private blocks and the per-user record.
enum : int { STORE_FILE = 1, STORE_PRINTER_DATA = 2, STORE_USER_KEY = 3 };

WCHAR* Duplicate(const WCHAR* text) {
  if (!text) return nullptr;
  const size_t bytes = (static_cast<size_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED, bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

// A text setting, its terminator counted.
void SetText(SettingsBuffer* settings, DeviceBuffer* device, uint16_t id, const WCHAR* text) {
  ddm_SetValue(id, settings, device, DDMTYPE_STRING, static_cast<int32_t>(2 * lstrlenW(text) + 2), &text);
}

SheetContext* SheetOf(const PROPSHEETUI_INFO* info) {
  return info ? reinterpret_cast<SheetContext*>(info->UserData) : nullptr;
}


// The custom paper slots take the size of their spooler form, or A4.
void ReadCustomSlotForms(HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device) {
  for (int slot = 0; slot < kCustomSlots; ++slot) {
    WCHAR name[64] = {};
    paper_GetCustomFormName(slot, name, 64);
    uint32_t width = 2100, length = 2970;
    DWORD needed = 0;
    GetFormW(printer, name, 1, nullptr, 0, &needed);
    if (needed >= sizeof(FORM_INFO_1W)) {
      if (void* block = GlobalAlloc(GPTR, needed)) {
        if (GetFormW(printer, name, 1, static_cast<BYTE*>(block), needed, &needed)) {
          const auto* form = static_cast<const FORM_INFO_1W*>(block);
          width = static_cast<uint32_t>(form->Size.cx / 100);
          length = static_cast<uint32_t>(form->Size.cy / 100);
        }
        GlobalFree(block);
      }
    }
    ddm_SetValueArgTyped(settings, device, static_cast<uint16_t>(5889 + slot), DDMTYPE_WORD, SettingArg::Number(width));
    ddm_SetValueArgTyped(settings, device, static_cast<uint16_t>(5909 + slot), DDMTYPE_WORD,
                         SettingArg::Number(length));
  }
}

// The fax send list as a packed "VSND001" block in the snapshot.
int PackFaxList(const FaxPageSendList& list, SettingsSnapshot* snapshot) {
  const int count = uiu_ListCount(list.destinations);
  if (count < 0 || count > 0xFFFF) return 0;
  const DWORD size = kFaxHeaderSize + kFaxDestinationSize * static_cast<DWORD>(count);
  void* block = GlobalAlloc(GPTR, size);
  if (!block) return 0;
  if (!fax_PackSendList(static_cast<uint16_t>(count), &list, block)) {
    GlobalFree(block);
    return 0;
  }
  snapshot->fax = block;
  snapshot->faxSize = size;
  return 1;
}

void FreeFaxList(FaxPageSendList* list) {
  KeyedListNode* next = nullptr;
  for (void* data = uiu_ListFirst(list->destinations, &next); data; data = uiu_ListNext(next, &next)) GlobalFree(data);
  uiu_ListDestroy(&list->destinations);
}

// The NDEV001 area, the "TMBINFO" block and the fax list of a new sheet.
void LoadPrivateBlocks(HANDLE printer, SettingsModel* model, SheetState* state, SettingsSnapshot* snapshot) {
  SettingsBuffer* settings = snapshot->settings;
  DeviceBuffer* device = snapshot->device;
  void* ndev = settings->bytes + kDevmodeSize;
  FaxPageSendList list{};
  list.destinations = uiu_ListCreate();
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const WCHAR* path = nullptr;
  if (ddm_GetValue(kIdExchangeFile, settings, device, &type, &length, cell) == ITEM_OK)
    std::memcpy(&path, cell, sizeof path);
  bool loaded = false;
  if (path && path[0]) {
    // A named file that cannot be read gives the default area, not the
    // stored blocks, which belong to no document.
    loaded = fax_LoadSendList(printer, model, path, STORE_FILE, &list, ndev, &state->tmbBlock, &state->tmbSize) != 0;
    if (!loaded) SetText(settings, device, kIdExchangeFile, TEXT(""));
  } else {
    uint32_t where = 0;
    ddm_GetUIntValue(kIdStoredWhere, settings, device, &where);
    const int mode = (where & 0xFF) == 1 ? STORE_USER_KEY : STORE_PRINTER_DATA;
    loaded = fax_LoadSendList(printer, model, nullptr, mode, &list, ndev, &state->tmbBlock, &state->tmbSize) != 0;
  }
  if (!loaded) prv_GetDefaultNdevBlock(printer, ndev);
  PackFaxList(list, snapshot);
  FreeFaxList(&list);
}

// The exchange file for a host of kind 1: a new "QVF" temporary file unless
// setting 374 names one already.
void EnsureExchangeFile(SettingsBuffer* settings, DeviceBuffer* device, WCHAR* name) {
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  const WCHAR* current = nullptr;
  if (ddm_GetValue(kIdExchangeFile, settings, device, &type, &length, cell) == ITEM_OK)
    std::memcpy(&current, cell, sizeof current);
  if (current && current[0]) {
    lstrcpynW(name, current, MAX_PATH);
    return;
  }
  WCHAR folder[MAX_PATH] = {};
  bool made = false;
  if (GetTempPathW(MAX_PATH, folder)) made = GetTempFileNameW(folder, TEXT("QVF"), 0, name) != 0;
  if (!made && GetWindowsDirectoryW(folder, MAX_PATH)) made = GetTempFileNameW(folder, TEXT("QVF"), 0, name) != 0;
  if (!made && GetSystemDirectoryW(folder, MAX_PATH)) made = GetTempFileNameW(folder, TEXT("QVF"), 0, name) != 0;
  if (!made && GetCurrentDirectoryW(MAX_PATH, folder)) made = GetTempFileNameW(folder, TEXT("QVF"), 0, name) != 0;
  if (!made) lstrcpyW(name, TEXT("c:\\qvfdp.tmp"));
  SetText(settings, device, kIdExchangeFile, name);
}

// OK on the document sheet with an output request: the DEVMODE to pdmOut, the
// private blocks and the per-user record where the host calls for them.
LONG SaveDocumentSheet(SheetContext* sheet, DOCUMENTPROPERTYHEADER* header) {
  SheetState* state = sheet->state;
  SettingsBuffer* settings = sheet->working.settings;
  DeviceBuffer* device = sheet->working.device;
  if (!header->pdmOut) return -1;
  // The caller's block must hold the whole DEVMODE.
  if (header->cbOut < kSheetDevmodeSize) return -1;
  std::memcpy(header->pdmOut, settings, kSheetDevmodeSize);
  void* info = prv_GetPrinterInfo(state->printer, 2);
  if (!info) return -1;
  GlobalFree(info);
  const uint16_t host = host_ClassifyHostCaption(sheet->sheetWindow, state->printerName, state->sheetFlags);
  int where = STORE_USER_KEY, userMode = 2;
  WCHAR file[MAX_PATH] = {};
  if (host == 1) {
    EnsureExchangeFile(settings, device, file);
    where = STORE_FILE;
  } else if (host == 0) {
    where = STORE_PRINTER_DATA;
    userMode = 3;
  }
  ddm_SetValueArgTyped(settings, device, kIdStoredWhere, DDMTYPE_BYTE,
                       SettingArg::Number(where == STORE_PRINTER_DATA ? 0 : 1));
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(state->printerName, &printer, where == STORE_PRINTER_DATA ? &defaults : nullptr)) return -1;
  FaxPageSendList list{};
  list.destinations = uiu_ListCreate();
  if (sheet->working.fax) fax_UnpackSendList(sheet->working.fax, sheet->working.faxSize, &list);
  const int saved = fax_SaveSendList(printer, state->model, where == STORE_FILE ? file : nullptr, where, &list,
                                     settings->bytes + kDevmodeSize, state->tmbBlock, state->tmbSize);
  FreeFaxList(&list);
  if (where == STORE_FILE) fax_TrackTempFile(state->model, sheet->sheetWindow, file);
  // An exchange file that could not be written would leave the application
  // a DEVMODE naming an empty file: the document's settings and fax
  // destinations would be lost, so OK fails.
  if (where == STORE_FILE && !saved) {
    ClosePrinter(printer);
    return -1;
  }
  uint8_t record[kUserSettingInfoSize] = {};
  HANDLE recordPrinter = printer ? printer : state->printer;
  if (prv_CaptureUserSettings(recordPrinter, state->model, device, record))
    usr_StoreUserSettingInfo(recordPrinter, state->model, record, userMode);
  ClosePrinter(printer);
  std::memcpy(header->pdmOut, settings, kSheetDevmodeSize);
  return 1;
}

}  // namespace

UINT CALLBACK psh_PageCallback(HWND, UINT, LPPROPSHEETPAGEW) { return 1; }

void psh_FreeSheet(SheetContext* sheet) {
  if (!sheet) return;
  SheetState* state = sheet->state;
  if (state) {
    if (state->model) {
      paper_FreeList(state->model);
      ddm_Close(state->model);
    }
    if (state->printerName) GlobalFree(state->printerName);
    if (state->pageHandles) GlobalFree(state->pageHandles);
    if (state->userKeyPath) GlobalFree(state->userKeyPath);
    if (state->tmbBlock) GlobalFree(state->tmbBlock);
    dlg_FreeTitleArray(state);
    dlg_FreePortName(state);
    dlg_FreePictureNodes(state);
    lst_IconStripFree(state);
    lst_InfoPanelFree(state);
    if (state->messages) psz_FreeMessagePair(&state->messages);
    mrg_FreeStoresImage(state->marginStores);
    dlg_FreePageRuntime(&state->pages);
    KeyedListNode* next = nullptr;
    for (void* data = uiu_ListFirst(state->listCache, &next); data; data = uiu_ListNext(next, &next)) {
      auto* cached = static_cast<CachedList*>(data);
      opt_FreeList(cached->list);
      GlobalFree(cached);
    }
    uiu_ListDestroy(&state->listCache);
    GlobalFree(state);
  }
  dlg_FreeSheetContext(&sheet);
}

SheetContext* psh_CreateSheet(HANDLE printer, const DEVMODEW* input, DWORD mode, void* header) {
  (void)mode, (void)header;
  SettingsModel* model = ddm_Open(printer);
  if (!model) return nullptr;
  SettingsSnapshot initial{};
  SheetState* state = nullptr;
  SheetContext* sheet = nullptr;
  bool ok = dlg_InitSnapshot(&initial);
  DWORD size = kSheetDevmodeSize;
  int produced = 0;
  PRINTER_INFO_2W* info =
      ok ? dmx_GetPrinterInfoDevmode(printer, model, reinterpret_cast<DEVMODEW*>(initial.settings), &size, &produced)
         : nullptr;
  ok = info && produced && prv_LoadDeviceBuffer(printer, initial.device, model);
  if (ok) {
    state = static_cast<SheetState*>(GlobalAlloc(GPTR, sizeof(SheetState)));
    ok = state && (state->printerName = Duplicate(info->pPrinterName)) != nullptr;
  }
  if (info) GlobalFree(info);
  // The scale a sheet opened again on its own settings finds while they
  // report none: the merge leaves the printer's.
  if (ok && !ddm_GetIntValue(kReportedScale, initial.settings, initial.device, &state->defaultScale))
    state->defaultScale = 0;
  if (ok && input) {
    DevmodeInput copy(input);
    if (copy.Valid(4)) ok = dmx_MergeDevmode(model, initial.settings, input, initial.device, printer, DMX_RES_OPTIONS);
  }
  if (ok) {
    frm_RegisterDriverForms(printer, model);
    ReadCustomSlotForms(printer, initial.settings, initial.device);
    ddd_GetHeaderString(model->main, kKeyPathString, &state->userKeyPath);
    state->printer = printer;
    state->activePage = PAGE_NONE;
    dlg_CachePortName(state);
    favui_CreateState(state);
    fax_PurgeTempFiles(model, nullptr, nullptr);
    LoadPrivateBlocks(printer, model, state, &initial);
  }
  ddm_Close(model);
  if (ok) sheet = dlg_CreateSheetContext(nullptr, state, &initial, nullptr);
  dlg_FreeSnapshot(&initial);
  if (sheet) {
    state->context = sheet;
    return sheet;
  }
  if (state) {
    if (ok) favui_SaveAndRelease(state, nullptr, nullptr, 0);
    if (state->printerName) GlobalFree(state->printerName);
    if (state->userKeyPath) GlobalFree(state->userKeyPath);
    if (state->tmbBlock) GlobalFree(state->tmbBlock);
    dlg_FreePortName(state);
    GlobalFree(state);
  }
  return nullptr;
}

LONG psh_RunCommonSheet(HWND window, PFNPROPSHEETUI callback, LPARAM lParam, DWORD* result) {
  HMODULE compstui = mod_LoadLibraryInContext(TEXT("compstui.dll"), 0);
  if (!compstui) return -1;
  using CommonSheet = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
  auto run = reinterpret_cast<CommonSheet>(
      reinterpret_cast<void*>(GetProcAddress(compstui, "CommonPropertySheetUIW")));
  LONG answer = -1;
  if (run) answer = run(window, callback, lParam, result);
  FreeLibrary(compstui);
  return answer;
}

int psh_SaveDeviceSheet(SheetContext* sheet) {
  if (!sheet || !sheet->state) return 0;
  SheetState* state = sheet->state;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE opened = nullptr;
  if (!OpenPrinterW(state->printerName, &opened, &defaults)) opened = nullptr;
  HANDLE printer = opened ? opened : state->printer;
  DeviceBuffer* device = sheet->working.device;
  int ok = 1;
  // Stored settings written with a higher signature are left alone.
  DeviceBuffer* stored = static_cast<DeviceBuffer*>(GlobalAlloc(GPTR, sizeof(DeviceBuffer)));
  DWORD size = stored ? static_cast<DWORD>(sizeof(DeviceBuffer)) : 0;
  uint32_t storedSignature = 0, ownSignature = 0;
  const bool newer = stored && prv_GetPrinterTable(printer, TABLE_PRINTER_DATA, stored, &size) &&
                     size == sizeof(DeviceBuffer) &&
                     ddm_GetUIntValue(kIdSignature, nullptr, stored, &storedSignature) &&
                     ddm_GetUIntValue(kIdSignature, nullptr, device, &ownSignature) && storedSignature > ownSignature;
  if (stored) GlobalFree(stored);
  if (!newer) {
    uint8_t record[kUserSettingInfoSize] = {};
    if (prv_CaptureUserSettings(printer, state->model, device, record))
      usr_StoreUserSettingInfo(printer, state->model, record, 1);
    ok = prv_UpgradeDeviceBuffer(printer, device, state->model, state->mayChange ? 1 : 0);
    dsp_PublishDriverValues(printer, device);
  }
  if (opened) ClosePrinter(opened);
  return ok ? 1 : 0;
}


LONG psh_SheetWorker(int kind, PROPSHEETUI_INFO* info, LPARAM lParam, void* header, LPFNPSPCALLBACKW pageCallback) {
  if (!info) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      HANDLE printer = nullptr;
      const DEVMODEW* input = nullptr;
      DWORD mode = 0, flags = 0;
      if (kind == PSH_DOCUMENT) {
        auto* h = static_cast<DOCUMENTPROPERTYHEADER*>(header);
        printer = h->hPrinter, input = h->pdmIn, mode = h->fMode;
      } else {
        auto* h = static_cast<DEVICEPROPERTYHEADER*>(header);
        printer = h->hPrinter, flags = h->Flags;
      }
      SheetContext* sheet = psh_CreateSheet(printer, input, mode, header);
      if (!sheet) return -1;
      SheetState* state = sheet->state;
      const bool held = mod_LoadResDll() != 0;
      bool registered = false;
      auto fail = [&]() -> LONG {
        // Every failure undoes what was built: the status monitor's use and
        // the favorites state (nothing of a sheet that never ran is stored).
        if (registered) smon_Unregister(state->printer, state->model);
        favui_SaveAndRelease(state, nullptr, nullptr, 0);
        psh_FreeSheet(sheet);
        if (held) mod_ReleaseResDll();
        return -1;
      };
      if (!state->model && !(state->model = ddm_Open(printer))) return fail();
      state->pfnComPropSheet = reinterpret_cast<void*>(info->pfnComPropSheet);
      state->hComPropSheet = info->hComPropSheet;
      SettingsBuffer* settings = sheet->working.settings;
      DeviceBuffer* device = sheet->working.device;
      if (kind == PSH_DOCUMENT) {
        state->mayChange = (mode & DM_NOPERMISSION) ? 0 : 1;
        state->sheetFlags = (mode & DM_USER_DEFAULT) ? (SHEET_DOCUMENT | SHEET_USER_DEFAULT)
                                                     : (SHEET_DOCUMENT | SHEET_APPLICATION);
        if (!paper_BuildList(printer, state->model, device)) return fail();
      } else {
        state->sheetFlags = SHEET_DEVICE | SHEET_USER_DEFAULT;
        state->mayChange = (flags & DPS_NOPERMISSION) ? 0 : 1;
      }
      dlg_LoadFeatureFlags(state);
      dlg_ReadLocaleMeasure(state);
      dlg_LoadChosenUnits(state);
      // A dialog of the sheet stores margins at its own OK (and a favorite
      // taken, at once); a Cancel of the sheet puts both stores back.
      state->marginStores = mrg_TakeStoresImage(printer, state->model);
      dlg_ClearOpenCheckDone(state);
      dlg_ProbeUserInfoComponent(state);
      const int productKind = ddd_GetProductKind(state->model->main);
      const int sheetKind = kind == PSH_DOCUMENT ? SHEET_KIND_DOCUMENT : SHEET_KIND_DEVICE;
      int32_t count = 0;
      const PageEntry** list =
          tab_AllocPageList(state->printerName, settings, sheetKind, state, &count, 0, productKind);
      if (!list) return fail();
      if (!tab_FillPageList(state->printerName, settings, sheetKind, state, list, 0, productKind)) {
        GlobalFree(list);
        return fail();
      }
      if (kind == PSH_DOCUMENT && smon_IsOn(state, settings, device)) {
        StatusMonitorRegistration registration;
        if (smon_CollectSettings(printer, state->model, settings, device, &registration)) {
          ++registration.referenceCounter;
          registered = smon_Register(printer, state->model, &registration) != 0;
        }
        smon_LaunchTool(printer, nullptr, 0);
      }
      int32_t tabs = 0;
      PROPSHEETPAGEW* records = tab_BuildSheetPages(list, state, count, &tabs);
      bool added = records != nullptr;
      state->pageHandles = static_cast<HANDLE*>(GlobalAlloc(GPTR, sizeof(HANDLE) * (tabs > 0 ? tabs : 1)));
      added = added && state->pageHandles;
      HMODULE resources = mod_GetResDll();
      for (int32_t i = 0; added && i < tabs; ++i) {
        PROPSHEETPAGEW& page = records[i];
        page.dwSize = sizeof(PROPSHEETPAGEW);
        page.dwFlags |= PSP_USECALLBACK;
        page.hInstance = resources;
        page.lParam = reinterpret_cast<LPARAM>(sheet);
        page.pfnCallback = pageCallback;
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        const LONG_PTR host =
            handle ? info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                           reinterpret_cast<LPARAM>(handle), 0)
                   : 0;
        if (!host) {
          if (handle) DestroyPropertySheetPage(handle);
          added = false;
          break;
        }
        state->pageHandles[state->pageHandleCount++] = reinterpret_cast<HANDLE>(host);
      }
      if (records) GlobalFree(records);
      dlg_LoadHelpFile(state);
      state->pages = dlg_CreatePageRuntime(list, count);
      GlobalFree(list);
      if (!added || !state->pages) return fail();
      info->UserData = reinterpret_cast<ULONG_PTR>(sheet);
      info->Result = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* out = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      SheetContext* sheet = SheetOf(info);
      if (!out) return -1;
      out->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      out->hInst = mod_GetResDll();
      out->IconID = kSheetIcon;
      LPWSTR name = kind == PSH_DOCUMENT ? static_cast<DOCUMENTPROPERTYHEADER*>(header)->pszPrinterName
                                         : static_cast<DEVICEPROPERTYHEADER*>(header)->pszPrinterName;
      out->pTitle = name ? name : sheet && sheet->state ? sheet->state->printerName : nullptr;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: {
      SheetContext* sheet = SheetOf(info);
      if (!sheet) return 1;
      SheetState* state = sheet->state;
      if (kind == PSH_DOCUMENT && smon_IsOn(state, sheet->working.settings, sheet->working.device))
        smon_Unregister(state->printer, state->model);
      if (state->resultSet)
        dlg_StoreChosenUnits(state);
      else if (state->marginStores)
        mrg_PutBackStoresImage(state->printer, state->model, state->marginStores);
      favui_SaveAndRelease(state, sheet->working.settings, sheet->working.device, state->resultSet);
      psh_FreeSheet(sheet);
      info->UserData = 0;
      mod_ReleaseResDll();
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      return 0;
  }
  return -1;
}

// ---- exports ----

// The printing-preferences sheet for the common host, or (without sheet
// information) the DEVMODE a DOCUMENTPROPERTYHEADER in lParam asks for.
TOLV_EXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  ExportFrame frame(TEXT("DrvDocumentPropertySheets"));
  LONG result = -1;
  try {
    if (!pPSUIInfo) {
      result = lParam ? psh_AnswerDevmode(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam)) : -1;
    } else if (auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(pPSUIInfo->lParamInit)) {
      result = psh_SheetWorker(PSH_DOCUMENT, pPSUIInfo, lParam, header, psh_PageCallback);
      if (result == 0 && pPSUIInfo->Reason == PROPSHEETUI_REASON_SET_RESULT) {
        SheetContext* sheet = SheetOf(pPSUIInfo);
        const auto* set = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        if (!sheet || !set) {
          result = -1;
        } else if (set->Result != CPSUI_OK || !(header->fMode & (DM_UPDATE | DM_COPY))) {
          pPSUIInfo->Result = static_cast<ULONG_PTR>(set->Result);
          result = 1;
        } else {
          result = SaveDocumentSheet(sheet, header);
          if (result == 1) pPSUIInfo->Result = static_cast<ULONG_PTR>(set->Result);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  return frame.Leave(TEXT("DrvDocumentPropertySheets RetValue = %ld"), result);
}

// The printer-properties sheet; its OK saves the device settings. Cancel
// saves nothing: what was changed on the pages is dropped, and what a dialog
// of the sheet stored at its own OK stays as that dialog left it.
TOLV_EXPORT LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
  ExportFrame frame(TEXT("DrvDevicePropertySheets"));
  LONG result = -1;
  try {
    auto* header = pPSUIInfo ? reinterpret_cast<DEVICEPROPERTYHEADER*>(pPSUIInfo->lParamInit) : nullptr;
    if (header) {
      result = psh_SheetWorker(PSH_DEVICE, pPSUIInfo, lParam, header, psh_PageCallback);
      if (result == 0 && pPSUIInfo->Reason == PROPSHEETUI_REASON_SET_RESULT) {
        const auto* set = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        result = set && (set->Result != CPSUI_OK || psh_SaveDeviceSheet(SheetOf(pPSUIInfo))) ? 1 : -1;
        if (result == 1) pPSUIInfo->Result = static_cast<ULONG_PTR>(set->Result);
      }
    }
  } catch (const std::bad_alloc&) {
    result = -1;
  }
  return frame.Leave(TEXT("DrvDevicePropertySheets RetValue = %ld"), result);
}

// The printer-properties sheet as the printers folder opens it. TRUE when the
// sheet ran and closed with a result; FALSE when it could not run.
TOLV_EXPORT BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter) {
  ExportFrame frame(TEXT("PrinterProperties"));
  BOOL answer = FALSE;
  try {
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    DWORD probe = 1;
    if (SetPrinterDataW(hPrinter, const_cast<LPWSTR>(TEXT("Permission")), REG_DWORD,
                        reinterpret_cast<BYTE*>(&probe), sizeof probe) != ERROR_SUCCESS)
      header.Flags |= DPS_NOPERMISSION;
    DWORD result = 0;
    const LONG ran = psh_RunCommonSheet(hWnd, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result);
    answer = ran > 0 ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    answer = FALSE;
  }
  return frame.Leave(TEXT("PrinterProperties RetValue = %d"), answer);
}
