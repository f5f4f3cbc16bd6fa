// Locale answers: GetLocaleInfoW and the default language and locale ids.
// One user locale, chosen by tests from a small table, with single answers
// replaceable.
#include <cstring>
#include <map>
#include <mutex>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

struct LocaleRow {
  LCID lcid;
  const char16_t* language;  // LOCALE_SENGLANGUAGE
  const char16_t* country;   // LOCALE_SENGCOUNTRY
  const char16_t* iso639;
  const char16_t* iso3166;
  const char16_t* countryCode;  // LOCALE_ICOUNTRY
  const char16_t* measure;      // LOCALE_IMEASURE: 0 metric, 1 US
  const char16_t* dateOrder;    // LOCALE_IDATE: 0 M-D-Y, 1 D-M-Y, 2 Y-M-D
  const char16_t* shortDate;
  const char16_t* dateSeparator;
  const char16_t* decimal;
  const char16_t* thousand;
  const char16_t* list;
  const char16_t* ansiCodePage;
  const char16_t* oemCodePage;
  const char16_t* paperSize;  // LOCALE_IPAPERSIZE: 1 Letter, 9 A4
};

const LocaleRow kLocales[] = {
    {0x0409, u"English", u"United States", u"en", u"US", u"1", u"1", u"0", u"M/d/yyyy", u"/", u".", u",", u",",
     u"1252", u"437", u"1"},
    {0x0809, u"English", u"United Kingdom", u"en", u"GB", u"44", u"0", u"1", u"dd/MM/yyyy", u"/", u".", u",", u",",
     u"1252", u"850", u"9"},
    {0x0407, u"German", u"Germany", u"de", u"DE", u"49", u"0", u"1", u"dd.MM.yyyy", u".", u",", u".", u";", u"1252",
     u"850", u"9"},
    {0x040C, u"French", u"France", u"fr", u"FR", u"33", u"0", u"1", u"dd/MM/yyyy", u"/", u",", u"\u00a0", u";",
     u"1252", u"850", u"9"},
    {0x0C0C, u"French", u"Canada", u"fr", u"CA", u"2", u"0", u"2", u"yyyy-MM-dd", u"-", u",", u"\u00a0", u";",
     u"1252", u"850", u"1"},
    {0x0411, u"Japanese", u"Japan", u"ja", u"JP", u"81", u"0", u"2", u"yyyy/MM/dd", u"/", u".", u",", u",", u"932",
     u"932", u"9"},
};

struct LocaleState {
  std::mutex lock;
  const LocaleRow* row = &kLocales[0];
  std::map<LCTYPE, std::u16string> overrides;
  LANGID uiLanguage = 0x0409;
};
winsys::sim::FaultPoints g_faultsLocale({"GetLocaleInfoW"});

LocaleState& Locale() {
  static LocaleState* state = new LocaleState;
  return *state;
}

winsys::internal::ResetHook g_resetLocale([] {
  LocaleState& s = Locale();
  std::lock_guard<std::mutex> g(s.lock);
  s.row = &kLocales[0];
  s.overrides.clear();
  s.uiLanguage = 0x0409;
});

const LocaleRow* FindLocale(LCID lcid) {
  for (const LocaleRow& r : kLocales)
    if (r.lcid == lcid) return &r;
  return nullptr;
}

// The text of one locale answer; false for a type winsys does not know.
bool Lookup(const LocaleRow& r, LCTYPE type, std::u16string& out, bool& numeric) {
  numeric = false;
  char16_t buf[16];
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE: {
      static const char16_t digits[] = u"0123456789abcdef";
      LANGID id = static_cast<LANGID>(r.lcid);
      for (int i = 0; i < 4; ++i) buf[i] = digits[(id >> (12 - 4 * i)) & 15];
      out.assign(buf, 4);
      return true;  // hexadecimal text, not a number answer
    }
    case LOCALE_SLANGUAGE:
    case LOCALE_SENGLANGUAGE: out = r.language; return true;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY: out = r.country; return true;
    case LOCALE_SISO639LANGNAME: out = r.iso639; return true;
    case LOCALE_SISO3166CTRYNAME: out = r.iso3166; return true;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY: out = r.countryCode; numeric = true; return true;
    case LOCALE_IMEASURE: out = r.measure; numeric = true; return true;
    case LOCALE_IDATE:
    case LOCALE_ILDATE: out = r.dateOrder; numeric = true; return true;
    case LOCALE_SSHORTDATE: out = r.shortDate; return true;
    case LOCALE_SDATE: out = r.dateSeparator; return true;
    case LOCALE_STIME: out = u":"; return true;
    case LOCALE_ITIME: out = r.lcid == 0x0409 ? u"0" : u"1"; numeric = true; return true;
    case LOCALE_SDECIMAL: out = r.decimal; return true;
    case LOCALE_STHOUSAND: out = r.thousand; return true;
    case LOCALE_SLIST: out = r.list; return true;
    case LOCALE_IDEFAULTANSICODEPAGE: out = r.ansiCodePage; numeric = true; return true;
    case LOCALE_IDEFAULTCODEPAGE: out = r.oemCodePage; numeric = true; return true;
    case LOCALE_IPAPERSIZE: out = r.paperSize; numeric = true; return true;
    default: return false;
  }
}

}  // namespace

namespace winsys::sim {

bool SetUserLocale(LCID lcid) {
  const LocaleRow* row = FindLocale(lcid);
  if (!row) return false;
  LocaleState& s = Locale();
  std::lock_guard<std::mutex> g(s.lock);
  s.row = row;
  s.overrides.clear();
  return true;
}

void SetLocaleValue(LCTYPE type, const std::u16string& value) {
  LocaleState& s = Locale();
  std::lock_guard<std::mutex> g(s.lock);
  s.overrides[type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER)] = value;
}

void SetUILanguage(LANGID language) {
  LocaleState& s = Locale();
  std::lock_guard<std::mutex> g(s.lock);
  s.uiLanguage = language;
}

}  // namespace winsys::sim

extern "C" {

int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cchData) {
  if (cchData < 0 || (cchData > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool returnNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  LCTYPE base = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  std::u16string text;
  bool numeric = false;
  if (winsys::internal::InjectFault("GetLocaleInfoW")) return 0;
  {
    LocaleState& s = Locale();
    std::lock_guard<std::mutex> g(s.lock);
    const LocaleRow* row = nullptr;
    bool isUser = false;
    if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == 0 ||
        locale == s.row->lcid) {
      row = s.row;
      isUser = true;
    } else {
      row = FindLocale(locale);
    }
    if (!row) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (!Lookup(*row, base, text, numeric)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // User overrides apply to the user's locale unless the caller asks for the
    // locale's own answers.
    if (isUser && !(type & LOCALE_NOUSEROVERRIDE)) {
      auto it = s.overrides.find(base);
      if (it != s.overrides.end()) text = it->second;
    }
  }
  if (returnNumber) {
    if (!numeric) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    DWORD value = 0;
    for (char16_t c : text) {
      if (c < u'0' || c > u'9') break;
      value = value * 10 + static_cast<DWORD>(c - u'0');
    }
    const int need = sizeof(DWORD) / sizeof(WCHAR);
    if (cchData == 0) return need;
    if (cchData < need) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(data, &value, sizeof value);
    return need;
  }
  int need = static_cast<int>(text.size()) + 1;
  if (cchData == 0) return need;
  if (cchData < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text.data(), text.size() * sizeof(WCHAR));
  data[text.size()] = 0;
  return need;
}

LCID WINAPI GetUserDefaultLCID(void) {
  LocaleState& s = Locale();
  std::lock_guard<std::mutex> g(s.lock);
  return s.row->lcid;
}

LCID WINAPI GetSystemDefaultLCID(void) { return GetUserDefaultLCID(); }

LANGID WINAPI GetUserDefaultLangID(void) { return LANGIDFROMLCID(GetUserDefaultLCID()); }

LANGID WINAPI GetSystemDefaultLangID(void) { return GetUserDefaultLangID(); }

LANGID WINAPI GetUserDefaultUILanguage(void) {
  LocaleState& s = Locale();
  std::lock_guard<std::mutex> g(s.lock);
  return s.uiLanguage;
}

LANGID WINAPI GetSystemDefaultUILanguage(void) { return GetUserDefaultUILanguage(); }

}  // extern "C"
