// The share sheet in the browser: the screenshot with its subject, text and link goes to the
// Web Share API where the browser offers to share files (target "web share"); elsewhere the
// picture is downloaded (target "download").
#pragma once
#include <map>
#include <string>

#include "services/ShareSheet.h"

namespace puka {

class WebShareSheet final : public ShareSheet {
public:
    explicit WebShareSheet(std::string cacheFolder);
    ~WebShareSheet() override;

    [[nodiscard]] std::string temporaryCachePath() const override { return cache_; }
    void open(ShareRequest request) override;

    /// The page's answer for share `id` (called from the page, between frames).
    static void finished(int id, bool shared, const std::string& target);

private:
    std::string cache_;
};

}  // namespace puka
