// Share-sheet double: records each request and answers with a chosen result and target.
#pragma once
#include <string>
#include <vector>

#include "services/ShareSheet.h"

namespace puka {

class RecordingShareSheet final : public ShareSheet {
public:
    explicit RecordingShareSheet(std::string cacheFolder) : cache_(std::move(cacheFolder)) {}

    ShareResult result = ShareResult::Shared;
    std::string target = "recording";
    std::vector<ShareRequest> opened;

    [[nodiscard]] std::string temporaryCachePath() const override { return cache_; }
    void open(ShareRequest request) override {
        opened.push_back(request);
        if (request.callback) request.callback(result, target);
    }

private:
    std::string cache_;
};

}  // namespace puka
