// The demo's fax job (see fax_job.h).
#include "tools/tolvprint/fax_job.h"

#include <cstring>

#include "core/settings_blocks.h"
#include "core/settings_model.h"
#include "tools/install/fax_send_list.h"

namespace tolv_fax {

namespace {

constexpr char kDialChars[] = "0123456789+-()*# ";

}  // namespace

bool ParseNumber(const std::string& text, std::u16string* number, std::string* error) {
  // Without a digit there is nothing to dial: the printer would get a
  // number of blanks or signs, and the cover an empty "Fax:" line.
  if (text.empty() || text.size() > kMaxNumberChars || text.find_first_not_of(kDialChars) != std::string::npos ||
      text.find_first_of("0123456789") == std::string::npos) {
    *error = "the value of --fax must be a fax number of 1 to 40 digits, '+', '-', '(', ')', '*', '#' and blanks, "
             "with at least one digit, not \"" + text + "\"";
    return false;
  }
  number->assign(text.begin(), text.end());
  return true;
}

std::u16string RecipientName(size_t index) {
  const std::string number = std::to_string(index + 1);
  return u"Recipient " + std::u16string(number.begin(), number.end());
}

bool UseFaxProduct(const tolv_install::SamplePrinter& printer, const std::string& faxDdd, std::string* error) {
  const std::u16string source(faxDdd.begin(), faxDdd.end());
  if (!CopyFileW(source.c_str(), (printer.driverFolder + u"VMZ220B.DDD").c_str(), FALSE)) {
    *error = "the fax product's driver data could not be installed (" + faxDdd + ")";
    return false;
  }
  return true;
}

bool StoreDestinations(HANDLE printer, SettingsModel* model, SettingsBuffer* settings, DeviceBuffer* device,
                       const std::vector<std::u16string>& numbers, std::string* error) {
  std::vector<tolv_install::FaxDestinationText> destinations;
  for (size_t i = 0; i < numbers.size(); ++i)
    destinations.push_back({numbers[i], RecipientName(i)});
  const std::vector<BYTE> list = tolv_install::FaxSendList(
      u"Quarterly report", destinations, u"The quarterly report follows on 8 pages.\r\nPlease call if a page is missing.");
  // The cover's sender goes with the printer's stored settings, where the
  // fax settings page keeps it and the job finds it.
  const std::pair<uint16_t, std::u16string> texts[] = {{1820, kSenderName},
                                                       {1821, u"1 Sample Street\r\nSample Town"},
                                                       {1822, u"555-0100"},
                                                       {1823, u"555-0101"}};
  for (const auto& [id, text] : texts) {
    const WCHAR* value = reinterpret_cast<const WCHAR*>(text.c_str());
    if (ddm_SetValue(id, settings, device, DDMTYPE_STRING, static_cast<int32_t>(2 * (text.size() + 1)), &value) !=
        ITEM_OK) {
      *error = "the fax cover's texts could not be set (setting " + std::to_string(id) + ")";
      return false;
    }
  }
  int32_t userStores = 0;
  ddm_GetIntValue(439, settings, device, &userStores);
  if (!prv_SaveBlocks(printer, model, nullptr, userStores == 1 ? BLOCKS_USER_KEY : BLOCKS_PRINTER_DATA, list.data(),
                      static_cast<DWORD>(list.size()), settings->bytes + kNdevOffset, nullptr, 0)) {
    *error = "the fax destinations could not be stored with the printer";
    return false;
  }
  return true;
}

std::vector<tolv_sample::JobSetting> JobSettings(size_t count) {
  using tolv_sample::JobSettingOf;
  return {JobSettingOf(376, 1), JobSettingOf(377, 1), JobSettingOf(379, 0),
          JobSettingOf(380, static_cast<int32_t>(count)), JobSettingOf(381, 0)};
}

}  // namespace tolv_fax
