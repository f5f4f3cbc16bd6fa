// Printer handles and printer information: OpenPrinterW, ClosePrinter,
// GetPrinterW, SetPrinterW and EnumPrintersW.
#include <algorithm>
#include <new>

#include "jobs.h"

namespace winsys::spooler {
namespace {

// Rights that only an administrator of the printer is given.
constexpr ACCESS_MASK kAdministerRights = PRINTER_ACCESS_ADMINISTER | WRITE_DAC | WRITE_OWNER | DELETE;
// Retry and selection time-outs that PRINTER_INFO_5 reports (milliseconds).
constexpr DWORD kDeviceNotSelectedTimeout = 15000;
constexpr DWORD kTransmissionRetryTimeout = 45000;

// The rights a request asks for, with the generic rights mapped to the
// printer's own and no request meaning PRINTER_ACCESS_USE.
ACCESS_MASK MapAccess(ACCESS_MASK desired, bool mayAdminister) {
  if (desired == 0) return PRINTER_ACCESS_USE;
  ACCESS_MASK out = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (desired & GENERIC_READ) out |= PRINTER_READ;
  if (desired & GENERIC_WRITE) out |= PRINTER_WRITE;
  if (desired & GENERIC_EXECUTE) out |= PRINTER_EXECUTE;
  if (desired & GENERIC_ALL) out |= PRINTER_ALL_ACCESS;
  if (desired & MAXIMUM_ALLOWED) out |= mayAdminister ? PRINTER_ALL_ACCESS : PRINTER_READ;
  return out;
}

// The bytes of a caller's DEVMODE: its public part and the driver's part.
std::vector<BYTE> CopyDevMode(const DEVMODEW* dm) {
  WORD size = 0, extra = 0;
  std::memcpy(&size, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(bytes, bytes + size + extra);
}

bool ValidDevMode(const DEVMODEW* dm) {
  WORD size = 0;
  std::memcpy(&size, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmSize), sizeof size);
  return size >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
}

size_t StructSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    default: return 0;
  }
}

// Writes (or measures) entry `index` of a PRINTER_INFO_<level> array.
void PackPrinter(InfoPacker& pk, size_t index, const Printer& p, DWORD level) {
  switch (level) {
    case 1: {
      PRINTER_INFO_1W info{};
      info.Flags = PRINTER_ENUM_ICON8;
      info.pDescription = pk.String(p.name + u"," + p.driver + u"," + p.location);
      info.pName = pk.String(p.name);
      info.pComment = pk.String(p.comment);
      pk.Put(index, info);
      break;
    }
    case 2: {
      PRINTER_INFO_2W info{};
      info.pDevMode = static_cast<LPDEVMODEW>(pk.Block(p.devmode.data(), p.devmode.size()));
      info.pServerName = nullptr;
      info.pPrinterName = pk.String(p.name);
      info.pShareName = pk.String(p.shareName);
      info.pPortName = pk.String(p.port);
      info.pDriverName = pk.String(p.driver);
      info.pComment = pk.String(p.comment);
      info.pLocation = pk.String(p.location);
      info.pSepFile = pk.String(u"");
      info.pPrintProcessor = pk.String(p.printProcessor);
      info.pDatatype = pk.String(p.datatype);
      info.pParameters = pk.String(u"");
      info.pSecurityDescriptor = nullptr;
      info.Attributes = p.attributes;
      info.Priority = p.priority;
      info.DefaultPriority = 0;
      info.StartTime = 0;
      info.UntilTime = 0;
      info.Status = p.status;
      info.cJobs = static_cast<DWORD>(Queue(p).size());
      info.AveragePPM = 0;
      pk.Put(index, info);
      break;
    }
    case 4: {
      PRINTER_INFO_4W info{};
      info.pPrinterName = pk.String(p.name);
      info.pServerName = nullptr;
      info.Attributes = p.attributes;
      pk.Put(index, info);
      break;
    }
    case 5: {
      PRINTER_INFO_5W info{};
      info.pPrinterName = pk.String(p.name);
      info.pPortName = pk.String(p.port);
      info.Attributes = p.attributes;
      info.DeviceNotSelectedTimeout = kDeviceNotSelectedTimeout;
      info.TransmissionRetryTimeout = kTransmissionRetryTimeout;
      pk.Put(index, info);
      break;
    }
    default:
      break;
  }
}

// Packs a list of printers into a caller's buffer with the probe rules.
BOOL PackPrinters(const std::vector<const Printer*>& list, DWORD level, LPBYTE buffer, DWORD cbBuf,
                  LPDWORD pcbNeeded, LPDWORD pcReturned) {
  size_t structBytes = StructSize(level) * list.size();
  InfoPacker measure(nullptr, structBytes);
  for (size_t i = 0; i < list.size(); ++i) PackPrinter(measure, i, *list[i], level);
  size_t needed = measure.Size();
  if (needed > 0xFFFFFFFFu) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  *pcbNeeded = static_cast<DWORD>(needed);
  if (pcReturned) *pcReturned = 0;
  DWORD error = 0;
  if (!CheckBuffer(buffer, cbBuf, needed, &error)) return Fail(error);
  InfoPacker write(buffer, structBytes);
  for (size_t i = 0; i < list.size(); ++i) PackPrinter(write, i, *list[i], level);
  if (pcReturned) *pcReturned = static_cast<DWORD>(list.size());
  return TRUE;
}

}  // namespace
}  // namespace winsys::spooler

using namespace winsys::spooler;

BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) try {
  if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (winsys::sim::Faulted("OpenPrinterW", &error)) return Fail(error);
  if (!pPrinterName || !*pPrinterName || IsLocalServer(pPrinterName)) {
    // The local print server: forms and enumeration work through its handle.
    auto handle = std::make_shared<PrinterHandle>();
    handle->access = pDefault ? pDefault->DesiredAccess : 0;
    HANDLE h = winsys::internal::AddHandle(handle);
    s.handles.push_back(h);
    *phPrinter = h;
    return TRUE;
  }
  auto printer = FindPrinter(s, pPrinterName);
  if (!printer) return Fail(ERROR_INVALID_PRINTER_NAME);
  ACCESS_MASK access = MapAccess(pDefault ? pDefault->DesiredAccess : 0, !printer->denyFullAccess);
  if ((access & kAdministerRights) && printer->denyFullAccess) return Fail(ERROR_ACCESS_DENIED);
  if (pDefault && pDefault->pDevMode && !ValidDevMode(pDefault->pDevMode)) return Fail(ERROR_INVALID_PARAMETER);
  if (pDefault && pDefault->pDatatype && !KnownDatatype(pDefault->pDatatype)) return Fail(ERROR_INVALID_DATATYPE);
  auto handle = std::make_shared<PrinterHandle>();
  handle->printer = printer;
  handle->access = access;
  if (pDefault && pDefault->pDatatype) handle->datatype = pDefault->pDatatype;
  if (pDefault && pDefault->pDevMode) handle->devmode = CopyDevMode(pDefault->pDevMode);
  HANDLE h = winsys::internal::AddHandle(handle);
  s.handles.push_back(h);
  *phPrinter = h;
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  std::shared_ptr<Printer> printer;
  DWORD spooled = 0;  // the job that closing the handle ended, still queued
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = std::find(s.handles.begin(), s.handles.end(), hPrinter);
    auto handle = winsys::internal::LookupHandleAs<PrinterHandle>(hPrinter);
    if (it == s.handles.end() || !handle) return Fail(ERROR_INVALID_HANDLE);
    // A job still open on the handle is ended, as EndDocPrinter would.
    printer = handle->printer;
    // The local print server's handle has no printer and no job.
    if (printer)
      if (auto ended = EndJobOnClose(*printer, *handle); ended && ended->queued) spooled = ended->id;
    s.handles.erase(it);
    winsys::internal::RemoveHandle(hPrinter);
  }
  if (spooled) AnnounceSpooled(printer, spooled);
  return TRUE;
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("GetPrinterW", &error)) return Fail(error);
  if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
  if (StructSize(Level) == 0) return Fail(ERROR_INVALID_LEVEL);
  return PackPrinters({handle->printer.get()}, Level, pPrinter, cbBuf, pcbNeeded, nullptr);
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) try {
  // A new name or driver reaches the printer's registry key once the
  // spooler's lock is released (this is destroyed after the guard below).
  struct KeyUpdate {
    std::u16string oldName, name, driver;
    ~KeyUpdate() {
      if (name.empty()) return;
      if (!winsys::internal::EqualNoCase(oldName, name)) ForgetPrinterKey(oldName);
      RecordPrinterKey(name, driver);
    }
  } keyUpdate;
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  auto handle = FindHandle(s, hPrinter, &error);
  if (!handle) return Fail(error);
  if (winsys::sim::Faulted("SetPrinterW", &error)) return Fail(error);
  if (!(handle->access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
  Printer& p = *handle->printer;
  if (Level == 0) {
    switch (Command) {
      case PRINTER_CONTROL_PAUSE: p.status |= PRINTER_STATUS_PAUSED; return TRUE;
      case PRINTER_CONTROL_RESUME: p.status &= ~DWORD{PRINTER_STATUS_PAUSED}; return TRUE;
      case PRINTER_CONTROL_PURGE: PurgeJobs(p); return TRUE;
      case PRINTER_CONTROL_SET_STATUS: {
        if (!pPrinter) return Fail(ERROR_INVALID_PARAMETER);
        std::memcpy(&p.status, pPrinter, sizeof(DWORD));
        return TRUE;
      }
      default: return Fail(ERROR_INVALID_PARAMETER);
    }
  }
  if (Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (Command != 0 || !pPrinter) return Fail(ERROR_INVALID_PARAMETER);
  PRINTER_INFO_2W info;
  std::memcpy(&info, pPrinter, sizeof info);
  // Check everything before changing anything.
  if (info.pPrinterName) {
    if (!*info.pPrinterName) return Fail(ERROR_INVALID_PRINTER_NAME);
    auto other = FindPrinter(s, info.pPrinterName);
    if (other && other.get() != &p) return Fail(ERROR_PRINTER_ALREADY_EXISTS);
  }
  if (info.pDriverName && !FindDriver(s, info.pDriverName, kNativeEnvironment))
    return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  if (info.Priority > 99) return Fail(ERROR_INVALID_PRIORITY);
  if (info.pDevMode && !ValidDevMode(info.pDevMode)) return Fail(ERROR_INVALID_PARAMETER);
  const std::u16string oldName = p.name, oldDriver = p.driver;
  if (info.pPrinterName) p.name = info.pPrinterName;
  if (info.pDriverName) p.driver = info.pDriverName;
  if (info.pPortName) p.port = info.pPortName;
  if (info.pShareName) p.shareName = info.pShareName;
  if (info.pComment) p.comment = info.pComment;
  if (info.pLocation) p.location = info.pLocation;
  if (info.pPrintProcessor) p.printProcessor = info.pPrintProcessor;
  if (info.pDatatype) p.datatype = info.pDatatype;
  if (info.pDevMode) p.devmode = CopyDevMode(info.pDevMode);
  p.attributes = info.Attributes;
  if (info.Priority) p.priority = info.Priority;
  if (oldName != p.name || !winsys::internal::EqualNoCase(oldDriver, p.driver)) {
    keyUpdate.oldName = oldName;
    keyUpdate.driver = p.driver;
    keyUpdate.name = p.name;
  }
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

HANDLE WINAPI AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) try {
  auto failed = [](DWORD error) -> HANDLE {
    SetLastError(error);
    return nullptr;
  };
  winsys::sim::PrinterSpec spec;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    DWORD error = 0;
    if (winsys::sim::Faulted("AddPrinterW", &error)) return failed(error);
    if (!IsLocalServer(pName)) return failed(ERROR_INVALID_NAME);
    if (Level != 2) return failed(ERROR_INVALID_LEVEL);
    if (!pPrinter) return failed(ERROR_INVALID_PARAMETER);
    PRINTER_INFO_2W info;
    std::memcpy(&info, pPrinter, sizeof info);
    if (!info.pPrinterName || !*info.pPrinterName) return failed(ERROR_INVALID_PRINTER_NAME);
    if (!info.pPortName || !info.pDriverName) return failed(ERROR_INVALID_PARAMETER);
    if (FindPrinter(s, info.pPrinterName)) return failed(ERROR_PRINTER_ALREADY_EXISTS);
    if (!FindDriver(s, info.pDriverName, kNativeEnvironment)) return failed(ERROR_UNKNOWN_PRINTER_DRIVER);
    if (info.pDevMode && !ValidDevMode(info.pDevMode)) return failed(ERROR_INVALID_PARAMETER);
    spec.name = info.pPrinterName;
    spec.driver = info.pDriverName;
    spec.port = info.pPortName;
    spec.attributes = info.Attributes | PRINTER_ATTRIBUTE_LOCAL;
    if (info.pDevMode) spec.devmode = CopyDevMode(info.pDevMode);
    if (info.pComment) spec.comment = info.pComment;
    if (info.pLocation) spec.location = info.pLocation;
    if (info.pShareName) spec.shareName = info.pShareName;
  }
  // Installed as the installer's sim::InstallPrinter does (the driver is told).
  if (!winsys::sim::InstallPrinter(spec)) return failed(ERROR_PRINTER_ALREADY_EXISTS);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  return OpenPrinterW(&spec.name[0], &h, &all) ? h : nullptr;
} catch (const std::bad_alloc&) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

BOOL WINAPI DeletePrinter(HANDLE hPrinter) try {
  std::u16string name;
  {
    State& s = GetState();
    std::lock_guard<std::mutex> g(s.lock);
    DWORD error = 0;
    auto handle = FindHandle(s, hPrinter, &error);
    if (!handle) return Fail(error);
    if (winsys::sim::Faulted("DeletePrinter", &error)) return Fail(error);
    if (!(handle->access & DELETE)) return Fail(ERROR_ACCESS_DENIED);
    name = handle->printer->name;
  }
  winsys::sim::RemovePrinter(name);
  return TRUE;
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}

BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                          LPDWORD pcbNeeded, LPDWORD pcReturned) try {
  State& s = GetState();
  std::lock_guard<std::mutex> g(s.lock);
  DWORD error = 0;
  if (winsys::sim::Faulted("EnumPrintersW", &error)) return Fail(error);
  if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (StructSize(Level) == 0) return Fail(ERROR_INVALID_LEVEL);
  if (!IsLocalServer(Name)) return Fail(ERROR_INVALID_NAME);  // no other print servers here
  bool local = (Flags & PRINTER_ENUM_LOCAL) || (Flags & PRINTER_ENUM_NAME);
  std::vector<const Printer*> list;
  if (local) {
    for (const auto& p : s.printers) {
      if ((Flags & PRINTER_ENUM_SHARED) && !(p->attributes & PRINTER_ATTRIBUTE_SHARED)) continue;
      list.push_back(p.get());
    }
  }
  return PackPrinters(list, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
} catch (const std::bad_alloc&) {
  return Fail(ERROR_NOT_ENOUGH_MEMORY);
}
