// The pictures of SdlRenderer: which raster each sprite of a frame is drawn from, rasterising
// the missing ones together, tinted copies of them, and which rows of each one show.
#include <algorithm>
#include <cmath>

#include <SDL_image.h>

#include "platform/SdlRenderer.h"

namespace puka {

namespace {
constexpr int kMaxSizesPerPicture = 6;          // rasters kept per picture; the least recently drawn go first
constexpr int kMaxRasterSide = 2048;            // px; larger sizes are drawn from the nearest raster
constexpr int kMinTrimPixels = 256 * 256;       // smaller pictures are kept whole
constexpr int kScreenW = 1280, kScreenH = 720;  // logical size of the frame
constexpr std::size_t kRasterBatch = 8;         // pictures rasterised together (one per worker)
constexpr std::size_t kMaxTints = 64;           // tinted copies kept; the least recently drawn go first
constexpr std::size_t kMaxTurns = 96;           // turned copies kept: a spinning saw's turns, a ramp, a badge
constexpr int kMaxTurnSide = 400;               // px; larger pictures are turned as they are drawn
constexpr long kTurnMemoryFrames = 240;         // a turn asked for again within this many frames is kept

int px(float v) { return static_cast<int>(std::lround(v)); }

template <class C>
bool coversScreen(const C& c) {
    return c.color.a == 255 && px(c.dst.x) <= 0 && px(c.dst.y) <= 0 && px(c.dst.x + c.dst.w) >= kScreenW &&
           px(c.dst.y + c.dst.h) >= kScreenH;
}
}  // namespace

SdlRenderer::Source& SdlRenderer::source(const std::string& name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) return it->second;
    Source src;
    // Sprite names come from data files: no path may leave the sprites folder.
    bool safe = !name.empty() && name.find('/') == std::string::npos && name.find('.') == std::string::npos;
    std::string base = assetsDir_ + "/sprites/" + name;
    if (safe) src.svg = readSvg(base + ".svg");
    if (safe && !src.svg) {
        if (SDL_Surface* surface = IMG_Load((base + ".png").c_str())) src.native = makePicture(surface);
    }
    src.missing = !src.svg && !src.native.drawable();
    if (src.missing) SDL_Log("picture \"%s\" could not be loaded", name.c_str());
    return sources_.emplace(name, std::move(src)).first->second;
}


bool SdlRenderer::plainRect(const Command& c, SDL_Rect& r) const {
    r = {px(c.dst.x), px(c.dst.y), px(c.dst.w), px(c.dst.h)};
    if (c.kind == Command::RectCmd) return true;
    // A flipped copy goes through the renderer's turning path, whose placement of a part of a
    // picture may differ by a pixel from that of the whole.
    if (c.kind != Command::SpriteCmd || !c.pic || !c.pic->drawable() || c.fill < 1 || c.flip ||
        std::fmod(c.angle, 360.0f) != 0)
        return false;
    if (c.pic->uniform) return true;  // drawn as a rectangle of its colour
    return (c.pic->tinted || c.color == Color{}) && c.pic->w == r.w && c.pic->h == r.h;
}

template <class F>
void SdlRenderer::blocksOf(const Command& c, const SDL_Rect& r, F&& f) const {
    if (c.kind == Command::RectCmd) return f(r, c.color.a == 255);
    const Picture& p = *c.pic;
    if (p.uniform) return f(r, modulate(p.colour, c.color).a == 255);
    // Rows of the raster; only those it holds (from `top`) have pixels.
    auto rows = [&](int y0, int y1, int x0, int x1, bool opaque) {
        y0 = std::max(y0, p.top), y1 = std::min(y1, p.top + p.rows);
        if (y1 > y0 && x1 > x0) f(SDL_Rect{r.x + x0, r.y + y0, x1 - x0, y1 - y0}, opaque);
    };
    if (p.opaque) return rows(0, p.h, 0, p.w, true);
    if (p.bands) {
        for (const AlphaBand& band : *p.bands)
            for (const AlphaRun& run : band.runs)
                if (run.kind != AlphaRun::Clear)
                    rows(band.y0, band.y1, run.x0, run.x1, run.kind == AlphaRun::Opaque && !p.seeThrough);
        return;
    }
    int s0 = p.solidTop, s1 = p.solidTop + p.solidRows;
    rows(0, s0, 0, p.w, false);
    rows(s0, s1, 0, p.w, true);
    rows(s1, p.h, 0, p.w, false);
}

void SdlRenderer::classify() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    bool oneToOne = w == kScreenW && h == kScreenH;
    for (Command& c : frame_) {
        SDL_Rect r;
        c.plain = oneToOne && plainRect(c, r);
        c.clipped = culling_ && c.plain;
    }
}

void SdlRenderer::planPieces(const std::vector<DamageRect>* within) {
    coverage_.clear();
    pieces_.clear();
    for (std::size_t i = frame_.size(); i-- > 0;) {
        Command& c = frame_[i];
        SDL_Rect r;
        if (!c.clipped || !plainRect(c, r)) continue;
        c.pieceFrom = pieces_.size();
        covers_.clear();
        auto plan = [&](const SDL_Rect& b, bool opaque) {
            coverage_.visible(b.x, b.x + b.w, b.y, b.y + b.h, opaque, pieces_);
            if (opaque) covers_.push_back({b.x, b.y, b.w, b.h, true});
        };
        blocksOf(c, r, [&](const SDL_Rect& b, bool opaque) {
            if (!within) return plan(b, opaque);
            // A frame drawn in parts is drawn only inside them: nothing else needs planning.
            for (const DamageRect& part : *within) {
                SDL_Rect p{part.x, part.y, part.w, part.h}, in;
                if (SDL_IntersectRect(&b, &p, &in)) plan(in, opaque);
            }
        });
        c.pieceTo = pieces_.size();
        // What this command paints opaquely hides whatever comes before it.
        for (const Piece& b : covers_) coverage_.cover(b.x, b.x + b.w, b.y, b.y + b.h);
    }
}

void SdlRenderer::prepareSprites() {
    sizesAsked_.nextFrame();
    tintsAsked_.nextFrame();
    // What lies under an opaque full-screen picture (the splash at start-up) is neither drawn
    // nor rasterised.
    std::size_t from = 1;
    for (std::size_t i = frame_.size(); i-- > 1;) {
        const Command& c = frame_[i];
        if (!coversScreen(c)) continue;
        if (c.kind == Command::RectCmd) {
            from = i;
            break;
        }
        if (c.kind != Command::SpriteCmd || c.fill < 1 || std::fmod(c.angle, 360.0f) != 0) continue;
        prepareRange(i, i + 1);
        if (c.pic && c.pic->drawable() && c.pic->opaque) {
            from = i;
            break;
        }
    }
    prepareRange(from, frame_.size());
}

std::pair<int, int> SdlRenderer::rasterSize(const Command& c) {
    return {std::clamp(px(c.dst.w), 1, kMaxRasterSide), std::clamp(px(c.dst.h), 1, kMaxRasterSide)};
}

void SdlRenderer::prepareRange(std::size_t from, std::size_t to) {
    std::vector<RasterJob> jobs;
    std::vector<SizeKey> jobKeys;
    std::vector<std::pair<Command*, SizeKey>> waiting;
    for (std::size_t i = from; i < to; ++i) {
        Command& c = frame_[i];
        if (c.kind != Command::SpriteCmd) continue;
        c.pic = nullptr;
        Source& src = source(c.name);
        if (!src.svg) {
            c.pic = src.native.drawable() ? &src.native : nullptr;
            continue;
        }
        auto [w, h] = rasterSize(c);
        SizeKey key{c.name, w, h};
        bool held = sizesAsked_.held(key);
        if (auto it = sized_.find(key); it != sized_.end()) {
            c.pic = &it->second;
        } else if (Picture* near = nearestRaster(c.name, w, h); near && !held && !exact_) {
            // A size seen once (a panel popping in, a pickup flying) borrows the nearest raster;
            // a size that holds for a second frame gets its own.
            c.pic = near;
            borrowed_ = true;
        } else {
            if (std::find(jobKeys.begin(), jobKeys.end(), key) == jobKeys.end()) {
                jobs.push_back({&*src.svg, w, h});
                jobKeys.push_back(key);
            }
            waiting.push_back({&c, key});
        }
        if (c.pic) c.pic->lastUsed = frameNo_;
    }
    if (!jobs.empty()) rasterise(jobs, jobKeys, waiting);
    // A tinted copy is the renderer's slowest path (a multiply and a divide per channel and
    // pixel); a tint that holds is applied once, into a copy of the picture.
    for (std::size_t i = from; i < to; ++i)
        if (Command& c = frame_[i]; c.kind == Command::SpriteCmd && c.pic && c.color != Color{})
            if (Picture* t = tinted(c, *c.pic)) c.pic = t;
    for (std::size_t i = from; i < to; ++i)
        if (Command& c = frame_[i]; c.kind == Command::SpriteCmd) c.turn = c.pic ? turned(c, *c.pic) : nullptr;
}

SdlRenderer::Picture* SdlRenderer::turned(const Command& c, const Picture& plain) {
    // Only what SDL would turn or flip whole, from the compositor's pixels.
    bool turns = std::fmod(c.angle, 360.0f) != 0;
    if ((!turns && !c.flip) || !compose_ || !plain.pixels || plain.uniform || c.fill < 1 || plain.top != 0 ||
        plain.rows != plain.h)
        return nullptr;
    int w = px(c.dst.w), h = px(c.dst.h);
    if (w < 1 || h < 1 || w > kMaxTurnSide || h > kMaxTurnSide) return nullptr;
    Color tint = plain.tinted ? Color{} : c.color;
    float angle = std::fmod(c.angle, 360.0f);
    std::uint32_t rgba = (std::uint32_t{tint.r} << 24) | (std::uint32_t{tint.g} << 16) | (std::uint32_t{tint.b} << 8) | tint.a;
    TurnKey key{c.name, plain.w, plain.h, w, h, static_cast<int>(std::lround(angle * 100)), c.flip, rgba};
    if (auto it = turns_.find(key); it != turns_.end()) {
        it->second.lastUsed = frameNo_;
        return &it->second;
    }
    long& seen = turnsSeen_[key];
    bool again = seen > 0 && frameNo_ - seen <= kTurnMemoryFrames;
    seen = frameNo_;
    if (frameNo_ % kTurnMemoryFrames == 0)
        for (auto it = turnsSeen_.begin(); it != turnsSeen_.end();)
            it = frameNo_ - it->second > kTurnMemoryFrames ? turnsSeen_.erase(it) : std::next(it);
    if (!again) return nullptr;
    // SDL turns it into a clear picture with room for any turn, exactly as it turns it on
    // screen: the same call at whole pixels, about the same middle. Blended over nothing, its
    // pixels come out premultiplied.
    int side = static_cast<int>(std::ceil(std::hypot(w, h))) + 4;
    int ox = (side - w) / 2, oy = (side - h) / 2;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
    SDL_Surface* straight = r ? plain.pixels->straight(plain.opaque) : nullptr;
    SDL_Texture* t = straight ? SDL_CreateTextureFromSurface(r, straight) : nullptr;
    std::shared_ptr<PremultipliedPixels> pixels;
    SDL_Rect kept{};
    if (t) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, tint.a);
        SDL_SetTextureBlendMode(t, plain.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_FRect out{static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyExF(r, t, nullptr, &out, c.angle, nullptr, c.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        SDL_RenderFlush(r);
        pixels = PremultipliedPixels::ofPremultiplied(canvas, kept);
    }
    if (t) SDL_DestroyTexture(t);
    if (straight) SDL_FreeSurface(straight);
    if (r) SDL_DestroyRenderer(r);
    if (canvas) SDL_FreeSurface(canvas);
    if (!pixels) return nullptr;
    Picture p;
    p.pixels = std::move(pixels);
    p.w = p.pixels->width(), p.h = p.pixels->height();
    p.rows = p.h;
    p.left = ox - kept.x, p.up = oy - kept.y;
    p.lastUsed = frameNo_;
    Picture* made = &turns_.emplace(key, std::move(p)).first->second;
    dropLeastRecent(turns_, kMaxTurns, frameNo_);
    return made;
}

void SdlRenderer::rasterise(std::vector<RasterJob>& jobs, const std::vector<SizeKey>& jobKeys,
                            const std::vector<std::pair<Command*, SizeKey>>& waiting) {
    // In batches, each made into textures before the next: a menu's first frame would otherwise
    // hold every picture twice at once (pixels and texture), raising the peak memory.
    for (std::size_t at = 0; at < jobs.size(); at += kRasterBatch) {
        std::vector<RasterJob> batch(jobs.begin() + static_cast<long>(at),
                                     jobs.begin() + static_cast<long>(std::min(jobs.size(), at + kRasterBatch)));
        rasteriseAll(batch);
        for (std::size_t i = 0; i < batch.size(); ++i) addRaster(jobKeys[at + i], batch[i].out);
    }
    for (auto& [c, key] : waiting) {
        c->pic = &sized_[key];
        c->pic->lastUsed = frameNo_;
    }
    for (auto& key : jobKeys) dropUnusedSizes(std::get<0>(key));
}

SdlRenderer::Picture* SdlRenderer::tinted(const Command& c, const Picture& plain) {
    // Opaque pictures fade through their own fast path; a radial cut is tinted where it is cut.
    if (!plain.drawable() || plain.opaque || plain.uniform || (c.fill < 1 && c.method == FillMethod::Radial))
        return nullptr;
    std::uint32_t rgba = (std::uint32_t{c.color.r} << 24) | (std::uint32_t{c.color.g} << 16) |
                         (std::uint32_t{c.color.b} << 8) | c.color.a;
    TintKey key{c.name, plain.w, plain.h, rgba};
    bool held = tintsAsked_.held(key);
    if (auto it = tints_.find(key); it != tints_.end()) {
        it->second.lastUsed = frameNo_;
        return &it->second;
    }
    // A tint that changes every frame (a fade) is applied as it is drawn.
    if (!held) return nullptr;
    Picture p = plain;
    p.texture = nullptr;
    p.tinted = true;
    if (c.color.a != 255) p.solidRows = 0, p.seeThrough = true;
    p.lastUsed = frameNo_;
    if (plain.pixels) {
        p.pixels = plain.pixels->tinted(c.color);
        if (!p.pixels) return nullptr;
    } else if (!(p.texture = tintedTexture(c, plain))) {
        return nullptr;
    }
    Picture* made = &tints_.emplace(key, p).first->second;
    // Copies drawn in this frame stay (commands of the frame point at them), even past the limit.
    dropLeastRecent(tints_, kMaxTints, frameNo_);
    return made;
}

SDL_Texture* SdlRenderer::tintedTexture(const Command& c, const Picture& plain) {
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, plain.w, plain.rows);
    if (!t) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureColorMod(plain.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(plain.texture, c.color.a);
    SDL_SetTextureBlendMode(plain.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, plain.texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

SdlRenderer::Picture* SdlRenderer::nearestRaster(const std::string& name, int w, int h) {
    Picture* best = nullptr;
    int bestDistance = 0;
    for (auto it = sized_.lower_bound({name, 0, 0}); it != sized_.end() && std::get<0>(it->first) == name; ++it) {
        if (!it->second.drawable()) continue;
        int d = std::abs(it->second.w - w) + std::abs(it->second.h - h);
        if (!best || d < bestDistance) best = &it->second, bestDistance = d;
    }
    return best;
}

SdlRenderer::Picture SdlRenderer::makePicture(SDL_Surface* surface) {
    Picture p;
    if (surface && compose_ && surface->format->BytesPerPixel != 4) {
        // A PNG of another depth (a palette): the compositor takes 32-bit pixels.
        SDL_Surface* wide = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = wide;
    }
    if (!surface) return p;
    RasterInfo info = analyse(surface);
    p.w = surface->w;
    p.h = surface->h;
    p.opaque = info.opaque;
    p.uniform = info.uniform;
    p.colour = {info.colour.r, info.colour.g, info.colour.b, info.colour.a};
    p.top = 0;
    p.rows = p.h;
    p.solidTop = info.solidTop;
    p.solidRows = info.solidRows;
    if (!info.bands.empty()) p.bands = std::make_shared<const std::vector<AlphaBand>>(std::move(info.bands));
    // A wide layer that is empty above its horizon is stored from the horizon down: blending
    // transparent pixels still costs a read and a test per pixel.
    bool trim = p.w * p.h >= kMinTrimPixels && (p.h - info.rows) * 10 >= p.h && info.rows > 0;
    SDL_Surface* stored = surface;
    if (p.uniform) {
        // One colour throughout (a screen-wide fill) is drawn as a rectangle of it, or stretched
        // whole when turned or cut round: a pixel of it serves, not a screen of them.
        if (SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, surface->format->format)) {
            static_cast<Uint32*>(dot->pixels)[0] = SDL_MapRGBA(dot->format, p.colour.r, p.colour.g, p.colour.b, p.colour.a);
            stored = dot;
        }
    } else if (trim) {
        stored = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<Uint8*>(surface->pixels) + info.top * surface->pitch, p.w,
                                                    info.rows, 32, surface->pitch, surface->format->format);
        if (stored) p.top = info.top, p.rows = info.rows;
        else stored = surface;
    }
    if (compose_) {
        // Converted once, when made: the compositor's own pixels are the only copy kept.
        p.pixels = stored == surface ? PremultipliedPixels::of(surface, p.top, p.rows) : PremultipliedPixels::of(stored, 0, stored->h);
        if (stored != surface) SDL_FreeSurface(stored);
        SDL_FreeSurface(surface);
        return p;
    }
    // Without an alpha channel, a fading opaque picture (a splash) takes the renderer's fast
    // whole-surface alpha blit instead of the per-pixel one.
    SDL_Surface* solid = p.opaque ? SDL_ConvertSurfaceFormat(stored, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
    p.texture = SDL_CreateTextureFromSurface(renderer_, solid ? solid : stored);
    // A raster drawn at another size than its own (a panel popping in or out borrows the
    // nearest one) is filtered, not stepped: its rounded edges stay smooth.
    if (p.texture) SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    if (solid) SDL_FreeSurface(solid);
    if (stored != surface) SDL_FreeSurface(stored);
    SDL_FreeSurface(surface);
    return p;
}

void SdlRenderer::addRaster(const SizeKey& key, SDL_Surface* surface) {
    Picture p = makePicture(surface);
    // A failed raster stays as an empty entry, so it is not tried again every frame.
    if (!p.drawable()) SDL_Log("picture \"%s\" could not be rasterised", std::get<0>(key).c_str());
    sized_[key] = p;
}

void SdlRenderer::dropUnusedSizes(const std::string& name) {
    for (;;) {
        auto first = sized_.lower_bound({name, 0, 0});
        int count = 0;
        auto oldest = sized_.end();
        for (auto it = first; it != sized_.end() && std::get<0>(it->first) == name; ++it, ++count)
            if (it->second.lastUsed != frameNo_ && (oldest == sized_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (count <= kMaxSizesPerPicture || oldest == sized_.end()) return;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        sized_.erase(oldest);
    }
}

}  // namespace puka
