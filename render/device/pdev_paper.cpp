// The paper geometry of a PDEV: the paper the document asks for (from the
// DEVMODE's form name, paper size or paper length and width, turned for
// landscape), the paper the sheets are printed on, and the printable area
// GDI gets in GDIINFO and the surface is sized by.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/paper_list.h"
#include "render/device/pdev.h"

namespace {

constexpr uint32_t kDmOrientation = 0x1;
constexpr uint32_t kDmPaperSize = 0x2;
constexpr uint32_t kDmPaperLength = 0x4;
constexpr uint32_t kDmPaperWidth = 0x8;
constexpr uint32_t kDmFormName = 0x10000;
constexpr uint16_t kCustomPaperCode = 262;  // the first custom paper: margins and printable limits of custom sizes
constexpr uint16_t kSameAsDocument = 267;
constexpr uint16_t kUserPaper = 256;  // DMPAPER_USER

using WString = std::basic_string<WCHAR>;

// A spooler form: its 1-based number in the form list, sizes in micrometres.
struct Form {
  int number = 0;
  bool builtin = false;
  WString name;
  int32_t cx = 0, cy = 0;
  RECTL imageable{};
};

void TakeForm(const FORM_INFO_1W& f, int number, Form* out) {
  out->number = number;
  out->builtin = (f.Flags & FORM_BUILTIN) != 0;
  out->name = f.pName ? f.pName : TEXT("");
  out->cx = f.Size.cx;
  out->cy = f.Size.cy;
  out->imageable = f.ImageableArea;
}

bool FormByNumber(HANDLE printer, int number, Form* out) {
  PaperForms forms(printer);
  if (number < 1 || static_cast<DWORD>(number) > forms.count) return false;
  TakeForm(forms.items[number - 1], number, out);
  return true;
}

// The spooler's answer for a name: 1 found, 0 not a form it knows, -1 any
// other failure.
int FormByName(HANDLE printer, const WCHAR* name, Form* out) {
  if (!name || !*name) return 0;
  DWORD needed = 0;
  WString n(name);
  GetFormW(printer, &n[0], 1, nullptr, 0, &needed);
  if (!needed) return GetLastError() == ERROR_INVALID_FORM_NAME ? 0 : -1;
  auto* buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (!buffer) return -1;
  int found = -1;
  if (GetFormW(printer, &n[0], 1, buffer, needed, &needed)) {
    TakeForm(*reinterpret_cast<FORM_INFO_1W*>(buffer), 0, out);
    found = 1;
    PaperForms forms(printer);
    for (DWORD i = 0; i < forms.count; ++i)
      if (forms.items[i].pName && !lstrcmpiW(forms.items[i].pName, name)) out->number = static_cast<int>(i + 1);
  } else if (GetLastError() == ERROR_INVALID_FORM_NAME) {
    found = 0;
  }
  GlobalFree(buffer);
  return found;
}

bool FormBySize(HANDLE printer, int32_t cx, int32_t cy, Form* out) {
  PaperForms forms(printer);
  for (DWORD i = 0; i < forms.count; ++i) {
    if (forms.items[i].Size.cx == cx && forms.items[i].Size.cy == cy) {
      TakeForm(forms.items[i], static_cast<int>(i + 1), out);
      return true;
    }
  }
  return false;
}

// A DDD paper's sizes and margins (tenths of a millimetre).
struct Geometry {
  DddPoint minSize{}, maxSize{}, minPrintable{}, maxPrintable{}, margin1{}, margin2{};
};

bool GeometryOf(const DddRecord* paper, bool zeroMargins, Geometry* g) {
  if (!paper || ddd_GetPaperMinSize(paper, &g->minSize) != DDD_OK || ddd_GetPaperMaxSize(paper, &g->maxSize) != DDD_OK ||
      ddd_GetPaperMinPrintable(paper, &g->minPrintable) != DDD_OK ||
      ddd_GetPaperMaxPrintable(paper, &g->maxPrintable) != DDD_OK ||
      ddd_GetPaperMargins(paper, &g->margin1, &g->margin2) != DDD_OK)
    return false;
  if (zeroMargins) g->margin1 = g->margin2 = DddPoint{0, 0};
  return true;
}

bool IsFixed(const Geometry& g) { return g.minSize.x == g.maxSize.x && g.minSize.y == g.maxSize.y; }

int32_t TenthsToPaper(int32_t tenths) { return pdev_MicronsToPaper(tenths * 100); }
int32_t PaperToTenths(int32_t units) { return pdev_MicronsToTenths(pdev_PaperToMicrons(units)); }

bool ZeroMargins(Pdev* pdev) { return pdev_GetValue(pdev, 383) == 1; }

DddRecord* DddPaperByName(Pdev* pdev, const WCHAR* name) {
  if (!name || !*name) return nullptr;
  const uint16_t count = ddd_GetRecordCount(pdev->mainDdd, 10);
  for (uint16_t n = 1; n <= count; ++n) {
    DddRecord* paper = nullptr;
    if (ddd_GetRecordByOrdinal(0, pdev->mainDdd, pdev->linkedDdd, 10, n, &paper) != DDD_OK) continue;
    const WCHAR* paperName = ddd_GetName(paper);
    if (paperName && !lstrcmpW(paperName, name)) return paper;
    ddd_FreeRecord(&paper);
  }
  return nullptr;
}

// The DDD paper of a spooler form: by its number when it is a built-in form,
// else by its name.
DddRecord* DddPaperOfForm(Pdev* pdev, const Form& form) {
  if (form.builtin) return ddm_GetPaperRecord(pdev->model, static_cast<uint16_t>(form.number));
  return DddPaperByName(pdev, form.name.c_str());
}

int16_t PaperValue(const DddRecord* paper) {
  return static_cast<int16_t>(static_cast<const DddPaperRecord*>(paper)->paperNumber);
}

DddRecord* DefaultDddPaper(Pdev* pdev) {
  uint64_t value = 0;
  uint16_t type = 0;
  int code = 0;
  if (!ddm_GetDddDefault(pdev->model, 8, &value, &type, &code)) return nullptr;
  int16_t paperSize = 0;
  ddm_ReadShortByType(&value, type, &paperSize);
  ddm_FreeDddValue(value, type);
  return ddm_GetPaperRecord(pdev->model, static_cast<uint16_t>(paperSize));
}

void SetName(PaperRecord* rec, const WCHAR* name) {
  memset(rec->name, 0, sizeof rec->name);
  for (int i = 0; name && i + 1 < kPdevPaperChars && name[i]; ++i) rec->name[i] = name[i];
}

void Bind(PaperRecord* rec, DddRecord* paper) {
  if (rec->dddPaper && rec->dddPaper != paper) ddd_FreeRecord(&rec->dddPaper);
  rec->dddPaper = paper;
}

// Size and margins from a DDD paper's margin pairs on a paper of the given
// size (paper units).
void ApplyDddMargins(PaperRecord* rec, const Geometry& g, int32_t width, int32_t height) {
  rec->width = width;
  rec->height = height;
  rec->left = TenthsToPaper(g.margin1.x);
  rec->top = TenthsToPaper(g.margin1.y);
  rec->right = width - TenthsToPaper(g.margin2.x);
  rec->bottom = height - TenthsToPaper(g.margin2.y);
}

// A record made wholly from a fixed DDD paper: its name, minimum size and margins.
void FromDddPaper(PaperRecord* rec, DddRecord* paper, const Geometry& g) {
  SetName(rec, ddd_GetName(paper));
  ApplyDddMargins(rec, g, TenthsToPaper(g.minSize.x), TenthsToPaper(g.minSize.y));
  Bind(rec, paper);
}

// Margins of a size that no fixed paper gives (w x h, tenths of a millimetre).
bool CustomSize(Pdev* pdev, PaperRecord* rec, int32_t w, int32_t h, int formNumber, const WCHAR* formName) {
  rec->width = TenthsToPaper(w);
  rec->height = TenthsToPaper(h);
  if (pdev->dmeSwitch) {
    Form form;
    const bool found = formNumber > 0             ? FormByNumber(pdev->printer, formNumber, &form)
                       : formName && *formName ? FormByName(pdev->printer, formName, &form) == 1
                                               : FormBySize(pdev->printer, w * 100, h * 100, &form);
    if (found) {
      const RECTL& ia = form.imageable;
      rec->left = pdev_MicronsToPaper(ia.left);
      rec->right = pdev_MicronsToPaper(ia.right);
      rec->top = pdev_MicronsToPaper(ia.top < ia.bottom ? ia.top : ia.bottom);
      rec->bottom = pdev_MicronsToPaper(ia.top < ia.bottom ? ia.bottom : ia.top);
      return true;
    }
  }
  DddRecord* custom = ddm_GetPaperRecord(pdev->model, kCustomPaperCode);
  Geometry g;
  const bool known = GeometryOf(custom, ZeroMargins(pdev), &g);
  if (custom) ddd_FreeRecord(&custom);
  if (!known) return false;
  int32_t left = g.margin1.x, right = g.margin2.x, top = g.margin1.y, bottom = g.margin2.y;
  // A size wider than the widest printable area gets that area centred.
  if (left + g.maxPrintable.x + right < w) {
    left = (w - g.maxPrintable.x + 1) / 2;
    right = w - g.maxPrintable.x - left;
  }
  if (top + g.maxPrintable.y + bottom < h) {
    top = (h - g.maxPrintable.y + 1) / 2;
    bottom = h - g.maxPrintable.y - top;
  }
  const int32_t alignment = static_cast<int32_t>(ddd_GetEntryValue(pdev->mainDdd, 10, 2, 0) & 0xFFFF);
  if (alignment > 1) {
    right += w % alignment;
    bottom += h % alignment;
  }
  rec->left = TenthsToPaper(left);
  rec->right = TenthsToPaper(w - right);
  rec->top = TenthsToPaper(top);
  rec->bottom = TenthsToPaper(h - bottom);
  return true;
}

// Step 1 of the document paper: the form name. 1 made, 0 the spooler does
// not know the form (the next rule decides), -1 failure.
int DocumentFromForm(Pdev* pdev, PaperRecord* rec) {
  Form form;
  const int found = FormByName(pdev->printer, pdev_GetString(pdev, 19), &form);
  if (found <= 0) return found;
  SetName(rec, form.name.c_str());
  DddRecord* paper = DddPaperOfForm(pdev, form);
  Geometry g;
  if (paper && GeometryOf(paper, ZeroMargins(pdev), &g) && IsFixed(g)) {
    ApplyDddMargins(rec, g, pdev_MicronsToPaper(form.cx), pdev_MicronsToPaper(form.cy));
    Bind(rec, paper);
    return 1;
  }
  Bind(rec, paper);
  const int32_t w = pdev_MicronsToTenths(form.cx), h = pdev_MicronsToTenths(form.cy);
  return CustomSize(pdev, rec, w, h, form.number, form.name.c_str()) ? 1 : -1;
}

// Step 2: the paper size code.
bool DocumentFromPaperSize(Pdev* pdev, PaperRecord* rec) {
  const int16_t code = pdev_GetValue(pdev, 8);
  DddRecord* paper = ddm_GetPaperRecord(pdev->model, static_cast<uint16_t>(code));
  Geometry g;
  if (paper && GeometryOf(paper, ZeroMargins(pdev), &g) && IsFixed(g)) {
    FromDddPaper(rec, paper, g);
    return true;
  }
  if (paper) ddd_FreeRecord(&paper);
  Form form;
  if (!FormByNumber(pdev->printer, code, &form)) return false;
  SetName(rec, nullptr);
  return CustomSize(pdev, rec, pdev_MicronsToTenths(form.cx), pdev_MicronsToTenths(form.cy), form.number, nullptr);
}

// Step 3: the DDD's default paper, by size and margins only.
bool DocumentFromDefault(Pdev* pdev, PaperRecord* rec) {
  DddRecord* paper = DefaultDddPaper(pdev);
  Geometry g;
  const bool known = GeometryOf(paper, ZeroMargins(pdev), &g);
  if (known) ApplyDddMargins(rec, g, TenthsToPaper(g.minSize.x), TenthsToPaper(g.minSize.y));
  if (paper) ddd_FreeRecord(&paper);
  SetName(rec, nullptr);
  return known;
}

// Step 4: the paper length and width, matched to a fixed DDD paper within a
// millimetre.
bool DocumentFromLengthAndWidth(Pdev* pdev, PaperRecord* rec) {
  const int32_t w = pdev_GetValue(pdev, 10), h = pdev_GetValue(pdev, 9);
  const bool zero = ZeroMargins(pdev);
  const uint16_t count = ddd_GetRecordCount(pdev->mainDdd, 10);
  DddRecord* variable = nullptr;
  for (uint16_t n = 1; n <= count; ++n) {
    DddRecord* paper = nullptr;
    Geometry g;
    if (ddd_GetRecordByOrdinal(0, pdev->mainDdd, pdev->linkedDdd, 10, n, &paper) != DDD_OK) continue;
    if (GeometryOf(paper, zero, &g) && g.minSize.x - w <= 10 && w - g.minSize.x <= 10 && g.minSize.y - h <= 10 &&
        h - g.minSize.y <= 10) {
      if (IsFixed(g)) {
        if (variable) ddd_FreeRecord(&variable);
        FromDddPaper(rec, paper, g);
        return true;
      }
      if (!variable) {
        variable = paper;
        continue;
      }
    }
    ddd_FreeRecord(&paper);
  }
  SetName(rec, variable ? ddd_GetName(variable) : nullptr);
  Bind(rec, variable);
  return CustomSize(pdev, rec, w, h, 0, nullptr);
}

void CopyRecord(PaperRecord* to, const PaperRecord& from) {
  DddRecord* keep = to->dddPaper;
  *to = from;
  to->dddPaper = keep;
}

// The output paper built from a DDD paper: the record takes it whole.
bool OutputFromDddPaper(Pdev* pdev, PaperRecord* rec, DddRecord* paper, int32_t fromDdd) {
  Geometry g;
  if (!GeometryOf(paper, ZeroMargins(pdev), &g)) {
    if (paper) ddd_FreeRecord(&paper);
    return false;
  }
  FromDddPaper(rec, paper, g);
  rec->rotated = 0;
  rec->fromDdd = fromDdd;
  return true;
}

// The document paper's record bound to another DDD paper.
void OutputAsDocument(Pdev* pdev, PaperRecord* rec, DddRecord* paper) {
  CopyRecord(rec, pdev->documentPaper);
  Bind(rec, paper);
  rec->fromDdd = 0;
}

bool OutputFallback(Pdev* pdev, PaperRecord* rec) {
  DddRecord* custom = ddm_GetPaperRecord(pdev->model, kCustomPaperCode);
  if (pdev_GetValue(pdev, 8) != kUserPaper && !pdev->dmeSwitch) {
    if (custom) ddd_FreeRecord(&custom);
    custom = nullptr;
  }
  if (!custom) return OutputFromDddPaper(pdev, rec, DefaultDddPaper(pdev), 1);
  OutputAsDocument(pdev, rec, custom);
  return true;
}

}  // namespace

int32_t pdev_MicronsToPaper(int32_t microns) { return static_cast<int32_t>(static_cast<float>(microns) * 18432.0f / 25400.0f); }
int32_t pdev_PaperToMicrons(int32_t units) { return static_cast<int32_t>(static_cast<float>(units) * 25400.0f / 18432.0f); }
int32_t pdev_PaperToPixels(int32_t units, int32_t dpi) {
  return static_cast<int32_t>(static_cast<float>(units) * static_cast<float>(dpi) / 18432.0f);
}
int32_t pdev_MicronsToTenths(int32_t microns) { return (microns + 50) / 100; }

void pdev_FreePaper(PaperRecord* paper) {
  if (paper && paper->dddPaper) ddd_FreeRecord(&paper->dddPaper);
}

int pdev_ComputeDocumentPaper(Pdev* pdev) {
  PaperRecord* rec = &pdev->documentPaper;
  pdev_FreePaper(rec);
  *rec = PaperRecord{};
  uint32_t fields = 0;
  {
    uint16_t type = 0;
    uint32_t length = 0;
    uint64_t cell = 0;
    if (ddm_GetValue(6, &pdev->settings, pdev->device, &type, &length, &cell) != ITEM_OK ||
        !ddm_ReadUIntByType(&cell, type, &fields))
      return 0;
  }
  int made = 0;
  if (fields & kDmFormName) {
    made = DocumentFromForm(pdev, rec);
    if (made < 0) return 0;
  }
  if (!made) {
    bool ok;
    if (fields & (kDmPaperLength | kDmPaperWidth))
      ok = DocumentFromLengthAndWidth(pdev, rec);
    else if ((fields & kDmPaperSize) && DocumentFromPaperSize(pdev, rec))
      ok = true;
    else
      ok = DocumentFromDefault(pdev, rec);
    if (!ok) return 0;
  }
  if ((fields & kDmOrientation) && pdev_GetValue(pdev, 7) == DMORIENT_LANDSCAPE) {
    const PaperRecord old = *rec;
    rec->left = old.top;
    rec->top = old.width - old.right;
    rec->right = old.bottom;
    rec->bottom = old.width - old.left;
    rec->width = old.height;
    rec->height = old.width;
    rec->rotated = 1;
  }
  return 1;
}

int pdev_ComputeOutputPaper(Pdev* pdev) {
  PaperRecord* rec = &pdev->outputPaper;
  pdev_FreePaper(rec);
  *rec = PaperRecord{};
  const uint16_t code = static_cast<uint16_t>(pdev_GetValue(pdev, 262));
  DddRecord* paper = code != kSameAsDocument ? ddm_GetPaperRecord(pdev->model, code) : nullptr;
  if (paper) {
    Geometry g;
    if (!GeometryOf(paper, ZeroMargins(pdev), &g)) {
      ddd_FreeRecord(&paper);
      return 0;
    }
    Form form;
    const bool builtin = FormByNumber(pdev->printer, code, &form) && form.builtin;
    const bool found = builtin || FormByName(pdev->printer, ddd_GetName(paper), &form) == 1;
    if (found) {
      SetName(rec, ddd_GetName(paper));
      ApplyDddMargins(rec, g, pdev_MicronsToPaper(form.cx), pdev_MicronsToPaper(form.cy));
      Bind(rec, paper);
    } else if (IsFixed(g)) {
      FromDddPaper(rec, paper, g);
    } else {
      ddd_FreeRecord(&paper);
      return 0;
    }
    if (builtin) SetName(rec, form.name.c_str());
    rec->fromDdd = 1;
    return 1;
  }
  // The document paper's own DDD paper decides.
  Form form;
  DddRecord* match = nullptr;
  if (FormByName(pdev->printer, pdev->documentPaper.name, &form) == 1 && form.builtin)
    match = ddm_GetPaperRecord(pdev->model, static_cast<uint16_t>(form.number));
  if (!match) match = DddPaperByName(pdev, pdev->documentPaper.name);
  if (!match) return OutputFallback(pdev, rec) ? 1 : 0;
  Geometry g;
  if (!GeometryOf(match, ZeroMargins(pdev), &g)) {
    ddd_FreeRecord(&match);
    return 0;
  }
  if (PaperValue(match) != -1) {
    const int32_t w = PaperToTenths(pdev->documentPaper.width), h = PaperToTenths(pdev->documentPaper.height);
    const bool holds = w >= g.minSize.x && w <= g.maxSize.x && h >= g.minSize.y && h <= g.maxSize.y;
    if (IsFixed(g) || holds) {
      OutputAsDocument(pdev, rec, match);
      return 1;
    }
    ddd_FreeRecord(&match);
    return OutputFallback(pdev, rec) ? 1 : 0;
  }
  ddd_FreeRecord(&match);
  DddRecord* fallback = DefaultDddPaper(pdev);
  Geometry d;
  if (!GeometryOf(fallback, ZeroMargins(pdev), &d)) {
    if (fallback) ddd_FreeRecord(&fallback);
    return 0;
  }
  const int32_t w = PaperToTenths(pdev->documentPaper.width), h = PaperToTenths(pdev->documentPaper.height);
  if (w > d.minSize.x || h > d.minSize.y) return OutputFromDddPaper(pdev, rec, fallback, 1);
  // The document fits the default paper: its geometry stays, bound to that paper.
  OutputAsDocument(pdev, rec, fallback);
  rec->fromDdd = 1;
  return 1;
}

int pdev_GetPrintableArea(Pdev* pdev, int useResetOverride, PrintableArea* area) {
  if (!pdev || !area) return 0;
  const MarginOverride& mo = useResetOverride && pdev->resetMarginOverride.paperSize != 0
                                 ? pdev->resetMarginOverride
                                 : pdev->marginOverride;
  const PaperRecord& doc = pdev->documentPaper;
  int32_t paperW, paperH, printW, printH, offX, offY;
  if (!doc.dddPaper) {
    paperW = PaperToTenths(doc.width);
    paperH = PaperToTenths(doc.height);
    printW = PaperToTenths(doc.right - doc.left);
    printH = PaperToTenths(doc.bottom - doc.top);
    *area = {static_cast<uint16_t>(paperW), static_cast<uint16_t>(paperH), static_cast<uint16_t>(printW),
             static_cast<uint16_t>(printH), static_cast<uint16_t>((paperW - printW) / 2),
             static_cast<uint16_t>((paperH - printH) / 2)};
    return 1;
  }
  Form form;
  Geometry g;
  if (FormByName(pdev->printer, doc.name, &form) != 1 || !GeometryOf(doc.dddPaper, false, &g)) return 0;
  paperW = pdev_MicronsToTenths(form.cx);
  paperH = pdev_MicronsToTenths(form.cy);
  printW = paperW - g.margin1.x - g.margin2.x;
  printH = paperH - g.margin1.y - g.margin2.y;
  printW = printW > g.maxPrintable.x ? g.maxPrintable.x : printW < g.minPrintable.x ? g.minPrintable.x : printW;
  printH = printH > g.maxPrintable.y ? g.maxPrintable.y : printH < g.minPrintable.y ? g.minPrintable.y : printH;
  if (doc.rotated) {
    std::swap(printW, printH);
    std::swap(paperW, paperH);
    offX = g.margin1.y;
    offY = g.margin1.x;
  } else {
    offX = g.margin1.x;
    offY = g.margin2.y;
  }
  if (ZeroMargins(pdev)) {
    printW = paperW;
    printH = paperH;
    offX = offY = 0;
  }
  if (pdev_GetValue(pdev, 387) == 1 && mo.paperSize == static_cast<uint16_t>(pdev_GetValue(pdev, 8))) {
    int32_t l, r, t, b;
    if (pdev_GetValue(pdev, 7) == DMORIENT_PORTRAIT) {
      l = mo.margins[0], r = mo.margins[1], t = mo.margins[2], b = mo.margins[3];
    } else {
      l = mo.margins[3], r = mo.margins[2], t = mo.margins[0], b = mo.margins[1];
    }
    printW = paperW - l - r;
    printH = paperH - t - b;
    offX = l;
    offY = t;
  }
  *area = {static_cast<uint16_t>(paperW),  static_cast<uint16_t>(paperH), static_cast<uint16_t>(printW),
           static_cast<uint16_t>(printH),  static_cast<uint16_t>(offX),   static_cast<uint16_t>(offY)};
  return 1;
}
