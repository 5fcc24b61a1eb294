#include "engine/Banners.h"

#include "engine/Camera.h"
#include "engine/Render.h"

namespace puka {

std::string Banners::current() const {
    if (!saveNotice_.empty()) return saveNotice_;
    return queue_.empty() ? "" : queue_.front().text;
}

void Banners::advance(float dt) {
    if (!queue_.empty() && (queue_.front().secondsLeft -= dt) <= 0) queue_.erase(queue_.begin());
}

void Banners::draw(RenderBackend& r) const {
    std::string text = current();
    if (text.empty()) return;
    // Readable on any scene: a dark box near the top, over every canvas.
    Rect box{kScreenWidth * 0.15f, 16, kScreenWidth * 0.7f, 84};
    r.drawRect(box, {20, 16, 40, 230});
    TextStyle style;
    style.size = 24;
    r.drawText(text, style, {box.x + 16, box.y + 6, box.w - 32, box.h - 12});
}

}  // namespace puka
