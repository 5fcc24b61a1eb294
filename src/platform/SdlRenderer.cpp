#include "platform/SdlRenderer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <utility>
#include <vector>

#include <SDL_image.h>

#include "engine/SafeFiles.h"

namespace puka {

namespace {
constexpr std::size_t kMaxCachedTexts = 600;  // textures of texts kept; the oldest go first
constexpr int kMinFontSize = 10;              // px; a text shrinks to fit its box down to this
constexpr int kRadialSegments = 48;
constexpr int kScreenW = 1280, kScreenH = 720;  // logical size of the frame

float fx(float v) { return static_cast<float>(std::lround(v)); }

int px(float v) { return static_cast<int>(std::lround(v)); }

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }

/// The smallest rectangle of a 32-bit surface that holds every pixel not fully clear; empty
/// when none shows.
SDL_Rect inkOf(const SDL_Surface* s) {
    const Uint32 alpha = s->format->Amask;
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (!alpha || (row[x] & alpha)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = y;
            }
    }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

/// Width of the widest word at this font: a wrap narrower than it has to split the word.
int widestWord(TTF_Font* f, const std::string& text) {
    int widest = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find_first_of(" \n", from);
        if (to == std::string::npos) to = text.size();
        if (to > from) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(f, text.substr(from, to - from).c_str(), &w, &h) == 0) widest = std::max(widest, w);
        }
        from = to + 1;
    }
    return widest;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetsDir, SDL_Surface* drawnInto)
    : renderer_(renderer), drawnInto_(drawnInto), shortcuts_(renderer), assetsDir_(std::move(assetsDir)), coverage_(kScreenW, kScreenH) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A software renderer draws into a surface that holds its pixels; a GPU's back buffer is
    // undefined after each present.
    SDL_RendererInfo info;
    keepsPicture_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A GPU blends on its own; SDL's software blitters are several times slower than pixman's.
    compose_ = keepsPicture_ && Compositor::available() && composeTarget();
}

SDL_Surface* SdlRenderer::composeTarget() {
    if (drawnInto_) return drawnInto_;
    SDL_Window* w = SDL_RenderGetWindow(renderer_);
    return w ? SDL_GetWindowSurface(w) : nullptr;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, src] : sources_)
        if (src.native.texture) SDL_DestroyTexture(src.native.texture);
    for (auto& [k, p] : sized_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [k, p] : tints_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

void SdlRenderer::begin(Color clear) {
    frame_.clear();
    Command c;
    c.kind = Command::RectCmd;
    c.name = "clear";
    c.dst = {0, 0, kScreenW, kScreenH};
    c.color = clear;
    frame_.push_back(c);
}

void SdlRenderer::drawSprite(const std::string& sprite, const Rect& dst, float angleDeg, Color tint, bool flipX,
                             float fillAmount, FillMethod method) {
    if (fillAmount <= 0 || tint.a == 0) return;
    Command c;
    c.kind = Command::SpriteCmd;
    c.name = sprite;
    c.dst = dst;
    c.angle = angleDeg;
    c.color = tint;
    c.flip = flipX;
    c.fill = fillAmount;
    c.method = method;
    frame_.push_back(std::move(c));
}

void SdlRenderer::execute(const Command& c) {
    if (c.clipped) return executePieces(c);
    if (c.kind == Command::SpriteCmd) return executeSprite(c);
    if (c.kind == Command::TextCmd) return executeText(c);
    SDL_Rect r;
    if (!plainRect(c, r)) return;  // a rectangle always is one; nothing else comes this far
    fillRect({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)},
             c.color);
}

void SdlRenderer::executePieces(const Command& c) {
    Picture* p = c.kind == Command::SpriteCmd ? c.pic : nullptr;
    if (c.kind == Command::SpriteCmd && (!p || !p->drawable())) return;
    int x = px(c.dst.x), y = px(c.dst.y);
    for (std::size_t i = c.pieceFrom; i < c.pieceTo; ++i) {
        const Piece& piece = pieces_[i];
        if (!p || p->uniform) {
            fillRect({static_cast<float>(piece.x), static_cast<float>(piece.y), static_cast<float>(piece.w),
                      static_cast<float>(piece.h)},
                     p ? modulate(p->colour, c.color) : c.color);
            continue;
        }
        // In rows of the whole raster, as the picture's blocks are.
        copyBlock(c, *p, {piece.x - x, piece.y - y, piece.w, piece.h}, piece.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::fillRect(const SDL_FRect& r, Color c) {
    if (c.a == 0) return;
    if (composing_ && c.a < 255) {
        // Whole pixels as SDL's software renderer takes a rectangle: cut, not rounded.
        SDL_RenderFlush(renderer_);
        compositor_.fill({static_cast<int>(r.x), static_cast<int>(r.y), std::max(1, static_cast<int>(r.w)),
                          std::max(1, static_cast<int>(r.h))},
                         c);
        return;
    }
    if (shortcuts_.fill(r, c)) return;
    // Opaque fills are plain writes; blending them would cost a read of every pixel.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::executeSprite(const Command& cmd) {
    Picture* p = cmd.pic;
    if (!p || !p->drawable()) return;
    Color tint = p->tinted ? Color{} : cmd.color;
    float fill = cmd.fill;
    bool radial = fill < 1 && cmd.method == FillMethod::Radial;
    // Whole pixels: a raster made for this size is then copied without any scaling.
    SDL_FRect d{fx(cmd.dst.x), fx(cmd.dst.y), fx(cmd.dst.w), fx(cmd.dst.h)};
    if (p->uniform && !radial && std::fmod(cmd.angle, 360.0f) == 0) {
        // A fill picture is a rectangle of its colour: no texture is read at all.
        if (fill < 1 && cmd.method == FillMethod::Horizontal) d.w = fx(d.w * fill);
        if (fill < 1 && cmd.method == FillMethod::Vertical) {
            float shown = fx(d.h * fill);
            d.y += d.h - shown;
            d.h = shown;
        }
        fillRect(d, modulate(p->colour, tint));
        return;
    }
    // A 1:1 copy: raster rows are frame rows. The rows opaque edge to edge are copied without
    // blending, the rest blended. With the compositor every 1:1 copy goes this way, culled
    // (as pieces) or not, so both give the same pixels.
    if (composing_ && cmd.plain) {
        int ty0 = p->top, ty1 = p->top + p->rows;
        if (p->opaque) return copyRows(cmd, *p, ty0, ty1, SDL_BLENDMODE_NONE);
        if (p->bands) return copyBlocks(cmd, *p, ty0, ty1);
        int s0 = p->solidTop, s1 = p->solidTop + p->solidRows;
        copyRows(cmd, *p, ty0, std::min(ty1, s0), SDL_BLENDMODE_BLEND);
        copyRows(cmd, *p, std::max(ty0, s0), std::min(ty1, s1), SDL_BLENDMODE_NONE);
        copyRows(cmd, *p, std::max(ty0, s1), ty1, SDL_BLENDMODE_BLEND);
        return;
    }
    // The part of the full raster that shows, cut by the fill, then by the rows stored.
    int x1 = p->w, y0 = 0;
    if (fill < 1 && cmd.method == FillMethod::Horizontal) x1 = px(p->w * fill);
    if (fill < 1 && cmd.method == FillMethod::Vertical) y0 = p->h - px(p->h * fill);
    int ty0 = std::max(y0, p->top), ty1 = p->top + p->rows;
    if (composing_ && cmd.turn) {
        SDL_RenderFlush(renderer_);
        const Picture& t = *cmd.turn;
        compositor_.copy(*t.pixels, {0, 0, t.w, t.h}, px(d.x) - t.left, px(d.y) - t.up, false);
        return;
    }
    if (composing_ && p->pixels && !radial && !cmd.flip && std::fmod(cmd.angle, 360.0f) == 0 && tint.r == 255 &&
        tint.g == 255 && tint.b == 255 && px(d.w) == p->w && px(d.h) == p->h) {
        // Unturned and unstretched, but faded (a shine pulsing) or cut short (a bar filling):
        // the compositor copies it too, far faster than SDL's generic blend.
        if (x1 <= 0 || ty1 <= ty0) return;
        SDL_RenderFlush(renderer_);
        compositor_.copy(*p->pixels, {0, ty0 - p->top, x1, ty1 - ty0}, px(d.x), px(d.y) + ty0, false, tint.a);
        return;
    }
    SDL_Texture* texture = textureOf(*p);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    // An opaque picture is copied, not blended: the software renderer's fastest path.
    SDL_SetTextureBlendMode(texture, p->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    float sx = d.w / static_cast<float>(p->w), sy = d.h / static_cast<float>(p->h);
    if (radial) {
        if (Source& src = source(cmd.name); src.svg && shortcuts_.radial(cmd.name, *src.svg, d, fill, tint)) return;
        // Only large layers are stored trimmed, and they are never cut radially.
        drawRadial(texture, {d.x, d.y + p->top * sy, d.w, p->rows * sy}, fill, sdl(tint));
        return;
    }
    {
        if (x1 <= 0 || ty1 <= ty0) return;
        SDL_Rect src{0, ty0 - p->top, x1, ty1 - ty0};
        SDL_FRect out{d.x, d.y + ty0 * sy, x1 * sx, (ty1 - ty0) * sy};
        bool trimmed = p->top != 0 || p->rows != p->h;
        SDL_FPoint centre{d.w / 2, d.h / 2 - (out.y - d.y)};  // a trimmed picture still turns about its middle
        // A one-colour picture is stored as one pixel: any part of it is all of it.
        SDL_RenderCopyExF(renderer_, texture, p->uniform ? nullptr : &src, &out, cmd.angle, trimmed ? &centre : nullptr,
                          cmd.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
}

SDL_Texture* SdlRenderer::textureOf(Picture& p) {
    p.textureUsed = frameNo_;
    if (p.texture || !p.pixels) return p.texture;
    SDL_Surface* s = p.pixels->straight(p.opaque);
    if (!s) return nullptr;
    p.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (p.texture) SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    return p.texture;
}

void SdlRenderer::dropIdleTextures() {
    // A panel popping in is stretched for a few frames; its texture is not kept for the scene.
    constexpr long kIdleFrames = 120;
    auto drop = [this](auto& map) {
        for (auto& [key, p] : map)
            if (p.pixels && p.texture && frameNo_ - p.textureUsed > kIdleFrames) {
                SDL_DestroyTexture(p.texture);
                p.texture = nullptr;
            }
    };
    drop(sized_);
    drop(tints_);
}

void SdlRenderer::copyRows(const Command& c, Picture& p, int from, int to, SDL_BlendMode mode) {
    if (to > from) copyBlock(c, p, {0, from, p.w, to - from}, mode);
}

void SdlRenderer::copyBlocks(const Command& c, Picture& p, int from, int to) {
    for (const AlphaBand& band : *p.bands) {
        int y0 = std::max(from, band.y0), y1 = std::min(to, band.y1);
        if (y1 <= y0) continue;
        for (const AlphaRun& run : band.runs) {
            if (run.kind == AlphaRun::Clear) continue;
            bool copy = run.kind == AlphaRun::Opaque && !p.seeThrough;
            copyBlock(c, p, {run.x0, y0, run.x1 - run.x0, y1 - y0}, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
    }
}

void SdlRenderer::copyBlock(const Command& c, Picture& p, const SDL_Rect& part, SDL_BlendMode mode) {
    // `part` is in rows of the whole raster; the texture holds them from `top` on.
    if (composing_ && p.pixels) {
        SDL_RenderFlush(renderer_);  // what SDL has queued lies beneath
        compositor_.copy(*p.pixels, {part.x, part.y - p.top, part.w, part.h}, px(c.dst.x) + part.x, px(c.dst.y) + part.y,
                         mode == SDL_BLENDMODE_NONE);
        return;
    }
    SDL_Texture* texture = textureOf(p);
    if (!texture) return;
    // A 1:1 copy is untinted (a tint that holds is in a copy's pixels); the texture may still
    // hold the mods of the last tinted draw or copy made from it.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_Rect src{part.x, part.y - p.top, part.w, part.h};
    SDL_Rect out{px(c.dst.x) + part.x, px(c.dst.y) + part.y, part.w, part.h};
    SDL_RenderCopy(renderer_, texture, &src, &out);
}

void SdlRenderer::drawRadial(SDL_Texture* tex, const SDL_FRect& d, float fill, SDL_Color tint) {
    // A fan from the centre, clockwise from twelve o'clock, as far as the fill reaches.
    std::vector<SDL_Vertex> v;
    float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    int segments = std::max(1, static_cast<int>(std::ceil(kRadialSegments * fill)));
    auto at = [&](float a) {
        float dx = std::sin(a), dy = -std::cos(a);
        // Project onto the square so the fill covers the corners of the picture.
        float m = std::max(std::abs(dx), std::abs(dy));
        float ux = 0.5f + dx / m / 2, uy = 0.5f + dy / m / 2;
        return SDL_Vertex{{d.x + ux * d.w, d.y + uy * d.h}, tint, {ux, uy}};
    };
    SDL_Vertex centre{{cx, cy}, tint, {0.5f, 0.5f}};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * 3.14159265f * fill * i / segments;
        float a1 = 2 * 3.14159265f * fill * (i + 1) / segments;
        v.push_back(centre);
        v.push_back(at(a0));
        v.push_back(at(a1));
    }
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void SdlRenderer::drawRect(const Rect& dst, Color color) {
    Command c;
    c.kind = Command::RectCmd;
    c.dst = dst;
    c.color = color;
    frame_.push_back(c);
}

TTF_Font* SdlRenderer::font(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    TTF_Font* f = TTF_OpenFont((assetsDir_ + "/fonts/" + file).c_str(), size);
#ifdef PUKA_SYSTEM_FONT_DIR
    // A package built against the system's DejaVu fonts ships no copy of its own.
    if (!f) f = TTF_OpenFont((std::string(PUKA_SYSTEM_FONT_DIR) + "/" + file).c_str(), size);
#endif
    fonts_[key] = f;
    return f;
}

SdlRenderer::TextKey SdlRenderer::textKey(const std::string& text, int size, const TextStyle& style, int wrap) {
    Color c = style.color;
    return {text, size, wrap, style.bold, (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b, style.align};
}

SDL_Surface* SdlRenderer::textSurface(const TextKey& key) {
    TTF_Font* f = font(key.size, key.bold);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, key.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color fg{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8), static_cast<Uint8>(key.rgb), 255};
    return TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), fg, static_cast<Uint32>(key.wrap));
}

SdlRenderer::TextEntry* SdlRenderer::textTexture(const TextKey& key) {
    if (auto it = texts_.find(key); it != texts_.end()) {
        textAge_.splice(textAge_.begin(), textAge_, it->second.age);
        return &it->second;
    }
    SDL_Surface* s = textSurface(key);
    if (!s) return nullptr;
    TextEntry e;
    e.w = s->w;
    e.h = s->h;
    e.ink = inkOf(s);
    e.brokeWord = widestWord(font(key.size, key.bold), key.text) > key.wrap;
    // A wrapped line is drawn centred in a picture as wide as its box: the clear columns around
    // it would be blended every frame for nothing, so only the ink is kept.
    if (SDL_Surface* inked = e.ink.w > 0 ? SDL_CreateRGBSurfaceWithFormatFrom(
                                               static_cast<Uint8*>(s->pixels) + e.ink.y * s->pitch + e.ink.x * 4,
                                               e.ink.w, e.ink.h, 32, s->pitch, s->format->format)
                                         : nullptr) {
        if (compose_) e.pixels = PremultipliedPixels::of(inked, 0, inked->h);
        else e.texture = SDL_CreateTextureFromSurface(renderer_, inked);
        SDL_FreeSurface(inked);
    }
    SDL_FreeSurface(s);
    if (!e.drawable() && e.ink.w > 0) return nullptr;  // a blank text keeps an entry without a picture
    if (texts_.size() >= kMaxCachedTexts) {
        auto& oldest = textAge_.back();
        if (SDL_Texture* t = texts_[oldest].texture) SDL_DestroyTexture(t);
        texts_.erase(oldest);
        textAge_.pop_back();
    }
    textAge_.push_front(key);
    e.age = textAge_.begin();
    return &texts_.emplace(key, e).first->second;
}

void SdlRenderer::drawText(const std::string& text, const TextStyle& style, const Rect& box) {
    if (box.w < 1 || box.h < 1 || style.color.a == 0) return;
    Command c;
    c.kind = Command::TextCmd;
    c.name = text;
    c.dst = box;
    c.style = style;
    frame_.push_back(std::move(c));
}

SdlRenderer::TextEntry* SdlRenderer::fittedText(const std::string& text, const TextStyle& style, const Rect& box,
                                                int* fittedSize) {
    int wrap = std::max(1, static_cast<int>(box.w));
    TextEntry* e = nullptr;
    // Shrink until the text fits its box, so no language overflows a label.
    for (int size = style.size; size >= kMinFontSize; size = size > 16 ? size * 9 / 10 : size - 1) {
        e = textTexture(textKey(text, size, style, wrap));
        if (fittedSize) *fittedSize = size;
        // A number or a long word is made smaller rather than split over two lines.
        if (!e || (e->h <= box.h + 2 && e->w <= box.w + 2 && !e->brokeWord)) break;
    }
    return e;
}

Rect SdlRenderer::placed(const TextEntry& e, const TextStyle& style, const Rect& box) const {
    float x = box.x + (box.w - static_cast<float>(e.w)) / 2;
    if (style.align == TextAlign::Left) x = box.x;
    if (style.align == TextAlign::Right) x = box.x + box.w - static_cast<float>(e.w);
    return {static_cast<float>(px(x)), static_cast<float>(px(box.y + (box.h - static_cast<float>(e.h)) / 2)),
            static_cast<float>(e.w), static_cast<float>(e.h)};
}

Rect SdlRenderer::textExtent(const std::string& text, const TextStyle& style, const Rect& box) {
    if (text.empty() || box.w < 1 || box.h < 1) return {box.x, box.y, 0, 0};
    TextEntry* e = fittedText(text, style, box);
    if (!e) return {box.x, box.y, 0, 0};
    Rect at = placed(*e, style, box);
    // A wrapped text's picture is as wide as its box, its lines aligned inside: what is drawn
    // is the span of columns that hold ink.
    if (e->ink.w <= 0) return {at.x, at.y, 0, 0};
    at.x += static_cast<float>(e->ink.x);
    at.w = static_cast<float>(e->ink.w);
    return at;
}

void SdlRenderer::executeText(const Command& c) {
    TextEntry* e = fittedText(c.name, c.style, c.dst);
    if (!e || !e->drawable()) return;
    Rect at = placed(*e, c.style, c.dst);  // at whole pixels
    SDL_FRect d{at.x + static_cast<float>(e->ink.x), at.y + static_cast<float>(e->ink.y),
                static_cast<float>(e->ink.w), static_cast<float>(e->ink.h)};
    if (composing_ && e->pixels) {
        SDL_RenderFlush(renderer_);
        compositor_.copy(*e->pixels, {0, 0, e->ink.w, e->ink.h}, static_cast<int>(d.x), static_cast<int>(d.y), false,
                         c.style.color.a);
        return;
    }
    if (!e->texture && e->pixels) {
        // Drawn scaled (a window of another size): a texture is made once it is needed.
        SDL_Surface* straight = e->pixels->straight(false);
        e->texture = straight ? SDL_CreateTextureFromSurface(renderer_, straight) : nullptr;
        if (straight) SDL_FreeSurface(straight);
        if (!e->texture) return;
    }
    SDL_SetTextureAlphaMod(e->texture, c.style.color.a);
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &d);
}

Vec2 SdlRenderer::spriteSize(const std::string& sprite) {
    // The declared size: knowing it needs no rasterising.
    Source& src = source(sprite);
    if (src.svg) return {static_cast<float>(src.svg->width), static_cast<float>(src.svg->height)};
    return {static_cast<float>(src.native.w), static_cast<float>(src.native.h)};
}

void SdlRenderer::present() {
    // An unchanged frame (an idle menu) costs nothing: the last picture is still on screen.
    if (drawnOnce_ && frame_ == lastFrame_) {
        ++skipped_;
        return;
    }
    if (frame_.empty()) begin({0, 0, 0, 255});  // a picture asked for before any frame was drawn
    ++frameNo_;
    borrowed_ = false;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    composing_ = compose_ && ow == kScreenW && oh == kScreenH && compositor_.begin(composeTarget());
    // Dropped pictures' places may be taken by new ones: the frame is drawn whole after.
    bool forgot = std::exchange(forgetUndrawn_, false);
    // Before the new scene's pictures are made, so they take the memory the last one's held.
    if (forgot) forgetUndrawn();
    prepareSprites();
    classify();
    std::vector<DamageRect> parts;
    bool inParts = !forgot && changedParts(parts);
    planPieces(inParts ? &parts : nullptr);
    if (inParts) {
        ++partFrames_;
        for (const DamageRect& part : parts) drawPart(part);
        SDL_RenderSetClipRect(renderer_, nullptr);
        compositor_.setClip(nullptr);
    } else {
        clearScreen();
        for (std::size_t i = 1; i < frame_.size(); ++i)
            if (frame_[i].shows()) execute(frame_[i]);
    }
    if (compose_ && frameNo_ % 60 == 0) dropIdleTextures();
    showFrame(inParts ? &parts : nullptr);
    shownPicture_ = shownPicture_ || frame_.size() > 1;
    std::swap(frame_, lastFrame_);
    drawnOnce_ = true;
}

void SdlRenderer::showFrame(const std::vector<DamageRect>* parts) {
    // SDL's software renderer shows a window's frame by sending all of the window's surface to
    // the display; a frame drawn again in a few places (an idle menu's drifting cloud) sends
    // only those.
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (!parts || !window || drawnInto_ || !compose_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_RenderFlush(renderer_);
    std::vector<SDL_Rect> rects;
    for (const DamageRect& p : *parts) rects.push_back({p.x, p.y, p.w, p.h});
    if (SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0) SDL_RenderPresent(renderer_);
}

bool SdlRenderer::changedParts(std::vector<DamageRect>& parts) {
    // The picture on screen must be exactly the last frame, drawn 1:1 over an opaque clear.
    if (!partial_ || !keepsPicture_ || !drawnOnce_ || exact_ || frame_.empty() || lastFrame_.empty()) return false;
    const Command& clear = frame_.front();
    if (!clear.clipped || clear.color.a != 255 || !(clear == lastFrame_.front())) return false;
    // Calls are paired from the start and from the end while they draw the same thing; what
    // lies between (a coin picked up, an obstacle coming) came or went.
    auto same = [](const Command& a, const Command& b) { return a.kind == b.kind && (a.kind == Command::TextCmd || a.name == b.name); };
    const std::size_t n = frame_.size(), m = lastFrame_.size();
    std::size_t head = 1, tail = 0;
    while (head < std::min(n, m) && same(frame_[head], lastFrame_[head])) ++head;
    while (tail < std::min(n, m) - head && same(frame_[n - 1 - tail], lastFrame_[m - 1 - tail])) ++tail;
    FrameDamage damage(kScreenW, kScreenH);
    bounds_.assign(n, DamageRect{});
    auto paired = [&](std::size_t i, const Command& before) {
        const Command& now = frame_[i];
        // The same call drawn from another raster (its own size, once that size has held)
        // changes pixels too.
        if (now == before && now.pic == before.pic) return;
        bounds_[i] = bounds(now);
        // A wide layer moved (a strip of clouds drifting) changes only where it has pixels.
        if (const Picture* p = now.pic; p && p->bands && now.plain && before.plain && now.pic == before.pic) {
            markInk(*p, px(now.dst.x), px(now.dst.y), damage);
            markInk(*p, px(before.dst.x), px(before.dst.y), damage);
            return;
        }
        damage.add(bounds_[i]);
        damage.add(bounds(before));
    };
    for (std::size_t i = 1; i < head; ++i) paired(i, lastFrame_[i]);
    for (std::size_t k = 0; k < tail; ++k) paired(n - 1 - k, lastFrame_[m - 1 - k]);
    for (std::size_t i = head; i < n - tail; ++i) damage.add(bounds_[i] = bounds(frame_[i]));
    for (std::size_t i = head; i < m - tail; ++i) damage.add(bounds(lastFrame_[i]));
    bool worthIt = false;
    parts = damage.parts(worthIt);
    if (!worthIt) return false;
    // The calls that did not change are drawn again too where they reach a part; a frame drawn
    // whole (a run, where everything moves) never needs their places.
    for (std::size_t i = 1; i < n; ++i)
        if (bounds_[i].empty()) bounds_[i] = bounds(frame_[i]);
    return true;
}

void SdlRenderer::markInk(const Picture& p, int x, int y, FrameDamage& damage) {
    // Spans of blocks that are not clear, joined down the bands where they overlap: a few
    // rectangles, one about each cloud.
    std::vector<DamageRect> open;
    std::size_t done = 0;  // rectangles before it have ended
    for (const AlphaBand& band : *p.bands) {
        int y0 = std::max(band.y0, p.top), y1 = std::min(band.y1, p.top + p.rows);
        if (y1 <= y0) continue;
        for (std::size_t r = 0; r < band.runs.size();) {
            if (band.runs[r].kind == AlphaRun::Clear) {
                ++r;
                continue;
            }
            int x0 = band.runs[r].x0, x1 = band.runs[r].x1;
            while (++r < band.runs.size() && band.runs[r].kind != AlphaRun::Clear) x1 = band.runs[r].x1;
            auto joins = std::find_if(open.begin() + static_cast<long>(done), open.end(), [&](const DamageRect& o) {
                return o.y + o.h == y0 && o.x < x1 && x0 < o.x + o.w;
            });
            if (joins == open.end()) {
                open.push_back({x0, y0, x1 - x0, y1 - y0});
                continue;
            }
            int jx0 = std::min(joins->x, x0), jx1 = std::max(joins->x + joins->w, x1);
            *joins = {jx0, joins->y, jx1 - jx0, y1 - joins->y};
        }
        // What did not reach this band has ended.
        std::stable_partition(open.begin() + static_cast<long>(done), open.end(),
                              [y1](const DamageRect& o) { return o.y + o.h != y1; });
        done = static_cast<std::size_t>(std::count_if(open.begin(), open.end(), [y1](const DamageRect& o) { return o.y + o.h != y1; }));
    }
    for (const DamageRect& r : open) damage.add({x + r.x, y + r.y, r.w, r.h});
}

DamageRect SdlRenderer::bounds(const Command& c) {
    Rect r = c.dst;
    if (c.kind == Command::TextCmd) {
        // A text that cannot shrink enough spills out of its box.
        if (TextEntry* e = fittedText(c.name, c.style, c.dst)) {
            Rect at = placed(*e, c.style, c.dst);
            float x0 = std::min(r.x, at.x), y0 = std::min(r.y, at.y);
            r = {x0, y0, std::max(r.x + r.w, at.x + at.w) - x0, std::max(r.y + r.h, at.y + at.h) - y0};
        }
    } else if (std::fmod(c.angle, 360.0f) != 0) {
        float half = std::hypot(r.w, r.h) / 2;
        r = {r.x + r.w / 2 - half, r.y + r.h / 2 - half, 2 * half, 2 * half};
    }
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    return {x0, y0, static_cast<int>(std::ceil(r.x + r.w)) - x0, static_cast<int>(std::ceil(r.y + r.h)) - y0};
}

void SdlRenderer::forgetUndrawn() {
    // A raster this frame draws at its own size stays; so does the nearest one of a size it
    // would borrow from.
    for (const Command& c : frame_) {
        if (c.kind != Command::SpriteCmd) continue;
        auto [w, h] = rasterSize(c);
        if (auto it = sized_.find({c.name, w, h}); it != sized_.end()) it->second.lastUsed = frameNo_;
        else if (Picture* near = nearestRaster(c.name, w, h)) near->lastUsed = frameNo_;
    }
    auto drop = [this](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.lastUsed == frameNo_) {
                ++it;
                continue;
            }
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = map.erase(it);
        }
    };
    drop(sized_);
    drop(tints_);
    drop(turns_);
}

void SdlRenderer::drawPart(const DamageRect& part) {
    SDL_Rect clip{part.x, part.y, part.w, part.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    compositor_.setClip(&clip);
    fillRect({static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
              static_cast<float>(part.h)},
             frame_.front().color);
    for (std::size_t i = 1; i < frame_.size(); ++i) {
        const Command& c = frame_[i];
        if (c.shows() && bounds_[i].meets(part)) execute(c);
    }
}

void SdlRenderer::clearScreen() {
    const Command& c = frame_.front();
    // Letterbox bars around the logical frame (a frame not drawn 1:1) stay black, as does what a
    // translucent clear colour lets through.
    if (!c.clipped || c.color.a < 255) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (c.clipped) executePieces(c);
    else fillRect({0, 0, kScreenW, kScreenH}, c.color);
}

bool SdlRenderer::capturePng(const std::string& path) {
    if (!drawnOnce_) present();
    if (borrowed_) {
        // The frame showed a picture at a size it had for that frame only, stretched from a
        // raster of another size. A frame drawn only to be saved (a script's screenshot) always
        // is such a frame: it is drawn again with every picture rasterised at its own size.
        std::swap(frame_, lastFrame_);
        drawnOnce_ = false;
        exact_ = true;
        present();
        exact_ = false;
    }
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    // A new file renamed into place: a link planted at the picture's name is replaced, its
    // target never written.
    ok = ok && replaceFile(path, [s](int fd) {
                   int copy = ::dup(fd);
                   FILE* f = copy >= 0 ? ::fdopen(copy, "wb") : nullptr;
                   if (!f) {
                       if (copy >= 0) ::close(copy);
                       return false;
                   }
                   SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
                   return rw && IMG_SavePNG_RW(s, rw, 1) == 0;
               }).ok();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace puka
