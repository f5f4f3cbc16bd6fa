// Shared utilities of the monitor: the private heap, text copies, document
// information copies, the port list, port kinds, locks and the tick timer.
#include <cstring>

#include "monitor/port_record.h"

namespace tolvlm {
namespace {
inline WCHAR Up(WCHAR c) { return c >= 'a' && c <= 'z' ? static_cast<WCHAR>(c - 32) : c; }
}  // namespace

Monitor& lm_Globals() {
  static Monitor monitor{};
  return monitor;
}

BOOL lm_ProcessAttach() {
  Monitor& m = lm_Globals();
  m.heap = HeapCreate(0, 0x8000, 0);
  if (!m.heap) return FALSE;
  InitializeCriticalSection(&m.lock);
  m.ports = nullptr;
  return TRUE;
}

void lm_ProcessDetach() {
  Monitor& m = lm_Globals();
  if (!m.heap) return;
  DeleteCriticalSection(&m.lock);
  HeapDestroy(m.heap);
  m.heap = nullptr;
  m.ports = nullptr;
}

void* lm_Alloc(size_t bytes) {
  Monitor& m = lm_Globals();
  if (!m.heap) return nullptr;
  return HeapAlloc(m.heap, HEAP_ZERO_MEMORY, bytes);
}

void lm_Free(void* block) {
  if (block) HeapFree(lm_Globals().heap, 0, block);
}

LPWSTR lm_DupW(LPCWSTR text) {
  if (!text) return nullptr;
  size_t n = lstrlenW(text);
  auto* copy = static_cast<LPWSTR>(lm_Alloc((n + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, text, n * sizeof(WCHAR));
  return copy;
}

char* lm_DupA(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(lm_Alloc(n + 1));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

char* lm_WideToAnsi(LPCWSTR text) {
  if (!text) return nullptr;
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return nullptr;
  auto* out = static_cast<char*>(lm_Alloc(static_cast<size_t>(n)));
  if (out && WideCharToMultiByte(CP_ACP, 0, text, -1, out, n, nullptr, nullptr) <= 0) {
    lm_Free(out);
    return nullptr;
  }
  return out;
}

char* lm_AppendA(char* heapText, const char* more, size_t moreLength) {
  size_t have = heapText ? std::strlen(heapText) : 0;
  auto* out = static_cast<char*>(lm_Alloc(have + moreLength + 1));
  if (!out) return nullptr;
  if (have) std::memcpy(out, heapText, have);
  if (moreLength) std::memcpy(out + have, more, moreLength);
  lm_Free(heapText);
  return out;
}

void lm_FreeDocInfo(DWORD level, DOC_INFO_2W* copy) {
  if (!copy) return;
  lm_Free(copy->pDocName);
  lm_Free(copy->pOutputFile);
  lm_Free(copy->pDatatype);
  lm_Free(copy);
}

// Levels 1 and 2 (levels 1 and 2 share their first three members; level 2
// adds mode and job id). Levels above 2 or no source give no copy.
DOC_INFO_2W* lm_CopyDocInfo(DWORD level, const BYTE* docInfo) {
  if (!docInfo || level > 2) return nullptr;
  const auto* source = reinterpret_cast<const DOC_INFO_2W*>(docInfo);
  auto* copy = static_cast<DOC_INFO_2W*>(lm_Alloc(sizeof(DOC_INFO_2W)));
  if (!copy) return nullptr;
  bool ok = true;
  LPWSTR* fields[] = {&copy->pDocName, &copy->pOutputFile, &copy->pDatatype};
  LPWSTR sources[] = {source->pDocName, source->pOutputFile, source->pDatatype};
  for (int i = 0; i < 3 && ok; ++i) {
    if (sources[i] && !(*fields[i] = lm_DupW(sources[i]))) ok = false;
  }
  if (!ok) {
    lm_FreeDocInfo(level, copy);
    return nullptr;
  }
  if (level != 1) {
    copy->dwMode = source->dwMode;
    copy->JobId = source->JobId;
  }
  return copy;
}

// "USB" and a decimal number from 1 to 128, at least 6 characters in all.
BOOL lm_IsUsbName(LPCWSTR name) {
  if (!name || lstrlenW(name) < 6) return FALSE;
  if (Up(name[0]) != 'U' || Up(name[1]) != 'S' || Up(name[2]) != 'B') return FALSE;
  DWORD number = 0;
  int digits = 0;
  for (LPCWSTR p = name + 3; *p; ++p) {
    if (*p < '0' || *p > '9') return FALSE;
    if (++digits > 6) return FALSE;
    number = number * 10 + (*p - '0');
  }
  return number >= 1 && number <= 128;
}

DWORD lm_PortKind(LPCWSTR name) {
  if (lm_IsUsbName(name)) return KIND_PORT | KIND_USB;
  size_t n = name ? lstrlenW(name) : 0;
  if (n > 3 && Up(name[0]) == 'C' && Up(name[1]) == 'O' && Up(name[2]) == 'M' &&
      name[3] >= '1' && name[3] <= '9')
    return KIND_PORT | KIND_COM;
  if (n > 2 && name[0] == '\\' && name[1] == '\\') {
    int more = 0;
    for (LPCWSTR p = name + 2; *p; ++p) more += *p == '\\';
    if (more == 1) return KIND_PORT | KIND_SHARE;
  }
  return KIND_PORT | KIND_OTHER;
}

PortRecord* lm_FindPort(LPCWSTR name) {
  for (PortRecord* p = lm_Globals().ports; p; p = p->next)
    if (lstrcmpiW(p->portName, name) == 0) return p;
  return nullptr;
}

BOOL lm_IsListed(PortRecord* port) {
  Monitor& m = lm_Globals();
  EnterCriticalSection(&m.lock);
  PortRecord* p = m.ports;
  while (p && p != port) p = p->next;
  LeaveCriticalSection(&m.lock);
  return p != nullptr;
}

void lm_Lock(PortRecord* port) {
  EnterCriticalSection(port && port->portLock ? port->portLock : &lm_Globals().lock);
}

void lm_Unlock(PortRecord* port) {
  LeaveCriticalSection(port && port->portLock ? port->portLock : &lm_Globals().lock);
}

PrinterNameCopy::PrinterNameCopy(PortRecord* port) {
  lm_Lock(port);
  if (LPCWSTR source = port->printerName) {
    size_t length = static_cast<size_t>(lstrlenW(source));
    if (length < sizeof(inline_) / sizeof(inline_[0])) {
      std::memcpy(inline_, source, (length + 1) * sizeof(WCHAR));
      name = inline_;
    } else {
      name = lm_DupW(source);
    }
  }
  lm_Unlock(port);
}

PrinterNameCopy::~PrinterNameCopy() {
  if (name != inline_) lm_Free(name);
}

void lm_SetState(PortRecord* port, DWORD bits) { __atomic_fetch_or(&port->state, bits, __ATOMIC_SEQ_CST); }
void lm_ClearState(PortRecord* port, DWORD bits) { __atomic_fetch_and(&port->state, ~bits, __ATOMIC_SEQ_CST); }

// A wait that times out is no error: callers go on or skip their step.
BOOL lm_TakeMutex(PortRecord* port) {
  DWORD r = WaitForSingleObject(port->portMutex, kMutexWait);
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

void lm_ReleaseMutex(PortRecord* port) { ReleaseMutex(port->portMutex); }

BOOL lm_TimerElapsed(DWORD* mark, BOOL start, DWORD period) {
  DWORD now = GetTickCount();
  if (start) {
    *mark = now ? now : 1;
    return FALSE;
  }
  return *mark != 0 && static_cast<DWORD>(now - *mark) >= period;
}

}  // namespace tolvlm
