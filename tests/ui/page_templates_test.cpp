// Every page's template in the resource file holds the controls its table
// binds: each record's control, its label and each extra id of the page, with
// a window class that fits the record's control type.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture/fixture_page1.h"
#include "ui/pages/sheet_pages.h"
#include "ui_fixture.h"

namespace {

// The template of each page opened from a tab (the pages' own numbering).
const std::map<int32_t, int> kDependentTemplates = {
    {4, 869},   {8, 510},   {10, 509},  {11, 506},  {14, 2590}, {16, 529},  {20, 532},  {21, 534},
    {22, 533},  {23, 513},  {24, 514},  {26, 512},  {27, 507},  {28, 2440}, {29, 2770}, {35, 929},
    {36, 930},  {37, 867},  {39, 3430}, {40, 3460}, {41, 3490}, {42, 3340}, {43, 3377}, {44, 3400},
    {47, 3520}, {48, 3670}, {53, 3731}, {54, 3771}, {55, 3790}, {56, 3942}, {57, 3943}, {58, 3970},
};

uint16_t Word(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Placed {
  int id;
  std::u16string cls;  // upper case
  DWORD style;
  RECT r;  // dialog units
};

// The size and the controls of a DLGTEMPLATEEX, in their order.
std::vector<Placed> Layout(HMODULE module, int templateId, SIZE* extent = nullptr) {
  std::vector<Placed> out;
  HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  if (!res) return out;
  const auto* t = static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
  const size_t size = SizeofResource(module, res);
  if (!t || size < 26 || Word(t) != 1 || Word(t + 2) != 0xFFFF) return out;
  if (extent) *extent = {static_cast<int16_t>(Word(t + 22)), static_cast<int16_t>(Word(t + 24))};
  const DWORD style = static_cast<DWORD>(Word(t + 12) | (Word(t + 14) << 16));
  const int count = Word(t + 16);
  size_t at = 26;
  auto skipText = [&] {
    if (Word(t + at) == 0xFFFF) {
      at += 4;
      return;
    }
    while (at + 2 <= size && Word(t + at)) at += 2;
    at += 2;
  };
  skipText();  // menu
  skipText();  // class
  skipText();  // caption
  if (style & DS_SETFONT) {
    at += 6;
    skipText();
  }
  static const char16_t* kOrdinals[] = {u"BUTTON", u"EDIT", u"STATIC", u"LISTBOX", u"SCROLLBAR", u"COMBOBOX"};
  for (int i = 0; i < count && at < size; ++i) {
    at = (at + 3) & ~static_cast<size_t>(3);
    const int id = static_cast<int>(Word(t + at + 20) | (Word(t + at + 22) << 16));
    const DWORD itemStyle = static_cast<DWORD>(Word(t + at + 8) | (Word(t + at + 10) << 16));
    const auto n = [&](size_t k) { return static_cast<int>(static_cast<int16_t>(Word(t + at + k))); };
    const RECT r{n(12), n(14), n(12) + n(16), n(14) + n(18)};
    at += 24;
    std::u16string cls;
    if (Word(t + at) == 0xFFFF) {
      const uint16_t ordinal = Word(t + at + 2);
      cls = ordinal >= 0x80 && ordinal <= 0x85 ? kOrdinals[ordinal - 0x80] : u"?";
      at += 4;
    } else {
      for (; Word(t + at); at += 2) {
        const uint16_t c = Word(t + at);
        cls += static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
      }
      at += 2;
    }
    skipText();                 // title
    at += 2 + Word(t + at);     // creation data
    out.push_back({id, cls, itemStyle, r});
  }
  return out;
}

// The controls of a DLGTEMPLATEEX: id -> class name (upper case).
std::map<int, std::u16string> Controls(HMODULE module, int templateId) {
  std::map<int, std::u16string> out;
  for (const Placed& p : Layout(module, templateId)) out[p.id] = p.cls;
  return out;
}

// The window classes a control type may have.
std::set<std::u16string> ClassesOf(int16_t type) {
  switch (type) {
    case CTL_COMBO: return {u"COMBOBOX"};
    case CTL_LISTBOX: return {u"LISTBOX"};
    case CTL_EDIT: return {u"EDIT", u"COMBOBOX"};
    case CTL_RADIO: case CTL_BUTTON: case CTL_CHECKBOX: case CTL_GROUP: return {u"BUTTON"};
    case CTL_SCROLLBAR: return {u"SCROLLBAR"};
    case CTL_UPDOWN: return {u"MSCTLS_UPDOWN32"};
    case CTL_TRACKBAR: return {u"MSCTLS_TRACKBAR32"};
    case CTL_VALUE_TEXT: case CTL_FILENAME_TEXT: case CTL_VALUE_ICON: case CTL_PICTURE: return {u"STATIC"};
  }
  return {};  // any class
}

void CheckTable(HMODULE module, int templateId, const PageControlTable& table, const std::string& what) {
  const std::map<int, std::u16string> controls = Controls(module, templateId);
  ASSERT_FALSE(controls.empty() && table.count > 1) << what << ": no template " << templateId;
  for (uint16_t i = 0; i < table.count; ++i) {
    const ControlRecord& r = table.records[i];
    if (r.controlId == ID_NONE) continue;
    auto it = controls.find(r.controlId);
    if (it == controls.end()) {
      ADD_FAILURE() << what << ": control " << r.controlId << " is not in template " << templateId;
      continue;
    }
    const std::set<std::u16string> fits = ClassesOf(r.type);
    EXPECT_TRUE(fits.empty() || fits.count(it->second))
        << what << ": control " << r.controlId << " of type " << r.type << " is a "
        << std::string(it->second.begin(), it->second.end());
    if (r.labelId != ID_NONE) {
      auto label = controls.find(r.labelId);
      EXPECT_TRUE(label != controls.end() && (label->second == u"STATIC" || label->second == u"BUTTON"))
          << what << ": label " << r.labelId << " of control " << r.controlId;
    }
  }
  for (const int32_t* id = table.readOnlyIds; id && *id != ID_NONE; ++id)
    EXPECT_TRUE(controls.count(*id)) << what << ": extra id " << *id << " is not in template " << templateId;
}

struct PageTemplatesTest : SamplePrinterTest {
  HMODULE module = nullptr;
  void SetUp() override {
    SamplePrinterTest::SetUp();
    module = LoadLibraryExW(kResourceFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
    SamplePrinterTest::TearDown();
  }
};

TEST_F(PageTemplatesTest, EveryTableFindsItsControlsInItsTemplate) {
  for (int i = 0; i < kAllPageDescriptorCount; ++i) {
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(kAllPageDescriptors[i]->templateId));
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG), nullptr) << "template " << id;
  }
  for (int i = 0; i < kAllPageEntryCount; ++i) {
    const PageEntry* e = kAllPageEntries[i];
    const int templateId = e->descriptor ? static_cast<int>(reinterpret_cast<uintptr_t>(e->descriptor->templateId))
                                         : kDependentTemplates.at(e->page);
    CheckTable(module, templateId, *e->controls, "page " + std::to_string(e->page));
  }
  CheckTable(module, 518, kFixturePage1Table, "the fixture table of page 1");
}

bool Inside(const RECT& in, const RECT& out) {
  return in.left >= out.left && in.right <= out.right && in.top >= out.top && in.bottom <= out.bottom;
}
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool IsGroup(const Placed& p) { return p.cls == u"BUTTON" && (p.style & 0x0F) == BS_GROUPBOX; }
bool IsPainted(const Placed& p) { return p.cls == u"STATIC" && (p.style & 0x1F) == SS_OWNERDRAW; }

// Every template as the layout gives it: each visible control within the
// page; each group around at least one control; no two overlapping, except a group with the controls inside its
// frame, below its caption, and a painted sample with the places of its
// painting inside it; a combo box counts by its closed field (its height
// holds the drop-down list).
TEST_F(PageTemplatesTest, NoControlOverlapsAnotherAndEveryGroupEnclosesItsMembers) {
  for (int id = 1; id < 10000; ++id) {
    SIZE size{};
    std::vector<Placed> all = Layout(module, id, &size);
    std::vector<Placed> shown;
    for (Placed& p : all) {
      if (!(p.style & WS_VISIBLE)) continue;
      if (p.cls == u"COMBOBOX") p.r.bottom = p.r.top + 14;  // the closed field
      EXPECT_TRUE(Inside(p.r, RECT{0, 0, size.cx, size.cy})) << "template " << id << ": control " << p.id;
      shown.push_back(p);
    }
    for (const Placed& group : shown) {
      if (!IsGroup(group)) continue;
      RECT inner = group.r;
      inner.top += 10;
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                              [&](const Placed& p) { return &p != &group && Inside(p.r, inner); }))
          << "template " << id << ": group " << group.id << " encloses nothing";
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t k = i + 1; k < shown.size(); ++k) {
        const Placed& a = shown[i];
        const Placed& b = shown[k];
        if (!Overlap(a.r, b.r)) continue;
        const auto encloses = [](const Placed& outer, const Placed& member) {
          RECT inner = outer.r;
          if (IsGroup(outer)) inner.top += 10;  // the caption line
          return (IsGroup(outer) || (IsPainted(outer) && IsPainted(member))) && Inside(member.r, inner);
        };
        EXPECT_TRUE(encloses(a, b) || encloses(b, a))
            << "template " << id << ": controls " << a.id << " and " << b.id << " overlap";
      }
  }
}

}  // namespace
