// The work of the document events of a printer DC (DrvDocumentEvent,
// document_events.cpp, dispatches to these): the start of a document, the
// job data sent to the renderer and the PJL job header block. Each answers
// 1 (DOCUMENTEVENT_SUCCESS) or -1 (DOCUMENTEVENT_FAILURE).
#pragma once
#include <windows.h>

// DOCUMENTEVENT_STARTDOCPRE: the job's settings read back from the PDEV, its
// names recorded, the document's private blocks merged, the job user check
// and the job-start prompt (either may stop the job), the settings written
// back and the annotation built. `info` may be null.
int doc_StartDocument(HANDLE printer, HDC hdc, const DOCINFOW* info);
// Job type 1 or 2 without the user's identification (setting 5129) stops
// the job with a system-modal message; 1 otherwise.
int doc_CheckJobUser(HANDLE printer, HDC hdc);

// DOCUMENTEVENT_STARTDOCPOST: the shared network printer warning (which may
// stop the job), the companion program, then the job data.
int doc_StartDocumentPost(HANDLE printer, HDC hdc, DWORD jobId);
// The warning before a new job on a shared network printer (setting 336).
int doc_WarnSharedPrinter(HANDLE printer, HDC hdc);
// Starts the companion program the driver data names with the job id; 1
// also when there is none or it does not start.
int doc_StartCompanion(HANDLE printer, HDC hdc, DWORD jobId);

// The job data of a started document, framed by EscJobDataBracket
// (DOCUMENTEVENT_STARTDOCPOST and RESETDCPOST). Every escape is sent even
// after one failed.
int doc_SendJobData(HANDLE printer, HDC hdc);
// Builds the context's PJL job header block (one header, or one per fax
// destination); 1 also when no block is wanted or possible, -1 when a
// header cannot be built.
int doc_BuildHeaderBlock(HANDLE printer, HDC hdc);

// 1 when a path names a pipe in any of its spellings ("\\.\pipe\",
// "\\?\pipe\", either slash, any case): an exchange path never read.
int doc_IsPipePath(const WCHAR* path);
