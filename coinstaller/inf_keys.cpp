// The selected driver's INF and the co-installer's keys in it.
#include "coinstaller.h"

namespace tolvci {

namespace {
const WCHAR kCoInfoSection[] = TEXT("NVCoInfo");
const WCHAR kDefaultRegDriverRootPath[] = TEXT("SOFTWARE\\NORVELTA\\NV ZK Printer Driver");
}  // namespace

bool ci_GetInfPath(HDEVINFO set, PSP_DEVINFO_DATA device, WString& infPath) {
  SP_DRVINFO_DATA_W driver = {};
  driver.cbSize = sizeof(driver);
  if (!SetupDiGetSelectedDriverW(set, device, &driver)) return false;
  SP_DRVINFO_DETAIL_DATA_W detail = {};
  detail.cbSize = sizeof(detail);
  DWORD required = 0;
  // The fixed part (with the INF name) is filled even when the hardware id
  // list does not fit.
  if (!SetupDiGetDriverInfoDetailW(set, device, &driver, &detail, sizeof(detail), &required) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return false;
  detail.InfFileName[MAX_PATH - 1] = 0;
  if (!detail.InfFileName[0]) return false;
  infPath = detail.InfFileName;
  return true;
}

bool ci_ReadCoInfo(HDEVINFO set, PSP_DEVINFO_DATA device, const WCHAR* key, WString& value) {
  WString infPath;
  if (!ci_GetInfPath(set, device, infPath)) return false;
  HINF inf = SetupOpenInfFileW(infPath.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
  if (inf == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  INFCONTEXT context;
  WCHAR buffer[kMaxPathChars + 1];
  if (SetupFindFirstLineW(inf, kCoInfoSection, key, &context) &&
      SetupGetStringFieldW(&context, 1, buffer, kMaxPathChars + 1, nullptr) && buffer[0]) {
    value = buffer;
    ok = true;
  }
  SetupCloseInfFile(inf);
  return ok;
}

WString ci_GetRegDriverRootPath(HDEVINFO set, PSP_DEVINFO_DATA device) {
  WString path;
  if (!ci_ReadCoInfo(set, device, TEXT("RegDriverRootPath"), path)) path = kDefaultRegDriverRootPath;
  return path;
}

}  // namespace tolvci
