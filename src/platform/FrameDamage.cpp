#include "platform/FrameDamage.h"

#include <algorithm>

namespace puka {

namespace {
constexpr int kMargin = 2;            // px: rounding of fractional places, turned edges
constexpr std::size_t kMaxParts = 12;  // more are drawn as their bounding box
constexpr long kFullShare = 55;       // percent of the screen past which all of it is drawn
constexpr std::size_t kMaxJoined = 64; // more changes than this are not sorted into parts

DamageRect bounding(const DamageRect& a, const DamageRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

/// Two parts are drawn as one when they overlap or when their box wastes little: each part
/// drawn costs a pass over every command that reaches it.
bool worthJoining(const DamageRect& a, const DamageRect& b) {
    return a.meets(b) || bounding(a, b).area() * 4 <= (a.area() + b.area()) * 5;
}
}  // namespace

void FrameDamage::add(DamageRect r) {
    int x0 = std::max(0, r.x - kMargin), y0 = std::max(0, r.y - kMargin);
    int x1 = std::min(width_, r.x + r.w + kMargin), y1 = std::min(height_, r.y + r.h + kMargin);
    if (x1 <= x0 || y1 <= y0 || r.empty()) return;
    rects_.push_back({x0, y0, x1 - x0, y1 - y0});
}

std::vector<DamageRect> FrameDamage::parts(bool& worthIt) const {
    std::vector<DamageRect> out = rects_;
    // Joining is quadratic per join: a frame where everything moves (a run) is one part.
    for (bool joined = out.size() <= kMaxJoined; joined;) {
        joined = false;
        for (std::size_t i = 0; i < out.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j)
                if (worthJoining(out[i], out[j])) {
                    out[i] = bounding(out[i], out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
    }
    if (out.size() > kMaxParts) {
        DamageRect all = out.front();
        for (const DamageRect& r : out) all = bounding(all, r);
        out = {all};
    }
    long area = 0;
    for (const DamageRect& r : out) area += r.area();
    worthIt = area * 100 < static_cast<long>(width_) * height_ * kFullShare;
    return out;
}

}  // namespace puka
