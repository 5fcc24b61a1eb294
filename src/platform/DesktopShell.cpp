#include "platform/DesktopShell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace puka {

bool DesktopShell::openUrl(const std::string& url) {
    if (!isSafeWebUrl(url)) return false;
    // argv, not a command line: the address can never become shell syntax.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    signal(SIGCHLD, SIG_IGN);  // the opener is fire-and-forget; let the system reap it
    pid_t pid = 0;
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace puka
