// The snapshot of a job's settings: everything that shapes the job is read
// once, checked against its list of allowed values, and kept in the PDEV's
// JobLayout and PageGeometry. The rest of the job reads only these records.
#include <cstring>

#include "core/ddd_reader.h"
#include "core/settings_model.h"
#include "render/device/pdev.h"
#include "render/job/job_flow.h"

namespace {

constexpr uint32_t kVersionLow = 0x03000000;
constexpr uint32_t kVersionHigh = 0x03010000;

constexpr uint32_t kFeatureCovers = DddFeatureBit(38);
constexpr uint32_t kFeatureNoGutterJobType3 = DddFeatureBit(42);
constexpr uint32_t kFeatureTwoPass = DddFeatureBit(55);
constexpr uint32_t kFeatureDriverCopies = 0x10000;
constexpr uint32_t kFeatureJobInfo = 0x40000;
constexpr uint32_t kFeatureBookletTray = 0x4000000;

// Reads settings and DDD feature words of one PDEV.
struct Reader {
  Pdev* pdev;
  uint32_t words[3] = {0, 0, 0};

  explicit Reader(Pdev* p) : pdev(p) {
    if (p->mainDdd) ddd_GetFeatureFlags(p->mainDdd, words);
  }
  // A numeric setting as a signed 32-bit value; 0 when it cannot be read.
  int32_t Int(uint16_t id) const { return job_Setting(pdev, id); }
  int32_t Byte(uint16_t id) const { return Int(id) & 0xFF; }
  int16_t Short(uint16_t id) const { return static_cast<int16_t>(Int(id)); }
  bool On(uint16_t id) const { return Int(id) != 0; }
  bool Is(uint16_t id, int32_t v) const { return Int(id) == v; }
  bool Feature(uint32_t flag) const { return ddd_TestFeatureFlag(words, flag) != 0; }
  bool NonEmptyText(uint16_t id) const {
    const WCHAR* text = pdev_GetString(pdev, id);
    return text && text[0];
  }
};

bool PagesPerSheet(int32_t v) { return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32; }

// Paper units (1/18432 inch) to tenths of a millimetre.
int16_t Tenths(int32_t units) {
  return static_cast<int16_t>((static_cast<float>(units) * 254.0f + 9216.0f) / 18432.0f);
}

}  // namespace

int32_t job_Setting(Pdev* pdev, uint16_t functionId) {
  int32_t v = 0;
  ddm_GetIntValue(functionId, &pdev->settings, pdev->device, &v);
  return v;
}

bool job_HasFeature(Pdev* pdev, uint32_t flag) { return pdev->mainDdd && ddd_HasFeature(pdev->mainDdd, flag) != 0; }

uint32_t job_GetJobVersion(Pdev* pdev) {
  uint32_t v = 0;
  ddm_GetUIntValue(8205, &pdev->settings, pdev->device, &v);
  return v > kVersionHigh ? kVersionHigh : v < kVersionLow ? kVersionLow : v;
}

uint32_t job_GetAppJobVersion(Pdev* pdev) {
  return Reader(pdev).On(1332) ? job_GetJobVersion(pdev) : kVersionLow;
}

int job_SnapshotLayout(Pdev* pdev) {
  const Reader r(pdev);
  JobLayout& l = pdev->layout;
  l.jobVersion = job_GetJobVersion(pdev);
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  if (GetVersionExW(&os)) {
    l.osMajor = static_cast<int16_t>(os.dwMajorVersion);
    l.osMinor = static_cast<int16_t>(os.dwMinorVersion);
  }

  l.colorDetect = r.Int(1289);
  switch (r.Int(270)) {
    case 0: l.colorMode = 0; break;
    case 1: l.colorMode = 1; break;
    case 2: l.colorMode = 2; break;
    case 3: l.colorMode = l.colorDetect ? 0 : 2; break;
    default: return -1;
  }
  l.colorCountMode = r.Is(4129, 1) && r.Byte(5153) == 1 && l.colorMode == 0 ? 1 : 0;
  l.colorCountValue = 0;
  l.colorCountFlag = 0;
  if (l.colorCountMode) {
    const int32_t v = r.Int(5126);
    const int32_t flag = (v >> 8) & 0xF;
    if (flag > 1) return -1;
    l.colorCountValue = static_cast<int16_t>(v & 0xFF);
    l.colorCountFlag = flag;
  }

  switch (r.Int(16)) {
    case 1: l.sides = 1; break;
    case 2:
    case 3: l.sides = 2; break;
    default: return -1;
  }
  const int32_t pps = r.Int(295);
  if (!PagesPerSheet(pps)) return -1;
  l.pagesPerSheet = static_cast<uint16_t>(pps);
  l.skipBlankPages = r.On(1334);

  const int32_t layoutKind = r.Int(321);
  if (layoutKind < 0 || layoutKind > 2) return -1;
  l.poster = layoutKind == 1;
  l.posterColumns = l.posterRows = 0;
  if (l.poster) {
    switch (r.Int(296)) {
      case 514: l.posterColumns = l.posterRows = 2; break;
      case 771: l.posterColumns = l.posterRows = 3; break;
      case 1028: l.posterColumns = l.posterRows = 4; break;
      default: return -1;
    }
  }
  l.posterMarks = r.On(1285);
  l.booklet = layoutKind == 2;
  l.bookletDivision = r.Byte(446);
  if (l.bookletDivision > 2) return -1;
  l.bookletDivisionValue = l.bookletDivision == 1 ? r.Short(4364) : l.bookletDivision == 2 ? r.Short(323) : 0;
  l.bookletTrayMark = r.Feature(kFeatureBookletTray) && l.bookletDivision == 1 && r.Is(1328, 1);

  l.stampKind[0] = l.stampKind[1] = 0;
  // A stamp is its text or its logo picture.
  if (r.NonEmptyText(297) && (r.NonEmptyText(299) || r.NonEmptyText(1857))) l.stampKind[r.On(1288) ? 0 : 1] = 1;
  l.stampValue[0] = r.Int(1286);
  l.stampValue[1] = r.Int(1287);

  l.paperMayChange = r.Is(262, 267);
  l.sourceMayChange = 1;
  if (l.pagesPerSheet > 1 || l.booklet) l.paperMayChange = l.sourceMayChange = 0;
  l.graphicsMode[0] = r.Is(1293, 1);
  l.graphicsMode[1] = r.Is(1294, 1);
  l.formRegistration = r.Is(336, 1);
  l.resetPerPage = r.Is(339, 1);

  if (r.Feature(kFeatureCovers) && r.Is(404, 1)) {
    l.frontCoverMode = r.On(1340) ? 1 : 2;
    l.frontCoverSource = r.Short(407);
  } else {
    l.frontCoverMode = r.Int(332);
    if (l.frontCoverMode < 0 || l.frontCoverMode > 2) return -1;
    l.frontCoverSource = r.Short(333);
  }
  l.stampOverrideTaken = 0;
  for (uint16_t i = 0; i < 6; ++i) {
    l.stampOverride[i] = -1;
    if (r.Byte(1296 + i) == 1) {
      l.stampOverride[i] = r.Short(351 + i);
      l.stampOverrideTaken = 1;
    }
  }
  l.staplePosition = r.Short(326);
  l.punchPosition = r.Short(344);
  l.fullBleed = r.Is(383, 1);
  l.escapeMargins = r.Is(387, 1);

  l.copies = r.Short(12);
  l.collate = r.Is(18, 1);
  l.driverCopies = l.copies != 1 && r.Feature(kFeatureDriverCopies) && r.Short(18) == 1 &&
                   (!r.On(1344) || (!r.On(4123) && !r.On(4099)));
  l.reverseOrder = r.Is(1312, 1);
  l.twoPassDuplex = l.sides == 2 && r.Feature(kFeatureTwoPass);
  l.recorded = l.driverCopies || l.reverseOrder || l.twoPassDuplex;
  l.jobInfoComments = r.Feature(kFeatureJobInfo);
  l.tonerSave = r.Is(1320, 1);
  switch (r.Int(334)) {
    case 1: l.jobType = 1; break;
    case 2: l.jobType = 2; break;
    case 3: l.jobType = 3; break;
    case 5: l.jobType = 4; break;
    default: l.jobType = 0; break;
  }
  l.slipSheetMode = r.On(1313) ? (r.Byte(441) ? 2 : 1) : 0;

  const bool covers = r.Feature(kFeatureCovers);
  l.endCover = covers && r.Is(405, 1);
  l.endCoverSource = r.Short(408);
  l.separators = covers && r.Is(406, 1);
  l.separatorSource = r.Short(409);
  for (uint16_t i = 0; i < kSeparatorCount; ++i) l.separatorNumbers[i] = static_cast<uint16_t>(r.Int(1834 + i));
  return 0;
}

int job_SnapshotGeometry(Pdev* pdev) {
  const Reader r(pdev);
  const JobLayout& l = pdev->layout;
  PageGeometry& g = pdev->geometry;
  const bool special = l.poster || l.booklet;

  g.bindingRotation = r.Byte(437);
  if (g.bindingRotation > 3) return -1;
  switch (r.Int(16)) {
    case 1: g.duplexBinding = 0; break;
    case 2: g.duplexBinding = 2; break;
    case 3: g.duplexBinding = 1; break;
    default: return -1;
  }
  switch (r.Int(267)) {
    case 0: g.gutterKind = 0; break;
    case 1:
    case 3: g.gutterKind = 1; break;
    case 2:
    case 7: g.gutterKind = 2; break;
    case 4:
    case 8: g.gutterKind = 4; break;
    case 5:
    case 6: g.gutterKind = 3; break;
    default: return -1;
  }
  if (special || (l.jobType == 3 && r.Feature(kFeatureNoGutterJobType3))) g.gutterKind = 0;
  g.gutterValues[0] = r.Short(268);
  g.gutterValues[1] = r.Short(269);
  g.scaling = r.On(1281);
  g.scalePercent = 100;
  if (g.scaling) {
    const int32_t percent = r.Int(263);
    if (percent < 25 || percent > 400) return -1;
    g.scalePercent = static_cast<int16_t>(percent);
  }
  g.fit = g.scaling ? 0 : r.On(1283);
  if (l.pagesPerSheet > 1) {
    g.scaling = 0;
    g.scalePercent = 100;
  }
  g.slotOrder = r.Int(264);
  if (g.slotOrder < 0 || g.slotOrder > 6) return -1;
  if (!PagesPerSheet(l.pagesPerSheet)) return -1;
  g.pagesPerSheet = l.pagesPerSheet;
  int32_t landscape = r.Int(294);
  if (landscape == 0) landscape = r.Int(7);
  if (landscape != 1 && landscape != 2) return -1;
  g.landscape = landscape;
  int32_t resolution = r.Int(20);
  if (resolution < 1) resolution = 600;
  g.resolutionX = g.resolutionY = static_cast<int16_t>(resolution);

  std::memset(g.bookletCover, 0, sizeof g.bookletCover);
  g.bookletBinding = 0;
  if (l.booklet) {
    g.bookletCover[0] = r.Int(1291);
    if (g.bookletCover[0]) {
      g.bookletCover[1] = r.Int(324);
      g.bookletCover[2] = r.Int(1292);
    }
    switch (r.Int(322)) {
      case 0: g.bookletBinding = 1; break;
      case 1: g.bookletBinding = 2; break;
      default: return -1;
    }
  }
  g.tileColumns = static_cast<uint16_t>(l.poster ? l.posterColumns : 1);
  g.tileRows = static_cast<uint16_t>(l.poster ? l.posterRows : 1);
  const int32_t alignment = r.Int(382);
  g.alignment = alignment >= 1 && alignment <= 4 && !l.poster ? alignment : 0;
  const int32_t shift = r.Byte(459);
  g.shiftKind = shift == 1 || shift == 2 ? shift : 0;
  g.shiftValues[0] = g.shiftKind == 1 ? r.Short(460) : 0;
  g.shiftValues[1] = g.shiftKind == 1 ? r.Short(461) : 0;

  if (special) {
    g.slotOrder = 0;
    g.pagesPerSheet = 1;
    g.duplexBinding = 0;
  }
  switch (g.pagesPerSheet) {
    case 2: g.gridColumns = 1, g.gridRows = 2; break;
    case 4: g.gridColumns = 2, g.gridRows = 2; break;
    case 8: g.gridColumns = 2, g.gridRows = 4; break;
    case 16: g.gridColumns = 4, g.gridRows = 4; break;
    case 32: g.gridColumns = 4, g.gridRows = 8; break;
    default: g.gridColumns = 1, g.gridRows = 1; break;
  }
  g.gridRotated = g.pagesPerSheet == 2 || g.pagesPerSheet == 8 || g.pagesPerSheet == 32;
  g.slotRotation = (g.landscape == 2) != (g.gridRotated != 0);
  return 0;
}

void job_FillPaperGeometry(Pdev* pdev, PaperGeometry* out) {
  const PaperRecord& paper = pdev->outputPaper;
  PaperGeometry p{};
  const auto* ddd = paper.dddPaper && paper.dddPaper->kind == 10 ? static_cast<const DddPaperRecord*>(paper.dddPaper)
                                                                  : nullptr;
  p.code = ddd ? static_cast<int16_t>(ddd->key) : 0;
  p.width = Tenths(paper.width);
  p.length = Tenths(paper.height);
  p.printableWidth = Tenths(paper.right - paper.left);
  p.printableLength = Tenths(paper.bottom - paper.top);
  if (pdev->layout.fullBleed || p.printableWidth > p.width || p.printableLength > p.length) {
    p.printableWidth = p.width;
    p.printableLength = p.length;
  }
  p.marginLeft = static_cast<int16_t>((p.width - p.printableWidth + 1) / 2);
  p.marginRight = static_cast<int16_t>(p.width - p.printableWidth - p.marginLeft);
  p.marginTop = static_cast<int16_t>((p.length - p.printableLength + 1) / 2);
  p.marginBottom = static_cast<int16_t>(p.length - p.printableLength - p.marginTop);
  p.offsetLeft = p.marginLeft;
  p.offsetTop = p.marginTop;
  // The margins of escape 0x5010 place the page while the job takes them
  // (setting 387), unless they leave no room on the paper.
  const EscapeData& e = pdev->escapes;
  if (pdev->layout.escapeMargins && e.marginsSet && e.margins[0] + e.margins[1] < p.width &&
      e.margins[2] + e.margins[3] < p.length) {
    p.marginLeft = static_cast<int16_t>(e.margins[0]);
    p.marginRight = static_cast<int16_t>(e.margins[1]);
    p.marginTop = static_cast<int16_t>(e.margins[2]);
    p.marginBottom = static_cast<int16_t>(e.margins[3]);
  }
  p.duplexRange = job_DuplexRange(pdev, p.width, p.length);
  *out = p;
}
