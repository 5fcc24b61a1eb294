// Desktop share sheet: there is no system sheet on a desktop, so the subject, text and link
// go to the clipboard and the target reported is "clipboard". The picture stays in the cache
// folder, named in the log, for the player to attach by hand.
#pragma once
#include <functional>
#include <string>

#include "services/ShareSheet.h"

namespace puka {

class Engine;

class DesktopShareSheet final : public ShareSheet {
public:
    static constexpr const char* kTarget = "clipboard";
    /// Puts text on the clipboard; false when it could not.
    using Clipboard = std::function<bool(const std::string& text)>;

    /// `engine` (optional) shows a short "copied" toast; `clipboard` null keeps the text in memory.
    DesktopShareSheet(std::string cacheFolder, Clipboard clipboard, Engine* engine = nullptr);

    /// The cache folder, made when absent; empty (and logged) when a link or a file stands at
    /// its name, so the picture is never written into another folder.
    [[nodiscard]] std::string temporaryCachePath() const override;
    void open(ShareRequest request) override;

    /// The text last put on the clipboard.
    [[nodiscard]] const std::string& lastText() const { return last_; }
    /// The system clipboard (SDL; needs the video subsystem, i.e. a window).
    static Clipboard systemClipboard();
    /// What the clipboard receives for a request: subject, text and a safe link, one a line.
    static std::string clipboardText(const ShareRequest& request);

private:
    std::string cache_;
    Clipboard clipboard_;
    Engine* engine_;
    std::string last_;
};

}  // namespace puka
