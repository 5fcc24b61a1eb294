// Opening addresses with the system's opener (xdg-open), never through a shell.
#pragma once
#include "engine/Shell.h"

namespace puka {

class DesktopShell final : public Shell {
public:
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested = true; }
    bool quitRequested = false;
};

}  // namespace puka
