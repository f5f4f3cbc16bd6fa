// The status values of a port and how they reach the spooler and the status
// manager; the device ID's values and its packed status block; the
// configuration answered to outside tools; the PJL reply parser.
#pragma once
#include "monitor/port_record.h"

namespace tolvlm {

// ---- the status value table ----
void stv_InitTable(PortRecord* port);  // the template, all values empty; the parser reset
void stv_FreeTable(PortRecord* port);  // every value's data, the job-information queue, the parser's blocks
StatusValue* stv_Find(const char* name, PortRecord* port);
StatusValue* stv_FindForNode(const char* name, const ManagerNode* node, PortRecord* port);
StatusValue* stv_Lookup(const char* name, PortRecord* port, BOOL create);
DWORD stv_Size(const StatusValue* value);
BOOL stv_Store(StatusValue* value, const void* source, BOOL force);
// Installs a whole new block (heap) as the value's data when it differs from
// the old one (or there was none): 1 and marked changed; else the block is freed.
BOOL stv_Replace(StatusValue* value, BYTE* block, DWORD size);
// Stores a u32 value (created when needed); 1 when it changed (marked changed).
BOOL stv_StoreU32(const char* name, DWORD value, PortRecord* port);
DWORD stv_GroupsOfNames(const char* text, const ManagerNode* node, PortRecord* port);

int stv_PublishChanged(PortRecord* port);
BOOL stv_MarkAllChanged(PortRecord* port);
int stv_SendSnapshot(PortRecord* port, ManagerNode* node);

// The first port-status row that the words hit (PORT_STATUS and severity),
// and the PRINTER_STATUS bits of every row they hit.
void stv_PortStatusOf(const DWORD words[3], DWORD* portStatus, DWORD* severity);
DWORD stv_PrinterStatusBitsOf(const DWORD words[3]);
BOOL stv_SetPortStatus(PortRecord* port, const DWORD words[3]);
BOOL stv_PublishPortStatus(PortRecord* port, ManagerNode* node, const DWORD* words);
BOOL stv_PublishPortStatusAll(PortRecord* port);

BOOL stv_ResetPrinterStatus(PortRecord* port, BOOL publish);
BOOL stv_ResetErrorValues(PortRecord* port, BOOL markChanged);
void stv_ResetJobStatus(PortRecord* port);
BOOL stv_ResetUndeterminedValues(PortRecord* port, BOOL force);
// "SendingJobInfo" of the port's job: its names read from the spooler as the
// job starts, emptied as it ends; published either way.
BOOL stv_SetSendingJobInfo(PortRecord* port, BOOL started);
BOOL stv_SetJobActive(PortRecord* port, BOOL active);
// "PrintingJobInfo2" reports the end of job `jobId` (no pages); TRUE when it
// had data and was marked changed (the caller publishes).
BOOL stv_EndPrintingJobInfo(PortRecord* port, DWORD jobId);
// Drops the "PrintingJobInfo2" values still waiting for delivery.
void stv_FreeJobInfoQueue(PortRecord* port);
BOOL stv_UpdateExtStatus(PortRecord* port);
// "JobStatus" belongs to the status manager: read there, changed, published.
BOOL stv_ChangeJobStatus(PortRecord* port, DWORD bits, BOOL set);
// Everything the port knew of a job and of the printer's condition goes.
void stv_ResetForJob(PortRecord* port);
constexpr DWORD kStateKeptOverJobs = 0xF4401D4E;

constexpr uint64_t kSupportedModelBit = 0x0000004000000000ULL;

// ---- device ID and the packed status block ----
constexpr size_t kStatusBlockText = 82;   // characters of the STS value
constexpr size_t kStatusBlockBytes = 60;  // bytes it decodes to
constexpr size_t kStatusBlockRoom = 69;   // the decoded block's allocation

void dev_ParseDeviceId(const char* text, PortRecord* port);
void dev_ParseIdentity(const char* text, PortRecord* port);
BOOL dev_SetManufacturer(const char* value, size_t length, PortRecord* port);
BOOL dev_SetModel(const char* value, size_t length, PortRecord* port);
BOOL dev_SetEmulations(const char* value, size_t length, PortRecord* port);
// The STS value (up to ';' or the end, at most `length` characters) into a
// zero-filled block of kStatusBlockRoom bytes (the caller frees it); NULL
// when the value is not exactly 82 characters or a group is broken.
BYTE* dev_DecodeStatusBlock(const char* text, size_t length);
BOOL dev_ApplyStatusBlock(const BYTE* block, PortRecord* port);
BOOL dev_HasOption(WORD key, WORD key2, PortRecord* port);
BOOL dev_AddOption(WORD key, WORD key2, DWORD value, PortRecord* port);
BOOL dev_RemoveOption(WORD key, WORD key2, PortRecord* port);

// ---- the configuration answered as "LM_" values, one cache per port ----
constexpr DWORD kConfigFreshMs = 1000;
void cfg_Bind(PortRecord* port);
BOOL cfg_IsStale(const PortRecord* port);
// 1 answered / 0 not; see the rules of each row.
BOOL cfg_Lookup(PortRecord* port, LPCWSTR name, BYTE* destination, DWORD length, DWORD* size);
// True when `name` is one of the cache's "LM_" names.
BOOL cfg_IsConfigName(LPCWSTR name);
// The request of an outside tool for an "LM_" configuration value: refreshes
// a stale cache from the device ID, answers 0xFFFFFFFF for an offline printer
// (only into a buffer of at least 4 bytes), else from the cache. FALSE with
// ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_PARAMETER.
BOOL cfg_Answer(PortRecord* port, LPCWSTR name, BYTE* buffer, DWORD size, DWORD* returned);

// The printer's input bins (bin ids below 1000) in "PrinterBinConfig": the
// port's value, or the status manager's when the port has none; 0 when
// neither can be read.
DWORD lm_CountInputBins(PortRecord* port, ManagerNode* node);

// ---- PJL replies ----
int rpl_ParseReplies(const char* text, size_t* cursor, PortRecord* port, DWORD* requestWord, BOOL publish);
void rpl_ResetParser(PortRecord* port, BOOL withValue);
// Tests only (null otherwise): called inside rpl_ResetParser once it has
// taken the head of the job-information queue and before it reads the
// head's block, so that a test can have another thread end the queue there.
extern void (*rpl_resetLook)(PortRecord* port);

}  // namespace tolvlm
