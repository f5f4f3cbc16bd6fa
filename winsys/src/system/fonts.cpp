// The installed-font list and character-set translation.
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "../internal.h"
#include "winsys/sim.h"

namespace {

using winsys::sim::Font;

std::vector<Font> DefaultFonts() {
  std::vector<Font> fonts;
  auto add = [&](const char16_t* family, const char16_t* style, LONG weight, bool italic, BYTE charSet, DWORD type,
                 BYTE pitchAndFamily) {
    Font f;
    f.family = family;
    f.style = style;
    f.weight = weight;
    f.italic = italic;
    f.charSet = charSet;
    f.type = type;
    f.pitchAndFamily = pitchAndFamily;
    fonts.push_back(f);
  };
  add(u"Arial", u"Regular", FW_NORMAL, false, ANSI_CHARSET, TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_SWISS);
  add(u"Arial", u"Bold", FW_BOLD, false, ANSI_CHARSET, TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_SWISS);
  add(u"Arial", u"Regular", FW_NORMAL, false, EASTEUROPE_CHARSET, TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_SWISS);
  add(u"Courier New", u"Regular", FW_NORMAL, false, ANSI_CHARSET, TRUETYPE_FONTTYPE, FIXED_PITCH | FF_MODERN);
  add(u"Times New Roman", u"Italic", FW_NORMAL, true, ANSI_CHARSET, TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_ROMAN);
  add(u"Symbol", u"Regular", FW_NORMAL, false, SYMBOL_CHARSET, TRUETYPE_FONTTYPE, VARIABLE_PITCH | FF_DECORATIVE);
  add(u"System", u"Bold", FW_BOLD, false, ANSI_CHARSET, RASTER_FONTTYPE, VARIABLE_PITCH | FF_SWISS);
  return fonts;
}

struct FontsState {
  std::mutex lock;
  std::vector<Font> fonts = DefaultFonts();
};

FontsState& FontTable() {
  static FontsState* state = new FontsState;
  return *state;
}

winsys::internal::ResetHook g_resetFonts([] {
  FontsState& s = FontTable();
  std::lock_guard<std::mutex> g(s.lock);
  s.fonts = DefaultFonts();
});



struct Charset {
  UINT charset, codePage, csbBit;
  const char16_t* script;
};

// Character sets, their ANSI code pages and their bits in FONTSIGNATURE.fsCsb[0].
const Charset kCharsets[] = {
    {ANSI_CHARSET, 1252, 0, u"Western"},         {EASTEUROPE_CHARSET, 1250, 1, u"Central European"},
    {RUSSIAN_CHARSET, 1251, 2, u"Cyrillic"},     {GREEK_CHARSET, 1253, 3, u"Greek"},
    {TURKISH_CHARSET, 1254, 4, u"Turkish"},      {HEBREW_CHARSET, 1255, 5, u"Hebrew"},
    {ARABIC_CHARSET, 1256, 6, u"Arabic"},        {BALTIC_CHARSET, 1257, 7, u"Baltic"},
    {VIETNAMESE_CHARSET, 1258, 8, u"Vietnamese"}, {THAI_CHARSET, 874, 16, u"Thai"},
    {SHIFTJIS_CHARSET, 932, 17, u"Japanese"},    {GB2312_CHARSET, 936, 18, u"CHINESE_GB2312"},
    {HANGEUL_CHARSET, 949, 19, u"Hangul"},       {CHINESEBIG5_CHARSET, 950, 20, u"CHINESE_BIG5"},
    {JOHAB_CHARSET, 1361, 21, u"Johab"},         {SYMBOL_CHARSET, 42, 31, u"Symbol"},
};

const Charset* CharsetOf(UINT charset) {
  for (const Charset& c : kCharsets)
    if (c.charset == charset) return &c;
  return nullptr;
}

void CopyName(WCHAR* out, size_t capacity, const std::u16string& text) {
  size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), n * sizeof(WCHAR));
  out[n] = 0;
}

std::u16string StyleOf(const Font& f) { return f.style.empty() ? u"Regular" : f.style; }

std::u16string FullNameOf(const Font& f) {
  if (!f.fullName.empty()) return f.fullName;
  std::u16string style = StyleOf(f);
  return style == u"Regular" ? f.family : f.family + u" " + style;
}

// The enumeration records of one font, as Windows hands them to the callback.
void Describe(const Font& f, ENUMLOGFONTEXW& elf, NEWTEXTMETRICEXW& ntm) {
  std::memset(&elf, 0, sizeof elf);
  std::memset(&ntm, 0, sizeof ntm);
  bool trueType = (f.type & TRUETYPE_FONTTYPE) != 0;
  LOGFONTW& lf = elf.elfLogFont;
  lf.lfHeight = 16;
  lf.lfWidth = 7;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic ? 1 : 0;
  lf.lfCharSet = f.charSet;
  lf.lfOutPrecision = trueType ? 3 /* OUT_STROKE_PRECIS */ : 1 /* OUT_STRING_PRECIS */;
  lf.lfClipPrecision = 2;  // CLIP_STROKE_PRECIS
  lf.lfQuality = 1;        // DRAFT_QUALITY
  lf.lfPitchAndFamily = f.pitchAndFamily;
  CopyName(lf.lfFaceName, LF_FACESIZE, f.family);
  CopyName(elf.elfFullName, LF_FULLFACESIZE, FullNameOf(f));
  CopyName(elf.elfStyle, LF_FACESIZE, StyleOf(f));
  const Charset* cs = CharsetOf(f.charSet);
  CopyName(elf.elfScript, LF_FACESIZE, cs ? cs->script : u"OEM/DOS");

  NEWTEXTMETRICW& tm = ntm.ntmTm;
  tm.tmHeight = 16;
  tm.tmAscent = 13;
  tm.tmDescent = 3;
  tm.tmInternalLeading = 2;
  tm.tmAveCharWidth = 7;
  tm.tmMaxCharWidth = 16;
  tm.tmWeight = f.weight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xfffc;
  tm.tmDefaultChar = 0x1f;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = f.italic ? 1 : 0;
  // In text metrics the low pitch bit means variable pitch; 0x02 and 0x04 mark
  // outline and TrueType fonts.
  BYTE pitch = static_cast<BYTE>(f.pitchAndFamily & 0xf0);
  if ((f.pitchAndFamily & 3) != FIXED_PITCH) pitch |= 0x01;
  if (trueType) pitch |= 0x06;
  tm.tmPitchAndFamily = pitch;
  tm.tmCharSet = f.charSet;
  tm.ntmFlags = (f.italic ? NTM_ITALIC : 0) | (f.weight >= FW_BOLD ? NTM_BOLD : 0);
  if (!f.italic && f.weight < FW_BOLD) tm.ntmFlags |= NTM_REGULAR;
  tm.ntmSizeEM = trueType ? 2048 : 0;
  tm.ntmCellHeight = trueType ? 2355 : 0;
  tm.ntmAvgWidth = trueType ? 904 : 0;
  if (cs) ntm.ntmFontSig.fsCsb[0] = 1u << cs->csbBit;
}

std::vector<Font> Fonts() {
  FontsState& s = FontTable();
  std::lock_guard<std::mutex> g(s.lock);
  return s.fonts;
}

// Calls back for the chosen fonts; the answer is the last callback's.
int Enumerate(const std::vector<const Font*>& chosen, FONTENUMPROCW proc, LPARAM lParam) {
  int last = 1;
  for (const Font* f : chosen) {
    ENUMLOGFONTEXW elf;
    NEWTEXTMETRICEXW ntm;
    Describe(*f, elf, ntm);
    // ENUMLOGFONTEXW begins with an ENUMLOGFONTW and NEWTEXTMETRICEXW with a
    // NEWTEXTMETRICW, so one pair serves both calls.
    last = proc(&elf.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&ntm), f->type, lParam);
    if (!last) break;
  }
  return last;
}

bool Seen(const std::vector<const Font*>& chosen, const Font& f, bool sameStyle, bool sameCharset) {
  for (const Font* c : chosen) {
    if (!winsys::internal::EqualNoCase(c->family, f.family)) continue;
    if (sameStyle && !winsys::internal::EqualNoCase(StyleOf(*c), StyleOf(f))) continue;
    if (sameCharset && c->charSet != f.charSet) continue;
    return true;
  }
  return false;
}

}  // namespace

namespace winsys::sim {

void SetFonts(const std::vector<Font>& fonts) {
  FontsState& s = FontTable();
  std::lock_guard<std::mutex> g(s.lock);
  s.fonts = fonts;
}


}  // namespace winsys::sim

extern "C" {

int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
  if (!hdc || !proc) return 0;
  std::vector<Font> fonts = Fonts();
  std::vector<const Font*> chosen;
  bool all = !family || !*family;
  for (const Font& f : fonts) {
    if (all) {
      // One call per family.
      if (!Seen(chosen, f, false, false)) chosen.push_back(&f);
    } else if (winsys::internal::EqualNoCase(f.family, family)) {
      // One call per style of the family.
      if (!Seen(chosen, f, true, false)) chosen.push_back(&f);
    }
  }
  return Enumerate(chosen, proc, lParam);
}

int WINAPI EnumFontFamiliesExW(HDC hdc, LPLOGFONTW logFont, FONTENUMPROCW proc, LPARAM lParam, DWORD flags) {
  if (!hdc || !proc) return 0;
  std::vector<Font> fonts = Fonts();
  std::u16string family;
  BYTE charSet = DEFAULT_CHARSET;
  if (logFont) {
    size_t n = 0;
    while (n < LF_FACESIZE && logFont->lfFaceName[n]) ++n;
    family.assign(logFont->lfFaceName, n);
    charSet = logFont->lfCharSet;
  }
  std::vector<const Font*> chosen;
  for (const Font& f : fonts) {
    if (charSet != DEFAULT_CHARSET && f.charSet != charSet) continue;
    if (family.empty()) {
      // One call per family and character set.
      if (!Seen(chosen, f, false, true)) chosen.push_back(&f);
    } else if (winsys::internal::EqualNoCase(f.family, family)) {
      // One call per style and character set of the family.
      if (!Seen(chosen, f, true, true)) chosen.push_back(&f);
    }
  }
  return Enumerate(chosen, proc, lParam);
}

BOOL WINAPI TranslateCharsetInfo(DWORD* src, LPCHARSETINFO cs, DWORD flags) {
  if (!cs) return FALSE;
  const Charset* found = nullptr;
  switch (flags) {
    case TCI_SRCCHARSET: {
      // The source is the character set itself, passed in the pointer.
      found = CharsetOf(static_cast<UINT>(reinterpret_cast<UINT_PTR>(src)));
      break;
    }
    case TCI_SRCCODEPAGE: {
      UINT cp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(src));
      for (const Charset& c : kCharsets)
        if (c.codePage == cp) found = &c;
      break;
    }
    case TCI_SRCFONTSIG: {
      if (!src) return FALSE;
      DWORD bits = src[0];
      for (const Charset& c : kCharsets) {
        if (bits & (1u << c.csbBit)) {
          found = &c;
          break;
        }
      }
      break;
    }
    default:
      return FALSE;
  }
  if (!found) return FALSE;
  std::memset(cs, 0, sizeof *cs);
  cs->ciCharset = found->charset;
  cs->ciACP = found->codePage;
  cs->fs.fsCsb[0] = 1u << found->csbBit;
  return TRUE;
}

}  // extern "C"
