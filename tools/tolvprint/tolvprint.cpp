// tolvprint: the main job. Installs the sample printer into a fresh simulated
// Windows, opens its settings, and shows what the driver would print with.
// This stage builds the printer's default settings and writes them as a table.
#include <winspool.h>
#include <winsys/sim.h>

#include <algorithm>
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
#include "core/settings_model.h"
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

int Usage() {
  std::fprintf(stderr, "usage: tolvprint --out FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::vector<std::string> ignored;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--help")) {
      return Usage();
    } else {
      ignored.push_back(argv[i]);
    }
  }
  if (out.empty()) return Usage();
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path outDir = fs::absolute(out);
  const fs::path root = outDir / "windows";
  fs::remove_all(root, ec);
  fs::create_directories(root, ec);
  setenv("TOLV_ROOT", root.string().c_str(), 1);
  winsys::sim::Reset();
  winsys::sim::KeepRoot(true);

  std::printf("tolvprint: a fresh simulated Windows in %s\n", root.string().c_str());
  tolv_install::SamplePrinter printer;
  std::string error;
  if (!tolv_install::InstallSamplePrinter(&printer, &error)) {
    std::fprintf(stderr, "tolvprint: installing the sample printer failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("installed printer \"%s\", driver folder %s\n", Utf8(printer.name.c_str(), 260).c_str(),
              Utf8(printer.driverFolder.c_str(), 260).c_str());

  // The driver's libraries find their companion files in their own folder.
  winsys::sim::SetExecutablePath((printer.driverFolder + u"tolvui.dll").c_str());
  mod_ForgetFolder();

  SettingsModel* model = ddm_Open(printer.handle);
  if (!model) {
    std::fprintf(stderr, "tolvprint: the printer's settings model does not open\n");
    ClosePrinter(printer.handle);
    return 1;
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
  ddm_Close(model);
  ClosePrinter(printer.handle);

  fs::create_directories(outDir, ec);
  const fs::path tablePath = outDir / "settings.txt";
  std::ofstream(tablePath) << table.str();
  std::fputs(table.str().c_str(), stdout);

  std::ostringstream summary;
  summary << "tolvprint stage 1: the sample printer was installed and its default settings built.\n"
          << "Table of all settings: " << tablePath.string() << "\n"
          << "Printing a document (the PJL job header, rendering, the job reaching the printer) comes with the "
             "later stages; no .prn file is written yet.\n";
  if (!ignored.empty()) {
    summary << "Options not used at this stage:";
    for (const std::string& s : ignored) summary << " " << s;
    summary << "\n";
  }
  std::ofstream(outDir / "summary.txt") << summary.str();
  std::fputs(summary.str().c_str(), stdout);
  return 0;
}
