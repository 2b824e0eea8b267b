/*
 * Puts a pass-through SQLite file system in front of the default one before main runs and makes it
 * the default, so every connection's files go through it. Each file opened through it keeps
 * SQLite's real file object right behind its own record and forwards every call to it. While a
 * DiskFault is alive, the shared state g_fault holds a path prefix, and Write and Sync on any file
 * whose name begins with it return an error instead of reaching the disk. A DiskFault sets that
 * state when it is built and turns it off when it is destroyed.
 */
#include "support/DiskFault.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace qtest {

namespace {

// One fault for the whole process, read by every open file's Write and Sync; active gates all
// refusals, and refused is reset to 0 by each new DiskFault.
struct FaultState {
  bool active = false;
  std::string prefix;  // the database's full path; its WAL and journal start with it
  int code = SQLITE_OK;
  int refused = 0;
};
FaultState g_fault;
// Stays null until Install has run, and Install uses it to run only once.
sqlite3_vfs* g_real = nullptr;
// A copy of the default file system whose methods are replaced by the wrappers below.
sqlite3_vfs g_shim;

// SQLite allocates szOsFile bytes for each open file, and Install sets that to this record plus
// the real file system's size, so the real file fits right after it.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;  // right behind this struct, in the space SQLite gives
  const char* name;    // valid until the file is closed
};

// Meaningful only for files opened through Open, which sets real.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

// Matches by prefix, so "/d/hq.db" covers "/d/hq.db-wal" and "/d/hq.db-journal", and any other
// path that begins with the same text. Files opened without a name are never refused. Each refused
// call adds one to the count.
bool Refuses(sqlite3_file* f) {
  const char* name = reinterpret_cast<ShimFile*>(f)->name;
  if (!g_fault.active || !name) return false;
  if (std::string(name).rfind(g_fault.prefix, 0) != 0) return false;
  ++g_fault.refused;
  return true;
}

// When the real open left no methods, the real file has nothing to close.
int Close(sqlite3_file* f) {
  sqlite3_file* r = Real(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
// Reads, truncation, locking and shared memory pass through even under a fault; only Write and
// Sync are refused.
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (Refuses(f)) return g_fault.code;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  // A full disk reports SQLITE_FULL at sync as at write; an I/O-error fault reports
  // SQLITE_IOERR_FSYNC here, not the write code.
  if (Refuses(f)) return g_fault.code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// The WAL index lives in memory mapped here, so its updates never pass through Write and are never
// refused.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), off, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

// Version 3, as the unix file system's own: shared memory (WAL) and memory mapping.
const sqlite3_io_methods kMethods = {3,        Close,   Read,       Write,      Truncate,
                                     Sync,     FileSize, Lock,      Unlock,     CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                     ShmBarrier, ShmUnmap, Fetch,   Unfetch};

// The real file object goes right after the ShimFile record, in the space szOsFile reserves. The
// name pointer is kept as given, not copied. If the real open set no methods, the shim sets none
// either, so SQLite does not call Close on a file that never opened.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<ShimFile*>(file);
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  f->name = name;
  const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
  f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
  return rc;
}

// Calls at the file-system level, such as delete and access, pass straight through and are never
// refused.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) {
  return g_real->xSetSystemCall(g_real, name, p);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return g_real->xGetSystemCall(g_real, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return g_real->xNextSystemCall(g_real, name); }

// Each wrapper passes g_real rather than the shim to the real method, because pAppData and the
// other fields of the copy are not the real file system's own. Version 3 is required so that every
// field copied and replaced here exists. Registering with 1 makes the shim the default.
void Install() {
  if (g_real) return;
  sqlite3_initialize();
  g_real = sqlite3_vfs_find(nullptr);
  if (!g_real || g_real->iVersion < 3)
    throw std::runtime_error("DiskFault: no default SQLite file system of version 3");
  g_shim = *g_real;
  // For example, a 24-byte ShimFile in front of a 120-byte real file gives 144 bytes for each open
  // file.
  g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
  g_shim.pNext = nullptr;
  g_shim.zName = "qtest-diskfault";
  g_shim.pAppData = nullptr;
  g_shim.xOpen = Open;
  g_shim.xDelete = Delete;
  g_shim.xAccess = Access;
  g_shim.xFullPathname = FullPathname;
  g_shim.xDlOpen = DlOpen;
  g_shim.xDlError = DlError;
  g_shim.xDlSym = DlSym;
  g_shim.xDlClose = DlClose;
  g_shim.xRandomness = Randomness;
  g_shim.xSleep = Sleep;
  g_shim.xCurrentTime = CurrentTime;
  g_shim.xGetLastError = GetLastError;
  g_shim.xCurrentTimeInt64 = CurrentTimeInt64;
  g_shim.xSetSystemCall = SetSystemCall;
  g_shim.xGetSystemCall = GetSystemCall;
  g_shim.xNextSystemCall = NextSystemCall;
  if (sqlite3_vfs_register(&g_shim, 1) != SQLITE_OK) throw std::runtime_error("DiskFault: cannot register");
}

// Before main: every connection the program opens goes through it, those a
// fixture opens before its test sets a fault too.
[[maybe_unused]] const bool g_installed = (Install(), true);

}  // namespace

// The fault state is a single global, so only one DiskFault may exist at a time. The path is made
// absolute and canonical, so a relative "data/hq.db" under a linked folder still matches the name
// SQLite opens.
DiskFault::DiskFault(const std::string& dbPath, Kind kind) {
  Install();
  if (g_fault.active) throw std::logic_error("DiskFault: one at a time");
  // SQLite opens files by their full path, symbolic links resolved.
  g_fault.prefix = std::filesystem::weakly_canonical(std::filesystem::absolute(dbPath)).string();
  g_fault.code = kind == Kind::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  g_fault.refused = 0;
  g_fault.active = true;
}

// Only active is cleared, so the prefix and code stay but are ignored until the next fault.
DiskFault::~DiskFault() { g_fault.active = false; }

// Counts refusals on every connection, and the next DiskFault resets it to 0.
int DiskFault::Refused() const { return g_fault.refused; }

}  // namespace qtest
