// A fault-injecting SQLite file system for the game binary built as puka_faulty: every open,
// write and sync of the profile store (profile.db and its -wal and -journal) goes through
// SQLite's own unix layer, counted, and the one chosen by PUKA_FAULT is killed or failed:
//
//   PUKA_FAULT=count              count only; the totals go to standard error at exit
//   PUKA_FAULT=kill:OP:N          SIGKILL at the N-th OP (write, sync or open), before it happens
//   PUKA_FAULT=fail:OP:N[:K]      the N-th OP and the K-1 after it fail with an I/O error
//   PUKA_FAULT=full:OP:N[:K]      the same with "disk full" (a disk that fills, then clears)
//
// Other files (the games and notification stores) pass through untouched and uncounted.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Op { kOpen, kWrite, kSync, kOpCount };
const char* const kOpNames[] = {"open", "write", "sync"};

struct Plan {
    enum Mode { None, Count, Kill, Fail, Full } mode = None;
    Op op = kWrite;
    long at = 0;     // 1-based
    long times = 1;  // consecutive faults from `at`
};

Plan gPlan;
long gCounts[kOpCount] = {};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;

struct FaultFile {
    sqlite3_file base;
    bool counted;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

bool isStoreFile(const char* name) {
    if (!name) return false;
    const char* slash = std::strrchr(name, '/');
    return std::strncmp(slash ? slash + 1 : name, "profile.db", 10) == 0;
}

/// Counts one operation; true when it must fail.
bool strikes(Op op) {
    long n = ++gCounts[op];
    if (gPlan.mode <= Plan::Count || op != gPlan.op || n < gPlan.at || n >= gPlan.at + gPlan.times) return false;
    if (gPlan.mode == Plan::Kill) ::kill(::getpid(), SIGKILL);
    return true;
}

int failCode(Op op) {
    if (gPlan.mode == Plan::Full) return SQLITE_FULL;
    return op == kWrite ? SQLITE_IOERR_WRITE : op == kSync ? SQLITE_IOERR_FSYNC : SQLITE_CANTOPEN;
}

FaultFile* self(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return self(f)->real(); }

int xClose(sqlite3_file* f) {
    int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (self(f)->counted && strikes(kWrite)) return failCode(kWrite);
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) {
    if (self(f)->counted && strikes(kSync)) return failCode(kSync);
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

const sqlite3_io_methods kMethods = {3,       xClose,      xRead,      xWrite,     xTruncate,    xSync,
                                     xFileSize, xLock,     xUnlock,    xCheckReservedLock, xFileControl,
                                     xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                     xShmUnmap, xFetch,    xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    FaultFile* ff = self(f);
    ff->base.pMethods = nullptr;
    ff->counted = isStoreFile(name);
    if (ff->counted && strikes(kOpen)) return failCode(kOpen);
    int rc = gReal->xOpen(gReal, name, ff->real(), flags, outFlags);
    // Only a file the real layer opened gets methods (SQLite closes it through them).
    if (ff->real()->pMethods) ff->base.pMethods = &kMethods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int sync) { return gReal->xDelete(gReal, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }

void reportCounts() {
    std::fprintf(stderr, "faultvfs: opens=%ld writes=%ld syncs=%ld\n", gCounts[kOpen], gCounts[kWrite], gCounts[kSync]);
}

bool parsePlan(const std::string& text) {
    if (text == "count") {
        gPlan.mode = Plan::Count;
        return true;
    }
    char mode[8] = {}, op[8] = {};
    long at = 0, times = 1;
    int got = std::sscanf(text.c_str(), "%7[a-z]:%7[a-z]:%ld:%ld", mode, op, &at, &times);
    if (got < 3 || at < 1 || times < 1) return false;
    std::string m = mode, o = op;
    gPlan.mode = m == "kill" ? Plan::Kill : m == "fail" ? Plan::Fail : m == "full" ? Plan::Full : Plan::None;
    gPlan.op = o == "open" ? kOpen : o == "write" ? kWrite : o == "sync" ? kSync : kOpCount;
    gPlan.at = at;
    gPlan.times = times;
    return gPlan.mode != Plan::None && gPlan.op != kOpCount;
}

// Registered as the default before main, so the game's own open goes through it unchanged.
__attribute__((constructor)) void installFaultVfs() {
    const char* plan = std::getenv("PUKA_FAULT");
    if (!plan) return;
    if (!parsePlan(plan)) {
        std::fprintf(stderr, "faultvfs: cannot read PUKA_FAULT=%s\n", plan);
        std::exit(3);
    }
    sqlite3_initialize();
    gReal = sqlite3_vfs_find(nullptr);
    gVfs = *gReal;
    gVfs.zName = "faultvfs";
    gVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + gReal->szOsFile;
    gVfs.xOpen = xOpen;
    gVfs.xDelete = xDelete;
    gVfs.xAccess = xAccess;
    gVfs.xFullPathname = xFullPathname;
    gVfs.pNext = nullptr;
    sqlite3_vfs_register(&gVfs, 1);
    std::atexit(reportCounts);
}

}  // namespace
