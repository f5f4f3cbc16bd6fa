// The renderer's state of one printer DC (the PDEV GDI gets from
// DrvEnablePDEV), its paper records and the accessors of its settings.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstdint>

#include "core/ddd_reader.h"
#include "core/item_engine.h"
#include "core/settings_model.h"
#include "render/device/draw_entry.h"
#include "render/device/escape_records.h"
#include "render/job/app_escape_state.h"
#include "render/job/draw_channel.h"
#include "render/job/job_layout.h"

struct GraphicsState;
struct ImageBlockCache;
struct ImageSpool;
struct JobInfoBuilder;
struct ImgRowBuffer;

constexpr uint32_t kPdevMagic = 0x58504C44;  // "DLPX"

// Document-level state bits of a PDEV.
enum : uint32_t {
  PS_DOC_STARTED = 0x4,      // a document is under way
  PS_DOC_FAILED = 0x8,       // the job could not begin: pages and drawing answer FALSE
  PS_PAGES_BEGUN = 0x4000,   // DrvEndDoc must finish the job
  PS_PAGE_OPEN = 0x8000,     // DrvStartPage does nothing while set
  PS_JOB_CARRIED = 0x100000, // DrvResetPDEV moved a running job here
};

// Margins the job DEVMODE's trailer carries (tenths of a millimetre).
struct MarginOverride {
  uint16_t paperSize;  // a dmPaperSize value; 0: none
  uint16_t driverPaperId;
  uint16_t margins[4];
};

// Paper geometry in paper units (1/18432 inch) from the top-left corner;
// right and bottom are edges of the imageable area, not margins.
constexpr int kPdevPaperChars = 32;
struct PaperRecord {
  WCHAR name[kPdevPaperChars];
  int32_t left, top, right, bottom;
  int32_t width, height;
  int32_t rotated;  // turned for landscape
  int32_t fromDdd;  // made from a DDD paper or the DDD's default paper
  DddRecord* dddPaper;  // the matching DDD paper record, owned
};

struct ColorState;
struct DeviceFontSet;

struct Pdev {
  uint32_t magic;
  SettingsBuffer settings;  // DEVMODE proper and "NDEV001" area, dmDriverExtra 1356
  DeviceBuffer* device;     // from the private heap
  HANDLE heap;
  HANDLE printer;
  uint32_t logicalResolution;
  int32_t copyCount;
  HDEV hdev;
  HSURF surface;
  HPALETTE palette;
  uint32_t state;  // PS_* bits
  PaperRecord documentPaper;
  PaperRecord outputPaper;
  SettingsModel* model;
  const DddImage* mainDdd;
  const DddImage* linkedDdd;
  WCHAR* fontSubstitutes;  // GlobalAlloc'ed table
  DeviceFontSet* deviceFonts;  // in the private heap; null: none
  MarginOverride marginOverride;
  MarginOverride resetMarginOverride;
  uint32_t dmeSwitch;
  uint32_t modelConfigFlag;
  uint32_t faxJob;             // 1 when the model is the fax product
  uint32_t startDocAnnounced;  // escape 0x5020
  SettingsBuffer firstPageSettings;
  uint32_t jobStartOption;
  // ---- the print job (render/job/job_flow.h) ----
  OutputChannel* channel;     // from job_Begin to job_Cleanup
  DrawChannel drawChannel;    // the recorder's view of the channel
  GraphicsState* graphics;    // the drawing front end of the open job
  ColorState* colour;         // the job's colour pipeline, from job_OpenOutput to job_Cleanup
  JobLayout layout;
  PageGeometry geometry;
  JobState job;
  // ---- drawing output: the page's device clip, the held-back images and
  // the job's image spool ----
  ClipPathCache clip;
  ImageBlockCache* imageCache;
  ImageSpool* imageSpool;
  // The last colour classification (1 colour, 2 exact grey, 3 near grey, 4
  // not examined), from job_OpenOutput to job_Cleanup.
  int32_t* colorClass;
  // The buffer that turns the images of turned pages, from job_OpenOutput
  // to job_Cleanup; made only for a job whose layout may turn its pages.
  ImgRowBuffer* turnBuffer;
  // ---- data handed over with escapes ----
  // The PJL header block of escape 0x5025 as the job header reads it (its
  // 20-byte head, the slots and the two offset arrays; GlobalAlloc), and
  // its size; null when none was sent.
  uint8_t* headerBlock;
  uint32_t headerBlockSize;
  // The job-information comments of the job (job_CreateJobInfo).
  JobInfoBuilder* jobInfo;
  // The application's escape switches and its opaque data block (GlobalAlloc).
  AppEscapeState appEscape;
  void* appDataBlock;
  uint32_t appDataSize;
  // The annotation, job origin, job-code blocks and page margins of the
  // private escapes (render/device/escape.h).
  EscapeData escapes;
  uint32_t magicEnd;
};

// The PDEV check of every entry point: not null and both magic words intact.
bool pdev_IsValid(const Pdev* pdev);
// The PDEV of a surface's dhpdev, checked; null (with ERROR_INVALID_PARAMETER)
// for a null surface or a PDEV that fails the check.
Pdev* pdev_FromSurface(SURFOBJ* surface);

// Settings of the PDEV through the data-access link.
int16_t pdev_GetValue(Pdev* pdev, uint16_t functionId);
BOOL pdev_GetBool(Pdev* pdev, uint16_t functionId);
const WCHAR* pdev_GetString(Pdev* pdev, uint16_t functionId);
BOOL pdev_SetShort(Pdev* pdev, uint16_t functionId, int16_t value);
// The scale in per cent (FunctionID 11). A DEVMODE without one says 0, which
// stands for 100 %: GDI's sizes divide by it and applications by the
// logical resolution made from it.
int32_t pdev_GetScale(Pdev* pdev);

// ---- paper (pdev_paper.cpp) ----
// Unit conversions of the paper geometry.
int32_t pdev_MicronsToPaper(int32_t microns);
int32_t pdev_PaperToMicrons(int32_t units);
int32_t pdev_PaperToPixels(int32_t units, int32_t dpi);
int32_t pdev_MicronsToTenths(int32_t microns);
// The document and output paper records of a PDEV. 1 or 0.
int pdev_ComputeDocumentPaper(Pdev* pdev);
int pdev_ComputeOutputPaper(Pdev* pdev);
void pdev_FreePaper(PaperRecord* paper);

struct PrintableArea {
  uint16_t paperWidth, paperHeight;
  uint16_t printableWidth, printableHeight;
  uint16_t offsetX, offsetY;
};
// In tenths of a millimetre. 1 or 0.
int pdev_GetPrintableArea(Pdev* pdev, int useResetOverride, PrintableArea* area);

// ---- capabilities (pdev_caps.cpp) ----
int pdev_FillGdiInfo(Pdev* pdev, ULONG capsSize, GDIINFO* caps);
int pdev_FillDevInfo(Pdev* pdev, ULONG devInfoSize, DEVINFO* devInfo);
