// The language monitor's state: the monitor-wide globals, the record of one
// open port, the records of served jobs and of the printers on a port, and
// the operations every part of the monitor shares.
#pragma once
#include <windows.h>
#include <winsplp.h>

#include <cstdint>

namespace tolvlm {

// ---- port kinds (set once from the port name) ----
constexpr DWORD KIND_PORT = 0x1;
constexpr DWORD KIND_USB = 0x6;  // two bits, always together
constexpr DWORD KIND_COM = 0x10;
constexpr DWORD KIND_OTHER = 0x20;
constexpr DWORD KIND_SHARE = 0x40;

// ---- port state bits ----
constexpr DWORD ST_JOB = 0x1;
constexpr DWORD ST_POLL = 0x2;
constexpr DWORD ST_THREAD = 0x4;
constexpr DWORD ST_HEADER_SENT = 0x10;
constexpr DWORD ST_HEADER_DUE = 0x20;
constexpr DWORD ST_LOWER_OPEN = 0x40;
constexpr DWORD ST_DEVICE_OK = 0x80;
constexpr DWORD ST_RESET_SENT = 0x200;
constexpr DWORD ST_PROBE_START = 0x1000;
constexpr DWORD ST_OFFLINE = 0x2000;
// Part of the job header went out, the rest waits in the queue: no byte of
// the job may go before it.
constexpr DWORD ST_HEADER_PART = 0x4000;
constexpr DWORD ST_PRINTER_RESET = 0x20000;
constexpr DWORD ST_JOB_END_DONE = 0x40000;
constexpr DWORD ST_JOB_DELETING = 0x100000;
constexpr DWORD ST_JOB_CANCELLED = 0x800000;
constexpr DWORD ST_MANAGER_TERMINATING = 0x4000000;
constexpr DWORD ST_JOB_INFO_MISSING = 0x10000000;
constexpr DWORD ST_PARSER_JOB_OPEN = 0x20000000;
constexpr DWORD ST_CLOSING = 0x40000000;

// ---- job status bits reported for the current job ----
constexpr DWORD JS_ACTIVE = 0x1;
constexpr DWORD JS_PAUSED = 0x2;
constexpr DWORD JS_CANCELLING = 0x4;
constexpr DWORD JS_MODE_PRINTER = 0x1000000;
constexpr DWORD JS_MODE_VELOSEND = 0x10000000;
constexpr DWORD JS_CLEARED_AT_END = 0x11000107;


constexpr DWORD kMutexWait = 30000;     // every wait for the port mutex
constexpr DWORD kMonitorJobId = 0xFFFFFFFF;  // the monitor's own traffic
constexpr DWORD kStallClear = 0xFFFFFFFF;
constexpr size_t kJcidField = 81;       // at most 80 characters and the NUL
constexpr DWORD kPortSignature = 0x4F50;

// The Universal Exit Language sequence.
inline constexpr char kUel[] = "\x1B%-12345X";
constexpr DWORD kUelLength = 9;

// ---- status values, configuration block and reply parser state ----
// The status manager's two value calls (ANSI names).
typedef int (*ManagerGetStatusFn)(HANDLE manager, const char* name, BYTE* buffer, DWORD size, DWORD* needed);
typedef int (*ManagerUpdateStatusFn)(HANDLE manager, const char* name, const BYTE* data, DWORD size);
constexpr DWORD NODE_SERVED = 0x1;  // already served in the current publishing pass
constexpr DWORD NODE_MUTED = 0x2;   // receives no values and counts as served

// One named status value of a port.
struct StatusValue {
  const char* name;
  uint64_t visibility;  // model mask; all bits: every port
  BYTE* data;           // private heap, owned by the entry, or NULL
  int32_t size;         // bytes; -1 counted (elementSize * count + 4); 0 no storage
  DWORD elementSize;
  DWORD publishType;
  DWORD changed;
  uint64_t reserved;
  DWORD groups;
  DWORD flags;  // SV_SNAPSHOT, SV_KEEP; the job values carry their phase here too
};
constexpr DWORD SV_SNAPSHOT = 0x1;
constexpr DWORD SV_KEEP = 0x2;
constexpr size_t kStatusValueCount = 54;

// The trays answered as "LM_InputTray" (little-endian wire format).
struct InputTrayRecord {
  DWORD index, capacityClass, large, mediaType, fixed10000, feedLength, crossLength, direction;
};
struct InputTrayList {
  DWORD count;
  InputTrayRecord records[5];
};
static_assert(sizeof(InputTrayRecord) == 32 && sizeof(InputTrayList) == 164, "tray list layout");
struct ConfigBlock {
  char systemName[64];
  DWORD memoryKb;
  DWORD memoryMb;
  WORD hardDisk, ramDisk, duplexModule, finisher;
  InputTrayList inputTrays;
};

struct JobInfoNode {
  StatusValue value;
  JobInfoNode* next;
};
struct JobInfoQueue {
  DWORD count;
  JobInfoNode* first;
};

struct ReplyCommand;
struct ReplyParserState {
  DWORD hasSaved;
  char* savedText;
  const ReplyCommand* command;  // NULL: the empty row
  DWORD lastResult;             // 5 ended, 6 incomplete
  DWORD skipping;
  DWORD mode;                   // 0x1 answering an INQUIRE
  DWORD reserved;
  BYTE* jobInfo;
  DWORD jobInfoSize;
  DWORD phase;
  DWORD repeatCount;
};
constexpr DWORD JOB_START_REPORTED = 0x20;

// The status manager's functions the monitor calls (bound by name).
typedef int(WINAPI* ManagerOpenFn)(LPCWSTR printer, LPCWSTR server, DWORD mode, HANDLE* manager);
typedef int(WINAPI* ManagerCloseFn)(HANDLE manager);
typedef int(WINAPI* ManagerGetStatusWFn)(HANDLE manager, LPCWSTR name, BYTE* buffer, DWORD size, DWORD* needed);
typedef int(WINAPI* ManagerSetNotifyExFn)(HANDLE manager, DWORD count, const char* names, const HANDLE* events,
                                          HANDLE* registration);
typedef int(WINAPI* ManagerKillNotifyFn)(HANDLE manager, HANDLE registration);
constexpr DWORD NODE_SEEN = 0x10000;  // marked during the node sync

// One printer of a port and its status-manager connection. The port's list
// holds one reference, a running notification thread another; the last one
// frees the node, so a thread never reads a node that is gone.
struct ManagerNode {
  ManagerNode* next;
  LPWSTR printerName;
  HANDLE printer;        // spooler handle of the printer, or NULL
  DWORD managerLive;     // a status manager is connected (module loaded, handle open)
  // Status publishing (the status manager's connection and what it was told).
  HANDLE manager;                  // the status manager's handle for this printer, or NULL
  HANDLE printerOpened;            // set once the printer handle exists, or NULL
  ManagerGetStatusFn getStatus;    // reads a value from the status manager: 0 on success
  ManagerUpdateStatusFn updateStatus;  // delivers a value: 0 on success
  DWORD nodeFlags;                 // NODE_MUTED, NODE_SERVED, NODE_SEEN
  uint64_t modelMask;              // models the connection serves
  DWORD lastPrinterStatus;         // PRINTER_STATUS bits last given to the spooler for it
  // The connection: the loaded library and the rest of its functions.
  HMODULE module;
  ManagerOpenFn openManager;
  ManagerCloseFn closeManager;
  ManagerGetStatusWFn getStatusW;
  FARPROC setReqStatusEvent, resSetStatus, setNotifyEvent;  // bound, never called
  ManagerSetNotifyExFn setNotifyEventEx;
  ManagerKillNotifyFn killNotifyEvent;
  FARPROC setNotifyCallbackEx, killNotifyCallback;  // bound, never called
  DWORD notifyThreadId;  // by which the notification thread finds its node
  HANDLE stopEvent;      // set when the node leaves the port's list
  LONG refs;
};

// One served spooler job, followed until the printer reports it done.
struct JobRecord {
  DWORD jobId;
  char startJcid[kJcidField];
  char endJcid[kJcidField];
  ManagerNode* node;
  DWORD flags;  // 0x10: the last-page-ejected notice was sent
  JobRecord* next;
};
constexpr DWORD JOB_NOTIFIED = 0x10;

// One open port. Allocated zero-filled from the monitor's heap with the port
// name stored inline at its end.
struct PortRecord {
  DWORD signature;
  DWORD size;
  PortRecord* next;
  LPWSTR portName;
  DWORD state;  // changed and read atomically: port threads read it without the lock
  LPWSTR printerName;
  DWORD jobId;
  DWORD docInfoLevel;
  DOC_INFO_2W* docInfo;  // levels 1 and 2 share the first three members
  HANDLE lowerHandle;
  DWORD kind;
  ManagerNode* managerNodes;
  ManagerNode* jobNode;
  JobRecord* jobHead;
  JobRecord* jobTail;
  BYTE replyParser[64];
  LONG pendingLength;
  BYTE* pendingData;
  char* replyRemainder;
  HANDLE portMutex;
  HANDLE wakeEvent;
  HANDLE closeEvent;
  DWORD lastJobEndTick;
  DWORD stallTick;
  uint64_t modelMask;
  DWORD parserContinued;
  MONITOR2 lowerMonitor;
  DWORD portMode;
  DWORD receiving;
  CRITICAL_SECTION* portLock;
  HANDLE threadStoppedEvent;
  DWORD suspendRequest, wakeRequest, jobWithNode, ustatusOffDue;
  char jcid[kJcidField];
  DWORD tailValid;
  char tail[81];
  LONG languageState;  // 0 not scanned, 1 PostScript, 2 PCL XL, -1 other
  char trailerJcid[kJcidField];
  DWORD scanStop;
  DWORD jobEndWaitPending;
  DWORD lowerOpenedByPoll;
  DWORD afterReset;
  DWORD writeSeen;
  DWORD syncCounter;
  DWORD lastWriteError;
  DWORD writeStalled;
  DWORD ejectCount;
  DWORD partialWrite;
  BYTE firstUnwrittenByte;
  DWORD unwrittenCount;
  DWORD utilityWrite;
  DWORD streamStartsWithUel, resetTrailer, postscriptJob, cancelAcknowledged;
  DWORD busy;
  DWORD freeBytes;
  BYTE unitKb;
  BYTE freeUnits;
  DWORD jobEndWaitMark;
  DWORD jobEndStepDone;
  DWORD driverJcid;
  DWORD jobWatchStarted, jobWatchSuspended;
  uint64_t driverModelMask;
  DWORD recognised;
  DWORD deviceReadAtStart;
  DWORD resetTrailerSent;  // the job's reset trailer went out
  HANDLE portThread;  // the running port thread, joined before the record is freed
  HANDLE notifyThreads[16];  // notification threads, joined before the record is freed
  // Status values, the configuration answered to outside tools, the reply parser.
  StatusValue statusTable[kStatusValueCount + 1];
  JobInfoQueue jobInfoQueue;
  DWORD republish;
  BYTE pageAccumulator[48];
  DWORD jobPageCount;
  DWORD portSeverity;
  ConfigBlock configBlock;
  DWORD configStamp;   // tick count of the last decoded status block
  DWORD configBound;   // configStamp is valid
  DWORD supplyCodeMark, feederEmptyMark, idleCount, hostCancelSeen;
  char unitSerial[8];
  DWORD unitSerialStatus, displayLangStatus;  // of the last query: 0 answered, else why not
  WORD displayLang;
  ReplyParserState reply;
  // The port name follows the record.
};

// Monitor-wide state.
struct Monitor {
  HANDLE heap;
  CRITICAL_SECTION lock;  // over the port list
  PortRecord* ports;
  DWORD osMajor, osMinor;
  DWORD jobStatusMask;
  BOOL later50;  // a system later than 5.0
  PMONITORINIT init;  // from InitializePrintMonitor2
};
Monitor& lm_Globals();

// ---- private heap and text utilities (zero-filled allocations) ----
void* lm_Alloc(size_t bytes);
void lm_Free(void* block);
LPWSTR lm_DupW(LPCWSTR text);
char* lm_DupA(const char* text);
char* lm_WideToAnsi(LPCWSTR text);
// Appends text to a heap string (the old one is freed); NULL on failure (the
// old one stays).
char* lm_AppendA(char* heapText, const char* more, size_t moreLength);

DOC_INFO_2W* lm_CopyDocInfo(DWORD level, const BYTE* docInfo);
void lm_FreeDocInfo(DWORD level, DOC_INFO_2W* copy);

// ---- port list and kinds ----
DWORD lm_PortKind(LPCWSTR name);
BOOL lm_IsUsbName(LPCWSTR name);
PortRecord* lm_FindPort(LPCWSTR name);
BOOL lm_IsListed(PortRecord* port);
void lm_Lock(PortRecord* port);
void lm_Unlock(PortRecord* port);
// A copy of the port's printer name, taken under the port's lock: `name`
// is NULL when the port has none (or a long name found no memory). The
// spooler's probe replaces the name without the port's mutex, and a sync
// replaces it while the spooler's job calls run without the mutex, both
// under the lock; a thread outside the lock reads a copy, never the port's
// own string, which may be freed under it. A name of ordinary length is
// copied without the heap.
struct PrinterNameCopy {
  LPWSTR name = nullptr;
  explicit PrinterNameCopy(PortRecord* port);
  ~PrinterNameCopy();
  PrinterNameCopy(const PrinterNameCopy&) = delete;
  PrinterNameCopy& operator=(const PrinterNameCopy&) = delete;

 private:
  WCHAR inline_[260];
};
inline bool lm_IsUsb(const PortRecord* port) { return (port->kind & KIND_USB) == KIND_USB; }
void lm_SetState(PortRecord* port, DWORD bits);
void lm_ClearState(PortRecord* port, DWORD bits);
inline bool lm_Has(const PortRecord* port, DWORD bits) { return (__atomic_load_n(&port->state, __ATOMIC_SEQ_CST) & bits) != 0; }

// The request flags (wakeRequest, suspendRequest, jobWithNode, ustatusOffDue)
// are written by the spooler's threads and read by the port thread.
inline DWORD lm_Flag(const DWORD& flag) { return __atomic_load_n(&flag, __ATOMIC_SEQ_CST); }
inline void lm_SetFlag(DWORD& flag, DWORD value) { __atomic_store_n(&flag, value, __ATOMIC_SEQ_CST); }
// The port's model mask: set by device-ID reads, read by a port thread's
// first publishing before it holds the port mutex.
inline uint64_t lm_PortModelMask(const PortRecord* port) { return __atomic_load_n(&port->modelMask, __ATOMIC_SEQ_CST); }
inline void lm_SetPortModelMask(PortRecord* port, uint64_t mask) { __atomic_store_n(&port->modelMask, mask, __ATOMIC_SEQ_CST); }

// ---- port mutex ----
BOOL lm_TakeMutex(PortRecord* port);
void lm_ReleaseMutex(PortRecord* port);

// ---- the port below ----
BOOL lm_OpenLowerPort(PortRecord* port, LPWSTR printerName, DWORD jobId, DWORD level, BYTE* docInfo);
BOOL lm_SetLowerTimeouts(PortRecord* port);
BOOL lm_OpenForMonitor(PortRecord* port);
BOOL lm_CloseLowerPort(PortRecord* port);
BOOL lm_LowerGetData(PortRecord* port, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                     LPWSTR outBuffer, DWORD outSize, LPDWORD returned);
void lm_ReadPortMode(PortRecord* port);
BOOL lm_TimerElapsed(DWORD* mark, BOOL start, DWORD period);

// ---- transfer (callers hold the port mutex) ----
BOOL lm_WriteBudgeted(PortRecord* port, const BYTE* data, DWORD length, DWORD* written);
BOOL lm_WriteQueued(PortRecord* port, const BYTE* data, DWORD length, DWORD* written, BOOL queueOnFailure);
BOOL lm_WriteJobData(PortRecord* port, const BYTE* data, DWORD length, DWORD* written);
BOOL lm_WriteJobChunk(PortRecord* port, const BYTE* data, DWORD length, DWORD* written);
BOOL lm_ReadLower(PortRecord* port, BYTE* buffer, DWORD size, DWORD* read);
BOOL lm_ReadReplies(PortRecord* port, BOOL publish);
BOOL lm_ReadAll(PortRecord* port, BYTE** buffer, DWORD* capacity, DWORD* length);
BOOL lm_DrainBackChannel(PortRecord* port);
// Drops what is queued; the rest of a job header dropped with it is lost, so
// the header has to go again whole.
void lm_DropPending(PortRecord* port);

// Hands a reply text to the reply parser: 0 a reply ended (cursor after its
// form feed), 1 incomplete (the rest from the cursor is kept), 2 stop.
int lm_ParseReplyText(PortRecord* port, const char* text, size_t* cursor, DWORD* stateWord, BOOL publish);

// ---- PJL framing ----
DWORD lm_BuildPjlHeader(char* buffer, size_t capacity, const char* jcid, PortRecord* port);
DWORD lm_BuildPjlTrailer(char* buffer, size_t capacity, const char* jcid, PortRecord* port);
void lm_ScanJobStream(PortRecord* port, BYTE* data, DWORD length);
void lm_MakeJcid(char* destination);
uint16_t lm_Crc16Arc(const BYTE* data, size_t length);
void lm_SetJobJcid(const char* text, DWORD which, PortRecord* port);
JobRecord* lm_FindJobByJcid(const char* text, DWORD which, PortRecord* port);
constexpr size_t kHeaderCapacity = 1024;

// ---- job path ----
BOOL lm_IsServed(PortRecord* port);
void lm_AddJobRecord(DWORD jobId, PortRecord* port);
BOOL lm_CompleteFirstJob(PortRecord* port);
BOOL lm_MarkJobEjected(HANDLE printer, DWORD jobId, JobRecord* record);
BOOL lm_EndJobRecords(PortRecord* port, BOOL cancel);
DWORD lm_CountWaitingJobs(PortRecord* port);
void lm_SignalCloseEvent(PortRecord* port, DWORD waitMs);

// ---- device ID and the printers on a port ----
BOOL lm_ReadDeviceId(PortRecord* port);
BOOL lm_RecognizeModel(PortRecord* port, char* text);
void lm_ReadDriverModelMask(LPCWSTR printerName, PortRecord* port);
// The model bits of the printer's driver (from the model table); 0 when the
// driver is not one the monitor knows.
uint64_t lm_DriverModelMask(LPCWSTR printerName);
void lm_FreeNodes(PortRecord* port);
BOOL lm_PublishJobPaused(PortRecord* port);
BOOL lm_JobStillQueued(PortRecord* port);
BOOL lm_EjectAllJobs(PortRecord* port);

// ---- the status-manager link ----
// The node of exactly this printer name, or NULL.
ManagerNode* lm_FindManagerNode(LPCWSTR printerName, PortRecord* port);
// The node of the printer, made (and connected when the printer is watched)
// when missing; NULL for a printer of another driver.
ManagerNode* lm_NodeFor(PortRecord* port, LPCWSTR printerName);
ManagerNode* lm_CreateManagerNode(LPCWSTR printerName, PortRecord* port, BOOL publishAll);
BOOL lm_RemoveManagerNode(ManagerNode* node, PortRecord* port);
BOOL lm_SyncManagerNodes(PortRecord* port);
BOOL lm_ReconnectManagers(PortRecord* port);
BOOL lm_IsWatchedPrinter(LPCWSTR printerName);
// Drops one reference; the last frees the node and its connection.
void lm_ReleaseNode(ManagerNode* node);
// Clears ST_POLL, wakes the port thread and waits in 500 ms steps until it
// has forgotten its wake event.
void lm_StopPortThread(PortRecord* port);
BOOL lm_StartJobWatchThread(PortRecord* port);
void lm_FreeJobRecords(PortRecord* port);

// ---- port threads and the requests of outside tools ----
BOOL lm_StartPollThread(PortRecord* port);
BOOL lm_SendUstatusOff(PortRecord* port);
// Answer codes of the requests (i32 in the caller's buffer).
constexpr int32_t RQ_NOT_ALLOWED = -19;
constexpr int32_t RQ_OFFLINE = -37;
constexpr int32_t RQ_BUSY = -38;
constexpr int32_t RQ_MODELS_APART = -80;
constexpr DWORD kIsWakeupAnswer = 330;

// ---- spooler job calls (through the spooler's job interface) ----
BOOL lm_SetJobControl(HANDLE printer, DWORD jobId, DWORD control);
// The Status of a spooler job (GetJobW level 1); FALSE when unreadable.
BOOL lm_GetJobStatus(HANDLE printer, DWORD jobId, DWORD* status);
// Jobs of the printer whose Status has none of the mask bits; FALSE on failure.
BOOL lm_CountJobsWithout(HANDLE printer, DWORD mask, DWORD* count);

// ---- MONITOR2 members ----
BOOL WINAPI lm_OpenPortEx(HANDLE monitor, HANDLE monitorPort, LPWSTR portName, LPWSTR printerName, PHANDLE port,
                          LPMONITOR2 lower);
BOOL WINAPI lm_ClosePort(HANDLE port);
BOOL WINAPI lm_ReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read);
BOOL WINAPI lm_StartDocPort(HANDLE port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo);
BOOL WINAPI lm_WritePort(HANDLE port, LPBYTE buffer, DWORD length, LPDWORD written);
BOOL WINAPI lm_EndDocPort(HANDLE port);
BOOL WINAPI lm_GetPrinterDataFromPort(HANDLE port, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer,
                                      DWORD inSize, LPWSTR outBuffer, DWORD outSize, LPDWORD returned);
VOID WINAPI lm_Shutdown(HANDLE monitor);

// Process attach and detach of the library (the heap and the global lock).
BOOL lm_ProcessAttach();
void lm_ProcessDetach();

}  // namespace tolvlm

// The monitor's set-up, called once by the spooler.
extern "C" __attribute__((visibility("default"))) LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT init,
                                                                                          PHANDLE hMonitor);
