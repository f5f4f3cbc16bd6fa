// Every byte to and from the printer: budgeted writes, the queue of bytes
// the printer has not accepted yet, job data with its tail copy, and reply
// reads. Callers hold the port mutex.
#include <cstring>

#include "monitor/port_record.h"
#include "monitor/status_values.h"

namespace tolvlm {
namespace {

constexpr int kWriteTries = 50;
constexpr DWORD kRetryPause = 1000;
constexpr DWORD kReadPiece = 1024;
// An incomplete reply longer than this is no reply: it is dropped.
constexpr size_t kMaxRemainder = 65536;

// Appends bytes to the end of the queue; the queue stays as it was when
// the allocation fails.
void Enqueue(PortRecord* port, const BYTE* data, DWORD length) {
  if (!length) return;
  DWORD have = port->pendingLength > 0 ? static_cast<DWORD>(port->pendingLength) : 0;
  auto* grown = static_cast<BYTE*>(lm_Alloc(static_cast<size_t>(have) + length));
  if (!grown) return;
  if (have) std::memcpy(grown, port->pendingData, have);
  std::memcpy(grown + have, data, length);
  lm_Free(port->pendingData);
  port->pendingData = grown;
  port->pendingLength = static_cast<LONG>(have + length);
}

// The queue went out whole.
void FreeQueue(PortRecord* port) {
  lm_Free(port->pendingData);
  port->pendingData = nullptr;
  port->pendingLength = 0;
}

// Drops `count` bytes from the front of the queue.
void DropFront(PortRecord* port, DWORD count) {
  DWORD have = static_cast<DWORD>(port->pendingLength);
  if (count >= have) {
    FreeQueue(port);
    return;
  }
  std::memmove(port->pendingData, port->pendingData + count, have - count);
  port->pendingLength = static_cast<LONG>(have - count);
}

// Up to 50 budgeted writes, a second apart, until one moves a byte. A move
// of exactly one byte marks a stalling printer. Writing the queue, the tries
// stop once a device ID read of the write budget found no printer and
// dropped the queue.
BOOL WriteWithRetries(PortRecord* port, const BYTE* data, DWORD length, DWORD* moved, DWORD* error,
                      bool queue = false) {
  BOOL ok = FALSE;
  *moved = 0;
  *error = 0;
  for (int attempt = 0; attempt < kWriteTries; ++attempt) {
    if (queue && !port->pendingData) break;
    *moved = 0;
    ok = lm_WriteBudgeted(port, data, length, moved);
    *error = ok ? 0 : GetLastError();
    if (*moved == 1) port->stallTick = GetTickCount();
    if (*moved > 0) break;
    if (attempt + 1 < kWriteTries) Sleep(kRetryPause);
  }
  return ok;
}

void SetTail(PortRecord* port, const BYTE* data, DWORD length) {
  DWORD start = length > 80 ? length - 80 : 0;
  std::memcpy(port->tail, data + start, length - start);
  port->tail[length - start] = 0;
  port->tailValid = 1;
}

// Opens the port below for a reply read when it is closed; a port that
// cannot be opened means the printer is offline.
bool OpenForReading(PortRecord* port, bool* opened) {
  *opened = false;
  if (lm_Has(port, ST_LOWER_OPEN)) return true;
  if (!lm_OpenForMonitor(port)) {
    lm_SetState(port, ST_OFFLINE);
    port->portMode = 0;
    return false;
  }
  *opened = true;
  return true;
}

}  // namespace

void lm_DropPending(PortRecord* port) {
  FreeQueue(port);
  lm_ClearState(port, ST_HEADER_PART);
}

BOOL lm_WriteBudgeted(PortRecord* port, const BYTE* data, DWORD length, DWORD* written) {
  port->lastWriteError = 0;
  port->writeStalled = 0;
  bool budget = (port->portMode & 0x2) != 0;
  bool live = port->jobNode && port->jobNode->managerLive;
  *written = 0;
  if (budget) {
    DWORD unitBytes = static_cast<DWORD>(port->unitKb) * 1024;
    DWORD units = unitBytes ? port->freeBytes / unitBytes : 0;
    DWORD need = live ? 2 : 5;
    if (units < need || port->freeUnits < need) {
      port->receiving = 0;
      Sleep(300);
      lm_ReadDeviceId(port);
      // A printer that did not answer gets nothing: the read dropped the
      // queue, which may be what this call was given.
      if (port->freeUnits < need || lm_Has(port, ST_OFFLINE)) {
        port->writeStalled = 1;
        port->receiving = 0;
        return TRUE;
      }
    }
    port->receiving = 1;
  }
  if (!port->lowerMonitor.pfnWritePort) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  DWORD moved = 0;
  BOOL ok = port->lowerMonitor.pfnWritePort(port->lowerHandle, const_cast<BYTE*>(data), length, &moved);
  DWORD error = ok ? 0 : GetLastError();
  if (moved > length) moved = length;  // a port below never moves more than it was offered
  *written = moved;
  if (lm_IsUsb(port) && !ok) {
    port->writeStalled = 1;
    port->lastWriteError = error;
    if (lm_Globals().later50 && lm_Has(port, ST_JOB) && error == ERROR_CANCELLED && !lm_Has(port, ST_OFFLINE))
      lm_EndJobRecords(port, FALSE);
  }
  if (budget && lm_Has(port, ST_JOB)) {
    if (moved > 0 || error == ERROR_TIMEOUT) port->receiving = 1;
    if (!live) port->freeBytes = port->freeBytes > moved ? port->freeBytes - moved : 0;
  }
  SetLastError(error);
  return ok;
}

BOOL lm_WriteQueued(PortRecord* port, const BYTE* data, DWORD length, DWORD* written, BOOL queueOnFailure) {
  if (written) *written = 0;
  bool opened = false;
  if (!lm_Has(port, ST_LOWER_OPEN)) {
    if (!lm_OpenForMonitor(port)) return FALSE;
    opened = true;
  }
  bool usb = lm_IsUsb(port);
  BOOL result = TRUE;
  DWORD error = 0;
  DWORD reported = 0;
  bool sendData = data && length > 0;
  // Bytes the printer took are never offered again, also when the write
  // that moved them failed (a slow printer's time-out): sent twice, they
  // would garble the text the printer is reading. What is left of a text
  // the printer began to take waits in the queue, so it can be finished.
  if (port->pendingLength > 0) {
    DWORD moved = 0, writeError = 0;
    DWORD queued = static_cast<DWORD>(port->pendingLength);
    BOOL ok = WriteWithRetries(port, port->pendingData, queued, &moved, &writeError, true);
    bool dropped = !port->pendingData;
    if (!dropped) DropFront(port, moved);
    if (dropped || port->pendingLength > 0) {
      result = FALSE;
      error = moved == 0 || (usb && !ok) ? writeError : 0;
      if (queueOnFailure && sendData) Enqueue(port, data, length);
      sendData = false;
    }
  }
  if (sendData) {
    DWORD moved = 0, writeError = 0;
    BOOL ok = WriteWithRetries(port, data, length, &moved, &writeError);
    if (moved >= length || (moved > 0 && (!usb || ok))) {
      result = TRUE;
    } else {
      result = FALSE;
      error = writeError;
    }
    if (moved > 0 || queueOnFailure) Enqueue(port, data + moved, length - moved);
    reported = moved;
  }
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  if ((port->portMode & 0x2) && result)
    port->freeBytes = port->freeBytes > reported ? port->freeBytes - reported : 0;
  if (written) *written = reported;
  SetLastError(result ? 0 : error);
  return result;
}

BOOL lm_WriteJobData(PortRecord* port, const BYTE* data, DWORD length, DWORD* written) {
  DWORD moved = 0;
  BOOL ok = lm_WriteBudgeted(port, data, length, &moved);
  DWORD error = ok ? 0 : GetLastError();
  if (!ok && error == ERROR_TIMEOUT) port->lastWriteError = ERROR_TIMEOUT;
  if (!ok && (error == 10054 || error == ERROR_PRINT_CANCELLED)) {
    port->lastWriteError = error;
    *written = moved;
    SetLastError(error);
    return FALSE;
  }
  SetTail(port, data, length < 4096 ? length : 4096);
  *written = moved;
  SetLastError(0);
  return TRUE;
}

BOOL lm_WriteJobChunk(PortRecord* port, const BYTE* data, DWORD length, DWORD* written) {
  DWORD offer = length < 4096 ? length : 4096;
  DWORD moved = 0;
  BOOL ok = lm_WriteBudgeted(port, data, offer, &moved);
  if (!ok && GetLastError() == ERROR_TIMEOUT) port->lastWriteError = ERROR_TIMEOUT;
  SetTail(port, data, offer);
  *written = moved;
  port->freeBytes = port->freeBytes > moved ? port->freeBytes - moved : 0;
  return TRUE;
}

// A read that fails with ERROR_GEN_FAILURE before bringing a byte is how a
// USB printer says it has nothing to send: it counts as an empty read, so no
// stale bytes are taken for a reply and a reading loop ends on it.
BOOL lm_ReadLower(PortRecord* port, BYTE* buffer, DWORD size, DWORD* read) {
  *read = 0;
  if (!port->lowerMonitor.pfnReadPort) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  DWORD got = 0;
  BOOL ok = port->lowerMonitor.pfnReadPort(port->lowerHandle, buffer, size, &got);
  if (ok && got == 0) ok = port->lowerMonitor.pfnReadPort(port->lowerHandle, buffer, size, &got);
  if (got > size) got = size;
  if (!ok && got == 0 && lm_Globals().later50 && lm_IsUsb(port) && GetLastError() == ERROR_GEN_FAILURE) {
    SetLastError(0);
    return TRUE;
  }
  *read = got;
  return ok;
}

BOOL lm_ReadReplies(PortRecord* port, BOOL publish) {
  if (!lm_IsUsb(port)) return TRUE;
  bool opened = false;
  if (!OpenForReading(port, &opened)) return FALSE;
  DWORD stateWord = (lm_Has(port, ST_PARSER_JOB_OPEN) ? 0x4 : 0) | (port->parserContinued ? 0x40 : 0);
  char buffer[kReadPiece + 1];
  for (;;) {
    DWORD got = 0;
    if (!lm_ReadLower(port, reinterpret_cast<BYTE*>(buffer), kReadPiece, &got)) got = 0;
    buffer[got] = 0;
    char* joined = nullptr;
    const char* text = buffer;
    if (port->replyRemainder) {
      joined = lm_AppendA(port->replyRemainder, buffer, std::strlen(buffer));
      if (!joined) lm_Free(port->replyRemainder);
      port->replyRemainder = nullptr;
      if (joined) text = joined;
    }
    size_t cursor = 0;
    while (text[cursor]) {
      int r = lm_ParseReplyText(port, text, &cursor, &stateWord, publish);
      if (r == 2) break;
      if (r == 1) {
        size_t rest = std::strlen(text + cursor);
        if (rest && rest <= kMaxRemainder) port->replyRemainder = lm_DupA(text + cursor);
        break;
      }
    }
    lm_Free(joined);
    if (got == 0) break;
  }
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  if (stateWord & 0x4) lm_SetState(port, ST_PARSER_JOB_OPEN);
  else lm_ClearState(port, ST_PARSER_JOB_OPEN);
  if (stateWord & 0x1) {
    if (!lm_Has(port, ST_PARSER_JOB_OPEN)) lm_SetState(port, ST_PRINTER_RESET);
    lm_ClearState(port, ST_PARSER_JOB_OPEN);
  }
  port->parserContinued = (stateWord & 0x40) ? 1 : 0;
  return TRUE;
}

BOOL lm_ReadAll(PortRecord* port, BYTE** buffer, DWORD* capacity, DWORD* length) {
  if (!lm_IsUsb(port)) return TRUE;
  bool opened = false;
  if (!OpenForReading(port, &opened)) return FALSE;
  BOOL result = TRUE;
  BYTE piece[kReadPiece];
  for (;;) {
    DWORD got = 0;
    if (!lm_ReadLower(port, piece, kReadPiece, &got)) got = 0;
    if (got == 0) break;
    if (*length + got > *capacity) {
      DWORD grown = *capacity + 4096;
      while (grown < *length + got) grown += 4096;
      auto* bigger = static_cast<BYTE*>(lm_Alloc(grown));
      if (!bigger) {
        result = FALSE;
        break;
      }
      if (*length) std::memcpy(bigger, *buffer, *length);
      lm_Free(*buffer);
      *buffer = bigger;
      *capacity = grown;
    }
    std::memcpy(*buffer + *length, piece, got);
    *length += got;
  }
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  return result;
}

BOOL lm_DrainBackChannel(PortRecord* port) {
  bool opened = false;
  if (!lm_Has(port, ST_LOWER_OPEN)) {
    if (!lm_OpenForMonitor(port)) return FALSE;
    opened = true;
  }
  BYTE piece[kReadPiece];
  DWORD perRead = lm_IsUsb(port) ? kReadPiece : kReadPiece - 1;
  for (int round = 0; round < 2; ++round) {
    DWORD total = 0, got = 0;
    while (lm_ReadLower(port, piece, perRead, &got) && got > 0) total += got;
    if (total <= 4500) break;
    Sleep(4000);
  }
  if (opened) {
    lm_CloseLowerPort(port);
    lm_ClearState(port, ST_LOWER_OPEN);
  }
  return TRUE;
}

// Hands the text to the reply parser; text it skipped needs no keeping.
int lm_ParseReplyText(PortRecord* port, const char* text, size_t* cursor, DWORD* stateWord, BOOL publish) {
  int result = rpl_ParseReplies(text, cursor, port, stateWord, publish);
  return result == 6 ? 0 : result;
}

}  // namespace tolvlm
