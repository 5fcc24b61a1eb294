// A fault-injecting file layer for the game binary built as puka_faulty: every open, write,
// sync, truncate, unlink and rename of the files the game keeps (the three SQLite stores with
// their -wal, -shm and -journal, files staged by an import, its manifest, exports, recordings,
// the shared picture) is counted, and the one chosen by PUKA_FAULT is killed or failed:
//
//   PUKA_FAULT=count              count only; the totals go to standard error at exit
//   PUKA_FAULT=kill:OP:N          SIGKILL at the N-th OP (open, write, sync, truncate, unlink or
//                                 rename), before it happens
//   PUKA_FAULT=fail:OP:N[:K]      the N-th OP and the K-1 after it fail with an I/O error
//   PUKA_FAULT=full:OP:N[:K]      the same with "disk full" (a disk that fills, then clears)
//   PUKA_FAULT_TRACE=1            also one line per counted operation on standard error
//                                 ("faultvfs: write 17 profile.db-wal"), so a test can tell
//                                 which command of a script each point belongs to
//
// SQLite's files go through SQLite's own unix layer wrapped here; the game's other files
// through the system calls below, which this binary defines in place of the C library's (so
// the game's own code and the C++ library reach them; SQLite's calls inside the wrapped layer
// are not counted twice). The debug log and the lock file are not counted: a kill there
// proves nothing about saved data.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Op { kOpen, kWrite, kSync, kTruncate, kUnlink, kRename, kOpCount };
const char* const kOpNames[] = {"open", "write", "sync", "truncate", "unlink", "rename"};

struct Plan {
    enum Mode { None, Count, Kill, Fail, Full } mode = None;
    Op op = kWrite;
    long at = 0;     // 1-based
    long times = 1;  // consecutive faults from `at`
};

Plan gPlan;
bool gTrace = false;
long gCounts[kOpCount] = {};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
thread_local int gInsideSqlite = 0;  // > 0 while SQLite's layer runs: its system calls are counted there

struct FaultFile {
    sqlite3_file base;
    bool counted;
    const char* name;  // valid while the file is open
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

const char* baseName(const char* path) {
    if (!path) return "?";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/// Counts one operation on `path`; true when it must fail.
bool strikes(Op op, const char* path) {
    if (gPlan.mode == Plan::None) return false;
    long n = ++gCounts[op];
    if (gTrace) std::fprintf(stderr, "faultvfs: %s %ld %s\n", kOpNames[op], n, baseName(path));
    if (gPlan.mode <= Plan::Count || op != gPlan.op || n < gPlan.at || n >= gPlan.at + gPlan.times) return false;
    if (gPlan.mode == Plan::Kill) ::kill(::getpid(), SIGKILL);
    return true;
}

int failCode(Op op) {
    if (gPlan.mode == Plan::Full) return SQLITE_FULL;
    switch (op) {
        case kWrite: return SQLITE_IOERR_WRITE;
        case kSync: return SQLITE_IOERR_FSYNC;
        case kTruncate: return SQLITE_IOERR_TRUNCATE;
        case kUnlink: return SQLITE_IOERR_DELETE;
        default: return SQLITE_CANTOPEN;
    }
}

/// Files whose loss or damage costs nothing of the saved game.
bool uncountedName(const char* path) {
    if (!path) return true;
    const char* slash = std::strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    return std::strncmp(base, "puka.log", 8) == 0 || std::strcmp(base, "puka.lock") == 0;
}

/// A system call on `path` (or on the file behind `fd`) counts when it is a file of the game's.
bool countsPath(const char* path) {
    if (gInsideSqlite > 0 || gPlan.mode == Plan::None || !path) return false;
    if (path[0] != '/') return !uncountedName(path);
    if (std::strncmp(path, "/proc/", 6) == 0 || std::strncmp(path, "/dev/", 5) == 0 || std::strncmp(path, "/sys/", 5) == 0)
        return false;
    return !uncountedName(path);
}

/// Counts and maybe faults OP on the file behind `fd` when it is one of the game's.
bool strikesFd(Op op, int fd) {
    if (gInsideSqlite > 0 || gPlan.mode == Plan::None || fd < 0) return false;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0 || target[0] != '/') return false;  // a pipe, a socket
    target[n] = '\0';
    return countsPath(target) && strikes(op, target);
}

bool strikesPath(Op op, const char* path) { return countsPath(path) && strikes(op, path); }

struct InSqlite {
    InSqlite() { ++gInsideSqlite; }
    ~InSqlite() { --gInsideSqlite; }
};

FaultFile* self(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return self(f)->real(); }

int xClose(sqlite3_file* f) {
    InSqlite in;
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    InSqlite in;
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (self(f)->counted && strikes(kWrite, self(f)->name)) return failCode(kWrite);
    InSqlite in;
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (self(f)->counted && strikes(kTruncate, self(f)->name)) return failCode(kTruncate);
    InSqlite in;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (self(f)->counted && strikes(kSync, self(f)->name)) return failCode(kSync);
    InSqlite in;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    InSqlite in;
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int l) {
    InSqlite in;
    return real(f)->pMethods->xLock(real(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    InSqlite in;
    return real(f)->pMethods->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    InSqlite in;
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    InSqlite in;
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    InSqlite in;
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    InSqlite in;
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) {
    InSqlite in;
    return real(f)->pMethods->xShmUnmap(real(f), del);
}
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    InSqlite in;
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    InSqlite in;
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

const sqlite3_io_methods kMethods = {3,       xClose,      xRead,      xWrite,     xTruncate,    xSync,
                                     xFileSize, xLock,     xUnlock,    xCheckReservedLock, xFileControl,
                                     xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                     xShmUnmap, xFetch,    xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    FaultFile* ff = self(f);
    ff->base.pMethods = nullptr;
    ff->counted = !uncountedName(name);  // SQLite's own temporary files have no name
    ff->name = name;
    if (ff->counted && strikes(kOpen, name)) return failCode(kOpen);
    InSqlite in;
    int rc = gReal->xOpen(gReal, name, ff->real(), flags, outFlags);
    // Only a file the real layer opened gets methods (SQLite closes it through them).
    if (ff->real()->pMethods) ff->base.pMethods = &kMethods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int sync) {
    if (!uncountedName(name) && strikes(kUnlink, name)) return failCode(kUnlink);
    InSqlite in;
    return gReal->xDelete(gReal, name, sync);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    InSqlite in;
    return gReal->xAccess(gReal, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }

void reportCounts() {
    std::fprintf(stderr, "faultvfs: opens=%ld writes=%ld syncs=%ld truncates=%ld unlinks=%ld renames=%ld\n", gCounts[kOpen],
                 gCounts[kWrite], gCounts[kSync], gCounts[kTruncate], gCounts[kUnlink], gCounts[kRename]);
}

bool parsePlan(const std::string& text) {
    if (text == "count") {
        gPlan.mode = Plan::Count;
        return true;
    }
    char mode[8] = {}, op[12] = {};
    long at = 0, times = 1;
    int got = std::sscanf(text.c_str(), "%7[a-z]:%11[a-z]:%ld:%ld", mode, op, &at, &times);
    if (got < 3 || at < 1 || times < 1) return false;
    std::string m = mode, o = op;
    gPlan.mode = m == "kill" ? Plan::Kill : m == "fail" ? Plan::Fail : m == "full" ? Plan::Full : Plan::None;
    gPlan.op = kOpCount;
    for (int i = 0; i < kOpCount; ++i)
        if (o == kOpNames[i]) gPlan.op = static_cast<Op>(i);
    gPlan.at = at;
    gPlan.times = times;
    return gPlan.mode != Plan::None && gPlan.op != kOpCount;
}

// Registered as the default before main, so the game's own open goes through it unchanged.
__attribute__((constructor)) void installFaultVfs() {
    const char* plan = std::getenv("PUKA_FAULT");
    if (!plan) return;
    gTrace = std::getenv("PUKA_FAULT_TRACE") != nullptr;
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

template <class F>
F realCall(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

/// Errors of a failed system call: an I/O error, or a full disk.
int failErrno() { return gPlan.mode == Plan::Full ? ENOSPC : EIO; }

}  // namespace

// The system calls the game's own file code makes, counted and faulted as above.
extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
    static auto real = realCall<ssize_t (*)(int, const void*, size_t)>("write");
    if (strikesFd(kWrite, fd)) return errno = failErrno(), -1;
    return real(fd, buf, n);
}

int fsync(int fd) {
    static auto real = realCall<int (*)(int)>("fsync");
    if (strikesFd(kSync, fd)) return errno = failErrno(), -1;
    return real(fd);
}

int fdatasync(int fd) {
    static auto real = realCall<int (*)(int)>("fdatasync");
    if (strikesFd(kSync, fd)) return errno = failErrno(), -1;
    return real(fd);
}

int ftruncate(int fd, off_t size) {
    static auto real = realCall<int (*)(int, off_t)>("ftruncate");
    if (strikesFd(kTruncate, fd)) return errno = failErrno(), -1;
    return real(fd, size);
}

int unlink(const char* path) {
    static auto real = realCall<int (*)(const char*)>("unlink");
    if (strikesPath(kUnlink, path)) return errno = EIO, -1;
    return real(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    static auto real = realCall<int (*)(int, const char*, int)>("unlinkat");
    if (strikesPath(kUnlink, path)) return errno = EIO, -1;
    return real(dirfd, path, flags);
}

int remove(const char* path) {
    static auto real = realCall<int (*)(const char*)>("remove");
    if (strikesPath(kUnlink, path)) return errno = EIO, -1;
    return real(path);
}

int rename(const char* from, const char* to) {
    static auto real = realCall<int (*)(const char*, const char*)>("rename");
    if (strikesPath(kRename, to)) return errno = failErrno(), -1;
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static auto real = realCall<int (*)(int, const char*, int, const char*)>("renameat");
    if (strikesPath(kRename, to)) return errno = failErrno(), -1;
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static auto real = realCall<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (strikesPath(kRename, to)) return errno = failErrno(), -1;
    return real(fromDir, from, toDir, to, flags);
}

}  // extern "C"
