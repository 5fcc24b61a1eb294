// Leaving the game in the browser: an address opens in a new tab (never replacing the game's
// page); quitting stops the frames and the page says so.
#pragma once
#include "engine/Shell.h"

namespace puka {

class WebShell final : public Shell {
public:
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested = true; }
    bool quitRequested = false;
};

}  // namespace puka
