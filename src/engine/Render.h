// What the engine asks of a drawing backend. The SDL backend implements it for windows and
// off-screen surfaces; tests may run with no backend at all.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/RenderTypes.h"

namespace puka {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void begin(Color clear) = 0;
    /// Draws `sprite` into `dst` (screen pixels) rotated about the centre, tinted, cut by fill.
    virtual void drawSprite(const std::string& sprite, const Rect& dst, float angleDeg, Color tint, bool flipX,
                            float fillAmount, FillMethod method) = 0;
    virtual void drawRect(const Rect& dst, Color color) = 0;
    virtual void drawText(const std::string& text, const TextStyle& style, const Rect& box) = 0;
    /// Size of the picture in pixels, or {0,0} if it cannot be loaded.
    virtual Vec2 spriteSize(const std::string& sprite) = 0;
    virtual void present() = 0;
    /// Writes the last rendered frame as a PNG file.
    virtual bool capturePng(const std::string& path) = 0;
    /// The next frame must be drawn in full even if it equals the last one (window exposed, resized).
    virtual void invalidate() {}
    /// A new scene begins: what only the last one drew need not be kept once the next frame
    /// is drawn.
    virtual void sceneStarting() {}
    /// Whether a presented frame has held a picture or text, not only the clear colour (the
    /// first such frame is where start-up ends for the player).
    [[nodiscard]] virtual bool showsPicture() const { return false; }
};

}  // namespace puka
