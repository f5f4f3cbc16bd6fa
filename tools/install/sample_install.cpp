// Installs the sample model (see sample_install.h).
#include "tools/install/sample_install.h"

#include <filesystem>

#include <winspool.h>
#include <winsys/sim.h>
#include "tools/buildtree/build_tree.h"

namespace tolv_install {

namespace {

std::string SampleFile(const char* name) { return std::string(tolv_build::BuildPath(TOLV_SAMPLE_MODEL_DIR)) + "/" + name; }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The sample driver and the files it installs (see InstallSamplePrinter).
winsys::sim::DriverSpec SampleDriver(const std::string& rendererHost, const std::u16string& monitorName,
                                     const std::u16string& driverName, bool documentEvents) {
  winsys::sim::DriverSpec driver;
  driver.name = driverName.empty() ? std::u16string(kSampleDriverName) : driverName;
  driver.driverFile = {tolv_build::BuildPath(TOLV_LIBRARY_GR), u"tolvgr.dll"};
  if (!rendererHost.empty()) {
    driver.name += u" (renderer build)";
    driver.driverFile = {rendererHost, u"tolvgrb.dll"};
  }
  driver.dataFile = {SampleFile("VMZ220B.DDD"), u"VMZ220B.DDD"};
  driver.configFile = {tolv_build::BuildPath(TOLV_LIBRARY_UI), u"tolvui.dll"};
  driver.helpFile = {"", u"VMZ220B.HLP"};  // named only: no help content ships
  driver.monitorName = monitorName;
  driver.dependentFiles = {
      {SampleFile("VMZ220BX.DDD"), u"VMZ220BX.DDD"},
      {SampleFile("VMZ220BX.cfg"), u"VMZ220BX.cfg"},
      {SampleFile("tolv.cfg"), u"tolv.cfg"},
      {tolv_build::BuildPath(TOLV_STRING_LIBRARY), u"VMZ220ST.DLL"},
      {tolv_build::BuildPath(TOLV_NJCL_LIBRARY), u"VNJCL.DLL"},
      {tolv_build::BuildPath(TOLV_RESOURCE_FILE), u"tolvres.dll"},
      {tolv_build::BuildPath(TOLV_LIBRARY_DM), u"tolvdm.dll"},
      {tolv_build::BuildPath(TOLV_ZK_LIBRARY), u"ZKzd220.DLL"},
      {tolv_build::BuildPath(TOLV_NIE_LIBRARY), u"VNIE.DLL"},
      {SampleFile("VMZJOB.EXE"), u"VMZJOB.EXE"},
  };
  if (!documentEvents) {
    driver.configFile = driver.driverFile;
    driver.dependentFiles.push_back({tolv_build::BuildPath(TOLV_LIBRARY_UI), u"tolvui.dll"});
  }
  return driver;
}

}  // namespace

std::uintmax_t SampleDriverBytes() {
  const winsys::sim::DriverSpec driver = SampleDriver("", u"", u"", true);
  std::uintmax_t bytes = 0;
  std::error_code ec;
  for (const winsys::sim::DriverFile* f : {&driver.driverFile, &driver.dataFile, &driver.configFile}) {
    const std::uintmax_t size = std::filesystem::file_size(f->hostPath, ec);
    if (!ec) bytes += size;
  }
  for (const winsys::sim::DriverFile& f : driver.dependentFiles) {
    const std::uintmax_t size = std::filesystem::file_size(f.hostPath, ec);
    if (!ec) bytes += size;
  }
  return bytes;
}

bool InstallSamplePrinter(SamplePrinter* out, std::string* error, const std::u16string& name,
                          const std::u16string& port, const std::string& rendererHost,
                          const std::u16string& monitorName, const std::u16string& driverName,
                          bool documentEvents) {
  if (!out) return Fail(error, "no result record");
  using winsys::sim::DriverFile;
  const winsys::sim::DriverSpec driver = SampleDriver(rendererHost, monitorName, driverName, documentEvents);
  for (const DriverFile* f : {&driver.driverFile, &driver.dataFile, &driver.configFile})
    if (!std::filesystem::exists(f->hostPath)) return Fail(error, "missing " + f->hostPath);
  for (const DriverFile& f : driver.dependentFiles)
    if (!std::filesystem::exists(f.hostPath)) return Fail(error, "missing " + f.hostPath);
  if (!winsys::sim::InstallDriver(driver)) return Fail(error, "the spooler refused the driver");

  winsys::sim::PrinterSpec printer;
  printer.name = name.empty() ? std::u16string(kSamplePrinterName) : name;
  printer.driver = driver.name;
  printer.port = port;
  if (!winsys::sim::InstallPrinter(printer)) return Fail(error, "the spooler refused the printer");

  out->name = printer.name;
  out->driverFolder = winsys::sim::DriverFolder();
  out->dddPath = out->driverFolder + u"VMZ220B.DDD";
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string printerName = out->name;
  if (!OpenPrinterW(&printerName[0], &out->handle, &defaults)) {
    out->handle = nullptr;
    return Fail(error, "OpenPrinterW failed");
  }
  return true;
}

}  // namespace tolv_install
