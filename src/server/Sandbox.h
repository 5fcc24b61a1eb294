// The walls a verification child puts up around itself before it reads the recording: no new
// privileges, no sockets (so no network), no programs started, and writes only beneath its
// own folder. The resource limits are set by the parent before the child starts.
#pragma once
#include <string>

namespace puka::server {

struct SandboxReport {
    bool noNetwork = false;    // sockets refused
    bool writesFenced = false; // writes outside `folder` refused (needs the kernel's Landlock)
    std::string note;          // what could not be put up, for the server's log
};

/// Puts up the walls for this process and everything it starts; they cannot be taken down.
SandboxReport enterSandbox(const std::string& folder);

}  // namespace puka::server
