// The native share-sheet port. Desktop writes subject, text and link to the clipboard and
// reports the target "clipboard" (platform/DesktopShareSheet); tests use
// platform/RecordingShareSheet.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace puka {

/// How the share sheet closed.
enum class ShareResult { Unknown, Shared, NotShared };

[[nodiscard]] inline const char* shareResultText(ShareResult r) {
    switch (r) {
        case ShareResult::Shared: return "Shared";
        case ShareResult::NotShared: return "NotShared";
        case ShareResult::Unknown: break;
    }
    return "Unknown";
}

/// One share: files, subject, text, link and a completion callback (result, target app name).
class ShareRequest {
public:
    using Callback = std::function<void(ShareResult result, const std::string& target)>;
    ShareRequest& addFile(std::string path) { files.push_back(std::move(path)); return *this; }
    ShareRequest& setSubject(std::string s) { subject = std::move(s); return *this; }
    ShareRequest& setText(std::string t) { text = std::move(t); return *this; }
    ShareRequest& setUrl(std::string u) { url = std::move(u); return *this; }
    ShareRequest& setCallback(Callback c) { callback = std::move(c); return *this; }

    std::vector<std::string> files;
    std::string subject;
    std::string text;
    std::string url;
    Callback callback;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    /// The application's temporary cache folder (absolute, exists); shared files go here.
    [[nodiscard]] virtual std::string temporaryCachePath() const = 0;
    /// Opens the sheet; the callback runs once on the main thread when it closes.
    virtual void open(ShareRequest request) = 0;
};

}  // namespace puka
