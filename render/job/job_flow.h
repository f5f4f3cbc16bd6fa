// The print job inside the renderer: what the document and page entry
// points call, and in which order the pages of a document reach the drawing
// library. A job is drawn directly (fixed colour, no reordering), side by
// side through the page store (automatic colour: each side is recorded until
// its colour is known, then played), or recorded whole and replayed at the
// end of the document.
//
// Results: 0 success, -1 failure, unless a function says otherwise. A failure
// while the output starts or while page content begins aborts the job: the
// channel closes as failed, the job's resources are freed, and every later
// page call answers -1.
#pragma once
#include <windows.h>

#include <cstdint>

#include "render/job/job_layout.h"
#include "render/job/layout_transforms.h"

struct Pdev;
struct LayoutMatrix;

// ---- settings snapshot (job_snapshot.cpp) ----
// A numeric setting of the PDEV as a signed 32-bit value (0 when it cannot
// be read), and a feature flag of its DDD.
int32_t job_Setting(Pdev* pdev, uint16_t functionId);
bool job_HasFeature(Pdev* pdev, uint32_t flag);
// Fills the layout from the PDEV's settings; -1 when a value is outside its
// list (the job cannot start). Names, printer handle and the values the job
// keeps while it runs are left as they are.
int job_SnapshotLayout(Pdev* pdev);
// Fills the page layout values of the geometry (after the paper records).
int job_SnapshotGeometry(Pdev* pdev);
// Setting 8205 clamped into 0x03000000..0x03010000.
uint32_t job_GetJobVersion(Pdev* pdev);
// The clamped job version when setting 1332 is set, else 0x03000000.
uint32_t job_GetAppJobVersion(Pdev* pdev);
// A PDEV paper record (1/18432 inch) as a side's paper record (0.1 mm):
// printable area centred, or the whole paper for a full-bleed job.
void job_FillPaperGeometry(Pdev* pdev, PaperGeometry* out);

// ---- sheet page setup (page_setup.cpp) ----
// Page setup kinds.
enum : uint8_t { kSetupMonochrome = 1, kSetupColor = 2, kSetupAsJob = 3 };
constexpr uint16_t kPageSetupBlockSize = 56;

// The page setup of a side as it is recorded.
struct PageSetupBlock {
  uint8_t kind;
  uint8_t trayCode;
  uint8_t paperId;
  uint8_t reserved0;
  float width, length;  // millimetres, custom papers only
  PaperGeometry paper;
  int16_t source;
  int16_t reserved1;
  int32_t contentFlag;
  int16_t sideInSheet;
  int16_t reserved2;
};
static_assert(sizeof(PageSetupBlock) == kPageSetupBlockSize, "a page setup block is 56 bytes");

// The paper id and size the drawing library gets for a paper: a fixed paper
// sends its id and no size; a custom paper (its minimum and maximum sizes
// differ) id 255 with its size in millimetres, except that exactly 210.0 x
// 297.0 mm is sent as id 2. -1 for a fixed paper without an id or a custom
// paper with one. `dddId` 0xFFFF means none.
int psu_PaperId(uint16_t dddId, bool custom, int16_t widthTenths, int16_t lengthTenths, uint8_t* id, float* width,
                float* length);
// The DDD paper record of a paper code (ddd_FreeRecord it); null when the
// DDD has none.
struct DddPaperRecord;
DddPaperRecord* psu_ReadPaper(Pdev* pdev, int16_t code);
// The tray code the drawing library gets for a paper source: the byte of
// the source's DDD record (0 when the DDD has none).
uint8_t job_TrayCode(Pdev* pdev, int16_t source);
// The source of the side about to begin, or -1.
int16_t job_SelectPaperSource(Pdev* pdev);
// The page setup change test of a side begin: whether the source or paper changed.
void job_TestSetupChange(Pdev* pdev, bool* changed, bool* sizeChanged);
// Whether a sheet from `source` can be printed on both sides.
bool job_IsDuplexCapable(Pdev* pdev, const PaperGeometry& paper, int16_t source);
// 1 when a paper of this size (tenths of a millimetre) lies inside the size
// range of duplex printing: the size pair that the duplex setting's option
// (the job's long or short edge, long edge for a simplex job) names with its
// further number; a duplex without a range takes every paper.
int16_t job_DuplexRange(Pdev* pdev, int16_t width, int16_t length);
// Whether a blank back is due: type 0 after a setup change, 1 at job end, 2
// after a separator sheet.
bool job_NeedsBlankBack(Pdev* pdev, int type);
// The page setup of a side with source `source` and page setup kind `kind`:
// a page-store block while the side records page setups, else the page
// values and the page start of the drawing library.
int job_EmitPageSetup(Pdev* pdev, int16_t source, uint8_t kind);
// Sends a recorded (or replayed) page setup to the drawing library.
int job_StartPageFromSetup(Pdev* pdev, const PageSetupBlock& block);
int job_EmitBlankBack(Pdev* pdev, int needed);
int job_EmitBlankSheet(Pdev* pdev, int16_t source);
// The page setup kind of a side with content / of a blank sheet.
uint8_t job_ContentSetupKind(Pdev* pdev);
uint8_t job_BlankSetupKind(Pdev* pdev);

// ---- job and page flow (job_flow.cpp) ----
int job_Begin(Pdev* pdev, HANDLE printer);
int job_OpenOutput(Pdev* pdev, const WCHAR* documentName, const WCHAR* outputFile);
void job_InitJobCodeState(Pdev* pdev, DWORD jobId);
int job_EnsurePageContent(Pdev* pdev);
int job_BeginPageContent(Pdev* pdev);
int job_SendPage(Pdev* pdev);
int job_End(Pdev* pdev);
int job_Abort(Pdev* pdev);
void job_Cleanup(Pdev* pdev);
int job_MarkReset(Pdev* newPdev, Pdev* oldPdev);
// A fax job's own settings (cover sheet, destinations, the exchange and
// one-time file paths) carried from the old settings into the new ones.
void job_CopyFaxSettings(Pdev* to, Pdev* from);
// The fax destination list of the job (a "VSND001" block); -1 for a null
// PDEV, length or block, or when the block is not a whole list.
int job_SetFaxDestinations(Pdev* pdev, DWORD length, const void* block);
// DrvResetPDEV: the running job (its records, channel and drawing front end)
// moves to the new PDEV and is marked reset; the old PDEV keeps nothing of
// it. -1 when the job refuses the reset.
int job_MoveJob(Pdev* newPdev, Pdev* oldPdev);
// The start of the job in the drawing library with the header blob of a
// destination and the pattern resolution; the trailer blob and the job's end.
int job_BeginJobOutput(Pdev* pdev, int destination);
int job_SendTrailer(Pdev* pdev);
// The drawing library's context of the job (opened by DrvStartDoc).
int job_OpenLibrary(Pdev* pdev);
int job_CloseLibrary(Pdev* pdev);

int job_SetDecorationMode(Pdev* pdev, uint32_t stampOn, uint32_t annotationOn);
bool job_IsDecorationDrawing(Pdev* pdev);
int job_DecorationSkipsClip(Pdev* pdev);
int job_GetStampColorMode(Pdev* pdev);
bool job_IsPageOpen(Pdev* pdev);
// The application pages that fill one sheet side: the job's pages per
// sheet, but 1 for booklets and posters, which place each page themselves.
uint16_t job_PagesPerSide(const Pdev* pdev);
bool job_IsAborted(Pdev* pdev);
bool job_IsPageColorDecided(Pdev* pdev);
bool job_IsColorDetectOff(Pdev* pdev);
int job_MarkPageColor(Pdev* pdev);
void job_ClearColorSetFlag(Pdev* pdev);
// The job's turning buffer while the page lies turned on its sheet (its
// images are then sent turned), else null.
struct ImgRowBuffer;
ImgRowBuffer* job_ImageTurnBuffer(Pdev* pdev);
int job_SetAxis(Pdev* pdev, const float matrix[6]);
// Show page and end page of the side: page-store blocks while the side
// records them, else drawing-library calls.
int job_ShowPage(Pdev* pdev);
int job_EndPage(Pdev* pdev);
// Resets the graphics state between sides; with force (or a job that resets
// per page) the cache is cleared as well. The cache is always invalidated.
void job_ResetGraphicsState(Pdev* pdev, bool force);

// Recording of sides into the page store.
int job_OpenExtent(Pdev* pdev, uint16_t growth);
int job_CloseExtent(Pdev* pdev);
int job_BeginSideRecording(Pdev* pdev, uint32_t kinds);
int job_CloseRecordedSide(Pdev* pdev);

// ---- replay of recorded sides (replay.cpp) ----
// A side number with this bit stands for no side.
constexpr uint16_t kNoSide = 0x8000;
// The colour mode argument that stands for the job's own.
constexpr int32_t kJobColourMode = -1;
// Play flags of a side: apply its recorded page setup, show page at a
// show-page block, end page at an end-page block, set its axis blocks
// (through the given transform).
enum : uint32_t { kPlaySetup = 0x01, kPlayShowPage = 0x02, kPlayEndPage = 0x04, kPlayAxis = 0x08 };
// Plays recorded side `side` of the open extent (0 when none is open; -1
// before the output started). Its page setup kind comes from the colour
// recorded for the side and for `partner`, the side sharing its sheet side
// (kNoSide for none; the side itself is refused), under `colourMode` (0
// automatic, 1 or 2 fixed). A `sourceOverride` other than -1 replaces the
// recorded tray code; axis blocks are set as recorded, then `transform`.
int job_PlaySide(Pdev* pdev, uint16_t side, uint32_t flags, const LayoutMatrix* transform = nullptr,
                 uint16_t partner = kNoSide, int32_t colourMode = kJobColourMode, int16_t sourceOverride = -1);
// The whole recorded job in its final order: every pass of two-pass duplex,
// every copy the driver makes, the blank covers around each copy. -1 when no
// extent is open.
int job_Replay(Pdev* pdev);
// The sides of the open extent once, in the job's order (counted only, in
// the counting pass of two-pass duplex).
int job_ReplaySides(Pdev* pdev);
// Sides first..last of a two-pass job in the current pass: the back sides in
// pass one, the front sides in pass two; in the counting pass their number
// is added to the two-pass side count.
int job_PlayTwoPass(uint16_t first, uint16_t last, Pdev* pdev, uint32_t flags);
// The two-pass side count the job header needs: the sides of pass one over
// all copies (cover sheets included), left in the job state's twoPassSides.
int job_CountTwoPassSides(Pdev* pdev);

// ---- save-a-copy file (save_copy.cpp) ----
// Makes every missing folder of a path (separators '\\', '/' and U+00A5; a
// drive and the server and share of a UNC path are not made): 0, or the
// error of the folder that could not be made.
DWORD job_CreateFolderPath(const WCHAR* folder);
// Opens the copy file of a form registration on the channel: 1 opened, 0
// no copy (none asked for, or the user chose to go on without it), -1 the
// user cancelled the job.
int job_WriteFormCopy(Pdev* pdev);

// ---- the job's other steps: header and trailer (job_header.cpp), the fax
// cover and destinations (fax_job.cpp), booklets and posters
// (replay_layout.cpp), the application escapes (app_escapes.cpp) ----
// The job header blob of a destination and the trailer blob; the
// job-information page record of a side.
int job_SendHeaderBlob(Pdev* pdev, int destination);
int job_SendTrailerBlob(Pdev* pdev);
int job_AddPageInfo(Pdev* pdev, bool custom);
// The job's job-information builder: made (or emptied) when the output
// opens, freed with the job's resources.
// The job values of the comment lines, from the job layout, the page
// geometry and the job's counters.
struct JobInfoJob;
JobInfoJob job_InfoValues(Pdev* pdev);
int job_CreateJobInfo(Pdev* pdev);
void job_FreeJobInfo(Pdev* pdev);
// The fax cover sheet of a destination.
int job_DrawFaxCover(Pdev* pdev, int destination);
// Replays of recorded jobs in their final order.
int job_ReplayBooklet(Pdev* pdev);
int job_ReplayPerDestination(Pdev* pdev);
int job_PlayPosterTiles(Pdev* pdev, uint16_t side);
// Plays booklet pages first..last (page-store sides), two to a sheet side.
int job_PlayBookletRange(Pdev* pdev, int first, int last);
// Draws the borders of the first `count` slots of the current side.
int job_DrawSlotBorders(Pdev* pdev, int count);
// Escape 0x5024: keeps the fax destination list ("VSND001" block) of the
// job: 0 taken, -1 refused.
int fax_TakeSendList(Pdev* pdev, const uint8_t* block, uint32_t size);
// The application escapes (4209 to 4216): the QUERYESCSUPPORT answer for
// one of them, and the escape itself, answered as DrvEscape answers.
ULONG app_QueryEscape(Pdev* pdev, ULONG code);
ULONG app_Escape(Pdev* pdev, ULONG code, ULONG inSize, const void* in, ULONG outSize, void* out);
