// The state machine of one print job: application pages placed on sheet
// sides, sides on physical sheets, each side drawn directly or recorded into
// the page store and played, and the job framed by its start and end in the
// drawing library.
#include <cstring>
#include <initializer_list>

#include "core/ddd_reader.h"
#include "core/fax_temp_files.h"
#include "core/module_state.h"
#include "core/settings_blocks.h"
#include "render/device/colour_pipeline.h"
#include "render/device/draw_output.h"
#include "render/device/escape.h"
#include "render/device/graphics_state.h"
#include "render/device/image_classify.h"
#include "render/device/image_turn.h"
#include "render/device/pdev.h"
#include "render/job/app_escapes.h"
#include "render/job/job_flow.h"
#include "render/job/recorder.h"
#include "render/job/zk_binding.h"

namespace {

constexpr uint32_t kFeatureTable1 = 0x800;
constexpr uint32_t kFeatureTable0 = 0x1000;
constexpr uint32_t kFeatureNoMirror = 0x400;
constexpr int kGraphicsEntry = 6;
constexpr uint16_t kGrowthWhole = 80;
constexpr uint16_t kGrowthSide = 1;
constexpr uint16_t kColorSlots = 15;

bool Feature(Pdev* pdev, uint32_t flag) { return job_HasFeature(pdev, flag); }

bool Aborted(const Pdev* pdev) { return (pdev->job.flags & JF_ABORTED) != 0; }
bool Has(const Pdev* pdev, uint32_t flags) { return (pdev->job.flags & flags) == flags; }
bool Extent(const Pdev* pdev) { return (pdev->job.record & RF_EXTENT) != 0; }
bool SideRecording(const Pdev* pdev) { return (pdev->job.record & (RF_EXTENT | RF_SIDE)) == (RF_EXTENT | RF_SIDE); }

void ResetColorSet(Pdev* pdev) {
  PageColorSet& set = pdev->job.colors;
  set.flag = 0;
  set.count = 0;
  set.capacity = kColorSlots;
  set.value = 0;
  for (uint32_t& slot : set.slots) slot = 0xFFFFFF;
}

void CopyName(WCHAR* to, const WCHAR* from) {
  int i = 0;
  for (; from && from[i] && i < kJobNameChars - 1; ++i) to[i] = from[i];
  to[i] = 0;
}

bool FaxPerDestination(Pdev* pdev) { return pdev->faxJob && pdev->job.faxPerDestination; }

// A poster's page is played tile by tile at the end of its side, except in
// a fax sent to each destination in a job of its own: its output waits for
// each destination's header and cover, so its pages are recorded whole and
// tiled when they are replayed.
bool PosterRecordedWhole(Pdev* pdev) { return pdev->layout.poster && FaxPerDestination(pdev); }

// The fax switches as the settings hold them now.
void ReadFaxSwitches(Pdev* pdev) {
  JobState& job = pdev->job;
  job.faxCoverOnly = job_Setting(pdev, 381) == 1;
  job.faxCover = job_Setting(pdev, 376) == 1;
  job.faxCoverStyle = job.faxCover ? (job_Setting(pdev, 377) != 0 ? 2 : 1) : 0;
  job.faxDestinations = static_cast<uint16_t>(job_Setting(pdev, 380));
  job.faxPerDestination = job.faxCover && job.faxDestinations >= 2 && job_Setting(pdev, 379) == 0 && !job.faxCoverOnly;
  job.faxDelayed = job_Setting(pdev, 1800) == 1;
}

bool CoverOnly(const Pdev* pdev) { return pdev->faxJob && pdev->job.faxCoverOnly; }

void FreeFaxSendList(Pdev* pdev) {
  if (pdev->job.faxSendList) prv_FreeFaxSendList(pdev->job.faxSendList);
  pdev->job.faxSendList = nullptr;
  pdev->job.faxSendCount = 0;
}

// Frees what the job holds besides its channel.
// The job's colour pipeline from its settings; a profile the user chose not
// to print without (Cancel at its message) fails the job's start.
int OpenColour(Pdev* pdev) {
  HANDLE printer = pdev->layout.printer ? pdev->layout.printer : pdev->printer;
  if (clr_Create(&pdev->colour, &pdev->settings, pdev->device, mod_GetResDll(), printer) != 0) return -1;
  const ClrJobHooks hooks = {[](Pdev* p) { return job_IsDecorationDrawing(p) ? 1 : 0; },
                             [](Pdev* p, int useLibrary) { return img_FlushPending(p, useLibrary != 0); }};
  clr_SetJobHooks(pdev->colour, &hooks);
  return 0;
}

void FreeJobResources(Pdev* pdev) {
  if (pdev->graphics) gst_Destroy(pdev->graphics);
  pdev->graphics = nullptr;
  clr_Destroy(&pdev->colour);
  FreeFaxSendList(pdev);
  job_FreeJobInfo(pdev);
  esc_FreeJobData(pdev);
  app_EndJob(pdev);
}

// Whether the job's layout may lay its pages turned on their sheets (the
// page geometry as the settings give it now); only such a job gets a
// turning buffer.
bool MayTurnImages(Pdev* pdev) {
  const PageGeometry saved = pdev->geometry;
  const bool turned = job_SnapshotGeometry(pdev) == 0 && lay_IsPageRotated(pdev) == 1;
  pdev->geometry = saved;
  return turned;
}

// A booklet with the tray mark holds its header to the job end, when its
// sides are known; so does a two-pass duplex job.
bool HeaderAtEnd(const Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  return l.twoPassDuplex || (l.booklet && l.bookletTrayMark);
}

}  // namespace

int job_BeginJobOutput(Pdev* pdev, int destination) {
  if (!pdev->graphics) return -1;
  const int third = static_cast<int>(pdev->jobStartOption & 0xFF);
  int result = gst_StartJob(pdev->graphics, 2, 1, static_cast<uint32_t>(third), job_Setting(pdev, 1316) ? 2 : 0, 0);
  if (result == 0) result = job_SendHeaderBlob(pdev, destination);
  if (result == 0 && !pdev->layout.formRegistration) {
    int32_t resolution = job_Setting(pdev, 386) == 1 ? job_Setting(pdev, 14) : job_Setting(pdev, 348);
    if (resolution == 0) resolution = 200;
    result = gst_SetPatternResolution(pdev->graphics, 1, static_cast<int16_t>(resolution));
  }
  return result;
}

int job_SendTrailer(Pdev* pdev) {
  if (!pdev->graphics) return -1;
  int result = job_SendTrailerBlob(pdev);
  if (gst_EndJob(pdev->graphics) != 0) result = -1;
  return result;
}

namespace {

// Output start: once per job, when the first page's content begins.
int StartOutput(Pdev* pdev) {
  JobState& job = pdev->job;
  if (Aborted(pdev) || !Has(pdev, JF_OPEN) || SideRecording(pdev)) return -1;
  job.flags |= JF_OUTPUT;
  // The application's overrides hold for the job; a held application data
  // block is announced to the snapshot only.
  esc_ApplyAppState(&pdev->settings, pdev->device, &pdev->appEscape);
  const int32_t dataBlockSetting = job_Setting(pdev, 1339);
  if (pdev->appDataBlock) pdev_SetShort(pdev, 1339, 1);
  int result = job_SnapshotLayout(pdev);
  if (pdev->appDataBlock) pdev_SetShort(pdev, 1339, static_cast<int16_t>(dataBlockSetting));
  int32_t resolution = job_Setting(pdev, 20);
  if (resolution < 1) resolution = 600;
  PageGeometry& g = pdev->geometry;
  g.resolutionX = g.resolutionY = static_cast<int16_t>(resolution);
  job_FillPaperGeometry(pdev, &g.side);
  g.current = g.side;
  g.previous = g.side;
  job.side = 0;
  g.currentSource = job_SelectPaperSource(pdev);
  if (result == 0) result = job_SnapshotGeometry(pdev);
  job.sheet = job.side = job.logicalPages = 0;
  job.slot = job.sideInSheet = 0;
  job.extentFirst = job.extentSides = 0;
  job.stampMode = job.annotation = job.decorationSide = 0;
  pdev->firstPageSettings = pdev->settings;
  job_ResetGraphicsState(pdev, true);
  if (result == 0) {
    JobLayout& l = pdev->layout;
    if (l.formRegistration) {
      l.recorded = 1;
    } else if (FaxPerDestination(pdev)) {
      job.faxFirstPaper = g.side;
      l.recorded = 1;
    } else {
      // A header held to the job end (it counts the sides) holds a fax
      // cover sheet as well, so that its bytes never come before the header.
      const bool held = HeaderAtEnd(pdev);
      if (!held) result = job_BeginJobOutput(pdev, 0);
      if (result == 0 && pdev->faxJob && job.faxCover && !held) {
        result = job_DrawFaxCover(pdev, 0);
        if (result == 0 && job.faxCoverOnly) ++job.logicalPages;
      }
      if (result == 0 && l.frontCoverMode == 2 && !l.recorded) result = job_EmitBlankSheet(pdev, l.frontCoverSource);
    }
  }
  if (result != 0) job_Abort(pdev);
  return result;
}

// Ends a side-buffered side's recording once its colour is known; the rest
// of the side goes straight to the drawing library.
// The page colour kind a side begins with: the application's colour
// sub-mode while it is on (escape 4211), whose values are the kinds
// themselves: 0 left to the side's colours, 1 monochrome, 2 colour; else the
// job's colour mode.
uint32_t SideColourKind(const Pdev* pdev) {
  const AppEscapeState& app = pdev->appEscape;
  if (app.subModeOn && app.subModeValue >= 0 && app.subModeValue <= 2) return static_cast<uint32_t>(app.subModeValue);
  return static_cast<uint32_t>(pdev->layout.colorMode);
}

int DecideBufferedSide(Pdev* pdev) {
  const JobState& job = pdev->job;
  if ((job.flags & 0xF) != 0xF || !SideRecording(pdev) || (job.record & RF_WHOLE) || job.colorKind == 0 ||
      job.colors.flag != 0)
    return 0;
  const uint16_t side = job.side;
  int result = job_CloseRecordedSide(pdev);
  if (result == 0) result = job_PlaySide(pdev, side, 1);
  if (job_CloseExtent(pdev) != 0) result = -1;
  return result;
}

void StorePageInfo(Pdev* pdev) {
  PageInfoRecord info{};
  std::memcpy(info.geometry, &pdev->geometry.side, sizeof info.geometry);
  info.landscape = static_cast<uint32_t>(pdev->geometry.sideLandscape);
  chn_PutPageInfo(pdev->channel, pdev->job.side, kPageInfoRecordSize, &info);
}

// One side of a separator sheet in a job recorded whole: a recorded side of
// its own, so that the replay keeps it in its place between the sheets.
int RecordSeparatorSide(Pdev* pdev) {
  JobState& job = pdev->job;
  if (!Extent(pdev) && job_OpenExtent(pdev, kGrowthWhole) != 0) return -1;
  if (job_BeginSideRecording(pdev, RF_SETUP | RF_WHOLE) != 0) return -1;
  int result = job_EmitBlankSheet(pdev, pdev->layout.separatorSource);
  if (job_CloseRecordedSide(pdev) != 0) result = -1;
  ++job.side;
  return result;
}

// The separator sheets due before the physical sheet about to begin (each
// number fires once a job). A separator is a sheet of its own: its front,
// and its blank back when the cover source prints both sides, or always in
// two-pass duplex, which runs every sheet through the printer twice. In a
// job recorded whole each of its sides is recorded on its own, so that the
// passes of two-pass duplex keep fronts and backs apart and reverse order
// keeps it between the same sheets. A booklet's sheets are only laid out
// when it is played, and a form registration keeps one page: neither takes
// separators.
int EmitSeparators(Pdev* pdev) {
  JobState& job = pdev->job;
  JobLayout& l = pdev->layout;
  if (!l.separators || l.booklet || l.formRegistration) return 0;
  const bool recorded = l.recorded && !l.poster;
  const int16_t sideInSheet = job.sideInSheet;
  int result = 0;
  for (uint16_t& number : l.separatorNumbers) {
    if (number == 0 || number != job.sheet + 1) continue;
    number = 0;
    job_ResetGraphicsState(pdev, false);
    const int sides = job_NeedsBlankBack(pdev, 2) || l.twoPassDuplex ? 2 : 1;
    for (int16_t side = 0; side < sides && result == 0; ++side) {
      job.sideInSheet = side;
      result = recorded ? RecordSeparatorSide(pdev) : job_EmitBlankSheet(pdev, l.separatorSource);
    }
    job.flags |= JF_SIDE;
  }
  job.sideInSheet = sideInSheet;
  return result;
}

int BeginSheet(Pdev* pdev) {
  JobState& job = pdev->job;
  const JobLayout& l = pdev->layout;
  if (job.flags & (JF_SIDE | JF_CONTENT)) return -1;
  job.flags |= JF_SIDE;
  job.turnImages = lay_IsPageRotated(pdev) == 1 ? 1 : 0;
  job.colorKind = SideColourKind(pdev);
  job.contentFlag = 2;
  job_ResetGraphicsState(pdev, false);
  bool changed = false, sizeChanged = false;
  job_TestSetupChange(pdev, &changed, &sizeChanged);
  int result = 0;
  if (changed && l.sides == 2) result = job_EmitBlankBack(pdev, job_NeedsBlankBack(pdev, 0) ? 1 : 0) == 0 ? 0 : -1;
  // EmitBlankBack only acts on a back side; the side begun here stays begun.
  job.flags |= JF_SIDE;
  if (job.side != 0 || job.sheet != 0) {
    if (changed) {
      ++job.sheet;
      if (job.sideInSheet >= l.sides) job.sideInSheet = 0;
    } else if (job.sideInSheet >= l.sides) {
      ++job.sheet;
      job.sideInSheet = 0;
    }
  }
  if (result == 0) result = EmitSeparators(pdev);
  if (result != 0) return -1;
  if (l.poster) {
    if (!PosterRecordedWhole(pdev))
      result = job_OpenExtent(pdev, kGrowthSide);
    else if (!Extent(pdev))
      result = job_OpenExtent(pdev, kGrowthWhole);
    if (result == 0) result = job_BeginSideRecording(pdev, RF_WHOLE | RF_SETUP | RF_AXIS);
    if (result == 0) StorePageInfo(pdev);
  } else if (l.booklet) {
    if (!Extent(pdev)) {
      result = job_OpenExtent(pdev, kGrowthWhole);
      pdev->layout.bookletMirrored = Feature(pdev, kFeatureNoMirror) ? 0 : 1;
    }
    if (result == 0) result = job_BeginSideRecording(pdev, RF_KINDS);
    if (result == 0) StorePageInfo(pdev);
  } else {
    if (l.recorded) {
      if (!Extent(pdev)) result = job_OpenExtent(pdev, kGrowthWhole);
      if (result == 0) result = job_BeginSideRecording(pdev, RF_WHOLE | RF_SETUP);
    } else if (l.colorMode == 0) {
      result = job_OpenExtent(pdev, kGrowthSide);
      if (result == 0) result = job_BeginSideRecording(pdev, RF_SETUP);
    }
    if (result == 0 && SideRecording(pdev)) StorePageInfo(pdev);
  }
  if (result == 0) result = job_EmitPageSetup(pdev, pdev->geometry.currentSource, job_ContentSetupKind(pdev));
  return result;
}

int OpenPageContent(Pdev* pdev) {
  JobState& job = pdev->job;
  if (job.flags & JF_CONTENT) return -1;
  job.flags |= JF_CONTENT;
  if (job_DecorationSkipsClip(pdev)) job.decorationSide = 1;
  // A side that records its axis blocks gets its slot transform when it is
  // played; any other page is drawn in its slot at once.
  LayoutMatrix axis = {{1, 0, 0, 1, 0, 0}};
  int result = 0;
  if ((job.record & (RF_EXTENT | RF_AXIS)) != (RF_EXTENT | RF_AXIS)) result = lay_CurrentSlotMatrix(pdev, &axis);
  if (result == 0) result = job_SetAxis(pdev, axis.m);
  const JobLayout& l = pdev->layout;
  if (result == 0 && l.graphicsMode[0] != 0xFFFFFFFFu && l.graphicsMode[1] != 0xFFFFFFFFu) {
    result = gst_SetGraphicsMode(pdev->graphics, static_cast<int32_t>(l.graphicsMode[0]),
                                 static_cast<int32_t>(l.graphicsMode[1]));
    if (result == 0) result = gst_SetAdjustStroke(pdev->graphics, 0);
  }
  return result;
}

void RefreshGeometry(Pdev* pdev) {
  PageGeometry& g = pdev->geometry;
  g.previous = g.side;
  if (pdev->job.flags & JF_RESET) job_FillPaperGeometry(pdev, &g.side);
}

int EndSheet(Pdev* pdev) {
  JobState& job = pdev->job;
  const JobLayout& l = pdev->layout;
  if (job.flags & JF_CONTENT) return -1;
  int result = 0;
  LayoutMatrix axis{};
  if (l.poster && l.posterMarks) {
    // The marks belong to each tile's sheet, not to the poster page: their
    // axes are recorded as drawing, so the tile transform leaves them alone.
    const uint32_t kinds = job.record;
    job.record &= ~RF_AXIS;
    result |= lay_SheetMatrixAt(pdev, &axis, 0, 0, pdev->geometry.sideLandscape);
    if (result == 0) result |= job_SetAxis(pdev, axis.m);
    if (result == 0) result |= lay_DrawPosterMarks(pdev);
    job.record = kinds;
  }
  if (job_Setting(pdev, 1337)) {
    result |= lay_SheetMatrix(pdev, &axis);
    if (result == 0) result |= job_SetAxis(pdev, axis.m);
    if (result == 0) result |= job_DrawSlotBorders(pdev, job.slot - (job.decorationSide ? 1 : 0));
  }
  if (!l.formRegistration) {
    result |= job_ShowPage(pdev);
    result |= job_EndPage(pdev);
  }
  if (SideRecording(pdev)) {
    const uint16_t side = job.side;
    if (l.poster && PosterRecordedWhole(pdev)) {
      result |= job_CloseRecordedSide(pdev);
    } else if (l.poster) {
      result |= job_CloseRecordedSide(pdev);
      result |= job_PlayPosterTiles(pdev, side);
      result |= job_CloseExtent(pdev);
    } else if (l.booklet) {
      result |= job_CloseRecordedSide(pdev);
      // A booklet divided by a threshold is played as each sub-booklet fills.
      if (l.bookletDivision == 2 && !l.recorded &&
          bkl_SubBookletDone(job.extentFirst, side, l.bookletDivisionValue, l.frontCoverOneSided) == 1) {
        result |= job_ReplayBooklet(pdev);
        result |= job_CloseExtent(pdev);
      }
    } else if (l.recorded) {
      result |= job_CloseRecordedSide(pdev);
    } else if (l.colorMode == 0) {
      result |= job_CloseRecordedSide(pdev);
      result |= job_PlaySide(pdev, side, 1);
      result |= job_CloseExtent(pdev);
    } else {
      result = -1;
    }
  }
  ++job.side;
  job.slot = 0;
  ++job.sideInSheet;
  job.decorationSide = 0;
  job.flags &= ~JF_SIDE;
  return result;
}

// Ends the application page: a page without content is dropped when blank
// pages are skipped, else it is output empty.
int EndPageContent(Pdev* pdev) {
  JobState& job = pdev->job;
  if (!(job.flags & JF_CONTENT)) {
    if (pdev->layout.skipBlankPages) return 0;
    if (job_BeginPageContent(pdev) != 0) return -1;
  }
  job.flags &= ~(JF_CONTENT | JF_RESET);
  ++job.logicalPages;
  ++job.slot;
  if (job.slot >= static_cast<int16_t>(job_PagesPerSide(pdev))) EndSheet(pdev);
  return 0;
}

// Deletes the fax job's one-time file, but only when it is one of the
// driver's own temporary files: the path comes from a DEVMODE, which any
// application can fill.
int DeleteOneTimeFile(Pdev* pdev) {
  const WCHAR* path = pdev_GetString(pdev, 375);
  if (!path || !path[0]) return 0;
  return fax_DeleteTrackedTempFile(pdev->model, path) < 0 ? -1 : 0;
}

}  // namespace

// ---- job ----

int job_Begin(Pdev* pdev, HANDLE printer) {
  if (pdev->channel) job_Cleanup(pdev);
  FreeFaxSendList(pdev);
  std::memset(&pdev->layout, 0, sizeof pdev->layout);
  std::memset(&pdev->geometry, 0, sizeof pdev->geometry);
  std::memset(&pdev->job, 0, sizeof pdev->job);
  int result = job_SnapshotLayout(pdev);
  pdev->layout.printer = printer;
  pdev->job.layoutTable = Feature(pdev, kFeatureTable1) ? 1 : Feature(pdev, kFeatureTable0) ? 0 : 1;
  if (pdev->faxJob) ReadFaxSwitches(pdev);
  pdev->channel = chn_Create(mod_GetResDll());
  if (!pdev->channel) return -1;
  drw_Attach(&pdev->drawChannel, pdev->channel);
  return result;
}

int job_OpenOutput(Pdev* pdev, const WCHAR* documentName, const WCHAR* outputFile) {
  JobState& job = pdev->job;
  job.flags &= ~JF_ABORTED;
  int result = 0;
  if (!pdev->channel) return -1;
  if (pdev->graphics) gst_Destroy(pdev->graphics);
  const uint32_t value = pdev->mainDdd ? ddd_GetEntryValue(pdev->mainDdd, kGraphicsEntry, 4, 0) : 0;
  pdev->graphics = gst_Create(pdev, value, &pdev->drawChannel);
  if (!pdev->graphics) result = -1;
  clr_Destroy(&pdev->colour);
  if (result == 0) result = OpenColour(pdev);
  WCHAR* base = nullptr;
  if (pdev->mainDdd && ddd_GetRegistryBasePath(pdev->mainDdd, 0, &base) == DDD_OK && base) {
    spl_SetRegistryBase(base);
    GlobalFree(base);
  }
  job.flags = JF_OPEN;
  job.record = 0;
  job.twoPass = 0;
  job.twoPassPaper = PaperGeometry{};
  job.twoPassPaperSet = 0;
  CopyName(pdev->layout.documentName, documentName);
  CopyName(pdev->layout.outputFile, outputFile);
  if (job_CreateJobInfo(pdev) != 0) result = -1;
  if (result == 0) {
    ResetColorSet(pdev);
    result = chn_OpenPrinter(pdev->channel, pdev->layout.printer, pdev->layout.outputFile,
                             pdev->layout.documentName, nullptr);
  }
  // The held-back images and the image spool of the job.
  if (result == 0 && img_CreateSpool(&pdev->imageSpool, &pdev->imageCache, &pdev->settings, pdev->channel->owner))
    result = -1;
  // The word that carries each image's colour class to the colour pipeline.
  if (result == 0 && !pdev->colorClass && !(pdev->colorClass = img_CreateColorClass())) result = -1;
  if (result == 0 && !pdev->turnBuffer && MayTurnImages(pdev) && !(pdev->turnBuffer = img_CreateRowBuffer()))
    result = -1;
  return result;
}

void job_InitJobCodeState(Pdev* pdev, DWORD jobId) {
  pdev->job.jobId = jobId;
  pdev->job.jobCodeOpen = 1;
}

int job_OpenLibrary(Pdev* pdev) {
  if (!pdev->channel || pdev->channel->zk) return -1;
  const ZkJobSource source{pdev->layout.printer ? pdev->layout.printer : pdev->printer, &pdev->settings,
                           pdev->device};
  return zkb_Open(pdev->channel, source);
}

int job_CloseLibrary(Pdev* pdev) { return pdev->channel && pdev->channel->zk ? zkb_Close(pdev->channel) : 0; }

int job_EnsurePageContent(Pdev* pdev) {
  if (Aborted(pdev)) return -1;
  if (!Has(pdev, JF_OPEN)) {
    pdev->state |= PS_DOC_FAILED;
    return -1;
  }
  if (job_IsDecorationDrawing(pdev)) return 0;
  if (!(pdev->job.flags & JF_CONTENT) && job_BeginPageContent(pdev) != 0) {
    if (!Aborted(pdev)) pdev->state |= PS_DOC_FAILED;
    return -1;
  }
  if (!(pdev->job.flags & JF_CONTENT)) return -1;
  if (DecideBufferedSide(pdev) != 0) {
    pdev->state |= PS_DOC_FAILED;
    return -1;
  }
  return 0;
}

int job_BeginPageContent(Pdev* pdev) {
  if (Aborted(pdev) || !Has(pdev, JF_OPEN) || (pdev->job.flags & JF_CONTENT)) return -1;
  if (!(pdev->job.flags & JF_OUTPUT)) {
    if (StartOutput(pdev) != 0) return -1;
    if (CoverOnly(pdev)) return 0;
  }
  RefreshGeometry(pdev);
  int result = 0;
  if (!(pdev->job.flags & JF_SIDE)) result = BeginSheet(pdev);
  if (result == 0) result = OpenPageContent(pdev);
  if (result != 0) job_Abort(pdev);
  return result;
}

int job_SendPage(Pdev* pdev) {
  if (Aborted(pdev)) return -1;
  if (CoverOnly(pdev)) {
    if (!(pdev->job.flags & JF_OUTPUT) && StartOutput(pdev) != 0) return -1;
    return 0;
  }
  if (EndPageContent(pdev) != 0) {
    job_Abort(pdev);
    return -1;
  }
  return 0;
}

int job_End(Pdev* pdev) {
  JobState& job = pdev->job;
  if (Aborted(pdev) || !Has(pdev, JF_OPEN)) return -1;
  if (job.flags & JF_CONTENT) {
    EndPageContent(pdev);
    if (job.flags & JF_CONTENT) return -1;
  }
  if (job.flags & JF_SIDE) {
    EndSheet(pdev);
    if (job.flags & JF_SIDE) return -1;
  }
  int result = 0;
  bool cancelled = false;
  if (job_NeedsBlankBack(pdev, 1)) result |= job_EmitBlankBack(pdev, 1);
  ++job.sheet;
  if (job.logicalPages == 0) {
    chn_Close(pdev->channel, 1);
  } else {
    const JobLayout& l = pdev->layout;
    if (Extent(pdev) && l.formRegistration) {
      if (SideRecording(pdev)) result |= job_CloseRecordedSide(pdev);
      const int copy = l.startDocMark ? 0 : job_WriteFormCopy(pdev);
      if (copy < 0) {
        cancelled = true;
        result = -1;
      } else {
        result |= job_BeginJobOutput(pdev, 0);
        result |= job_PlaySide(pdev, job.extentFirst, 1);
        result |= job_SendTrailer(pdev);
        if (copy > 0 && chn_EndFileCopy(pdev->channel) != 0) result = -1;
      }
      result |= job_CloseExtent(pdev);
    } else if (Extent(pdev)) {
      if (FaxPerDestination(pdev)) {
        result |= job_ReplayPerDestination(pdev);
        result |= job_CloseExtent(pdev);
      } else {
        const bool held = HeaderAtEnd(pdev) || (job.twoPass & 0x100);
        if (held) result |= job_BeginJobOutput(pdev, 0);
        if (held && result == 0 && pdev->faxJob && job.faxCover) result |= job_DrawFaxCover(pdev, 0);
        // A recorded booklet (driver copies, covers, reverse order) is
        // replayed whole; its sheets come from the booklet replay per copy.
        if (Aborted(pdev))
          result = -1;
        else if (l.recorded)
          result |= job_Replay(pdev);
        else if (l.booklet)
          result |= job_ReplayBooklet(pdev);
        else
          result = -1;
        // The page store (its temp file and its tables, 128 bytes a
        // recorded side) goes before the trailer, which lists every page,
        // is built: a long job never holds both.
        result |= job_CloseExtent(pdev);
        if (!Aborted(pdev)) result |= job_SendTrailer(pdev);
      }
    } else {
      if (l.endCover) {
        job_ResetGraphicsState(pdev, true);
        job.sideInSheet = 0;  // a sheet of its own, not the back of the last
        result |= job_EmitBlankSheet(pdev, l.endCoverSource);
      }
      result |= job_SendTrailer(pdev);
    }
    if (pdev->faxJob) result |= DeleteOneTimeFile(pdev);
    chn_Close(pdev->channel, result == 0 ? 1 : 0);
    if (result == 0) job.jobCodeOpen = 0;
  }
  FreeJobResources(pdev);
  job.flags &= ~(JF_OPEN | JF_OUTPUT);
  return cancelled ? -1 : 0;
}

int job_Abort(Pdev* pdev) {
  JobState& job = pdev->job;
  if (Aborted(pdev) || !Has(pdev, JF_OPEN)) return -1;
  job.flags |= JF_ABORTED;
  int result = 0;
  if (pdev->channel) {
    // Whatever the page store holds goes now, with its temp file.
    if (chn_Close(pdev->channel, 0) != 0) result = -1;
    pdev->channel->mode = kChannelClosed;
    chn_Reset(pdev->channel);
  }
  job.record = 0;
  FreeJobResources(pdev);
  job.flags &= ~(JF_OPEN | JF_OUTPUT | JF_SIDE | JF_CONTENT);
  return result;
}

void job_Cleanup(Pdev* pdev) {
  job_CloseLibrary(pdev);
  FreeFaxSendList(pdev);
  img_DestroySpool(&pdev->imageSpool, &pdev->imageCache);
  img_FreeColorClass(pdev->colorClass);
  pdev->colorClass = nullptr;
  img_FreeRowBuffer(pdev->turnBuffer);
  pdev->turnBuffer = nullptr;
  bmp_ResetClipState(pdev);
  FreeJobResources(pdev);
  if (pdev->channel) chn_Destroy(pdev->channel);
  pdev->channel = nullptr;
  pdev->drawChannel = DrawChannel();
  std::memset(&pdev->job, 0, sizeof pdev->job);
}

int job_MarkReset(Pdev* newPdev, Pdev* oldPdev) {
  if (Aborted(newPdev) || Aborted(oldPdev) || (newPdev->job.flags & JF_CONTENT)) return -1;
  newPdev->job.flags |= JF_RESET;
  return 0;
}

int job_MoveJob(Pdev* newPdev, Pdev* oldPdev) {
  if (newPdev->channel) job_Cleanup(newPdev);
  newPdev->layout = oldPdev->layout;
  newPdev->geometry = oldPdev->geometry;
  newPdev->job = oldPdev->job;
  newPdev->channel = oldPdev->channel;
  newPdev->graphics = oldPdev->graphics;
  newPdev->colour = oldPdev->colour;
  newPdev->imageCache = oldPdev->imageCache;
  newPdev->imageSpool = oldPdev->imageSpool;
  newPdev->colorClass = oldPdev->colorClass;
  newPdev->turnBuffer = oldPdev->turnBuffer;
  newPdev->jobInfo = oldPdev->jobInfo;
  oldPdev->jobInfo = nullptr;
  newPdev->drawChannel = oldPdev->drawChannel;
  newPdev->appEscape = oldPdev->appEscape;
  oldPdev->appEscape.applied = 0;  // the job's settings moved with it
  if (newPdev->graphics) newPdev->graphics->channel = &newPdev->drawChannel;
  oldPdev->channel = nullptr;
  oldPdev->graphics = nullptr;
  oldPdev->colour = nullptr;
  oldPdev->imageCache = nullptr;
  oldPdev->imageSpool = nullptr;
  oldPdev->colorClass = nullptr;
  oldPdev->turnBuffer = nullptr;
  oldPdev->drawChannel = DrawChannel();
  std::memset(&oldPdev->job, 0, sizeof oldPdev->job);
  return job_MarkReset(newPdev, newPdev);
}

void job_CopyFaxSettings(Pdev* to, Pdev* from) {
  for (uint16_t id : {376, 377, 379, 380, 381}) {
    const uint16_t v = static_cast<uint16_t>(job_Setting(from, id));
    ddm_SetValue(id, &to->settings, to->device, DDMTYPE_WORD, sizeof v, &v);
  }
  for (uint16_t id : {374, 375}) {
    const WCHAR* text = pdev_GetString(from, id);
    if (text) ddm_StoreValue(id, &to->settings, to->device, -1, DDMTYPE_STRING, &text);
  }
}

int job_SetFaxDestinations(Pdev* pdev, DWORD length, const void* block) {
  if (!pdev || !length || !block) return -1;
  if (!pdev->faxJob) return 0;
  ReadFaxSwitches(pdev);
  FreeFaxSendList(pdev);
  HANDLE printer = pdev->channel && pdev->channel->spooler ? pdev->channel->spooler : pdev->printer;
  uint16_t count = 0;
  pdev->job.faxSendList = prv_GetFaxSendList(printer, 0, length, block, &count);
  pdev->job.faxSendCount = count;
  return pdev->job.faxSendList ? 0 : -1;
}

// ---- decoration and colour ----

int job_SetDecorationMode(Pdev* pdev, uint32_t stampOn, uint32_t annotationOn) {
  JobState& job = pdev->job;
  if ((job.flags & 7) != 7) return -1;
  if (stampOn) {
    job.stampMode = 1;
    if (!pdev->layout.stampKind[0] && !pdev->layout.stampKind[1]) return -1;
    return 0;
  }
  if (job.stampMode) {
    job.stampMode = 0;
    return 0;
  }
  job.annotation = annotationOn;
  return 0;
}

bool job_IsDecorationDrawing(Pdev* pdev) {
  if (pdev->job.stampMode) return pdev->layout.stampKind[0] || pdev->layout.stampKind[1];
  return pdev->job.annotation != 0;
}

int job_DecorationSkipsClip(Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  if (!pdev->job.stampMode) return pdev->job.annotation ? 1 : 0;
  if (!l.stampKind[0] && !l.stampKind[1]) return 0;
  return pdev->job.annotation ? 1 : l.stampKind[0];
}

int job_GetStampColorMode(Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  return pdev->job.stampMode && (l.stampKind[0] || l.stampKind[1]) ? l.stampValue[1] : 0;
}

bool job_IsPageOpen(Pdev* pdev) { return Has(pdev, JF_OPEN | JF_OUTPUT); }

uint16_t job_PagesPerSide(const Pdev* pdev) {
  const JobLayout& l = pdev->layout;
  return l.booklet || l.poster ? 1 : l.pagesPerSheet;
}
bool job_IsAborted(Pdev* pdev) { return Aborted(pdev); }

bool job_IsPageColorDecided(Pdev* pdev) { return !(pdev->job.flags & JF_SIDE) || pdev->job.colorKind != 0; }

bool job_IsColorDetectOff(Pdev* pdev) {
  return pdev->job.colorKind == 0 && (!(pdev->job.flags & JF_SIDE) || !job_Setting(pdev, 1289));
}

int job_MarkPageColor(Pdev* pdev) {
  if (!(pdev->job.flags & JF_SIDE) || pdev->job.colorKind != 0) return -1;
  pdev->job.colorKind = 2;
  return 0;
}

void job_ClearColorSetFlag(Pdev* pdev) { pdev->job.colors.flag = 0; }

ImgRowBuffer* job_ImageTurnBuffer(Pdev* pdev) { return pdev && pdev->job.turnImages ? pdev->turnBuffer : nullptr; }

int job_SetAxis(Pdev* pdev, const float matrix[6]) {
  if ((pdev->job.flags & 7) != 7 || !pdev->graphics) return 0;
  const uint32_t want = RF_EXTENT | RF_SIDE | RF_AXIS;
  if ((pdev->job.record & want) == want) {
    gst_StoreAxis(pdev->graphics, matrix);
    return chn_WriteBlock(pdev->channel, kBlockAxis, 24, matrix) == 0 ? 0 : -1;
  }
  return gst_SetAxis(pdev->graphics, matrix);
}

void job_ResetGraphicsState(Pdev* pdev, bool force) {
  GraphicsState* gs = pdev->graphics;
  if (!gs) return;
  const JobLayout& l = pdev->layout;
  if (force || l.resetPerPage) {
    gst_ClearCache(gs);
    gst_SetResetMode(gs, 1, (l.poster || l.booklet || l.reverseOrder || l.twoPassDuplex) ? 1 : 0);
  }
  gst_Invalidate(gs);
}

// ---- recording ----

int job_OpenExtent(Pdev* pdev, uint16_t growth) {
  JobState& job = pdev->job;
  if (!(job.flags & JF_OUTPUT) || job.record != 0) return -1;
  if (chn_BeginExtent(pdev->channel, job.side, kPageInfoRecordSize, growth) != 0) return -1;
  job.record = RF_EXTENT;
  job.extentFirst = job.side;
  job.extentSides = 0;
  return 0;
}

int job_CloseExtent(Pdev* pdev) {
  JobState& job = pdev->job;
  if (job.record != RF_EXTENT) return -1;
  job.record = 0;
  job.extentFirst = job.extentSides = 0;
  return chn_EndExtent(pdev->channel) == 0 ? 0 : -1;
}

int job_BeginSideRecording(Pdev* pdev, uint32_t kinds) {
  JobState& job = pdev->job;
  if (job.record != RF_EXTENT || (kinds & ~RF_KINDS) || !(kinds & RF_KINDS)) return -1;
  if (job.side != job.extentFirst + job.extentSides) return -1;
  if (chn_BeginSide(pdev->channel, job.side) != 0) return -1;
  job.record = kinds | RF_EXTENT | RF_SIDE;
  job.colorKind = SideColourKind(pdev);
  ResetColorSet(pdev);
  // A job that counts its colours collects those of every recorded side.
  const JobLayout& l = pdev->layout;
  if (l.colorCountMode) {
    job.colors.flag = static_cast<uint32_t>(l.colorCountFlag);
    job.colors.value = static_cast<uint32_t>(l.colorCountValue);
  }
  return 0;
}

int job_CloseRecordedSide(Pdev* pdev) {
  JobState& job = pdev->job;
  if (!SideRecording(pdev)) return -1;
  PageInfoRecord info{};
  chn_GetPageInfo(pdev->channel, job.side, kPageInfoRecordSize, &info);
  info.colorKind = job.colorKind;
  static_assert(sizeof(PageColorSet) == sizeof info.colorSet, "the colour set fits its page record");
  std::memcpy(info.colorSet, &job.colors, sizeof info.colorSet);
  std::memcpy(info.geometry, &pdev->geometry.side, sizeof info.geometry);
  int result = chn_PutPageInfo(pdev->channel, job.side, kPageInfoRecordSize, &info);
  if (chn_EndSide(pdev->channel) != 0) result = -1;
  job.record &= ~0x3Fu;
  ++job.extentSides;
  if (job.record < RF_EXTENT || job.record > (RF_EXTENT | 0x3F)) return -1;
  return result;
}
