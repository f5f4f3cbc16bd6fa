// The world of the output channel's tests: a printer in the simulated spooler
// with a handle open on it (the DC's printer handle), the renderer's locks, a
// resource module with the write-failure texts, and a check after every test
// that no spool temp file and no TempFile listing is left behind.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <memory>
#include <string>
#include <vector>

#include "core/module_locks.h"
#include "render/job/output_channel.h"
#include "string_table.h"

inline int g_spoolTextsAnchor;

class SpoolTest : public testing::Test {
 protected:
  static constexpr const char16_t* kPrinter = u"Render Printer";
  static constexpr const WCHAR* kTempFolder = TEXT("C:\\Windows\\Temp\\");
  static constexpr const WCHAR* kOtherBase = TEXT("Software\\Tolv Test\\");

  void SetUp() override {
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_InitLock(id);
    spl_SetRegistryBase(SPL_DEFAULT_REGISTRY_BASE);
    texts_ = std::make_unique<TestStringTable>(
        &g_spoolTextsAnchor, TestStringTable::Strings{{IDS_COPY_WRITE_FAILED, TEXT("Cannot write the copy.")},
                                                      {5, TEXT("Spool file full on %c: (100%%)")},
                                                      {6, TEXT("Print Error")}});
    ASSERT_TRUE(texts_->registered());
    owner_ = GetModuleHandleW(nullptr);
    winsys::sim::DriverSpec d;
    d.name = u"Render Driver";
    d.driverFile = {"", u"TOLVGR.DLL"};
    ASSERT_TRUE(winsys::sim::InstallDriver(d));
    winsys::sim::PrinterSpec p;
    p.name = kPrinter;
    p.driver = d.name;
    ASSERT_TRUE(winsys::sim::InstallPrinter(p));
    std::u16string name = kPrinter;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, nullptr));
    // The DC's own job, as GDI starts it.
    DOC_INFO_1W doc{const_cast<LPWSTR>(TEXT("Document")), nullptr, const_cast<LPWSTR>(TEXT("RAW"))};
    ASSERT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  }

  void TearDown() override {
    if (channel_) chn_Destroy(channel_);
    channel_ = nullptr;
    if (printer_) ClosePrinter(printer_);
    printer_ = nullptr;
    EXPECT_EQ(TempFilesLeft(), std::vector<std::u16string>{});
    for (const WCHAR* base : {SPL_DEFAULT_REGISTRY_BASE, kOtherBase})
      EXPECT_EQ(Listed(base), std::vector<std::u16string>{}) << "listing under a registry base";
    spl_SetRegistryBase(SPL_DEFAULT_REGISTRY_BASE);
    texts_.reset();
    for (LockId id = 0; id < LOCK_COUNT; ++id) mod_DeleteLock(id);
  }

  // Ends one case of a table and starts the next in a fresh world.
  void NextCase() {
    TearDown();
    winsys::sim::Reset();
    SetUp();
  }

  OutputChannel* OpenChannel() {
    channel_ = chn_Create(owner_);
    EXPECT_NE(channel_, nullptr);
    EXPECT_EQ(chn_OpenPrinter(channel_, printer_, nullptr, TEXT("Document"), nullptr), 0);
    return channel_;
  }

  // The DC's job as the spooler holds it.
  static winsys::sim::JobRecord DcJob() { return winsys::sim::Jobs(kPrinter).at(0); }
  // Byte counts of the WritePrinter calls made on a job.
  static std::vector<DWORD> WriteSizes(const winsys::sim::JobRecord& job) {
    std::vector<DWORD> sizes;
    for (const auto& c : job.calls)
      if (c.function == "WritePrinter") sizes.push_back(c.requested);
    return sizes;
  }

  // Names of the files in the temporary folder.
  static std::vector<std::u16string> TempFilesLeft() {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(TEXT("C:\\Windows\\Temp\\*"), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      std::u16string name = found.cFileName;
      if (name != u"." && name != u"..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
  }
  // The sub-keys of HKEY_LOCAL_MACHINE\<base>TempFile.
  static std::vector<std::u16string> Listed(const WCHAR* base) {
    std::u16string key = std::u16string(base) + u"TempFile";
    std::vector<std::u16string> names;
    HKEY k = nullptr;
    if (RegOpenKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &k) != ERROR_SUCCESS) return names;
    WCHAR name[300];
    for (DWORD i = 0; RegEnumKeyW(k, i, name, 300) == ERROR_SUCCESS; ++i) names.push_back(name);
    RegCloseKey(k);
    return names;
  }

  static std::string Pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7) & 0xFF);
    return s;
  }
  static std::string AsString(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }
  // The contents of a file, read through winsys.
  static std::string ReadFileText(const WCHAR* path) {
    std::string host = winsys::sim::HostPath(path);
    FILE* f = fopen(host.c_str(), "rb");
    if (!f) return "<missing>";
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    fclose(f);
    return out;
  }

  HMODULE owner_ = nullptr;
  HANDLE printer_ = nullptr;
  OutputChannel* channel_ = nullptr;
  std::unique_ptr<TestStringTable> texts_;
};
