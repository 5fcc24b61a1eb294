/*
 * Blends pictures and flat colours into a 32-bit SDL surface in software through pixman, using
 * pixels whose colours are already multiplied by their alpha. PremultipliedPixels brings SDL
 * surfaces into that form, tints them and turns them back into straight alpha. Compositor wraps
 * the target in begin(), which must succeed before copy() or fill() can draw, and both cut their
 * area to the target and the current clip. Built without PUKA_HAVE_PIXMAN, begin() returns false
 * and the drawing calls do nothing.
 */
#include "platform/Compositor.h"

#include <algorithm>

#ifdef PUKA_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace puka {

namespace {
// For bytes the result stays within 0 to 255, and 255 leaves the other factor unchanged: 255 * 128
// gives 32640, plus 128 is 32768, and the two shifts return 128.
std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;  // exact rounding of a * b / 255
    return (t + (t >> 8)) >> 8;
}
}  // namespace

PremultipliedPixels::PremultipliedPixels(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {
#ifdef PUKA_HAVE_PIXMAN
    // pixman works directly on the vector's memory, so px_ must not be resized while the image
    // exists. The last argument is the row length in bytes.
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px_.data(), w * 4);
#endif
}

PremultipliedPixels::~PremultipliedPixels() {
#ifdef PUKA_HAVE_PIXMAN
    if (image_) pixman_image_unref(static_cast<pixman_image_t*>(image_));
#endif
}

std::shared_ptr<PremultipliedPixels> PremultipliedPixels::of(SDL_Surface* s, int top, int rows) {
    // Accepts 4-byte pixels with full 8-bit red, green and blue, and a band of rows lying wholly
    // inside the surface; anything else gives null.
    if (!s || s->format->BytesPerPixel != 4 || s->format->Rloss || s->format->Gloss || s->format->Bloss || s->w < 1 || rows < 1 || top < 0 || top + rows > s->h) return nullptr;
    std::shared_ptr<PremultipliedPixels> p(new PremultipliedPixels(s->w, rows));
    if (!p->image_) return nullptr;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return nullptr;
    const SDL_PixelFormat* f = s->format;
    // 8-bit channels at the format's shifts (a 32-bit format); none for alpha is opaque.
    const bool hasAlpha = f->Amask != 0;
    for (int y = 0; y < rows; ++y) {
        // Rows are found by pitch, in bytes, because a surface may pad its rows beyond width * 4.
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + (top + y) * s->pitch);
        std::uint32_t* out = p->px_.data() + static_cast<std::size_t>(y) * p->w_;
        for (int x = 0; x < s->w; ++x) {
            std::uint32_t v = in[x], a = hasAlpha ? v >> f->Ashift & 0xff : 255;
            std::uint32_t r = v >> f->Rshift & 0xff, g = v >> f->Gshift & 0xff, b = v >> f->Bshift & 0xff;
            out[x] = a == 255 ? 0xff000000u | r << 16 | g << 8 | b
                              : a << 24 | mul255(r, a) << 16 | mul255(g, a) << 8 | mul255(b, a);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return p;
}

std::shared_ptr<PremultipliedPixels> PremultipliedPixels::ofPremultiplied(SDL_Surface* s, SDL_Rect& kept) {
    kept = {0, 0, 0, 0};
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(s)) return nullptr;
    auto row = [s](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
    // The box starts inside out, so the first visible pixel sets every side. x1 and y1 are
    // exclusive: pixels in columns 3 to 7 give x0 = 3, x1 = 8 and a width of 5. A wholly clear
    // surface leaves x1 at 0 and returns null.
    int x0 = s->w, x1 = 0, y0 = s->h, y1 = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (row(y)[x] >> 24) x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = y + 1;
    if (x1 <= x0) return nullptr;
    std::shared_ptr<PremultipliedPixels> p(new PremultipliedPixels(x1 - x0, y1 - y0));
    if (!p->image_) return nullptr;
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* out = p->px_.data() + static_cast<std::size_t>(y - y0) * p->w_;
        for (int x = x0; x < x1; ++x) {
            // No colour above its alpha, as pixman takes it (blending rounds either way).
            std::uint32_t v = row(y)[x], a = v >> 24;
            auto c = [a](std::uint32_t ch) { return std::min(ch & 0xff, a); };
            out[x - x0] = a << 24 | c(v >> 16) << 16 | c(v >> 8) << 8 | c(v);
        }
    }
    // Tells the caller where the cropped picture sat in the surface, so it can be drawn at the
    // right offset.
    kept = {x0, y0, x1 - x0, y1 - y0};
    return p;
}

std::shared_ptr<PremultipliedPixels> PremultipliedPixels::tinted(Color t) const {
    std::shared_ptr<PremultipliedPixels> p(new PremultipliedPixels(w_, h_));
    if (!p->image_) return nullptr;
    // Straight channels times the tint's, then times the faded alpha: on premultiplied pixels
    // each colour channel is scaled by both.
    std::uint32_t kr = mul255(t.r, t.a), kg = mul255(t.g, t.a), kb = mul255(t.b, t.a);
    // White at alpha 128 makes every factor 128, so an opaque white pixel 0xffffffff becomes
    // 0x80808080. No colour factor exceeds the tint's alpha, so colours stay at or below their
    // pixel's alpha.
    for (std::size_t i = 0; i < px_.size(); ++i) {
        std::uint32_t v = px_[i];
        p->px_[i] = mul255(v >> 24, t.a) << 24 | mul255(v >> 16 & 0xff, kr) << 16 | mul255(v >> 8 & 0xff, kg) << 8 |
                    mul255(v & 0xff, kb);
    }
    return p;
}

// Makes a new surface that the caller must free, or returns null when SDL cannot create it.
SDL_Surface* PremultipliedPixels::straight(bool opaque) const {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h_; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        const std::uint32_t* in = px_.data() + static_cast<std::size_t>(y) * w_;
        for (int x = 0; x < w_; ++x) {
            std::uint32_t v = in[x], a = v >> 24;
            // Opaque pixels are the same in both forms, and clear ones must skip the division by
            // alpha below.
            if (a == 255 || a == 0) {
                out[x] = v;
                continue;
            }
            // Undoes the multiplication with rounding: colour 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. The limit of 255 stops a colour above its alpha from spilling into the
            // next channel.
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            out[x] = a << 24 | un(v >> 16 & 0xff) << 16 | un(v >> 8 & 0xff) << 8 | un(v & 0xff);
        }
    }
    // A clear pixel takes its neighbours' colour, as the rasteriser leaves it: a picture
    // stretched with filtering would otherwise mix black into its soft edges.
    auto at = [s](int x, int y) -> Uint32& {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    };
    for (int y = 0; !opaque && y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (at(x, y) >> 24) continue;
            std::uint32_t r = 0, g = 0, b = 0, n = 0;
            auto add = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) return;
                Uint32 v = at(nx, ny);
                // Only visible neighbours count. Filled pixels keep alpha 0, so the colour spreads
                // by one pixel and the scan order does not change the result.
                if (!(v >> 24)) return;
                r += v >> 16 & 0xff, g += v >> 8 & 0xff, b += v & 0xff, ++n;
            };
            add(x - 1, y), add(x + 1, y), add(x, y - 1), add(x, y + 1);
            if (n) at(x, y) = (r / n) << 16 | (g / n) << 8 | (b / n);
        }
    return s;
}

bool Compositor::available() {
#ifdef PUKA_HAVE_PIXMAN
    return true;
#else
    return false;
#endif
}

bool Compositor::begin(SDL_Surface* target) {
#ifdef PUKA_HAVE_PIXMAN
    // pixman writes to the surface's memory directly, so the pixel layout must match its x8r8g8b8
    // and the surface must not need locking.
    if (!target || target->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target)) return false;
    // A window's surface is made anew when it is resized, perhaps at the same address.
    if (target != target_ || target->pixels != pixels_ || !image_) {
        end();
        // This wraps the surface's pixels without copying them, so they must stay valid until
        // end() or until begin() wraps another target.
        image_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, target->w, target->h, static_cast<std::uint32_t*>(target->pixels),
                                          target->pitch);
        if (!image_) return false;
        target_ = target;
        pixels_ = target->pixels;
    }
    return true;
#else
    (void)target;
    return false;
#endif
}

void Compositor::end() {
#ifdef PUKA_HAVE_PIXMAN
    if (image_) pixman_image_unref(static_cast<pixman_image_t*>(image_));
#endif
    image_ = nullptr;
    target_ = nullptr;
    pixels_ = nullptr;
}

Compositor::~Compositor() { end(); }

// The rectangle is copied, so the caller's may go away; null lifts the clip. It stays in force
// across begin() and end().
void Compositor::setClip(const SDL_Rect* clip) {
    if (clip) clip_ = *clip;
    else clip_.reset();
}

// Without a target the bounds are empty and nothing is left to draw. On a 100 by 50 target, {-10,
// 10, 30, 60} becomes {0, 10, 20, 40} before the clip is applied.
std::optional<SDL_Rect> Compositor::clipped(SDL_Rect r) const {
    SDL_Rect bounds{0, 0, target_ ? target_->w : 0, target_ ? target_->h : 0}, out;
    if (!SDL_IntersectRect(&r, &bounds, &out)) return std::nullopt;
    if (clip_ && !SDL_IntersectRect(&out, &*clip_, &out)) return std::nullopt;
    return out;
}

void Compositor::copy(const PremultipliedPixels& p, const SDL_Rect& src, int x, int y, bool opaque, std::uint8_t alpha) {
#ifdef PUKA_HAVE_PIXMAN
    if (!image_ || !p.image()) return;
    // Only the picture's own pixels: outside them pixman would read clear ones.
    SDL_Rect own{0, 0, p.width(), p.height()}, part;
    if (!SDL_IntersectRect(&src, &own, &part)) return;
    // Moves the destination by what was cut from the source: if src starts at -4, the part starts
    // at 0 and is drawn 4 pixels further right.
    x += part.x - src.x, y += part.y - src.y;
    std::optional<SDL_Rect> d = clipped({x, y, part.w, part.h});
    if (!d) return;
    pixman_image_t* fade = nullptr;
    if (alpha < 255) {
        // pixman colours have 16 bits per channel; multiplying by 257 maps 255 to exactly 65535.
        // Used as a mask, this alpha scales the whole picture.
        pixman_color_t a{0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
        fade = pixman_image_create_solid_fill(&a);
        // A faded picture has to be mixed with what lies beneath; plain replacement would write
        // the dimmed pixels over it.
        opaque = false;
    }
    // The source start follows the clipping: with x = -5 the visible part begins at 0, so reading
    // starts 5 pixels further into the picture.
    pixman_image_composite32(opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, static_cast<pixman_image_t*>(p.image()), fade,
                             static_cast<pixman_image_t*>(image_), part.x + d->x - x, part.y + d->y - y, 0, 0, d->x, d->y,
                             d->w, d->h);
    if (fade) pixman_image_unref(fade);
#else
    (void)p, (void)src, (void)x, (void)y, (void)opaque, (void)alpha;
#endif
}

void Compositor::fill(const SDL_Rect& r, Color c) {
#ifdef PUKA_HAVE_PIXMAN
    std::optional<SDL_Rect> d = image_ ? clipped(r) : std::nullopt;
    if (!d || c.a == 0) return;
    // pixman expects premultiplied fill colours too: 255 at alpha 128 becomes 128, then 128 * 257
    // = 32896.
    auto pm = [&](std::uint8_t v) { return static_cast<std::uint16_t>(mul255(v, c.a) * 257); };
    pixman_color_t colour{pm(c.r), pm(c.g), pm(c.b), static_cast<std::uint16_t>(c.a * 257)};
    // pixman's rectangle has 16-bit fields, so the area is cut to the target before it is
    // narrowed.
    pixman_rectangle16_t rect{static_cast<std::int16_t>(d->x), static_cast<std::int16_t>(d->y),
                              static_cast<std::uint16_t>(d->w), static_cast<std::uint16_t>(d->h)};
    pixman_image_fill_rectangles(PIXMAN_OP_OVER, static_cast<pixman_image_t*>(image_), &colour, 1, &rect);
#else
    (void)r, (void)c;
#endif
}

}  // namespace puka
