// The simulated spooler: installing drivers and printers through the control
// API, the driver folder, access denial, printer data in pieces, DEVMODEs,
// removed printers and fault injection.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <winsys/sim.h>

namespace {

namespace sim = winsys::sim;

const std::u16string kPrinter = u"Office Printer";
const std::u16string kDriver = u"Tolv Test Driver";

std::string WriteHostFile(const std::string& name, const std::string& content) {
  std::string dir = sim::Root() + "/host-files";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

sim::DriverSpec TestDriver() {
  sim::DriverSpec d;
  d.name = kDriver;
  d.driverFile = {WriteHostFile("render.so", "render"), u"TOLVGR.DLL"};
  d.dataFile = {WriteHostFile("MODEL.DDD", "ddd"), u""};
  d.configFile = {WriteHostFile("ui.so", "ui"), u"TOLVUI.DLL"};
  d.helpFile = {"", u"TOLV.HLP"};
  d.dependentFiles = {{WriteHostFile("tolvres.dll", "res"), u""}, {"", u"TOLVDM.DLL"}};
  d.monitorName = u"Tolv Language Monitor";
  return d;
}

void InstallTestPrinter(sim::PrinterSpec spec = {}) {
  ASSERT_TRUE(sim::InstallDriver(TestDriver()));
  if (spec.name.empty()) spec.name = kPrinter;
  spec.driver = kDriver;
  ASSERT_TRUE(sim::InstallPrinter(spec));
}

HANDLE Open(const std::u16string& name, ACCESS_MASK access) {
  std::u16string copy = name;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  return OpenPrinterW(copy.data(), &h, &defaults) ? h : nullptr;
}

// GetPrinterW / GetPrinterDriverW into a buffer of the probed size.
std::vector<BYTE> GetPrinterBlock(HANDLE h, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &needed));
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetPrinterW(h, level, buffer.data(), needed, &needed));
  return buffer;
}

std::vector<BYTE> GetDriverBlock(HANDLE h, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, nullptr, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetPrinterDriverW(h, nullptr, level, buffer.data(), needed, &needed));
  return buffer;
}

std::u16string Decimal(size_t n) {
  std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

std::vector<std::u16string> SplitMulti(const WCHAR* p) {
  std::vector<std::u16string> out;
  while (p && *p) {
    out.emplace_back(p);
    p += out.back().size() + 1;
  }
  return out;
}

TEST(Spooler, InstallDriverCopiesFilesIntoTheDriverFolder) {
  InstallTestPrinter();
  const std::u16string folder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  EXPECT_EQ(sim::DriverFolder(), folder);
  EXPECT_EQ(sim::DriverFolder(u"Windows NT x86", 3), u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\");
  EXPECT_EQ(sim::DriverFolder(u"Windows 4.0"), u"");
  // Copied under the given name or the host file's own; named-only files are not created.
  EXPECT_EQ(ReadHostFile(sim::HostPath((folder + u"TOLVGR.DLL").c_str())), "render");
  EXPECT_EQ(ReadHostFile(sim::HostPath((folder + u"MODEL.DDD").c_str())), "ddd");
  EXPECT_EQ(ReadHostFile(sim::HostPath((folder + u"tolvres.dll").c_str())), "res");
  EXPECT_FALSE(std::filesystem::exists(sim::HostPath((folder + u"TOLV.HLP").c_str())));

  HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr);
  std::vector<BYTE> b3 = GetDriverBlock(h, 3);
  const auto* d3 = reinterpret_cast<const DRIVER_INFO_3W*>(b3.data());
  EXPECT_EQ(d3->cVersion, 3u);
  EXPECT_EQ(std::u16string(d3->pName), kDriver);
  EXPECT_EQ(std::u16string(d3->pEnvironment), u"Windows x64");
  EXPECT_EQ(std::u16string(d3->pDriverPath), folder + u"TOLVGR.DLL");
  EXPECT_EQ(std::u16string(d3->pDataFile), folder + u"MODEL.DDD");
  EXPECT_EQ(std::u16string(d3->pConfigFile), folder + u"TOLVUI.DLL");
  EXPECT_EQ(std::u16string(d3->pHelpFile), folder + u"TOLV.HLP");
  EXPECT_EQ(SplitMulti(d3->pDependentFiles),
            (std::vector<std::u16string>{folder + u"tolvres.dll", folder + u"TOLVDM.DLL"}));
  EXPECT_EQ(std::u16string(d3->pMonitorName), u"Tolv Language Monitor");
  EXPECT_EQ(std::u16string(d3->pDefaultDataType), u"RAW");

  std::vector<BYTE> b2 = GetDriverBlock(h, 2);
  const auto* d2 = reinterpret_cast<const DRIVER_INFO_2W*>(b2.data());
  EXPECT_EQ(std::u16string(d2->pDataFile), folder + u"MODEL.DDD");
  EXPECT_EQ(reinterpret_cast<const BYTE*>(d2->pName), b2.data() + sizeof(DRIVER_INFO_2W));

  // Another environment has no such driver; an unknown environment is refused.
  DWORD needed = 0;
  std::u16string x86 = u"Windows NT x86", bad = u"Windows 4.0";
  EXPECT_FALSE(GetPrinterDriverW(h, x86.data(), 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  EXPECT_FALSE(GetPrinterDriverW(h, bad.data(), 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));

  WCHAR dir[MAX_PATH];
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(dir), sizeof dir, &needed));
  EXPECT_EQ(std::u16string(dir), u"C:\\Windows\\System32\\spool\\drivers\\x64");
  EXPECT_TRUE(std::filesystem::is_directory(sim::HostPath(dir)));
  ClosePrinter(h);
}

TEST(Spooler, InstallRefusesBadSpecs) {
  sim::DriverSpec missing = TestDriver();
  missing.dataFile = {sim::Root() + "/no-such-file", u""};
  EXPECT_FALSE(sim::InstallDriver(missing));
  EXPECT_FALSE(sim::InstallDriver(sim::DriverSpec{}));

  sim::PrinterSpec noDriver;
  noDriver.name = kPrinter;
  noDriver.driver = u"Unknown Driver";
  EXPECT_FALSE(sim::InstallPrinter(noDriver));
  InstallTestPrinter();
  sim::PrinterSpec twin;
  twin.name = u"OFFICE printer";
  twin.driver = kDriver;
  EXPECT_FALSE(sim::InstallPrinter(twin));
  EXPECT_EQ(sim::Printers(), std::vector<std::u16string>{kPrinter});
}

TEST(Spooler, DeniedFullAccess) {
  InstallTestPrinter();
  sim::DenyFullAccess(kPrinter);
  struct Case {
    ACCESS_MASK asked;
    bool opens;
  } cases[] = {
      {PRINTER_ALL_ACCESS, false},
      {PRINTER_ACCESS_ADMINISTER, false},
      {GENERIC_ALL, false},
      {PRINTER_ACCESS_USE, true},
      {GENERIC_READ, true},
      {0, true},
      {MAXIMUM_ALLOWED, true},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    HANDLE h = Open(kPrinter, c.asked);
    EXPECT_EQ(h != nullptr, c.opens) << std::hex << c.asked;
    if (!h) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
      continue;
    }
    // Whatever the handle, this user cannot write printer data or forms.
    std::u16string name = u"Permission";
    DWORD one = 1;
    EXPECT_EQ(SetPrinterDataW(h, name.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(DeletePrinterDataW(h, name.data()), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    std::u16string formName = u"Custom 1";
    FORM_INFO_1W form{FORM_PRINTER, formName.data(), {100000, 100000}, {0, 0, 100000, 100000}};
    EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&form)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ClosePrinter(h);
  }
  sim::DenyFullAccess(kPrinter, false);
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  EXPECT_NE(h, nullptr);
  ClosePrinter(h);
}

TEST(Spooler, PrinterDataInPiecesKeepsOrderTypesAndBytes) {
  sim::PrinterSpec spec;
  spec.data = {{u"PrinterDriverData", u"PRNID", REG_BINARY, std::vector<BYTE>(16, 0xAB)},
               {u"DsDriver", u"printDuplexSupported", REG_BINARY, {1}}};
  InstallTestPrinter(spec);
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);

  // A block of 76,032 bytes as "PrinterDataSize" and 99 pieces of 768 bytes.
  std::vector<BYTE> block(76032);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7 + i / 768);
  std::u16string sizeName = u"PrinterDataSize";
  DWORD size = static_cast<DWORD>(block.size());
  ASSERT_EQ(SetPrinterDataW(h, sizeName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&size), 4), 0u);
  for (size_t piece = 1; piece <= 99; ++piece) {
    std::u16string name = u"PrinterData" + Decimal(piece);
    ASSERT_EQ(SetPrinterDataW(h, name.data(), REG_BINARY, block.data() + (piece - 1) * 768, 768), 0u);
  }
  // Read back through the API, piece by piece, into one block.
  std::vector<BYTE> back(block.size());
  for (size_t piece = 1; piece <= 99; ++piece) {
    std::u16string name = u"printerdata" + Decimal(piece);
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(h, name.data(), &type, back.data() + (piece - 1) * 768, 768, &needed), 0u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(needed, 768u);
  }
  EXPECT_EQ(back, block);

  // The control API sees every key and value in creation order, types kept.
  std::vector<sim::PrinterValue> values = sim::PrinterValues(kPrinter);
  ASSERT_EQ(values.size(), 2u + 1u + 99u);
  EXPECT_EQ(values[0].name, u"PRNID");
  EXPECT_EQ(values[1].name, u"PrinterDataSize");
  EXPECT_EQ(values[1].type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(values[2].name, u"PrinterData1");
  EXPECT_EQ(values[100].name, u"PrinterData99");
  EXPECT_EQ(values.back().key, u"DsDriver");
  sim::PrinterValue flag;
  ASSERT_TRUE(sim::GetPrinterValue(kPrinter, u"dsdriver", u"PRINTDUPLEXSUPPORTED", &flag));
  EXPECT_EQ(flag.data, std::vector<BYTE>{1});

  // A value written by a test is read by the API.
  ASSERT_TRUE(sim::SetPrinterValue(kPrinter, {u"PrinterDriverData", u"LM_InputTray", REG_BINARY, {4, 0, 0, 0}}));
  std::u16string tray = u"LM_InputTray";
  BYTE data[4];
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, tray.data(), &type, data, 4, &needed), 0u);
  EXPECT_EQ(data[0], 4);

  // Deleting a key takes its sub-keys along.
  BYTE one = 1;
  ASSERT_EQ(SetPrinterDataExW(h, u"DsDriver\\Sub", u"x", REG_BINARY, &one, 1), 0u);
  ASSERT_EQ(SetPrinterDataExW(h, u"DsDriverOther", u"y", REG_BINARY, &one, 1), 0u);
  EXPECT_EQ(DeletePrinterKeyW(h, u"dsdriver"), 0u);
  EXPECT_FALSE(sim::GetPrinterValue(kPrinter, u"DsDriver\\Sub", u"x", nullptr));
  EXPECT_TRUE(sim::GetPrinterValue(kPrinter, u"DsDriverOther", u"y", nullptr));
  EXPECT_EQ(DeletePrinterKeyW(h, u"DsDriver"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(h);
}

TEST(Spooler, EnumPrinterDataByIndex) {
  sim::PrinterSpec spec;
  spec.data = {{u"PrinterDriverData", u"A", REG_DWORD, {1, 0, 0, 0}},
               {u"PrinterDriverData", u"Longer", REG_BINARY, std::vector<BYTE>(10, 2)},
               {u"Other", u"Hidden", REG_BINARY, std::vector<BYTE>(50, 3)}};
  InstallTestPrinter(spec);
  HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr);
  DWORD nameBytes = 0, dataBytes = 0, type = 0;
  // The sizing call: largest name and data of "PrinterDriverData" only.
  ASSERT_EQ(EnumPrinterDataW(h, 0, nullptr, 0, &nameBytes, &type, nullptr, 0, &dataBytes), 0u);
  EXPECT_EQ(nameBytes, 14u);
  EXPECT_EQ(dataBytes, 10u);
  WCHAR name[16];
  BYTE data[16];
  EXPECT_EQ(EnumPrinterDataW(h, 1, name, 4, &nameBytes, &type, data, sizeof data, &dataBytes),
            static_cast<DWORD>(ERROR_MORE_DATA));
  ASSERT_EQ(EnumPrinterDataW(h, 1, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes), 0u);
  EXPECT_EQ(std::u16string(name), u"Longer");
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(EnumPrinterDataW(h, 2, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes),
            static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  ClosePrinter(h);
}

TEST(Spooler, DevModeTravelsWithPrinterInfo2) {
  std::vector<BYTE> dm(sizeof(DEVMODEW) + 12, 0);
  DEVMODEW base{};
  base.dmSize = sizeof(DEVMODEW);
  base.dmDriverExtra = 12;
  base.dmFields = DM_PAPERSIZE;
  base.dmPaperSize = DMPAPER_A4;
  std::memcpy(dm.data(), &base, sizeof base);
  dm.back() = 0x5A;
  sim::PrinterSpec spec;
  spec.devmode = dm;
  spec.comment = u"2nd floor";
  spec.location = u"Room 12";
  spec.port = u"USB001";
  spec.attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;
  InstallTestPrinter(spec);
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);

  std::vector<BYTE> b2 = GetPrinterBlock(h, 2);
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(b2.data());
  ASSERT_NE(info->pDevMode, nullptr);
  const BYTE* p = reinterpret_cast<const BYTE*>(info->pDevMode);
  EXPECT_GE(p, b2.data() + sizeof(PRINTER_INFO_2W));
  EXPECT_LE(p + dm.size(), b2.data() + b2.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  EXPECT_EQ(std::vector<BYTE>(p, p + dm.size()), dm);
  EXPECT_EQ(std::u16string(info->pPortName), u"USB001");
  EXPECT_EQ(std::u16string(info->pComment), u"2nd floor");
  EXPECT_EQ(info->Attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI));

  std::vector<BYTE> b1 = GetPrinterBlock(h, 1);
  auto* one = reinterpret_cast<PRINTER_INFO_1W*>(b1.data());
  EXPECT_EQ(std::u16string(one->pDescription), kPrinter + u"," + kDriver + u",Room 12");

  // SetPrinterW level 2 stores a new DEVMODE and renames; the data stays.
  ASSERT_TRUE(sim::SetPrinterValue(kPrinter, {u"PrinterDriverData", u"PRNID", REG_BINARY, {9}}));
  DEVMODEW letter = base;
  letter.dmDriverExtra = 0;
  letter.dmPaperSize = DMPAPER_LETTER;
  std::u16string newName = u"Renamed Printer";
  info->pDevMode = &letter;
  info->pPrinterName = newName.data();
  ASSERT_TRUE(SetPrinterW(h, 2, b2.data(), 0));
  std::vector<BYTE> stored = sim::PrinterDevMode(newName);
  ASSERT_EQ(stored.size(), sizeof(DEVMODEW));
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(stored.data())->dmPaperSize, DMPAPER_LETTER);
  EXPECT_TRUE(sim::GetPrinterValue(newName, u"PrinterDriverData", u"PRNID", nullptr));
  EXPECT_EQ(sim::Printers(), std::vector<std::u16string>{newName});
  ClosePrinter(h);

  // Without PRINTER_ACCESS_ADMINISTER SetPrinterW is refused.
  h = Open(newName, PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(SetPrinterW(h, 2, b2.data(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ClosePrinter(h);
}

TEST(Spooler, EnumPrintersInInstallationOrder) {
  InstallTestPrinter();
  sim::PrinterSpec second;
  second.name = u"Fax";
  second.driver = kDriver;
  second.port = u"FILE:";
  ASSERT_TRUE(sim::InstallPrinter(second));
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &count));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &needed, &count));
  ASSERT_EQ(count, 2u);
  auto* list = reinterpret_cast<PRINTER_INFO_5W*>(buffer.data());
  EXPECT_EQ(std::u16string(list[0].pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(list[1].pPrinterName), u"Fax");
  EXPECT_EQ(std::u16string(list[1].pPortName), u"FILE:");
  // Every string lies after both structures.
  EXPECT_GE(reinterpret_cast<const BYTE*>(list[0].pPrinterName), buffer.data() + 2 * sizeof(PRINTER_INFO_5W));

  sim::Reset();
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(count, 0u);
}

TEST(Spooler, HandlesOfRemovedPrintersAndReset) {
  InstallTestPrinter();
  HANDLE h = Open(kPrinter, PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(sim::OpenPrinterHandles(), 1u);
  // A printer handle is not closed by CloseHandle.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  ASSERT_TRUE(sim::RemovePrinter(kPrinter));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
  EXPECT_TRUE(ClosePrinter(h));
  EXPECT_FALSE(ClosePrinter(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  sim::PrinterSpec again;
  again.name = kPrinter;
  again.driver = kDriver;
  ASSERT_TRUE(sim::InstallPrinter(again));
  h = Open(kPrinter, PRINTER_ACCESS_USE);
  ASSERT_NE(h, nullptr);
  sim::Reset();  // forgets the printers and closes their handles
  EXPECT_EQ(sim::OpenPrinterHandles(), 0u);
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The printer's key under HKLM names its driver from installation on, follows
// a new driver or name, and goes with the printer.
std::u16string RecordedDriver(const std::u16string& printer) {
  const std::u16string path = u"System\\CurrentControlSet\\Control\\Print\\Printers\\" + printer;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"(no key)";
  WCHAR value[64] = {};
  DWORD type = 0, size = sizeof value - sizeof(WCHAR);
  const LONG r = RegQueryValueExW(key, u"Printer Driver", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ || size != (std::char_traits<char16_t>::length(value) + 1) * 2)
    return u"(no value)";
  return value;
}

TEST(Spooler, PrinterKeyNamesTheDriver) {
  InstallTestPrinter();
  EXPECT_EQ(kDriver, RecordedDriver(kPrinter));
  sim::DriverSpec other = TestDriver();
  other.name = u"Other Driver";
  ASSERT_TRUE(sim::InstallDriver(other));

  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  PRINTER_INFO_2W info{};
  // A change that leaves the driver alone leaves the key alone; a refused
  // change changes nothing.
  info.pComment = const_cast<LPWSTR>(u"second floor");
  EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(kDriver, RecordedDriver(kPrinter));
  EXPECT_EQ(u"(no value)", RecordedDriver(u""));  // nothing written on the folder of the printers' keys
  info.pDriverName = const_cast<LPWSTR>(u"No Such Driver");
  EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(kDriver, RecordedDriver(kPrinter));

  info.pDriverName = const_cast<LPWSTR>(u"Other Driver");
  EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(u"Other Driver", RecordedDriver(kPrinter));
  info.pDriverName = nullptr;
  info.pPrinterName = const_cast<LPWSTR>(u"Renamed Printer");
  EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
  EXPECT_EQ(u"(no key)", RecordedDriver(kPrinter));
  EXPECT_EQ(u"Other Driver", RecordedDriver(u"Renamed Printer"));
  EXPECT_TRUE(ClosePrinter(h));

  ASSERT_TRUE(sim::RemovePrinter(u"Renamed Printer"));
  EXPECT_EQ(u"(no key)", RecordedDriver(u"Renamed Printer"));
  EXPECT_FALSE(sim::RemovePrinter(u"Renamed Printer"));
}

TEST(Spooler, AddPrinterChecksItsRequestAndDeletePrinterItsRights) {
  InstallTestPrinter();
  std::u16string name = u"Added Printer", port = u"LPT1:", driver = kDriver, empty, existing = u"OFFICE printer",
                 unknown = u"No Such Driver", remote = u"\\\\ELSEWHERE";
  auto info = [&](std::u16string* printerName, std::u16string* portName, std::u16string* driverName) {
    PRINTER_INFO_2W i{};
    i.pPrinterName = printerName ? printerName->data() : nullptr;
    i.pPortName = portName ? portName->data() : nullptr;
    i.pDriverName = driverName ? driverName->data() : nullptr;
    return i;
  };
  struct Case {
    const char* what;
    LPWSTR server;
    DWORD level;
    PRINTER_INFO_2W info;
    bool withInfo;
    DWORD error;
  };
  const Case cases[] = {
      {"another server", remote.data(), 2, info(&name, &port, &driver), true, ERROR_INVALID_NAME},
      {"level 1", nullptr, 1, info(&name, &port, &driver), true, ERROR_INVALID_LEVEL},
      {"no information", nullptr, 2, {}, false, ERROR_INVALID_PARAMETER},
      {"no name", nullptr, 2, info(nullptr, &port, &driver), true, ERROR_INVALID_PRINTER_NAME},
      {"empty name", nullptr, 2, info(&empty, &port, &driver), true, ERROR_INVALID_PRINTER_NAME},
      {"no port", nullptr, 2, info(&name, nullptr, &driver), true, ERROR_INVALID_PARAMETER},
      {"no driver", nullptr, 2, info(&name, &port, nullptr), true, ERROR_INVALID_PARAMETER},
      {"name taken", nullptr, 2, info(&existing, &port, &driver), true, ERROR_PRINTER_ALREADY_EXISTS},
      {"unknown driver", nullptr, 2, info(&name, &port, &unknown), true, ERROR_UNKNOWN_PRINTER_DRIVER},
      {"short DEVMODE", nullptr, 2, info(&name, &port, &driver), true, ERROR_INVALID_PARAMETER},
  };
  DEVMODEW shortDevmode{};
  shortDevmode.dmSize = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    PRINTER_INFO_2W copy = c.info;
    if (std::string(c.what) == "short DEVMODE") copy.pDevMode = &shortDevmode;
    EXPECT_EQ(nullptr, AddPrinterW(c.server, c.level, c.withInfo ? reinterpret_cast<LPBYTE>(&copy) : nullptr));
    EXPECT_EQ(c.error, GetLastError());
  }
  EXPECT_EQ(sim::Printers().size(), 1u);

  PRINTER_INFO_2W good = info(&name, &port, &driver);
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&good));
  ASSERT_NE(added, nullptr);
  std::vector<BYTE> block = GetPrinterBlock(added, 2);
  const auto* got = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
  EXPECT_EQ(std::u16string(got->pPortName), port);
  EXPECT_EQ(std::u16string(got->pDriverName), kDriver);
  EXPECT_EQ(kDriver, RecordedDriver(name));

  HANDLE user = Open(name, PRINTER_ACCESS_USE);
  ASSERT_NE(user, nullptr);
  EXPECT_FALSE(DeletePrinter(user));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  sim::FailCall("DeletePrinter", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(DeletePrinter(added));
  EXPECT_EQ(kDriver, RecordedDriver(name));
  EXPECT_TRUE(DeletePrinter(added));
  EXPECT_EQ(u"(no key)", RecordedDriver(name));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(user, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
  EXPECT_FALSE(DeletePrinter(added));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
  EXPECT_TRUE(ClosePrinter(user));
  EXPECT_TRUE(ClosePrinter(added));
}

TEST(Spooler, FaultInjection) {
  InstallTestPrinter();
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  sim::FailCall("EnumFormsW", ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));  // skipped: the usual probe
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  EXPECT_FALSE(EnumFormsW(h, 1, buffer.data(), needed, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_TRUE(EnumFormsW(h, 1, buffer.data(), needed, &needed, &count));

  // Printer-data calls return the injected error; the write does not happen.
  sim::FailCall("SetPrinterDataW", ERROR_DISK_FULL, 1);
  std::u16string name = u"PrinterData3";
  BYTE b = 1;
  EXPECT_EQ(SetPrinterDataW(h, name.data(), REG_BINARY, &b, 1), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_FALSE(sim::GetPrinterValue(kPrinter, u"PrinterDriverData", name, nullptr));
  EXPECT_EQ(SetPrinterDataW(h, name.data(), REG_BINARY, &b, 1), 0u);
  ClosePrinter(h);
}

TEST(Spooler, AddFormChecksTheForm) {
  InstallTestPrinter();
  HANDLE h = Open(kPrinter, PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  std::u16string ok = u"Custom Paper 1";
  std::u16string tooLong(32, u'x');
  std::u16string empty;
  struct Case {
    std::u16string* name;
    DWORD flags;
    SIZEL size;
    RECTL area;
    DWORD error;  // 0: accepted
  } cases[] = {
      {&ok, FORM_PRINTER, {100000, 200000}, {1000, 1000, 99000, 199000}, 0},
      {&tooLong, FORM_USER, {100000, 200000}, {0, 0, 100000, 200000}, ERROR_INVALID_FORM_NAME},
      {&empty, FORM_USER, {100000, 200000}, {0, 0, 100000, 200000}, ERROR_INVALID_FORM_NAME},
      {&ok, FORM_BUILTIN, {100000, 200000}, {0, 0, 100000, 200000}, ERROR_INVALID_PARAMETER},
      {&ok, FORM_USER, {0, 200000}, {0, 0, 0, 200000}, ERROR_INVALID_FORM_SIZE},
      {&ok, FORM_USER, {100000, 200000}, {0, 0, 100001, 200000}, ERROR_INVALID_FORM_SIZE},
  };
  for (const auto& c : cases) {
    DeleteFormW(h, ok.data());
    FORM_INFO_1W form{c.flags, c.name->data(), c.size, c.area};
    SetLastError(0);
    EXPECT_EQ(AddFormW(h, 1, reinterpret_cast<LPBYTE>(&form)), c.error == 0 ? TRUE : FALSE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  FORM_INFO_1W form{FORM_PRINTER, ok.data(), {100000, 200000}, {0, 0, 100000, 200000}};
  EXPECT_FALSE(AddFormW(h, 2, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  ClosePrinter(h);
}

}  // namespace
