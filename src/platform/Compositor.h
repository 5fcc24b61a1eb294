// The software path's pixels: pictures kept premultiplied in the format pixman's SIMD
// compositor is fast at, blended, copied and filled straight into the surface SDL's software
// renderer draws into. Measured side by side (bench_compositor), pixman blends a picture about
// three times as fast as SDL's fastest blitter, copies an opaque span as a plain copy (SDL
// converts each pixel) and fills a translucent rectangle twice as fast. A GPU renderer, or a
// build without pixman (the browser's), never uses it: available() is false there.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/Math.h"

namespace puka {

/// A picture's pixels, premultiplied ARGB: the one copy the compositor draws from.
class PremultipliedPixels {
public:
    /// Rows [top, top + rows) of a 32-bit surface with straight alpha; null when it cannot be made.
    static std::shared_ptr<PremultipliedPixels> of(SDL_Surface* surface, int top, int rows);
    /// The part of a premultiplied ARGB8888 surface where any pixel shows (`kept`, empty and
    /// null when none does).
    static std::shared_ptr<PremultipliedPixels> ofPremultiplied(SDL_Surface* surface, SDL_Rect& kept);
    /// A copy with every channel multiplied by the tint's (its alpha fades the whole picture),
    /// as SDL tints a copy.
    [[nodiscard]] std::shared_ptr<PremultipliedPixels> tinted(Color tint) const;
    /// The pixels with straight alpha in a new ARGB8888 surface (XRGB8888 when `opaque`), for
    /// SDL's renderer to turn, stretch or fade; the caller frees it.
    [[nodiscard]] SDL_Surface* straight(bool opaque) const;
    ~PremultipliedPixels();
    PremultipliedPixels(const PremultipliedPixels&) = delete;
    PremultipliedPixels& operator=(const PremultipliedPixels&) = delete;

    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    [[nodiscard]] void* image() const { return image_; }  // a pixman_image_t
    [[nodiscard]] const std::vector<std::uint32_t>& pixels() const { return px_; }

private:
    PremultipliedPixels(int w, int h);
    int w_, h_;
    std::vector<std::uint32_t> px_;
    void* image_ = nullptr;
};

class Compositor {
public:
    /// Whether this build has the compositor at all.
    static bool available();
    /// Draws into `target` (an XRGB8888 surface) from now on; false, and nothing drawn, for
    /// any other surface.
    bool begin(SDL_Surface* target);
    void end();
    /// What later drawing is limited to (the renderer's clip); none for the whole target.
    void setClip(const SDL_Rect* clip);
    /// Copies `src` (in the picture's own rows) to (`x`, `y`): replaced when `opaque` (a plain
    /// copy), blended over what is there otherwise, faded by `alpha`.
    void copy(const PremultipliedPixels& p, const SDL_Rect& src, int x, int y, bool opaque, std::uint8_t alpha = 255);
    /// Blends a rectangle of `c` over what is there.
    void fill(const SDL_Rect& r, Color c);
    ~Compositor();

private:
    [[nodiscard]] std::optional<SDL_Rect> clipped(SDL_Rect r) const;
    SDL_Surface* target_ = nullptr;
    void* pixels_ = nullptr;
    void* image_ = nullptr;  // a pixman_image_t over the target's pixels
    std::optional<SDL_Rect> clip_;
};

}  // namespace puka
