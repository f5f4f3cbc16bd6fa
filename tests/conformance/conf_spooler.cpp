// Spooler rules: printer handles, printer information, drivers, printer data
// and forms, on the fixture's test printer.
#include "check.h"

#include <winspool.h>

namespace conf_spooler {

namespace {

// A writable copy of a text: the spooler calls take LPWSTR.
struct Text {
  WCHAR text[260];
  explicit Text(const WCHAR* s) {
    size_t i = 0;
    for (; s[i] && i + 1 < 260; ++i) text[i] = s[i];
    text[i] = 0;
  }
  operator LPWSTR() { return text; }
};

WCHAR UpperAscii(WCHAR c) { return c >= 'a' && c <= 'z' ? (WCHAR)(c - 32) : c; }

bool EqualNoCaseAscii(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    if (!a[i]) return true;
  }
  return true;
}

size_t Length(const WCHAR* s) {
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

// Opens the fixture's printer; null when that fails.
HANDLE OpenConfPrinter(ACCESS_MASK access) {
  Text name(conf_PrinterName());
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name, &h, &defaults)) return nullptr;
  return h;
}

// The test printer's PRINTER_INFO_2W in a buffer of its own; empty when it
// cannot be read.
std::vector<BYTE> ConfPrinterInfo2() {
  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  if (!h) return {};
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  const BOOL ok = GetPrinterW(h, 2, buffer.data(), needed, &needed);
  ClosePrinter(h);
  if (!ok) buffer.clear();
  return buffer;
}

// True when [p, p + n) lies inside [base, base + size).
bool Inside(const void* p, size_t n, const BYTE* base, size_t size) {
  const BYTE* b = (const BYTE*)p;
  return b >= base && b + n <= base + size;
}

bool StringInside(const WCHAR* s, const BYTE* base, size_t size) {
  return s && Inside(s, (Length(s) + 1) * sizeof(WCHAR), base, size);
}

// Fetches a FORM_INFO_1W by name into `buffer`; the Get call's result.
BOOL GetForm1(HANDLE h, const WCHAR* name, BYTE* buffer, DWORD size) {
  Text n(name);
  DWORD needed = 0;
  return GetFormW(h, n, 1, buffer, size, &needed);
}

}  // namespace

CONF_TEST(Spooler, OpenPrinterMatchesNameWithoutCase) {
  WCHAR upper[260];
  const WCHAR* name = conf_PrinterName();
  size_t i = 0;
  for (; name[i] && i + 1 < 260; ++i) upper[i] = UpperAscii(name[i]);
  upper[i] = 0;
  HANDLE h = nullptr;
  CHECK(OpenPrinterW(upper, &h, nullptr));
  CHECK(h != nullptr);
  if (h) CHECK(ClosePrinter(h));

  Text unknown(TEXT("Tolv No Such Printer"));
  h = (HANDLE)1;
  SetLastError(0);
  CHECK_EQ(OpenPrinterW(unknown, &h, nullptr), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_PRINTER_NAME);
}

// The local print server: OpenPrinterW(NULL) opens it, and its own name
// "\\\\COMPUTER" names it for the enumeration and the driver folder.
CONF_TEST(Spooler, LocalPrintServer) {
  HANDLE server = nullptr;
  CHECK(OpenPrinterW(nullptr, &server, nullptr));
  CHECK(server != nullptr);
  if (server) CHECK(ClosePrinter(server));

  WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  CHECK(GetComputerNameW(computer, &size));
  WCHAR own[MAX_COMPUTERNAME_LENGTH + 3] = {'\\', '\\'};
  for (DWORD i = 0; i <= size; ++i) own[2 + i] = computer[i];
  DWORD needed = 0, count = 0;
  CHECK_EQ(EnumPrintersW(PRINTER_ENUM_NAME, own, 4, nullptr, 0, &needed, &count), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK(needed > 0);
  BYTE folder[MAX_PATH * sizeof(WCHAR)];
  WCHAR local[MAX_PATH];
  folder[0] = folder[1] = 0;
  CHECK_AS("spooler.driver_directory_own_server",
           GetPrinterDriverDirectoryW(own, nullptr, 1, folder, sizeof folder, &needed));
  CHECK(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, (BYTE*)local, sizeof local, &needed));
  CHECK_WSTR_AS("spooler.driver_directory_own_server", (const WCHAR*)folder, local);

  Text other(TEXT("\\\\TOLVNOSUCHPC"));
  CHECK_EQ(GetPrinterDriverDirectoryW(other, nullptr, 1, folder, sizeof folder, &needed), FALSE);
}

CONF_TEST(Spooler, GetPrinterProbesAndPacksStrings) {
  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  CHECK(h != nullptr);
  if (!h) return;
  const DWORD levels[] = {1, 2, 4, 5};
  for (DWORD level : levels) {
    DWORD needed = 0;
    SetLastError(0);
    CHECK_EQ(GetPrinterW(h, level, nullptr, 0, &needed), FALSE);
    CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
    CHECK(needed > 0);
    std::vector<BYTE> buffer(needed);
    DWORD again = 0;
    // One byte short is still too small.
    CHECK_EQ(GetPrinterW(h, level, buffer.data(), needed - 1, &again), FALSE);
    CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
    CHECK(GetPrinterW(h, level, buffer.data(), needed, &again));
    const BYTE* base = buffer.data();
    const WCHAR* name = nullptr;
    if (level == 1) {
      PRINTER_INFO_1W* info = (PRINTER_INFO_1W*)base;
      name = info->pName;
      CHECK(StringInside(info->pDescription, base, needed));
    } else if (level == 2) {
      PRINTER_INFO_2W* info = (PRINTER_INFO_2W*)base;
      name = info->pPrinterName;
      CHECK(StringInside(info->pPortName, base, needed));
      CHECK(StringInside(info->pDriverName, base, needed));
      CHECK(Length(info->pPortName) > 0);
    } else if (level == 4) {
      PRINTER_INFO_4W* info = (PRINTER_INFO_4W*)base;
      name = info->pPrinterName;
    } else {
      PRINTER_INFO_5W* info = (PRINTER_INFO_5W*)base;
      name = info->pPrinterName;
      CHECK(StringInside(info->pPortName, base, needed));
    }
    CHECK(StringInside(name, base, needed));
    CHECK_WSTR(name, conf_PrinterName());
  }
  DWORD needed = 0;
  SetLastError(0);
  CHECK_EQ(GetPrinterW(h, 99, nullptr, 0, &needed), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_LEVEL);
  ClosePrinter(h);
}

CONF_TEST(Spooler, EnumPrintersListsTheTestPrinter) {
  const DWORD levels[] = {2, 5};
  for (DWORD level : levels) {
    DWORD needed = 0, count = 7;
    SetLastError(0);
    CHECK_EQ(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &count), FALSE);
    CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
    CHECK_EQ(count, (DWORD)0);
    std::vector<BYTE> buffer(needed);
    CHECK(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, buffer.data(), needed, &needed, &count));
    bool found = false;
    for (DWORD i = 0; i < count; ++i) {
      const WCHAR* name = level == 2 ? ((PRINTER_INFO_2W*)buffer.data())[i].pPrinterName
                                     : ((PRINTER_INFO_5W*)buffer.data())[i].pPrinterName;
      CHECK(StringInside(name, buffer.data(), needed));
      if (conf::WideEqual(name, conf_PrinterName())) found = true;
    }
    CHECK(found);
  }
}

// An installed printer has a key of its own in the machine's registry whose
// "Printer Driver" value names its driver (language monitors read it there).
CONF_TEST(Spooler, PrinterKeyNamesItsDriver) {
  const std::vector<BYTE> buffer = ConfPrinterInfo2();
  CHECK(!buffer.empty());
  if (buffer.empty()) return;
  const WCHAR* driver = ((PRINTER_INFO_2W*)buffer.data())->pDriverName;
  CHECK(Length(driver) > 0);

  WCHAR path[400] = TEXT("System\\CurrentControlSet\\Control\\Print\\Printers\\");
  size_t at = Length(path);
  for (const WCHAR* n = conf_PrinterName(); *n && at + 1 < 400; ++n) path[at++] = *n;
  path[at] = 0;
  HKEY key = nullptr;
  CHECK_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), (LONG)ERROR_SUCCESS);
  if (!key) return;
  WCHAR value[260] = {};
  DWORD type = 0, size = sizeof value - sizeof(WCHAR);
  CHECK_EQ(RegQueryValueExW(key, TEXT("Printer Driver"), nullptr, &type, (BYTE*)value, &size), (LONG)ERROR_SUCCESS);
  RegCloseKey(key);
  CHECK_EQ(type, (DWORD)REG_SZ);
  CHECK_EQ(size, (DWORD)((Length(driver) + 1) * sizeof(WCHAR)));
  CHECK_WSTR(value, driver);
}

// A printer added beside the test printer (same driver and port): its key
// names the driver, a second add of the name is refused, and the key goes
// with the printer.
CONF_TEST(Spooler, AddAndDeletePrinter) {
  const std::vector<BYTE> buffer = ConfPrinterInfo2();
  CHECK(!buffer.empty());
  if (buffer.empty()) return;
  const PRINTER_INFO_2W* test = (const PRINTER_INFO_2W*)buffer.data();

  Text name(TEXT("Tolv Conformance Added"));
  PRINTER_INFO_2W info = {};
  info.pPrinterName = name;
  info.pPortName = test->pPortName;
  info.pDriverName = test->pDriverName;
  info.pPrintProcessor = test->pPrintProcessor;
  info.pDatatype = test->pDatatype;
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  SetLastError(0);
  CHECK(AddPrinterW(nullptr, 1, (LPBYTE)&info) == nullptr);
  CHECK_LASTERROR(ERROR_INVALID_LEVEL);
  Text unknown(TEXT("No Such Tolv Driver"));
  info.pDriverName = unknown;
  SetLastError(0);
  CHECK(AddPrinterW(nullptr, 2, (LPBYTE)&info) == nullptr);
  CHECK_LASTERROR(ERROR_UNKNOWN_PRINTER_DRIVER);
  info.pDriverName = test->pDriverName;

  HANDLE added = AddPrinterW(nullptr, 2, (LPBYTE)&info);
  CHECK(added != nullptr);
  if (!added) return;
  SetLastError(0);
  HANDLE twice = AddPrinterW(nullptr, 2, (LPBYTE)&info);
  CHECK_AS("spooler.add_existing_printer", twice == nullptr);
  CHECK_EQ_AS("spooler.add_existing_printer", GetLastError(), (DWORD)ERROR_PRINTER_ALREADY_EXISTS);
  if (twice) ClosePrinter(twice);

  const WCHAR path[] = TEXT("System\\CurrentControlSet\\Control\\Print\\Printers\\Tolv Conformance Added");
  HKEY key = nullptr;
  CHECK_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), (LONG)ERROR_SUCCESS);
  if (key) {
    WCHAR value[260] = {};
    DWORD type = 0, size = sizeof value - sizeof(WCHAR);
    CHECK_EQ(RegQueryValueExW(key, TEXT("Printer Driver"), nullptr, &type, (BYTE*)value, &size), (LONG)ERROR_SUCCESS);
    CHECK_WSTR(value, test->pDriverName);
    RegCloseKey(key);
  }

  CHECK(DeletePrinter(added));
  CHECK(ClosePrinter(added));
  key = nullptr;
  CHECK_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), (LONG)ERROR_FILE_NOT_FOUND);
  if (key) RegCloseKey(key);
  HANDLE again = nullptr;
  SetLastError(0);
  CHECK(!OpenPrinterW(name, &again, nullptr));
  CHECK_LASTERROR(ERROR_INVALID_PRINTER_NAME);
}

CONF_TEST(Spooler, DriverFilesLieInTheDriverDirectory) {
  DWORD needed = 0;
  SetLastError(0);
  CHECK_EQ(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> dirBuffer(needed);
  CHECK(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, dirBuffer.data(), needed, &needed));
  const WCHAR* dir = (const WCHAR*)dirBuffer.data();
  CHECK_EQ((size_t)needed, (Length(dir) + 1) * sizeof(WCHAR));

  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  CHECK(h != nullptr);
  if (!h) return;
  SetLastError(0);
  CHECK_EQ(GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  CHECK(GetPrinterDriverW(h, nullptr, 3, buffer.data(), needed, &needed));
  DRIVER_INFO_3W* info = (DRIVER_INFO_3W*)buffer.data();
  CHECK_EQ(info->cVersion, (DWORD)3);
  const WCHAR* files[] = {info->pDriverPath, info->pDataFile, info->pConfigFile};
  size_t dirLength = Length(dir);
  for (const WCHAR* file : files) {
    CHECK(StringInside(file, buffer.data(), needed));
    // <driver directory>\3\<file name>
    CHECK(file && Length(file) > dirLength + 3);
    if (!file || Length(file) <= dirLength + 3) continue;
    CHECK(EqualNoCaseAscii(file, dir, dirLength));
    CHECK(file[dirLength] == '\\' && file[dirLength + 1] == '3' && file[dirLength + 2] == '\\');
  }
  // The dependent files end with an empty string, inside the buffer.
  const WCHAR* dep = info->pDependentFiles;
  if (dep) {
    while (*dep) dep += Length(dep) + 1;
    CHECK(Inside(dep, sizeof(WCHAR), buffer.data(), needed));
  }
  DRIVER_INFO_2W two;
  std::vector<BYTE> buffer2(needed);
  CHECK(GetPrinterDriverW(h, nullptr, 2, buffer2.data(), needed, &needed));
  two = *(DRIVER_INFO_2W*)buffer2.data();
  CHECK_WSTR(two.pDataFile, info->pDataFile);
  ClosePrinter(h);
}

CONF_TEST(Spooler, PrinterDataRules) {
  HANDLE h = OpenConfPrinter(PRINTER_ALL_ACCESS);
  CHECK(h != nullptr);
  if (!h) return;
  Text value(TEXT("TolvConfValue"));
  Text upper(TEXT("TOLVCONFVALUE"));
  const bool canDelete = !conf::WineLacks("spooler.DeletePrinterDataW");
  if (canDelete) DeletePrinterDataW(h, value);  // left over from an interrupted run

  DWORD type = 0, needed = 0;
  BYTE data[64] = {0};
  // Without DeletePrinterDataW, an earlier run's value is still there under Wine.
  CHECK_EQ_AS("spooler.DeletePrinterDataW", GetPrinterDataW(h, value, &type, data, sizeof data, &needed),
              (DWORD)ERROR_FILE_NOT_FOUND);

  DWORD one = 0x01020304;
  CHECK_EQ(SetPrinterDataW(h, value, REG_DWORD, (LPBYTE)&one, sizeof one), (DWORD)ERROR_SUCCESS);
  // The size probe: ERROR_MORE_DATA with the size and type.
  CHECK_EQ(GetPrinterDataW(h, upper, &type, nullptr, 0, &needed), (DWORD)ERROR_MORE_DATA);
  CHECK_EQ(needed, (DWORD)4);
  CHECK_EQ(type, (DWORD)REG_DWORD);
  CHECK_EQ(GetPrinterDataW(h, value, &type, data, 3, &needed), (DWORD)ERROR_MORE_DATA);
  CHECK_EQ(GetPrinterDataW(h, upper, &type, data, sizeof data, &needed), (DWORD)ERROR_SUCCESS);
  CHECK_EQ(needed, (DWORD)4);
  CHECK_MEM(data, &one, 4);

  // Another type replaces the value whole; REG_SZ keeps its NUL in the size.
  const WCHAR text[] = TEXT("abc");
  CHECK_EQ(SetPrinterDataW(h, value, REG_SZ, (LPBYTE)text, sizeof text), (DWORD)ERROR_SUCCESS);
  CHECK_EQ(GetPrinterDataW(h, value, &type, data, sizeof data, &needed), (DWORD)ERROR_SUCCESS);
  CHECK_EQ(type, (DWORD)REG_SZ);
  CHECK_EQ(needed, (DWORD)sizeof text);
  CHECK_WSTR((const WCHAR*)data, text);

  // The plain calls address the key "PrinterDriverData".
  CHECK_EQ(GetPrinterDataExW(h, TEXT("PrinterDriverData"), value, &type, data, sizeof data, &needed),
           (DWORD)ERROR_SUCCESS);
  if (canDelete) {
    CHECK_EQ(DeletePrinterDataW(h, upper), (DWORD)ERROR_SUCCESS);
    CHECK_EQ(GetPrinterDataW(h, value, &type, data, sizeof data, &needed), (DWORD)ERROR_FILE_NOT_FOUND);
    CHECK_EQ(DeletePrinterDataW(h, value), (DWORD)ERROR_FILE_NOT_FOUND);
  }
  ClosePrinter(h);
}

CONF_TEST(Spooler, PrinterDataKeysAreSeparate) {
  HANDLE h = OpenConfPrinter(PRINTER_ALL_ACCESS);
  CHECK(h != nullptr);
  if (!h) return;
  const WCHAR* key = TEXT("TolvConfKey");
  const WCHAR* name = TEXT("TolvConfFlag");
  BYTE flag = 1;
  CHECK_EQ(SetPrinterDataExW(h, key, name, REG_BINARY, &flag, 1), (DWORD)ERROR_SUCCESS);
  DWORD type = 0, needed = 0;
  BYTE data[8] = {0};
  CHECK_EQ(GetPrinterDataExW(h, TEXT("TOLVCONFKEY"), name, &type, data, sizeof data, &needed), (DWORD)ERROR_SUCCESS);
  CHECK_EQ(type, (DWORD)REG_BINARY);
  CHECK_EQ(needed, (DWORD)1);
  Text plain(name);
  CHECK_EQ(GetPrinterDataW(h, plain, &type, data, sizeof data, &needed), (DWORD)ERROR_FILE_NOT_FOUND);
  CHECK_EQ_AS("spooler.DeletePrinterDataExW", DeletePrinterDataExW(h, key, name), (DWORD)ERROR_SUCCESS);
  CHECK_EQ_AS("spooler.DeletePrinterDataExW", GetPrinterDataExW(h, key, name, &type, data, sizeof data, &needed),
              (DWORD)ERROR_FILE_NOT_FOUND);
  if (!conf::WineLacks("spooler.DeletePrinterKeyW")) DeletePrinterKeyW(h, key);
  ClosePrinter(h);
}

CONF_TEST(Spooler, PrinterDataWritesNeedAdministerAccess) {
  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  CHECK(h != nullptr);
  if (!h) return;
  Text value(TEXT("TolvConfDenied"));
  DWORD one = 1;
  CHECK_EQ_AS("spooler.data_write_access", SetPrinterDataW(h, value, REG_DWORD, (LPBYTE)&one, sizeof one),
              (DWORD)ERROR_ACCESS_DENIED);
  DWORD type = 0, needed = 0;
  CHECK_EQ_AS("spooler.data_write_access", GetPrinterDataW(h, value, &type, nullptr, 0, &needed),
              (DWORD)ERROR_FILE_NOT_FOUND);
  ClosePrinter(h);
}

CONF_TEST(Spooler, BuiltinFormsFollowThePaperSizes) {
  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  CHECK(h != nullptr);
  if (!h) return;
  DWORD needed = 0, count = 0;
  SetLastError(0);
  CHECK_EQ(EnumFormsW(h, 1, nullptr, 0, &needed, &count), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  CHECK(EnumFormsW(h, 1, buffer.data(), needed, &needed, &count));
  CHECK_AS("spooler.forms_count", count >= 118);
  const FORM_INFO_1W* forms = (const FORM_INFO_1W*)buffer.data();
  // Form n of the list is paper size n (DMPAPER_ values), sizes in 1/1000 mm.
  struct Expect {
    int paper;
    const WCHAR* name;
    LONG cx, cy;
  } expected[] = {
      {DMPAPER_LETTER, TEXT("Letter"), 215900, 279400},
      {DMPAPER_TABLOID, TEXT("Tabloid"), 279400, 431800},
      {DMPAPER_LEGAL, TEXT("Legal"), 215900, 355600},
      {DMPAPER_EXECUTIVE, TEXT("Executive"), 184150, 266700},
      {DMPAPER_A3, TEXT("A3"), 297000, 420000},
      {DMPAPER_A4, TEXT("A4"), 210000, 297000},
      {DMPAPER_A5, TEXT("A5"), 148000, 210000},
      {DMPAPER_B4, TEXT("B4 (JIS)"), 257000, 364000},
      {DMPAPER_B5, TEXT("B5 (JIS)"), 182000, 257000},
      {DMPAPER_ENV_10, TEXT("Envelope #10"), 104775, 241300},
      {DMPAPER_ENV_DL, TEXT("Envelope DL"), 110000, 220000},
      {DMPAPER_ENV_C5, TEXT("Envelope C5"), 162000, 229000},
  };
  for (const auto& e : expected) {
    if ((DWORD)e.paper > count) continue;
    const FORM_INFO_1W& f = forms[e.paper - 1];
    CHECK_WSTR(f.pName, e.name);
    CHECK(StringInside(f.pName, buffer.data(), needed));
    CHECK_EQ(f.Flags, (DWORD)FORM_BUILTIN);
    CHECK_EQ(f.Size.cx, e.cx);
    CHECK_EQ(f.Size.cy, e.cy);
    CHECK_EQ(f.ImageableArea.left, 0);
    CHECK_EQ(f.ImageableArea.right, e.cx);
    CHECK_EQ(f.ImageableArea.bottom, e.cy);
  }
  ClosePrinter(h);
}

CONF_TEST(Spooler, GetFormByName) {
  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  CHECK(h != nullptr);
  if (!h) return;
  Text a4(TEXT("A4"));
  DWORD needed = 0;
  SetLastError(0);
  CHECK_EQ(GetFormW(h, a4, 1, nullptr, 0, &needed), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  CHECK(needed >= sizeof(FORM_INFO_1W) + 3 * sizeof(WCHAR));
  std::vector<BYTE> buffer(needed > 256 ? needed : 256);
  CHECK(GetFormW(h, a4, 1, buffer.data(), (DWORD)buffer.size(), &needed));
  const FORM_INFO_1W* f = (const FORM_INFO_1W*)buffer.data();
  CHECK_WSTR(f->pName, TEXT("A4"));
  CHECK_EQ(f->Size.cx, 210000);
  CHECK_EQ(f->Size.cy, 297000);

  // Form names are compared without case.
  Text lower(TEXT("a4"));
  const BOOL found = GetFormW(h, lower, 1, buffer.data(), (DWORD)buffer.size(), &needed);
  CHECK_AS("spooler.forms_name_case", found);
  if (found) CHECK_WSTR(f->pName, TEXT("A4"));

  Text unknown(TEXT("Tolv No Such Form"));
  SetLastError(0);
  CHECK_EQ(GetFormW(h, unknown, 1, buffer.data(), (DWORD)buffer.size(), &needed), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_FORM_NAME);
  ClosePrinter(h);
}

// Forms are the print server's: a change through the local server's handle
// needs the right to administer the server, asked for when it was opened.
CONF_TEST(Spooler, ServerHandleFormChangesNeedTheRightToAdminister) {
  Text name(TEXT("Tolv Conf Server Form"));
  FORM_INFO_1W form = {FORM_USER, name, {100000, 150000}, {0, 0, 100000, 150000}};
  HANDLE server = nullptr;
  CHECK(OpenPrinterW(nullptr, &server, nullptr));
  if (!server) return;
  SetLastError(0);
  const BOOL added = AddFormW(server, 1, (LPBYTE)&form);
  CHECK_EQ_AS("spooler.server_form_access", added, FALSE);
  CHECK_LASTERROR_AS("spooler.server_form_access", ERROR_ACCESS_DENIED);
  if (added) DeleteFormW(server, name);
  Text a4(TEXT("A4"));
  BYTE buffer[256];
  CHECK(GetForm1(server, TEXT("A4"), buffer, sizeof buffer));
  SetLastError(0);
  CHECK_EQ(SetFormW(server, a4, 1, buffer), FALSE);
  ClosePrinter(server);

  PRINTER_DEFAULTSW administer = {nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  CHECK(OpenPrinterW(nullptr, &server, &administer));
  if (!server) return;
  DeleteFormW(server, name);  // left over from an interrupted run
  CHECK(AddFormW(server, 1, (LPBYTE)&form));
  CHECK_AS("spooler.form_changes", GetForm1(server, name.text, buffer, sizeof buffer));
  CHECK(DeleteFormW(server, name));
  ClosePrinter(server);
}

CONF_TEST(Spooler, UserFormsAddChangeDelete) {
  HANDLE h = OpenConfPrinter(PRINTER_ALL_ACCESS);
  CHECK(h != nullptr);
  if (!h) return;
  Text name(TEXT("Tolv Conf Form"));
  DeleteFormW(h, name);  // left over from an interrupted run
  FORM_INFO_1W form = {FORM_USER, name, {100000, 150000}, {0, 0, 100000, 150000}};
  CHECK(AddFormW(h, 1, (LPBYTE)&form));
  SetLastError(0);
  CHECK_EQ_AS("spooler.form_changes", AddFormW(h, 1, (LPBYTE)&form), FALSE);
  CHECK_LASTERROR_AS("spooler.form_changes", ERROR_FILE_EXISTS);

  BYTE buffer[256];
  const FORM_INFO_1W* got = (const FORM_INFO_1W*)buffer;
  const BOOL kept = GetForm1(h, TEXT("TOLV CONF FORM"), buffer, sizeof buffer);
  CHECK_AS("spooler.form_changes", kept);
  if (kept) {
    CHECK_EQ(got->Flags, (DWORD)FORM_USER);
    CHECK_EQ(got->Size.cx, 100000);
    CHECK_EQ(got->Size.cy, 150000);
  }

  // The form is listed after the built-in ones.
  DWORD needed = 0, count = 0;
  EnumFormsW(h, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> list(needed);
  CHECK(EnumFormsW(h, 1, list.data(), needed, &needed, &count));
  bool listed = false;
  for (DWORD i = 118; i < count; ++i)
    listed = listed || conf::WideEqual(((const FORM_INFO_1W*)list.data())[i].pName, name.text);
  CHECK_AS("spooler.form_changes", listed);

  form.Size.cx = 120000;
  form.ImageableArea.right = 120000;
  CHECK_AS("spooler.form_changes", SetFormW(h, name, 1, (LPBYTE)&form));
  const BOOL changed = GetForm1(h, name.text, buffer, sizeof buffer);
  CHECK_AS("spooler.form_changes", changed);
  if (changed) CHECK_EQ(got->Size.cx, 120000);

  CHECK(DeleteFormW(h, name));
  SetLastError(0);
  CHECK_EQ(GetForm1(h, name.text, buffer, sizeof buffer), FALSE);
  CHECK_LASTERROR(ERROR_INVALID_FORM_NAME);
  SetLastError(0);
  CHECK_EQ_AS("spooler.form_changes", DeleteFormW(h, name), FALSE);
  CHECK_LASTERROR_AS("spooler.form_changes", ERROR_INVALID_FORM_NAME);
  ClosePrinter(h);
}

CONF_TEST(Spooler, BuiltinFormsCannotBeChanged) {
  HANDLE h = OpenConfPrinter(PRINTER_ALL_ACCESS);
  CHECK(h != nullptr);
  if (!h) return;
  Text a4(TEXT("A4"));
  FORM_INFO_1W form = {FORM_USER, a4, {200000, 200000}, {0, 0, 200000, 200000}};
  CHECK_EQ_AS("spooler.form_changes", SetFormW(h, a4, 1, (LPBYTE)&form), FALSE);
  CHECK_EQ_AS("spooler.form_changes", DeleteFormW(h, a4), FALSE);
  SetLastError(0);
  CHECK_EQ_AS("spooler.form_changes", AddFormW(h, 1, (LPBYTE)&form), FALSE);
  CHECK_LASTERROR_AS("spooler.form_changes", ERROR_FILE_EXISTS);
  BYTE buffer[256];
  CHECK(GetForm1(h, TEXT("A4"), buffer, sizeof buffer));
  CHECK_EQ(((const FORM_INFO_1W*)buffer)->Size.cx, 210000);
  ClosePrinter(h);
}

// Level 2 of GetFormW and EnumFormsW: the level-1 fields first, then the
// form's keyword (its name in ANSI) and where its display name comes from
// (a built-in form's: the spooler's resources, in US English).
#ifndef STRING_MUIDLL  // not in every SDK's headers
#define STRING_MUIDLL 0x00000002
#define STRING_LANGPAIR 0x00000004
#endif
CONF_TEST(Spooler, FormsAtLevelTwo) {
  HANDLE h = OpenConfPrinter(PRINTER_ACCESS_USE);
  CHECK(h != nullptr);
  if (!h) return;
  Text a4(TEXT("A4"));
  DWORD needed = 0;
  SetLastError(0);
  CHECK_EQ(GetFormW(h, a4, 2, nullptr, 0, &needed), FALSE);
  CHECK_LASTERROR(ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed + sizeof(FORM_INFO_2W));
  const BOOL got = GetFormW(h, a4, 2, buffer.data(), (DWORD)buffer.size(), &needed);
  CHECK(got);
  if (!got) {
    ClosePrinter(h);
    return;
  }
  const FORM_INFO_2W* f = (const FORM_INFO_2W*)buffer.data();
  CHECK_WSTR(f->pName, TEXT("A4"));
  CHECK_EQ(f->Size.cx, 210000);
  CHECK_EQ(f->ImageableArea.bottom, 297000);
  CHECK_STR(f->pKeyword, "A4");
  CHECK_EQ(f->StringType, (DWORD)(STRING_MUIDLL | STRING_LANGPAIR));
  CHECK_WSTR(f->pMuiDll, TEXT("localspl.dll"));
  CHECK_WSTR(f->pDisplayName, TEXT("A4"));
  CHECK_EQ(f->wLangId, (LANGID)MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  DWORD count = 0;
  EnumFormsW(h, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> all(needed + sizeof(FORM_INFO_2W));
  CHECK(EnumFormsW(h, 2, all.data(), (DWORD)all.size(), &needed, &count));
  CHECK(count >= 9);
  if (count >= 9) CHECK_WSTR(((const FORM_INFO_2W*)all.data())[8].pName, TEXT("A4"));
  ClosePrinter(h);
}

}  // namespace conf_spooler
