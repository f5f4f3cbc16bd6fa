// The demo's fax job: the sample model as its fax product, the destinations
// kept in the printer's stores as the fax settings page keeps them, and the
// job settings that send each destination a job of its own with a cover
// sheet.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "core/item_engine.h"
#include "tools/install/sample_install.h"
#include "tools/tolvprint/sample_document.h"

struct SettingsModel;

namespace tolv_fax {

constexpr size_t kMaxNumberChars = 40;
// The sender the demo's cover sheets name.
constexpr char16_t kSenderName[] = u"Tolv Demo Office";

// A fax number from the command line: 1 to 40 of the characters a number is
// dialled with (digits, '+', '-', '(', ')', '*', '#' and blanks), at least
// one of them a digit. false with a message naming the value otherwise.
bool ParseNumber(const std::string& text, std::u16string* number, std::string* error);
// The name the cover sheet of destination `index` (from 0) gives its
// recipient: "Recipient 1" for the first.
std::u16string RecipientName(size_t index);
// Puts the fax product's driver data (`faxDdd`, a host path) in place of the
// installed sample model's.
bool UseFaxProduct(const tolv_install::SamplePrinter& printer, const std::string& faxDdd, std::string* error);
// Stores the destinations where the start of a document finds them: the
// printer's stores (the user's key when setting 439 says so), with the
// demo's sender and a message for the cover sheet.
bool StoreDestinations(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                       const std::vector<std::u16string>& numbers, std::string* error);
// The job settings of a fax with a cover sheet to `count` destinations, one job each.
std::vector<tolv_sample::JobSetting> JobSettings(size_t count);

}  // namespace tolv_fax
