// The private escapes with which the document events reach the renderer's
// PDEV on the printer DC, and their one sender.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

enum JobEscape : int {
  EscQueryOverlayDue = 0x5001,
  EscGetSettings = 0x5002,
  EscStampOverlay = 0x5003,
  EscSetOverlayOffset = 0x5004,
  EscSetSettings = 0x5005,
  EscGetAnnotation = 0x5006,
  EscSetAnnotation = 0x5007,
  EscAnnotationOverlay = 0x5008,
  EscQueryFaxProduct = 0x5009,
  EscSetDeviceBuffer = 0x500B,
  EscSetPaperMargins = 0x5010,
  EscNotifyStartDoc = 0x5020,
  EscJobDataBracket = 0x5021,
  EscSetDocName = 0x5023,
  EscSetFaxSendList = 0x5024,
  EscSetJobHeaders = 0x5025,
  EscGetAppEscapeState = 0x5028,
  EscSetAppEscapeState = 0x5029,
  EscQueryNewJob = 0x502A,
  EscSetStartDocMark = 0x502B,
  EscSetJobOrigin = 0x502C,
  EscSyncGeometryFlag = 0x5100,
};

// ExtEscape on the DC; true when the renderer answered above 0. A block
// larger than ExtEscape can carry is not sent (false).
bool doc_Escape(HDC hdc, JobEscape code, const void* in, size_t inSize, void* out = nullptr, size_t outSize = 0);
// The escapes with one u16 or u32 input.
bool doc_EscapeU16(HDC hdc, JobEscape code, uint16_t value);
bool doc_EscapeU32(HDC hdc, JobEscape code, uint32_t value);
