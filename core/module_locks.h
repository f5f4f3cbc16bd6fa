// The numbered locks of one library's copy of the settings core. Each is a
// critical section (spin count 4000) with a flag telling whether it exists.
// The UI build (tolvui, tolvdm) has seven, the renderer build (tolvgr) eight;
// the names below stand for the id of the build being compiled.
#pragma once

// Differs between the core's two flavours: never compiled into the code they share.
#if !defined(TOLV_BUILD_UI) && !defined(TOLV_BUILD_GR)
#error "a settings-core flavour (TOLV_BUILD_UI or TOLV_BUILD_GR) is needed to include this header"
#endif
#include <windows.h>

typedef int LockId;

#if defined(TOLV_BUILD_GR)
#define LOCK_DDD 0             // DDD loading and the current data version; a step of PDEV enabling
#define LOCK_MODULE 1          // module handle and folder, resource file handle and use count
#define LOCK_SPOOL_FILE 2      // registry base path of the temporary-file bookkeeping
#define LOCK_LAYOUT_TABLE 3    // created with the others; nothing depends on it
#define LOCK_DMA_LIBRARY 4     // binding of the data-access library and its use count
#define LOCK_DELAYED_TIME 5    // delayed-print time of the job header builder
#define LOCK_OS_VERSION 6      // cached operating-system answers
#define LOCK_LOCALE 7          // cached locale answers
#define LOCK_COUNT 8
#else
#define LOCK_DDD 0             // DDD loading and the current data version
#define LOCK_MODULE 1          // module handle and folder, resource file handle and use count
#define LOCK_DOC_CONTEXT 2     // list of document contexts of the document events
#define LOCK_DOCPROPS_ONCE 3   // one-time step of the document-properties entry
#define LOCK_DELAYED_TIME 4    // delayed-print time of the job header builder
#define LOCK_OS_VERSION 5      // cached operating-system answers
#define LOCK_LOCALE 6          // cached locale answers
#define LOCK_COUNT 7
#endif

// 1 when the lock is (or already was) initialised; 0 for an id outside the table
// or when the critical section cannot be created. Called for every id at process attach.
int mod_InitLock(LockId id);
// Re-entrant for the owning thread; nothing happens for an id outside the table
// or a lock that is not initialised.
void mod_EnterLock(LockId id);
void mod_LeaveLock(LockId id);
// Deletes an initialised lock and clears its flag (process detach).
void mod_DeleteLock(LockId id);

// Scoped holder of one numbered lock.
class ModuleLock {
 public:
  explicit ModuleLock(LockId id) : id_(id) { mod_EnterLock(id_); }
  ~ModuleLock() { mod_LeaveLock(id_); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;

 private:
  LockId id_;
};
