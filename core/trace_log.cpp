// The trace log. The state is process-wide and shared by every thread; one
// recursive lock keeps a line, a dump and the file's use count whole.
#include "core/trace_log.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

#include "core/module_state.h"
#include "core/settings_model.h"
#include "core/text_convert.h"

namespace {

#if defined(TOLV_BUILD_GR)
constexpr bool kHasDevmodeDumps = false;
const WCHAR kLogFileName[] = TEXT("\\DDI_UM_TRACE_LOG.txt");
#else
constexpr bool kHasDevmodeDumps = true;
const WCHAR kLogFileName[] = TEXT("\\DDI_PRNUI_TRACE_LOG.txt");
#endif
const WCHAR kLogFolder[] = TEXT("c:\\DEBUG_LOG");
const WCHAR kLogSubfolder[] = TEXT("\\WIN2000");
const WCHAR kExtraIdKey[] = TEXT("LOGOUT.DDMID=");
constexpr int kExtraIdKeyLength = 13;
// wvsprintfW is documented to stop at 1024 characters, and Windows has been
// seen to store 1024 and the terminator, one more than the documented buffer:
// the buffers hold 1025 so no Windows version writes past them.
constexpr int kFormatBuffer = 1025;

struct TraceState {
  DWORD flags;
  bool loaded;
  uint16_t extra[kTraceMaxExtraIds];
  int extraCount;
  bool pathSet;
  WCHAR path[MAX_PATH];
  HANDLE file;       // null: not open
  bool openFailed;   // a failed open is not retried
  int uses;
};

TraceState g_state{};

std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

WCHAR FoldAscii(WCHAR c) { return (c >= 'a' && c <= 'z') ? static_cast<WCHAR>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(const WCHAR* text, const WCHAR* prefix, int length) {
  for (int i = 0; i < length; ++i) {
    if (!text[i] || FoldAscii(text[i]) != FoldAscii(prefix[i])) return false;
  }
  return true;
}

// Appends text to a line buffer of kTraceLineLimit + 3 characters; false when
// the line would reach the limit.
struct Line {
  WCHAR text[kTraceLineLimit + 3];
  int length;
  bool Append(const WCHAR* s) {
    const int n = txt_BoundedLength(s, kTraceLineLimit);
    if (length + n >= kTraceLineLimit) return false;
    std::memcpy(text + length, s, n * sizeof(WCHAR));
    length += n;
    text[length] = 0;
    return true;
  }
};

void ReadExtraIds(const WCHAR* cfgPath) {
  g_state.extraCount = 0;
  constexpr DWORD kSectionChars = 32767;
  WCHAR* section = static_cast<WCHAR*>(GlobalAlloc(GPTR, kSectionChars * sizeof(WCHAR)));
  if (!section) return;
  const DWORD got = GetPrivateProfileSectionW(TEXT("LOG"), section, kSectionChars, cfgPath);
  int considered = 0;
  for (DWORD at = 0; at < got && section[at] && considered < kTraceMaxExtraIds;) {
    const WCHAR* entry = section + at;
    const int length = txt_BoundedLength(entry, static_cast<int>(got - at));
    at += length + 1;
    if (length < kExtraIdKeyLength || !StartsWithNoCase(entry, kExtraIdKey, kExtraIdKeyLength)) continue;
    ++considered;
    DWORD id = 0;
    if (!txt_ParseNumber(entry + kExtraIdKeyLength, &id) || id > 0xFFFF) continue;
    bool known = false;
    for (int i = 0; i < g_state.extraCount; ++i) known = known || g_state.extra[i] == id;
    if (!known) g_state.extra[g_state.extraCount++] = static_cast<uint16_t>(id);
  }
  GlobalFree(section);
}

void LoadConfig() {
  g_state.flags = 0;
  g_state.extraCount = 0;
  g_state.loaded = true;
  WCHAR cfgPath[MAX_PATH + 16];
  if (!mod_GetFolder(cfgPath, MAX_PATH * sizeof(WCHAR))) return;
  txt_BoundedAppend(cfgPath, MAX_PATH, TEXT("tolv.cfg"));
  WCHAR value[64];
  GetPrivateProfileStringW(TEXT("LOG"), TEXT("Log"), TEXT("0"), value, 64, cfgPath);
  DWORD flags = 0;
  if (txt_BoundedLength(value, 64) > 10 || !txt_ParseNumber(value, &flags)) return;
  g_state.flags = flags;
  ReadExtraIds(cfgPath);
}

DWORD Flags() {
  if (!g_state.loaded) LoadConfig();
  return g_state.flags;
}

bool On(DWORD bit) {
  const DWORD flags = Flags();
  return (flags & TRC_ENABLED) && (flags & bit) == bit;
}

void SetPathOnce() {
  if (g_state.pathSet) return;
  g_state.pathSet = true;
  CreateDirectoryW(kLogFolder, nullptr);
  g_state.path[0] = 0;
  txt_BoundedAppend(g_state.path, MAX_PATH, kLogFolder);
  txt_BoundedAppend(g_state.path, MAX_PATH, kLogSubfolder);
  CreateDirectoryW(g_state.path, nullptr);
  txt_BoundedAppend(g_state.path, MAX_PATH, kLogFileName);
}

// The prefix of IN and OUT lines: local time, process and thread ids.
void LinePrefix(Line* line) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  line->length = wsprintfW(line->text, TEXT("%02d-%02d-%04d %02d:%02d:%02d P[%08x] T[%08x] "), now.wMonth, now.wDay,
                           now.wYear, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId(),
                           GetCurrentThreadId());
}

// A string cell's text as a terminated copy: never read past the cell, whether
// or not the stored text is terminated within it.
void CopyCellText(WCHAR* out, int capacity, const void* cell, uint32_t cellBytes) {
  const BYTE* text = nullptr;  // a cell may lie at any byte offset: read it byte-wise
  std::memcpy(&text, cell, sizeof text);
  int units = static_cast<int>(cellBytes / sizeof(WCHAR));
  if (units > capacity - 1) units = capacity - 1;
  int n = 0;
  for (; text && n < units; ++n) {
    const WCHAR c = static_cast<WCHAR>(text[2 * n] | (text[2 * n + 1] << 8));
    if (!c) break;
    out[n] = c;
  }
  out[n] = 0;
}

// A fixed-size name field of a DEVMODE, terminated or not.
void CopyField(WCHAR* out, const WCHAR* field, int units) {
  const int n = txt_BoundedLength(field, units);
  std::memcpy(out, field, n * sizeof(WCHAR));
  out[n] = 0;
}

int WriteTitle(const WCHAR* title, const WCHAR* fallback) { return trc_WriteLine(title ? title : fallback); }

}  // namespace

DWORD trc_IsEnabled() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  return Flags() & TRC_ENABLED;
}

DWORD trc_GetFlags() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  return Flags();
}

int trc_ReloadConfig() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  LoadConfig();
  return 1;
}

int trc_Open() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  const DWORD flags = Flags();
  if (!(flags & TRC_ENABLED) || (flags & TRC_TO_DEBUGGER)) return 1;
  SetPathOnce();
  if (g_state.openFailed) return 0;
  if (g_state.file) {
    ++g_state.uses;
    return 1;
  }
  HANDLE file = CreateFileW(g_state.path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    g_state.openFailed = true;
    return 0;
  }
  SetFilePointer(file, 0, nullptr, FILE_END);
  g_state.file = file;
  g_state.uses = 1;
  return 1;
}

void trc_Close() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!g_state.file || g_state.uses <= 0) return;
  if (--g_state.uses == 0) {
    CloseHandle(g_state.file);
    g_state.file = nullptr;
  }
}

int trc_WriteLine(const WCHAR* text) {
  if (!text) return 0;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  const DWORD flags = Flags();
  if (!(flags & TRC_ENABLED)) return 1;
  const int length = txt_BoundedLength(text, kTraceLineLimit);
  if (length >= kTraceLineLimit) return 0;
  if (flags & TRC_TO_DEBUGGER) {
    WCHAR line[kTraceLineLimit + 2];
    std::memcpy(line, text, length * sizeof(WCHAR));
    line[length] = '\r';
    line[length + 1] = '\n';
    line[length + 2] = 0;
    OutputDebugStringW(line);
    return 1;
  }
  char bytes[kTraceLineLimit + 2];
  int count = 0;
  if (length) {
    count = WideCharToMultiByte(CP_ACP, 0, text, length, bytes, kTraceLineLimit - 1, nullptr, nullptr);
    if (count <= 0) return 0;
  }
  bytes[count++] = '\r';
  bytes[count++] = '\n';
  const bool wasOpen = g_state.file != nullptr;
  if (!wasOpen && !trc_Open()) return 0;
  if (!g_state.file) return 0;
  SetFilePointer(g_state.file, 0, nullptr, FILE_END);
  DWORD written = 0;
  const BOOL ok = WriteFile(g_state.file, bytes, static_cast<DWORD>(count), &written, nullptr);
  if (!wasOpen) trc_Close();
  return ok && written == static_cast<DWORD>(count) ? 1 : 0;
}

int trc_Print(const WCHAR* format, ...) {
  if (!format) return 0;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!(Flags() & TRC_ENABLED)) return 1;
  WCHAR text[kFormatBuffer];
  va_list args;
  va_start(args, format);
  const int n = wvsprintfW(text, format, args);
  va_end(args);
  if (n < 0 || n >= kTraceLineLimit) return 0;
  return trc_WriteLine(text);
}

int trc_Enter(const WCHAR* name) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!On(TRC_CALLS)) return 1;
  Line line{};
  LinePrefix(&line);
  if (!line.Append(TEXT("IN <<")) || !line.Append(name ? name : TEXT(""))) return 0;
  return trc_WriteLine(line.text);
}

int trc_Leave(const WCHAR* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!On(TRC_CALLS)) return 1;
  WCHAR text[kFormatBuffer];
  text[0] = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    const int n = wvsprintfW(text, format, args);
    va_end(args);
    if (n < 0 || n >= kTraceLineLimit) return 0;
  }
  Line line{};
  LinePrefix(&line);
  // The CR LF inside the line leaves an empty line after every OUT line.
  if (!line.Append(TEXT("OUT>>")) || !line.Append(text) || !line.Append(TEXT("\r\n"))) return 0;
  return trc_WriteLine(line.text);
}

int trc_DumpPublicDevmode(const WCHAR* title, const DEVMODEW* devmode) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!kHasDevmodeDumps || !On(TRC_DEVMODE)) return 1;
  // This use is kept: the file stays open from here to the end of the process.
  if (!trc_Open()) return 0;
  WriteTitle(title, TEXT("\r\n<PublicDevmode>"));
  if (!devmode) {
    trc_WriteLine(TEXT("lpdevmode = NULL"));
    return 0;
  }
  WCHAR name[CCHFORMNAME > CCHDEVICENAME ? CCHFORMNAME + 1 : CCHDEVICENAME + 1];
  CopyField(name, devmode->dmDeviceName, CCHDEVICENAME);
  trc_Print(TEXT("dmDeviceName       =%s"), name);
  struct Field {
    const WCHAR* label;
    int value;
  };
  const Field head[] = {
      {TEXT("dmSpecVersion      =%d"), devmode->dmSpecVersion},
      {TEXT("dmDriverVersion    =%d"), devmode->dmDriverVersion},
      {TEXT("dmSize             =%d"), devmode->dmSize},
      {TEXT("dmDriverExtra      =%d"), devmode->dmDriverExtra},
      {TEXT("dmFields           =%X"), static_cast<int>(devmode->dmFields)},
      {TEXT("dmOrientation      =%d"), devmode->dmOrientation},
      {TEXT("dmPaperSize        =%d"), devmode->dmPaperSize},
      {TEXT("dmPaperLength      =%d"), devmode->dmPaperLength},
      {TEXT("dmPaperWidth       =%d"), devmode->dmPaperWidth},
      {TEXT("dmScale            =%d"), devmode->dmScale},
      {TEXT("dmCopies           =%d"), devmode->dmCopies},
      {TEXT("dmDefaultSource    =%d"), devmode->dmDefaultSource},
      {TEXT("dmPrintQuality     =%d"), devmode->dmPrintQuality},
      {TEXT("dmColor            =%d"), devmode->dmColor},
      {TEXT("dmDuplex           =%d"), devmode->dmDuplex},
      {TEXT("dmYResolution      =%d"), devmode->dmYResolution},
      {TEXT("dmTTOption         =%d"), devmode->dmTTOption},
      {TEXT("dmCollate          =%d"), devmode->dmCollate},
  };
  for (const Field& f : head) trc_Print(f.label, f.value);
  CopyField(name, devmode->dmFormName, CCHFORMNAME);
  trc_Print(TEXT("dmFormName         =%s"), name);
  const Field tail[] = {
      {TEXT("dmLogPixels        =%d"), devmode->dmLogPixels},
      {TEXT("dmBitsPerPel       =%d"), static_cast<int>(devmode->dmBitsPerPel)},
      {TEXT("dmPelsWidth        =%d"), static_cast<int>(devmode->dmPelsWidth)},
      {TEXT("dmPelsHeight       =%d"), static_cast<int>(devmode->dmPelsHeight)},
      {TEXT("dmDisplayFlags     =%d"), static_cast<int>(devmode->dmDisplayFlags)},
      {TEXT("dmDisplayFrequency =%d"), static_cast<int>(devmode->dmDisplayFrequency)},
      {TEXT("dmICMMethod        =%d"), static_cast<int>(devmode->dmICMMethod)},
      {TEXT("dmICMIntent        =%d"), static_cast<int>(devmode->dmICMIntent)},
      {TEXT("dmMediaType        =%d"), static_cast<int>(devmode->dmMediaType)},
      {TEXT("dmDitherType       =%d"), static_cast<int>(devmode->dmDitherType)},
      {TEXT("dmReserved1        =%d"), static_cast<int>(devmode->dmReserved1)},
      {TEXT("dmReserved2        =%d"), static_cast<int>(devmode->dmReserved2)},
      {TEXT("dmPanningWidth     =%d"), static_cast<int>(devmode->dmPanningWidth)},
      {TEXT("dmPanningHeight    =%d"), static_cast<int>(devmode->dmPanningHeight)},
  };
  for (const Field& f : tail) trc_Print(f.label, f.value);
  return 1;
}

int trc_DumpPrivateItem(const WCHAR* title, SettingsBuffer* settings, uint16_t functionId) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!kHasDevmodeDumps || !On(TRC_DEVMODE)) return 1;
  if (!trc_Open()) return 0;  // kept, as with the public dump
  WriteTitle(title, TEXT("\r\n<PrivateDevmode>"));
  if (!settings) {
    trc_WriteLine(TEXT("lpdevmode = NULL"));
    return 0;
  }
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(functionId, settings, nullptr, &type, &length, cell)) return 0;
  if (type == DDMTYPE_STRING) {
    WCHAR text[kTraceLineLimit];
    CopyCellText(text, kTraceLineLimit, cell, length);
    return trc_Print(TEXT("FunctionID:%d(0x%X)       = %s"), functionId, functionId, text);
  }
  int32_t value = 0;
  if (!ddm_ReadIntByType(cell, type, &value)) return 0;
  return trc_Print(TEXT("FunctionID:%d(0x%X)       = %d"), functionId, functionId, value);
}

int trc_DumpDmFields(const WCHAR* title, const DEVMODEW* devmode) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!kHasDevmodeDumps || !On(TRC_DMFIELDS)) return 1;
  const bool wasOpen = g_state.file != nullptr;
  if (!wasOpen) trc_Open();
  int rc = 1;
  WriteTitle(title, TEXT("\r\n<dmFields>"));
  if (!devmode) {
    trc_WriteLine(TEXT("lpDevmode = NULL"));
    rc = 0;
  } else {
    static const struct {
      DWORD bit;
      const WCHAR* name;
    } kBits[] = {
        {0x1, TEXT("dmOrientation")},       {0x2, TEXT("dmPaperSize")},        {0x4, TEXT("dmPaperLength")},
        {0x8, TEXT("dmPaperWidth")},        {0x10, TEXT("dmScale")},           {0x20, TEXT("dmPosition")},
        {0x40, TEXT("dmNup")},              {0x100, TEXT("dmCopies")},         {0x200, TEXT("dmDefaultSource")},
        {0x400, TEXT("dmPrintQuality")},    {0x800, TEXT("dmColor")},          {0x1000, TEXT("dmDuplex")},
        {0x2000, TEXT("dmYResolution")},    {0x4000, TEXT("dmTTOption")},      {0x8000, TEXT("dmCollate")},
        {0x10000, TEXT("dmFormName")},      {0x20000, TEXT("dmLogPixels")},    {0x40000, TEXT("dmBitsPerPel")},
        {0x80000, TEXT("dmPelsWidth")},     {0x100000, TEXT("dmPelsheight")},  {0x200000, TEXT("dmDisplayFlags")},
        {0x400000, TEXT("dmDisplayFrequen")}, {0x800000, TEXT("dmICMMetHod")}, {0x1000000, TEXT("dmICMintent")},
        {0x2000000, TEXT("dmMediaType")},   {0x4000000, TEXT("dmDitherType")}, {0x8000000, TEXT("dmPanningWidth")},
        {0x10000000, TEXT("dmPanningHeight")},
    };
    for (const auto& b : kBits) {
      trc_Print(TEXT("%s = %s"), b.name, (devmode->dmFields & b.bit) ? TEXT("ON") : TEXT("OFF"));
    }
  }
  if (!wasOpen && g_state.file) trc_Close();
  return rc;
}

int trc_DumpItem(uint16_t functionId, SettingsBuffer* settings, DeviceBuffer* device) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!functionId) return 0;
  uint16_t type = 0;
  uint32_t length = 0;
  uint8_t cell[8] = {};
  if (ddm_GetValue(functionId, settings, device, &type, &length, cell)) return 0;
  int32_t value = 0;
  switch (type) {
    case DDMTYPE_BOOL:
    case DDMTYPE_SHORT:
    case DDMTYPE_INT:
      ddm_ReadIntByType(cell, type, &value);
      return trc_Print(TEXT("[0x%04x] = [%d]"), functionId, value);
    case DDMTYPE_WORD:
      ddm_ReadIntByType(cell, type, &value);
      return trc_Print(TEXT("[0x%04x] = [0x%02x]"), functionId, value);
    case DDMTYPE_LONG:
      ddm_ReadIntByType(cell, type, &value);
      return trc_Print(TEXT("[0x%04x] = [%ld]"), functionId, static_cast<long>(value));
    case DDMTYPE_DWORD:
      ddm_ReadIntByType(cell, type, &value);
      return trc_Print(TEXT("[0x%04x] = [0x%04x]"), functionId, value);
    case DDMTYPE_STRING: {
      WCHAR text[kTraceLineLimit];
      CopyCellText(text, kTraceLineLimit, cell, length);
      return trc_Print(TEXT("[0x%04x] = [%s]"), functionId, text);
    }
    case DDMTYPE_BYTE:
      ddm_ReadIntByType(cell, type, &value);
      return trc_Print(TEXT("[0x%04x] = [0x%x]"), functionId, value);
    default:
      return trc_WriteLine(TEXT("???"));
  }
}

int trc_DumpItems(DWORD category, const WCHAR* title, SettingsBuffer* settings, DeviceBuffer* device) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!settings && !device) return 1;
  const DWORD flags = Flags();
  if (!(flags & TRC_ENABLED)) return 1;
  const bool pub = (flags & TRC_ITEMS_PUBLIC) != 0;
  const bool priv = (flags & TRC_ITEMS_PRIVATE) != 0;
  if (!pub && !priv && g_state.extraCount == 0) return 1;
  if ((flags & TRC_CATEGORY_MASK) && !(flags & TRC_CATEGORY_MASK & category)) return 1;
  const bool opened = trc_Open() != 0;
  static const WCHAR kRule[] = TEXT("---------------------------------------------------------------------");
  static_assert(sizeof kRule / sizeof kRule[0] == 70, "rule of 69 dashes");
  if (title) trc_WriteLine(title);
  trc_WriteLine(kRule);
  if (pub) {
    for (uint16_t id = 1; id <= 25; ++id) trc_DumpItem(id, settings, device);
  }
  if (priv) {
    for (uint16_t id = 257; id <= 471; ++id) trc_DumpItem(id, settings, device);
  }
  for (int i = 0; i < g_state.extraCount; ++i) trc_DumpItem(g_state.extra[i], settings, device);
  trc_WriteLine(kRule);
  if (opened) trc_Close();
  return 1;
}

void trc_Shutdown() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (g_state.file) CloseHandle(g_state.file);
  g_state = TraceState{};
}
