// Messages over everything: timed banners, queued one after another, and the notice that stays
// in front for as long as saving fails.
#pragma once
#include <string>
#include <vector>

namespace puka {

class RenderBackend;

class Banners {
public:
    /// Shows `text` for `seconds` of real time, after the banners already queued.
    void show(const std::string& text, float seconds = 6.0f) { queue_.push_back({text, seconds}); }
    /// The message on screen now, or empty. While saving fails its notice stays in front.
    [[nodiscard]] std::string current() const;
    /// Replaces the notice that stays in front while saving fails; empty takes it away.
    void setSaveNotice(std::string text) { saveNotice_ = std::move(text); }
    /// The front banner's time runs down by `dt` real seconds; the next one follows once it is out.
    void advance(float dt);
    /// Draws the current message above every canvas (nothing when there is none).
    void draw(RenderBackend& r) const;
    /// Messages the player must see once (a profile moved aside, ...), shown as banners at boot.
    std::vector<std::string> notices;

private:
    struct Banner {
        std::string text;
        float secondsLeft;
    };
    std::vector<Banner> queue_;
    std::string saveNotice_;
};

}  // namespace puka
