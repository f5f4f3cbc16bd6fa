// DrvPrinterEvent and DrvUpgradePrinter: what the spooler asks of the driver
// when a printer is added, connected to or upgraded, and the migration of the
// printer's stored data that both run.
#include "ui/shell/printer_events.h"

#include <windows.h>
#include <winddiui.h>
#include <winspool.h>

#include <cstdint>
#include <new>

#include "core/byte_access.h"
#include "core/device_buffer_load.h"
#include "core/font_substitution.h"
#include "core/printer_id.h"
#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "ui/pages/status_monitor.h"
#include "ui/shell/export_frame.h"

namespace {

// Driver data feature that makes the printer offer the job owner tool.
constexpr uint32_t kFeatureJobOwnerTool = static_cast<uint32_t>(-65493);

HANDLE OpenWithFullAccess(LPWSTR name) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  return name && OpenPrinterW(name, &printer, &defaults) ? printer : nullptr;
}

// A GlobalAlloc block freed at scope end.
struct GlobalBlock {
  void* p = nullptr;
  ~GlobalBlock() {
    if (p) GlobalFree(p);
  }
};

int MigrateBlocks(HANDLE printer, SettingsModel* model) {
  BYTE ndev[kNdevDataSize];
  GlobalBlock fax, tmb;
  DWORD tmbLength = 0;
  if (!prv_LoadBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, &fax.p, ndev, &tmb.p, &tmbLength) &&
      !prv_GetDefaultNdevBlock(printer, ndev))
    return 0;
  // A loaded fax list is whole: its destination count gives its size.
  DWORD faxLength = 0;
  uint16_t destinations = 0;
  if (fax.p && ByteSpan(fax.p, kFaxHeaderSize).U16(16, destinations))
    faxLength = kFaxHeaderSize + kFaxDestinationSize * destinations;
  return prv_SaveBlocks(printer, model, nullptr, BLOCKS_PRINTER_DATA, faxLength ? fax.p : nullptr, faxLength, ndev,
                        tmb.p, tmbLength);
}

void Initialize(LPWSTR name) {
  HANDLE printer = OpenWithFullAccess(name);
  if (!printer) return;
  if (SettingsModel* model = ddm_Open(printer)) {
    // Each step stands alone: a failure does not keep the later ones from running.
    WCHAR keyPath[kStatusKeyPathChars];
    smon_StoreKeyPath(printer, model, keyPath);
    prv_SetUserModeDriver(printer);
    uint8_t id[16];
    usr_EnsurePrinterId(printer, id);
    upg_MigratePrinterData(printer, model, 1);
    frm_RegisterDriverForms(printer, model);
    ddm_Close(model);
  }
  ClosePrinter(printer);
}

void AddConnection(LPWSTR name) {
  HANDLE printer = OpenWithFullAccess(name);
  if (!printer) return;
  prv_SetUserModeDriver(printer);
  ClosePrinter(printer);
}

BOOL Upgrade(DWORD level, const BYTE* info) {
  if (level != 1 || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DRIVER_UPGRADE_INFO_1* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  HANDLE printer = OpenWithFullAccess(upgrade->pPrinterName);
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL result = FALSE;
  // The printer is closed on every path, the refusal for a missing model too.
  if (SettingsModel* model = ddm_Open(printer)) {
    uint8_t id[16];
    usr_EnsurePrinterId(printer, id);
    frm_RegisterDriverForms(printer, model);
    result = upg_MigratePrinterData(printer, model, 1) ? TRUE : FALSE;
    ddm_Close(model);
  }
  const DWORD error = GetLastError();
  ClosePrinter(printer);
  SetLastError(error);
  return result;
}

}  // namespace

int upg_MigratePrinterData(HANDLE printer, SettingsModel* model, int full) {
  if (!full) {
    fsub_InstallDefault(printer, nullptr, model);
    return 1;
  }
  if (!model) return 0;
  GlobalBlock device;
  device.p = GlobalAlloc(GPTR, sizeof(DeviceBuffer));
  if (!device.p) return 0;
  DeviceBuffer* buffer = static_cast<DeviceBuffer*>(device.p);
  if (!prv_LoadDeviceBuffer(printer, buffer, model) || !prv_UpgradeDeviceBuffer(printer, buffer, model, 1)) return 0;
  if (!MigrateBlocks(printer, model)) return 0;
  DWORD owner = ddd_HasFeature(model->main, kFeatureJobOwnerTool) ? 1 : 0;
  WCHAR name[] = TEXT("SupportJobOwnerTool");
  if (SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<BYTE*>(&owner), sizeof owner) != ERROR_SUCCESS)
    return 0;
  fsub_InstallDefault(printer, nullptr, model);
  return 1;
}

// The spooler's printer events. Only initialisation and a new connection do
// anything; the answer is always TRUE.
TOLV_EXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam) {
  (void)Flags;
  (void)lParam;
  ExportFrame frame(TEXT("DrvPrinterEvent"));
  try {
    if (DriverEvent == PRINTER_EVENT_ADD_CONNECTION) AddConnection(pPrinterName);
    if (DriverEvent == PRINTER_EVENT_INITIALIZE) Initialize(pPrinterName);
  } catch (const std::bad_alloc&) {
  }
  frame.Leave(TEXT("DrvPrinterEvent"));
  return TRUE;
}

// Level 1 with a DRIVER_UPGRADE_INFO_1 naming the printer: TRUE when its
// stored data was migrated; FALSE with ERROR_INVALID_PARAMETER for another
// level, no record or a printer that cannot be opened with full access.
TOLV_EXPORT BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo) {
  ExportFrame frame(TEXT("DrvUpgradePrinter"));
  BOOL result = FALSE;
  try {
    result = Upgrade(Level, pDriverUpgradeInfo);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return frame.Leave(TEXT("DrvUpgradePrinter RetValue = %d"), result);
}
