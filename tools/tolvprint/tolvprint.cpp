// tolvprint: the main job. Installs the sample printer into a fresh simulated
// Windows, opens its settings, and shows what the driver would print with.
// This stage builds the printer's default settings and writes them as a
// table, then builds the PJL job header of a sample document printed with
// those settings and the options of the command line.
#include <winddiui.h>
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/model_config.h"
#include "core/module_state.h"
#include "core/pjl_header.h"
#include "core/settings_model.h"
#include "tools/install/job_devmode.h"
#include "tools/install/sample_install.h"

namespace {

// Strings in the settings buffers may lie at odd offsets: units are read bytewise.
uint32_t Unit(const WCHAR* text, size_t i) {
  WCHAR u;
  std::memcpy(&u, reinterpret_cast<const BYTE*>(text) + 2 * i, sizeof u);
  return u;
}

std::string Utf8(const WCHAR* text, size_t maxUnits) {
  std::basic_string<WCHAR> units;
  for (size_t i = 0; i < maxUnits && Unit(text, i); ++i) units += static_cast<WCHAR>(Unit(text, i));
  if (units.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), out.data(), n, nullptr, nullptr);
  return out;
}

const char* TypeName(uint16_t type) {
  switch (type) {
    case DDMTYPE_BOOL: return "bool";
    case DDMTYPE_SHORT: return "i16";
    case DDMTYPE_WORD: return "u16";
    case DDMTYPE_LONG: return "i32";
    case DDMTYPE_DWORD: return "u32";
    case DDMTYPE_STRING: return "string";
    case DDMTYPE_BYTE: return "byte";
    case DDMTYPE_LOGFONT: return "font";
    case DDMTYPE_INT: return "int";
    default: return "?";
  }
}

std::string FormatValue(uint16_t type, uint32_t length, const uint64_t& cell) {
  char buffer[96];
  if (type == DDMTYPE_STRING) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, &cell, sizeof text);
    return "\"" + Utf8(text, length / 2) + "\"";
  }
  if (type == DDMTYPE_LOGFONT) {
    const BYTE* record = nullptr;
    std::memcpy(&record, &cell, sizeof record);
    LOGFONTW font;
    std::memcpy(&font, record, sizeof font);
    std::snprintf(buffer, sizeof buffer, "font \"%s\" height %d weight %d",
                  Utf8(font.lfFaceName, 32).c_str(), static_cast<int>(font.lfHeight), static_cast<int>(font.lfWeight));
    return buffer;
  }
  int32_t v = 0;
  ddm_ReadIntByType(&cell, type, &v);
  if (type == DDMTYPE_DWORD && static_cast<uint32_t>(v) > 0xFFFF)
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(v));
  else if (type == DDMTYPE_DWORD || type == DDMTYPE_WORD || type == DDMTYPE_BYTE)
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(v));
  else
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v));
  return buffer;
}

// The sample document's job options.
struct JobOptions {
  std::string document = "Quarterly report";      // UTF-8
  std::basic_string<WCHAR> documentWide = TEXT("Quarterly report");
  int copies = 1;
  int duplex = 1;  // setting 16: 1 one-sided, 2 long edge, 3 short edge
};

bool SetNumber(SettingsBuffer* settings, DeviceBuffer* device, uint16_t functionId, uint16_t type, uint32_t value) {
  return ddm_SetValue(functionId, settings, device, type, static_cast<int32_t>(ddm_NumericTypeSize(type)), &value) ==
         ITEM_OK;
}

const char kUsage[] =
    "usage: tolvprint --out FOLDER [--document NAME] [--copies N] [--duplex none|long|short]\n"
    "  --out FOLDER     where the simulated Windows (FOLDER/windows) and the results go\n"
    "  --document NAME  the sample document's name (UTF-8)\n"
    "  --copies N       1 to 999\n"
    "  --duplex MODE    none, long or short\n";

// Text for the terminal: control characters (C0, DEL and the UTF-8 encoded
// C1 range) are shown as escapes, never sent raw; line ends stay.
std::string Shown(const std::string& text) {
  std::string out;
  char escape[8];
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(text[++i]));
      out += escape;
    } else if ((c < 0x20 && c != '\n') || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The header with the escape byte shown as <ESC> and the line ends as \r and
// \n; other control bytes as escapes.
std::string Readable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1B')
      out += "<ESC>";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n\n";
    else
      out += c;
  }
  return Shown(out);
}

// Builds the PJL job header of the sample document with the printer's
// settings and the job options; the header bytes, or an error text.
bool BuildJobHeader(SettingsModel* model, HANDLE printer, SettingsBuffer* settings, DeviceBuffer* device,
                    const JobOptions& job, std::string* header, std::string* error) {
  if (!SetNumber(settings, device, 12, DDMTYPE_SHORT, static_cast<uint32_t>(job.copies)) ||
      !SetNumber(settings, device, 16, DDMTYPE_SHORT, static_cast<uint32_t>(job.duplex)) ||
      !SetNumber(settings, device, 295, DDMTYPE_WORD, 1) ||   // one page per sheet
      !SetNumber(settings, device, 5203, DDMTYPE_BOOL, 1)) {  // the job owner goes into the header
    *error = "the job options were refused";
    return false;
  }
  std::basic_string<WCHAR> document = job.documentWide;
  PjlHeaderRequest request{};
  request.settings = settings;
  request.device = device;
  request.documentName = document.c_str();
  request.jobControlLines = 1;
  request.printer = printer;
  const int32_t size = pjl_EstimateHeaderSize(model->main, model->linked);
  if (size <= 0) {
    *error = "no header size estimate (" + std::to_string(size) + ")";
    return false;
  }
  std::vector<char> buffer(static_cast<size_t>(size));
  const int32_t n = pjl_BuildHeader(model->main, model->linked, &request, buffer.data(), static_cast<uint32_t>(size));
  if (n < 0) {
    *error = "the header builder answered " + std::to_string(n);
    return false;
  }
  header->assign(buffer.data(), static_cast<size_t>(n));
  return true;
}

// Stage 3: the document as an application prints it, through a printer DC
// whose driver is the sample's rendering library. The summary tells what the
// DC reported and which driver calls the document became.
std::string PrintThroughGdi(const std::u16string& printerName, const JobOptions& job) {
  std::ostringstream out;
  tolv_install::UseJobDevmodes();
  DEVMODEW application{};
  application.dmSize = sizeof application;
  application.dmFields = DM_COPIES | DM_DUPLEX;
  application.dmCopies = static_cast<short>(job.copies);
  application.dmDuplex = static_cast<short>(job.duplex);
  HDC dc = CreateDCW(nullptr, printerName.c_str(), nullptr, &application);
  if (!dc) {
    out << "tolvprint stage 3: the printer DC could not be made (error " << GetLastError() << ")\n";
    return out.str();
  }
  out << "tolvprint stage 3: a printer DC of " << GetDeviceCaps(dc, LOGPIXELSX) << " dpi, printable area "
      << GetDeviceCaps(dc, HORZRES) << " x " << GetDeviceCaps(dc, VERTRES) << " pixels on a sheet of "
      << GetDeviceCaps(dc, PHYSICALWIDTH) << " x " << GetDeviceCaps(dc, PHYSICALHEIGHT) << "\n";
  std::basic_string<WCHAR> document(job.document.size() + 1, 0);
  MultiByteToWideChar(CP_UTF8, 0, job.document.data(), static_cast<int>(job.document.size()), document.data(),
                      static_cast<int>(document.size()));
  DOCINFOW doc = {sizeof doc, document.c_str(), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &doc);
  int pages = 0;
  if (jobId > 0) {
    for (int page = 0; page < 2; ++page)
      if (StartPage(dc) > 0 && EndPage(dc) > 0) ++pages;
    EndDoc(dc);
  }
  DeleteDC(dc);
  out << "  spooler job " << jobId << ", " << pages << " pages; the driver calls:";
  for (const std::string& call : winsys::sim::DriverCalls()) out << "\n    " << call;
  out << "\n";
  return out.str();
}


// The sample printer's papers and bins as DeviceCapabilitiesW answers them
// (the spooler loads tolvui from the driver folder for it).
std::string CapabilityLists(const std::u16string& printerName) {
  const WCHAR* name = printerName.c_str();
  std::ostringstream out;
  const int papers = DeviceCapabilitiesW(name, nullptr, DC_PAPERS, nullptr, nullptr);
  if (papers <= 0) {
    out << "Papers: DeviceCapabilitiesW answered " << papers << "\n";
  } else {
    std::vector<WCHAR> names(static_cast<size_t>(papers) * 64);
    std::vector<POINT> sizes(static_cast<size_t>(papers));
    std::vector<WORD> codes(static_cast<size_t>(papers));
    DeviceCapabilitiesW(name, nullptr, DC_PAPERNAMES, names.data(), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), nullptr);
    out << "Papers (" << papers << "):\n";
    for (int i = 0; i < papers; ++i)
      out << "  " << codes[i] << " " << Utf8(&names[static_cast<size_t>(i) * 64], 64) << " " << sizes[i].x / 10.0
          << " x " << sizes[i].y / 10.0 << " mm\n";
  }
  const int bins = DeviceCapabilitiesW(name, nullptr, DC_BINS, nullptr, nullptr);
  if (bins <= 0) {
    out << "Bins: DeviceCapabilitiesW answered " << bins << "\n";
  } else {
    std::vector<WCHAR> names(static_cast<size_t>(bins) * 24);
    std::vector<WORD> values(static_cast<size_t>(bins));
    DeviceCapabilitiesW(name, nullptr, DC_BINNAMES, names.data(), nullptr);
    DeviceCapabilitiesW(name, nullptr, DC_BINS, reinterpret_cast<LPWSTR>(values.data()), nullptr);
    out << "Bins (" << bins << "):\n";
    for (int i = 0; i < bins; ++i) out << "  " << values[i] << " " << Utf8(&names[static_cast<size_t>(i) * 24], 24) << "\n";
  }
  return out.str();
}

// The command line: 0 with the options filled in, or 2 with a message naming
// the option or value that is wrong.
struct Options {
  std::string out;
  JobOptions job;
  bool help = false;
};

bool ParseCopies(const std::string& text, int* copies) {
  if (text.empty() || text.size() > 3) return false;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return false;
  *copies = n;
  return true;
}

int ParseArguments(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help") {
      o->help = true;
      continue;
    }
    if (flag != "--out" && flag != "--document" && flag != "--copies" && flag != "--duplex") {
      *error = "unknown option \"" + flag + "\"";
      return 2;
    }
    // A flag's value is the next argument, unless that is itself a flag.
    if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
      *error = "the option " + flag + " needs a value";
      return 2;
    }
    const std::string value = argv[++i];
    if (flag == "--out") {
      if (value.empty()) {
        *error = "the option --out needs a folder";
        return 2;
      }
      o->out = value;
    } else if (flag == "--document") {
      const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                                        nullptr, 0);
      if (value.empty() || n <= 0) {
        *error = "the value of --document is not a name in UTF-8: \"" + value + "\"";
        return 2;
      }
      o->job.documentWide.assign(static_cast<size_t>(n), 0);
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                          &o->job.documentWide[0], n);
      o->job.document = value;
    } else if (flag == "--copies") {
      if (!ParseCopies(value, &o->job.copies)) {
        *error = "the value of --copies must be a whole number from 1 to 999, not \"" + value + "\"";
        return 2;
      }
    } else {
      if (value == "none") {
        o->job.duplex = 1;
      } else if (value == "long") {
        o->job.duplex = 2;
      } else if (value == "short") {
        o->job.duplex = 3;
      } else {
        *error = "the value of --duplex must be none, long or short, not \"" + value + "\"";
        return 2;
      }
    }
  }
  if (!o->help && o->out.empty()) {
    *error = "the option --out is missing";
    return 2;
  }
  return 0;
}

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "tolvprint: %s\n", Shown(message).c_str());
  if (code == 2) std::fputs(kUsage, stderr);
  return code;
}

// Writes a whole file; false with a message when any of it cannot be written.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (f) f.close();
  if (!f) {
    *error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The simulated Windows goes into FOLDER/windows. A folder of that name that
// tolvprint did not make (it carries no mark) is never removed.
constexpr const char* kRootMark = ".made-by-tolvprint";

bool PrepareRoot(const std::filesystem::path& root, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(root, ec)) {
    const bool ours = fs::is_directory(root, ec) && fs::exists(root / kRootMark, ec);
    const bool empty = fs::is_directory(root, ec) && fs::is_empty(root, ec);
    if (!ours && !empty) {
      *error = root.string() + " exists and was not made by tolvprint; it is left alone (choose another --out)";
      return false;
    }
    if (ours) fs::remove_all(root, ec);
    if (ec) {
      *error = "cannot remove the earlier simulated Windows " + root.string() + ": " + ec.message();
      return false;
    }
  }
  fs::create_directories(root, ec);
  if (ec) {
    *error = "cannot create " + root.string() + ": " + ec.message();
    return false;
  }
  return WriteWholeFile(root / kRootMark, "", error);
}

int Run(const Options& options) {
  namespace fs = std::filesystem;
  const JobOptions& job = options.job;
  std::error_code ec;
  const fs::path outDir = fs::absolute(options.out, ec);
  if (ec) return Fail(1, "cannot use the folder " + options.out + ": " + ec.message());
  const fs::path root = outDir / "windows";
  std::string error;
  if (!PrepareRoot(root, &error)) return Fail(1, error);
  setenv("TOLV_ROOT", root.string().c_str(), 1);
  winsys::sim::Reset();
  winsys::sim::KeepRoot(true);

  std::printf("tolvprint: a fresh simulated Windows in %s\n", Shown(root.string()).c_str());
  tolv_install::SamplePrinter printer;
  if (!tolv_install::InstallSamplePrinter(&printer, &error)) {
    return Fail(1, "installing the sample printer failed: " + error);
  }
  std::printf("installed printer \"%s\", driver folder %s\n", Shown(Utf8(printer.name.c_str(), 260)).c_str(),
              Shown(Utf8(printer.driverFolder.c_str(), 260)).c_str());

  // The driver's libraries find their companion files in their own folder.
  winsys::sim::SetExecutablePath((printer.driverFolder + u"tolvui.dll").c_str());
  mod_ForgetFolder();

  SettingsModel* model = ddm_Open(printer.handle);
  if (!model) {
    ClosePrinter(printer.handle);
    return Fail(1, "the printer's settings model does not open");
  }
  auto settings = std::make_unique<SettingsBuffer>();
  auto device = std::make_unique<DeviceBuffer>();
  const int built = ddm_SetDefaults(model, settings.get(), device.get(), printer.name.c_str());
  if (model->overrides) cfg_ApplyOverrides(model->overrides, settings.get(), device.get(), 1);

  int code = 0;
  WCHAR* modelName = ddm_GetModelName(model, &code);
  std::ostringstream table;
  table << "Default settings of \"" << Utf8(printer.name.c_str(), 260) << "\" (model \""
        << (modelName ? Utf8(modelName, 260) : std::string("?")) << "\")\n";
  table << "model configuration file: "
        << (model->configPath ? Utf8(model->configPath, 520) : std::string("none")) << "\n";
  if (modelName) GlobalFree(modelName);
  table << "defaults built: " << (built == 1 ? "yes" : "with failures") << "\n\n";

  std::vector<const ItemEntry*> entries;
  std::vector<uint16_t> areas;
  for (const ItemRange* r = g_itemRanges; r->entries; ++r) {
    for (const ItemEntry* e = r->entries; e->functionId; ++e) entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end(),
            [](const ItemEntry* a, const ItemEntry* b) { return a->functionId < b->functionId; });
  static const char* kAreaNames[] = {"devmode", "ndev001", "device"};
  char line[160];
  std::snprintf(line, sizeof line, "%-6s %-8s %6s %-7s %-40s %s\n", "ID", "area", "offset", "type", "value",
                "name");
  table << line;
  int nonZero = 0;
  for (const ItemEntry* e : entries) {
    uint16_t type = 0, area = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    dma_LookupItem(e->functionId, nullptr, nullptr, nullptr, nullptr, settings.get(), device.get(), nullptr, nullptr,
                   &area);
    std::string value;
    if (ddm_GetValue(e->functionId, settings.get(), device.get(), &type, &length, &cell) == ITEM_OK) {
      value = FormatValue(type, length, cell);
    } else {
      value = "(unreadable)";
    }
    if (value != "0" && value != "\"\"") ++nonZero;
    WCHAR* name = ddm_GetItemDisplayName(model, e->functionId, &code);
    std::string nameText = name ? Utf8(name, 260) : std::string();
    if (name) GlobalFree(name);
    if (cfg_IsItemEnforced(e->functionId, model->overrides)) nameText += " [enforced by the model file]";
    std::snprintf(line, sizeof line, "%-6u %-8s %6u %-7s %-40s %s\n", e->functionId, kAreaNames[area],
                  static_cast<unsigned>(e->offset), TypeName(type), value.c_str(), nameText.c_str());
    table << line;
  }
  table << "\n" << entries.size() << " settings, " << nonZero << " of them not zero.\n";

  // Stage 2: the PJL job header of a sample document.
  std::string header, headerError;
  const bool headerBuilt =
      BuildJobHeader(model, printer.handle, settings.get(), device.get(), job, &header, &headerError);
  ddm_Close(model);
  ClosePrinter(printer.handle);

  const fs::path headerPath = outDir / "job-header.pjl";
  if (headerBuilt && !WriteWholeFile(headerPath, header, &error)) return Fail(1, error);
  const fs::path tablePath = outDir / "settings.txt";
  const std::string tableText = Shown(table.str());
  if (!WriteWholeFile(tablePath, tableText, &error)) return Fail(1, error);
  std::fputs(tableText.c_str(), stdout);

  std::ostringstream summary;
  summary << "tolvprint stage 1: the sample printer was installed and its default settings built.\n"
          << "Table of all settings: " << tablePath.string() << "\n";
  if (headerBuilt) {
    summary << "tolvprint stage 2: the PJL job header of the document \"" << job.document << "\" (" << job.copies
            << (job.copies == 1 ? " copy" : " copies") << ", "
            << (job.duplex == 1 ? "one-sided" : job.duplex == 2 ? "two-sided, long edge" : "two-sided, short edge")
            << "), " << header.size() << " bytes: " << headerPath.string() << "\n"
            << Readable(header);
  } else {
    summary << "tolvprint stage 2: the PJL job header could not be built: " << headerError << "\n";
  }
  summary << CapabilityLists(printer.name);
  summary << PrintThroughGdi(printer.name, options.job);
  summary << "Drawing and the job bytes reaching the printer come with the later stages; no .prn file is written yet.\n";
  const std::string summaryText = Shown(summary.str());
  if (!WriteWholeFile(outDir / "summary.txt", summaryText, &error)) return Fail(1, error);
  std::fputs(summaryText.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (ParseArguments(argc, argv, &options, &error) != 0) return Fail(2, error);
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
}
