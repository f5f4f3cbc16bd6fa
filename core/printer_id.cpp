// Making, storing and naming the printer id.
#include "core/printer_id.h"

#include <winspool.h>
#include <winsys/crt.h>

#include <cstring>
#include <vector>

#include "core/md5.h"
#include "core/settings_model.h"

namespace {

WCHAR kIdValue[] = TEXT("PRNID");

}  // namespace

int usr_GeneratePrinterId(HANDLE printer, uint8_t id[16]) {
  if (!printer || !id) return 0;
  DWORD needed = 0;
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_1W)) return 0;
  std::vector<BYTE> buffer;
  try {
    buffer.resize(needed);
  } catch (...) {
    return 0;
  }
  if (!GetPrinterW(printer, 1, buffer.data(), needed, &needed)) return 0;
  PRINTER_INFO_1W info;
  std::memcpy(&info, buffer.data(), sizeof info);
  if (!info.pName) return 0;

  Md5Context context;
  md5_Init(&context);
  uint64_t now = static_cast<uint64_t>(_time64(nullptr));
  uint8_t time[8];
  for (int i = 0; i < 8; ++i) time[i] = static_cast<uint8_t>(now >> (8 * i));
  md5_Update(&context, time, sizeof time);
  // Every byte of the name enters the digest, so printers made within the
  // same second whose names differ anywhere get different ids.
  for (const WCHAR* c = info.pName; *c; ++c) {
    uint8_t unit[2] = {static_cast<uint8_t>(*c & 0xFF), static_cast<uint8_t>(*c >> 8)};
    md5_Update(&context, unit, 2);
  }
  md5_Final(&context, id);
  return 1;
}

int usr_ReadPrinterId(HANDLE printer, uint8_t id[16]) {
  if (!printer || !id) return 0;
  BYTE data[16];
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, kIdValue, &type, data, sizeof data, &needed) != ERROR_SUCCESS || needed != 16)
    return 0;
  std::memcpy(id, data, 16);
  return 1;
}

int usr_StorePrinterId(HANDLE printer, const uint8_t id[16]) {
  if (!printer || !id) return 0;
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, kIdValue, &type, nullptr, 0, &needed) == ERROR_MORE_DATA) return 1;
  BYTE data[16];
  std::memcpy(data, id, 16);
  return SetPrinterDataW(printer, kIdValue, REG_BINARY, data, sizeof data) == ERROR_SUCCESS ? 1 : 0;
}

int usr_EnsurePrinterId(HANDLE printer, uint8_t id[16]) {
  if (usr_ReadPrinterId(printer, id)) return 1;
  uint8_t made[16];
  if (!usr_GeneratePrinterId(printer, made) || !usr_StorePrinterId(printer, made)) return 0;
  // Another caller may have stored an id first: the stored one is the id.
  return usr_ReadPrinterId(printer, id);
}

int usr_BuildUserKeyPath(const WCHAR* base, const uint8_t id[16], const WCHAR* subKey,
                         WCHAR out[kUserKeyPathChars]) {
  if (!base || !id || !out) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  int n = 0;
  auto put = [&](WCHAR c) {
    if (n >= kUserKeyPathChars - 1) return false;
    out[n++] = c;
    return true;
  };
  for (const WCHAR* c = base; *c; ++c)
    if (!put(*c)) return 0;
  for (int i = 0; i < 16; ++i)
    if (!put(static_cast<WCHAR>(kHex[id[i] >> 4])) || !put(static_cast<WCHAR>(kHex[id[i] & 15]))) return 0;
  if (subKey && *subKey) {
    if (!put(TEXT('\\'))) return 0;
    for (const WCHAR* c = subKey; *c; ++c)
      if (!put(*c)) return 0;
  }
  out[n] = 0;
  return 1;
}

int usr_BuildPrinterKeyPath(HANDLE printer, SettingsModel* model, const WCHAR* subKey, int ensure,
                            WCHAR out[kUserKeyPathChars]) {
  if (!printer || !model || !out) return 0;
  uint8_t id[16];
  if (!(ensure ? usr_EnsurePrinterId(printer, id) : usr_ReadPrinterId(printer, id))) return 0;
  WCHAR* base = nullptr;
  if (ddd_GetRegistryBasePath(model->main, 1, &base) != DDD_OK || !base) {
    if (base) GlobalFree(base);
    return 0;
  }
  int ok = usr_BuildUserKeyPath(base, id, subKey, out);
  GlobalFree(base);
  return ok;
}

int usr_BuildStampKeyPath(HANDLE printer, SettingsModel* model, WCHAR out[kUserKeyPathChars], int kind) {
  return usr_BuildPrinterKeyPath(printer, model, kind == 1 ? TEXT("Stamps\\Others") : TEXT("Stamps"), 1, out);
}

int usr_BuildMarginKeyPath(HANDLE printer, SettingsModel* model, WCHAR out[kUserKeyPathChars]) {
  return usr_BuildPrinterKeyPath(printer, model, TEXT("Paper Margin"), 1, out);
}

int usr_BuildBaseKeyPath(SettingsModel* model, int base, const WCHAR* suffix, WCHAR out[kUserKeyPathChars]) {
  if (!model || !out || (base != 0 && base != 1)) return 0;
  WCHAR* text = nullptr;
  if (ddd_GetRegistryBasePath(model->main, base, &text) != DDD_OK || !text) {
    if (text) GlobalFree(text);
    return 0;
  }
  const size_t a = wcslen(text), b = suffix ? wcslen(suffix) : 0;
  const bool fits = a + b < static_cast<size_t>(kUserKeyPathChars);
  if (fits) {
    std::memcpy(out, text, a * sizeof(WCHAR));
    if (b) std::memcpy(out + a, suffix, b * sizeof(WCHAR));
    out[a + b] = 0;
  }
  GlobalFree(text);
  return fits ? 1 : 0;
}
