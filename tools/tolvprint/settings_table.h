// The settings table of settings.txt and defaults.txt: every setting of a
// settings record, one row each, named and valued as a person reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/item_engine.h"
#include "core/settings_model.h"

namespace tolvprint {

struct SettingsTableCounts {
  size_t rows = 0;
  size_t settings = 0;  // rows of settings, the records' other fields apart
  // Settings whose value differs from the defaults given and that the job
  // uses (not a field of a record, not a setting of a feature that is off).
  size_t changed = 0;
};

// The rows of `settings` and `device`, in FunctionID order, the settings
// first and the records' other fields after them: the ID, the storage area,
// the setting's name and its value. A name is the model's; a
// setting the model does not name is named from the record it belongs to
// (the public DEVMODE field, the font record it is a field of, the flag word
// it holds). A value is named as the settings pages name it ("Off", "Short
// Edge"), else shown as its number or text. With `defaults`, a value that
// differs from the default says the default after it. The resource file
// (mod_GetResDll) names values where the pages take their texts from it; a
// number a page converts is shown as the page shows it, with its unit
// ("10 mm", "210.0 mm"). With `asked` (the settings the person's options
// set), a changed setting not among them counts as no change: the demo set it.
std::string SettingsTable(SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                          SettingsBuffer* defaults, DeviceBuffer* defaultDevice, SettingsTableCounts* counts,
                          const std::vector<uint16_t>* asked = nullptr);

}  // namespace tolvprint
