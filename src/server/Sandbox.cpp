/*
 * Restricts the calling process in steps: no new privileges first, then a Landlock fence around
 * writes, then a seccomp filter on system calls. A step that fails adds to the note and the others
 * still go on, so the caller has to read the report's flags to learn which walls stand. Landlock
 * and seccomp bind the calling thread and what it starts later, so enter before creating other
 * threads.
 */
#include "server/Sandbox.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace puka::server {

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

// Tests the call number already loaded: a match falls through to the EACCES return, anything else
// skips it and reaches the next test. The program sees a failed call and is not killed.
#define PUKA_DENY(nr) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, 1), BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES)

bool denySockets(std::string& note) {
    if (kArch == 0) {
        note += "no system call filter for this machine's architecture; ";
        return false;
    }
    // The architecture is tested before the number because the same number means different calls
    // on different architectures.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        // A call made in another architecture's numbering is refused whole.
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        PUKA_DENY(__NR_socket),
        PUKA_DENY(__NR_execve),
        PUKA_DENY(__NR_execveat),
        PUKA_DENY(__NR_ptrace),
        PUKA_DENY(__NR_process_vm_writev),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
        note += std::string("no system call filter: ") + std::strerror(errno) + "; ";
        return false;
    }
    return true;
}

#undef PUKA_DENY

bool fenceWrites(const std::string& folder, std::string& note) {
#ifdef SYS_landlock_create_ruleset
    long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        note += "writes not fenced: the kernel offers no Landlock; ";
        return false;
    }
    std::uint64_t writes = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                           LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                           LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK |
                           LANDLOCK_ACCESS_FS_MAKE_SYM;
#ifdef LANDLOCK_ACCESS_FS_REFER
    // A kernel refuses a ruleset naming rights it does not know, so later rights are added only
    // from the ABI version that brought them.
    if (abi >= 2) writes |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
    if (abi >= 3) writes |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
    landlock_ruleset_attr attr{};
    // Only handled rights are refused by default; reading is not among them, so files outside the
    // folder stay readable.
    attr.handled_access_fs = writes;
    int rules = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (rules < 0) {
        note += std::string("writes not fenced: ") + std::strerror(errno) + "; ";
        return false;
    }
    auto allow = [&](const char* path, std::uint64_t access) {
        int fd = open(path, O_PATH | O_CLOEXEC);
        if (fd < 0) return false;
        landlock_path_beneath_attr beneath{};
        beneath.allowed_access = access;
        beneath.parent_fd = fd;
        bool ok = syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
        // The added rule keeps its own reference to the path, so the descriptor is no longer
        // needed.
        close(fd);
        return ok;
    };
    // The exceptions must be added before restrict_self, which puts the ruleset into force as it
    // stands. If one cannot be added, the fence is not put up at all.
    bool ok = allow(folder.c_str(), writes) && allow("/dev/null", LANDLOCK_ACCESS_FS_WRITE_FILE) &&
              syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    if (!ok) note += std::string("writes not fenced: ") + std::strerror(errno) + "; ";
    close(rules);
    return ok;
#else
    note += "writes not fenced: built without Landlock; ";
    return false;
#endif
}

}  // namespace

SandboxReport enterSandbox(const std::string& folder) {
    SandboxReport r;
    // Needed for the filter without privileges, and keeps set-user-id programs from adding any.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) r.note += "no-new-privileges refused; ";
    r.writesFenced = fenceWrites(folder, r.note);
    r.noNetwork = denySockets(r.note);
    return r;
}

}  // namespace puka::server
