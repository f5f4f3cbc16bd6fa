// The spooler's state: drivers, printers (with their printer data and
// DEVMODE), user forms and open printer handles. One lock guards it all; the
// API functions take it once at entry and the helpers here expect it held.
//
// A printer is shared between its handles (std::shared_ptr): a printer removed
// while handles are open stays alive for them but answers
// ERROR_PRINTER_DELETED. Its jobs (jobs.h) are kept on the printer record,
// beside the configuration held here.
#pragma once
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace winsys::spooler {

// Key of the values that GetPrinterDataW and SetPrinterDataW address.
inline constexpr char16_t kDriverDataKey[] = u"PrinterDriverData";
// The environment of this system and its folder name under spool\drivers.
inline constexpr char16_t kNativeEnvironment[] = u"Windows x64";
inline constexpr char16_t kDriversRoot[] = u"C:\\Windows\\System32\\spool\\drivers";

struct Job;  // jobs.h

struct DataValue {
  std::u16string name;
  DWORD type = REG_BINARY;
  std::vector<BYTE> data;
};

struct DataKey {
  std::u16string name;
  std::vector<DataValue> values;  // creation order
};

struct Driver {
  std::u16string name;
  std::u16string environment;
  DWORD version = 3;
  // Full Windows paths in the driver folder ("" when the driver has none).
  std::u16string driverPath, dataFile, configFile, helpFile;
  std::vector<std::u16string> dependentFiles;
  std::u16string monitorName, defaultDataType;
};

struct Printer {
  std::u16string name;
  std::u16string driver;  // a driver of the native environment
  std::u16string port;
  std::u16string comment, location, shareName;
  std::u16string printProcessor = u"winprint";
  std::u16string datatype = u"RAW";
  DWORD attributes = PRINTER_ATTRIBUTE_LOCAL;
  DWORD priority = 1;
  DWORD status = 0;
  std::vector<BYTE> devmode;    // empty: the printer has no DEVMODE of its own
  std::vector<DataKey> data;    // keys in creation order
  bool denyFullAccess = false;  // the user may not administer it
  bool deleted = false;
  // Every job started on the printer since the reset, in order (jobs.h); the
  // queue is those not yet removed. And the scripted answers of the next
  // WritePrinter calls on its jobs: {most bytes taken, error (0: success)}.
  std::vector<std::shared_ptr<Job>> jobs;
  std::vector<std::pair<DWORD, DWORD>> writeScript;
};

struct Form {
  std::u16string name;
  DWORD flags = FORM_USER;
  SIZEL size{};
  RECTL imageable{};
};

struct State {
  std::mutex lock;
  std::vector<std::shared_ptr<Driver>> drivers;
  std::vector<std::shared_ptr<Printer>> printers;  // installation order
  std::vector<Form> userForms;                     // after the built-in forms
  std::vector<HANDLE> handles;                     // open printer handles
};
State& GetState();

// The object behind a printer handle.
struct PrinterHandle : internal::KernelObject {
  std::shared_ptr<Printer> printer;  // null: the local print server (OpenPrinterW(NULL))
  ACCESS_MASK access = 0;
  // PRINTER_DEFAULTS of OpenPrinterW: the handle's data type ("" takes the
  // printer's) and DEVMODE (empty takes the printer's), and the handle's job.
  std::u16string datatype;
  std::vector<BYTE> devmode;
  std::shared_ptr<Job> job;
  // Printer handles are closed with ClosePrinter, never with CloseHandle.
  bool OnClose() override;
};

// Looks a printer handle up (lock held). On failure answers null with *error
// set: ERROR_INVALID_HANDLE, or ERROR_PRINTER_DELETED for a removed printer.
// A handle of the print server is accepted only when `serverToo`.
std::shared_ptr<PrinterHandle> FindHandle(State& s, HANDLE h, DWORD* error, bool serverToo = false);
// Whether a server name names this computer's own print server: null or
// empty, or "\\\\NAME" with the computer's name (without case).
bool IsLocalServer(const WCHAR* name);
// Printer by name without case (lock held); null when none.
std::shared_ptr<Printer> FindPrinter(State& s, std::u16string_view name);
// Driver by name and environment without case (lock held); null when none.
std::shared_ptr<Driver> FindDriver(State& s, std::u16string_view name, std::u16string_view environment);
// The folder name of an environment under spool\drivers ("x64", "W32X86"); ""
// for an environment this system does not know.
std::u16string EnvironmentFolder(std::u16string_view environment);

// The printer's key that Windows keeps under
// HKLM\System\CurrentControlSet\Control\Print\Printers: its "Printer Driver" value names the printer's
// driver (language monitors read it there). Called without the spooler's lock.
void RecordPrinterKey(const std::u16string& printer, const std::u16string& driver);
void ForgetPrinterKey(const std::u16string& printer);

// Data keys and values (lock held). Names match without case.
DataKey* FindKey(Printer& p, std::u16string_view key);
DataValue* FindValue(DataKey& k, std::u16string_view name);
void StoreValue(Printer& p, std::u16string_view key, std::u16string_view name, DWORD type, const BYTE* data,
                size_t size);

// Packs *_INFO structures and the strings and blocks they point to into a
// caller's buffer: the structures first, then each entry's blocks and strings.
// Run once with no buffer to measure, then again over the buffer to write.
class InfoPacker {
 public:
  InfoPacker(BYTE* base, size_t structBytes) : base_(base), tail_(structBytes) {}
  // A copy of the string (with its NUL) in the buffer; null while measuring.
  LPWSTR String(std::u16string_view text);
  // A list of strings, each with its NUL, ending with an empty string.
  LPWSTR MultiString(const std::vector<std::u16string>& items);
  // A copy of bytes aligned to 8 in the buffer; null while measuring or when
  // the block is empty.
  void* Block(const void* data, size_t size);
  // Copies one structure into slot `index` (nothing while measuring).
  template <class T>
  void Put(size_t index, const T& value) {
    if (base_) std::memcpy(base_ + index * sizeof(T), &value, sizeof(T));
  }
  size_t Size() const { return tail_; }

 private:
  BYTE* base_;
  size_t tail_;
};

// The buffer rules shared by the Get and Enum calls: a non-null buffer of at
// least `needed` bytes, or FALSE with ERROR_INSUFFICIENT_BUFFER (needed > cbBuf)
// or ERROR_INVALID_USER_BUFFER (null buffer with a non-zero size).
bool CheckBuffer(const BYTE* buffer, DWORD cbBuf, size_t needed, DWORD* error);

// Sets the last error and answers FALSE; the BOOL entry points end with it.
inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace winsys::spooler
