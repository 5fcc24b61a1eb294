// Leaving the game: opening an address in the browser or store, and quitting.
#pragma once
#include <string>
#include <vector>

namespace puka {

class Shell {
public:
    virtual ~Shell() = default;
    /// Opens an http(s) address; anything else is refused and false returned.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
};

/// Records requests instead of acting (tests, scripts).
class RecordingShell final : public Shell {
public:
    bool openUrl(const std::string& url) override;
    void quit() override { quitRequested = true; }
    std::vector<std::string> opened;
    bool quitRequested = false;
};

/// Accepts only http:// and https:// addresses with a host and no spaces or control characters.
[[nodiscard]] bool isSafeWebUrl(const std::string& url);

}  // namespace puka
