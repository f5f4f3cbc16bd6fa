// DEVMODE conversion for the spooler and the printability check of a job's
// DEVMODE.
#include "ui/shell/devmode_entry.h"

#include <winddiui.h>
#include <winspool.h>

#include <cstdarg>
#include <new>
#include <string>

#include "core/devmode_conversion.h"
#include "core/item_engine.h"
#include "core/module_state.h"
#include "core/settings_model.h"
#include "ui/shell/export_frame.h"

namespace {

// The reason DevQueryPrintEx gives for a DEVMODE it refuses.
constexpr UINT IDS_INVALID_DEVMODE = 3;
constexpr int kResourceTextChars = 256;

BOOL Refuse(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL ConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG needed, DWORD mode) {
  if (!printerName || !needed) return Refuse(ERROR_INVALID_PARAMETER);
  if (*needed < static_cast<LONG>(kDevmodeSize)) {
    *needed = static_cast<LONG>(kDevmodeSize);
    return Refuse(ERROR_INSUFFICIENT_BUFFER);
  }
  HANDLE printer = nullptr;
  SettingsModel* model = nullptr;
  if (OpenPrinterW(printerName, &printer, nullptr)) {
    model = ddm_Open(printer);
    ClosePrinter(printer);
  }
  if (!model) return Refuse(ERROR_INVALID_PARAMETER);
  DWORD size = static_cast<DWORD>(*needed);
  const int converted = dmx_ConvertDevmode(printerName, model, in, out, &size, mode);
  *needed = static_cast<LONG>(size);
  ddm_Close(model);
  return converted == -1 || converted == -2 ? FALSE : TRUE;
}

}  // namespace

DWORD dqp_FormatMessage(HMODULE module, WCHAR* buffer, DWORD capacity, DWORD* needed, const WCHAR* format, ...) {
  std::basic_string<WCHAR> text;
  try {
    va_list args;
    va_start(args, format);
    for (const WCHAR* p = format; p && *p; ++p) {
      if (*p != '%') {
        text += *p;
        continue;
      }
      const WCHAR directive = *++p;
      if (!directive) break;
      WCHAR piece[kResourceTextChars + 1] = {};
      switch (directive) {
        case '!': {
          const UINT id = va_arg(args, UINT);
          if (LoadStringW(module, id, piece, kResourceTextChars + 1) <= 0) piece[0] = 0;
          text += piece;
          break;
        }
        case 's': {
          const WCHAR* s = va_arg(args, const WCHAR*);
          text += s ? s : TEXT(" ");
          break;
        }
        case 'c':
          text += static_cast<WCHAR>(va_arg(args, int));
          break;
        case 'd':
        case 'u':
        case 'x':
        case 'X': {
          const WCHAR spec[3] = {'%', directive, 0};
          wsprintfW(piece, spec, va_arg(args, int));
          text += piece;
          break;
        }
        default:
          text += directive;
          break;
      }
    }
    va_end(args);
  } catch (const std::bad_alloc&) {
    text.clear();
  }
  if (needed) *needed = static_cast<DWORD>(text.size() + 1);
  if (!buffer || capacity == 0) return 0;
  const DWORD written = text.size() < capacity ? static_cast<DWORD>(text.size()) : capacity - 1;
  for (DWORD i = 0; i < written; ++i) buffer[i] = text[i];
  buffer[written] = 0;
  return written;
}

// The spooler's DEVMODE conversion. FALSE with ERROR_INVALID_PARAMETER for no
// printer name or size, or a printer whose model cannot be opened;
// ERROR_INSUFFICIENT_BUFFER and *pcbNeeded 1576 for a smaller size.
TOLV_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                          DWORD fMode) {
  ExportFrame frame(TEXT("DrvConvertDevMode"));
  BOOL result = FALSE;
  try {
    result = ConvertDevMode(pPrinterName, pdmIn, pdmOut, pcbNeeded, fMode);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return frame.Leave(TEXT("DrvConvertDevMode RetValue = %d"), result);
}

// TRUE when the job's DEVMODE can be printed (or there is none); otherwise
// FALSE with the reason in pszErrorStr (cchErrorStr characters at most,
// terminated) and the characters the whole reason needs in cchNeeded.
TOLV_EXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO pDQPInfo) {
  ExportFrame frame(TEXT("DevQueryPrintEx"));
  BOOL result = FALSE;
  if (pDQPInfo) {
    if (!pDQPInfo->pDevMode || dmx_IsDevmodePrintable(pDQPInfo->pDevMode)) {
      result = TRUE;
    } else {
      dqp_FormatMessage(mod_GetResDll(), pDQPInfo->pszErrorStr, pDQPInfo->cchErrorStr, &pDQPInfo->cchNeeded,
                        TEXT("%!"), IDS_INVALID_DEVMODE);
    }
  }
  return frame.Leave(TEXT("DevQueryPrintEx RetValue = %d"), result);
}
