#include "platform/SdlDrawCache.h"

#include <algorithm>
#include <cmath>

namespace puka {

namespace {
constexpr int kMinSolidPixels = 128 * 128;  // smaller translucent fills are cheap enough as they are
constexpr std::size_t kMaxSolids = 4;       // colours kept
constexpr int kSolidW = 1280, kSolidStrip = 72;  // px; each colour is one strip of this size
constexpr int kScreenRows = 720;                // the canvas's height, drawn 1:1 when the output is 1280 x 720
constexpr int kMaxCutSide = 512;            // px; larger radial cuts keep the triangle fan
constexpr std::size_t kMaxCuts = 16;
constexpr float kTau = 6.28318531f;

int px(float v) { return static_cast<int>(std::lround(v)); }

/// An ARGB pixel tinted as the renderer tints a copy: each channel times the tint's, over 255.
Uint32 tinted(Uint32 argb, Color t) {
    if (t == Color{}) return argb;
    auto ch = [&](int shift, std::uint8_t m) { return ((argb >> shift & 0xff) * m / 255) << shift; };
    return ch(24, t.a) | ch(16, t.r) | ch(8, t.g) | ch(0, t.b);
}
}  // namespace

SdlDrawCache::~SdlDrawCache() {
    for (auto& [k, s] : solids_) SDL_DestroyTexture(s.texture);
    for (auto& [k, c] : cuts_) SDL_DestroyTexture(c.texture);
}

bool SdlDrawCache::fill(const SDL_FRect& r, Color c) {
    int w = px(r.w), h = px(r.h);
    if (c.a == 255 || w * h < kMinSolidPixels || w > kSolidW) return false;
    // A texture without an alpha channel, faded by its alpha: the renderer's fast whole-surface
    // blend, where a translucent fill blends pixel by pixel. One screen-wide strip per colour
    // serves every size (parts of it are copied, strip under strip), so a growing panel makes
    // no new textures and a colour costs a tenth of a screen.
    Uint32 rgb = (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
    auto it = solids_.find(rgb);
    if (it == solids_.end()) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSolidW, kSolidStrip, 32, SDL_PIXELFORMAT_RGB888);
        if (!s) return false;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!t) return false;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = solids_.emplace(rgb, Solid{t, 0}).first;
    }
    it->second.lastUsed = ++uses_;
    SDL_SetTextureAlphaMod(it->second.texture, c.a);
    int x = px(r.x), y = px(r.y);
    // A window scaled to another size rounds every strip's edges on its own, and the rows
    // between two strips would be left undimmed: there the colour, the same everywhere, is one
    // strip stretched over the whole rectangle.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (outW != kSolidW || outH != kScreenRows) {
        SDL_Rect src{0, 0, w, std::min(h, kSolidStrip)};
        SDL_Rect d{x, y, w, h};
        SDL_RenderCopy(renderer_, it->second.texture, &src, &d);
        dropLeastRecent(solids_, kMaxSolids);
        return true;
    }
    for (int done = 0; done < h; done += kSolidStrip) {
        int rows = std::min(kSolidStrip, h - done);
        SDL_Rect src{0, 0, w, rows};
        SDL_Rect d{x, y + done, w, rows};
        SDL_RenderCopy(renderer_, it->second.texture, &src, &d);
    }
    dropLeastRecent(solids_, kMaxSolids);
    return true;
}

SdlDrawCache::Cut* SdlDrawCache::cut(const std::string& name, const SvgSource& source, int w, int h) {
    auto key = std::make_tuple(name, w, h);
    if (auto it = cuts_.find(key); it != cuts_.end()) return &it->second;
    SDL_Surface* raster = rasteriseSvg(source, w, h);
    SDL_Surface* argb = raster ? SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (raster) SDL_FreeSurface(raster);
    if (!argb) return nullptr;
    Cut c;
    c.pixels.resize(static_cast<std::size_t>(w) * h);
    c.turn.resize(c.pixels.size());
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < w; ++x) {
            // Angles in the picture's own square, as when the cut is made in texture space.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            float a = std::atan2(dx, -dy) / kTau;  // clockwise from twelve o'clock
            c.turn[y * w + x] = a < 0 ? a + 1 : a;
            c.pixels[y * w + x] = row[x];
        }
    }
    SDL_FreeSurface(argb);
    c.shown.resize(c.pixels.size());
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    return &cuts_.emplace(key, std::move(c)).first->second;
}

bool SdlDrawCache::radial(const std::string& name, const SvgSource& source, const SDL_FRect& d, float fill, Color tint) {
    int w = px(d.w), h = px(d.h);
    if (w < 1 || h < 1 || w > kMaxCutSide || h > kMaxCutSide) return false;
    Cut* c = cut(name, source, w, h);
    if (!c) return false;
    if (c->fill != fill || c->tint != tint) {
        // Cutting a few thousand pixels and uploading them is far cheaper than the renderer's
        // textured triangles, and tinting them here far cheaper than its tinted copy.
        for (std::size_t i = 0; i < c->pixels.size(); ++i)
            c->shown[i] = c->turn[i] <= fill ? tinted(c->pixels[i], tint) : 0;
        SDL_UpdateTexture(c->texture, nullptr, c->shown.data(), w * 4);
        c->fill = fill;
        c->tint = tint;
    }
    c->lastUsed = ++uses_;
    SDL_FRect out{d.x, d.y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, c->texture, nullptr, &out);
    dropLeastRecent(cuts_, kMaxCuts);
    return true;
}

}  // namespace puka
