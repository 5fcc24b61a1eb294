#include "platform/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL_image.h>

namespace puka {

namespace {
constexpr std::size_t kMaxCachedTexts = 600;  // textures of texts kept; the oldest go first
constexpr int kMinFontSize = 10;              // px; a text shrinks to fit its box down to this
constexpr int kRadialSegments = 48;
constexpr int kMaxSizesPerPicture = 6;        // rasters kept per picture besides its own size

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string assetsDir) : renderer_(renderer), assetsDir_(std::move(assetsDir)) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, p] : pictures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    for (auto& [k, p] : sized_) SDL_DestroyTexture(p.texture);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

SdlRenderer::Picture& SdlRenderer::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    Picture p;
    SDL_Surface* surface = nullptr;
    bool safe = name.find('/') == std::string::npos && name.find('.') == std::string::npos;
    for (const char* ext : {".svg", ".png"}) {
        if (!safe || surface) break;
        surface = IMG_Load((assetsDir_ + "/sprites/" + name + ext).c_str());
    }
    if (surface) {
        p.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        p.w = surface->w;
        p.h = surface->h;
        SDL_FreeSurface(surface);
        if (p.texture) SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_Log("picture \"%s\" could not be loaded: %s", name.c_str(), IMG_GetError());
    }
    return pictures_.emplace(name, p).first->second;
}

void SdlRenderer::begin(Color clear) {
    frame_.clear();
    Command c{Command::RectCmd};
    c.name = "clear";
    c.color = clear;
    frame_.push_back(c);
}

void SdlRenderer::drawSprite(const std::string& sprite, const Rect& dst, float angleDeg, Color tint, bool flipX,
                             float fillAmount, FillMethod method) {
    if (fillAmount <= 0 || tint.a == 0) return;
    Command c{Command::SpriteCmd};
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
    if (c.kind == Command::SpriteCmd) return executeSprite(c);
    if (c.kind == Command::TextCmd) return executeText(c);
    if (c.name == "clear") {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_Rect all{0, 0, 1280, 720};
        SDL_RenderFillRect(renderer_, &all);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
    SDL_FRect r{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::executeSprite(const Command& cmd) {
    const Rect& dst = cmd.dst;
    float fillAmount = cmd.fill, angleDeg = cmd.angle;
    FillMethod method = cmd.method;
    Color tint = cmd.color;
    bool flipX = cmd.flip;
    Picture& p = pictureSized(cmd.name, dst.w, dst.h);
    if (!p.texture) return;
    SDL_SetTextureColorMod(p.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(p.texture, tint.a);
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    if (fillAmount < 1 && method == FillMethod::Radial) {
        drawRadial(p.texture, d, fillAmount, sdl(tint));
        return;
    }
    SDL_Rect src{0, 0, p.w, p.h};
    if (fillAmount < 1 && method == FillMethod::Horizontal) {
        src.w = static_cast<int>(std::lround(p.w * fillAmount));
        d.w *= fillAmount;
    } else if (fillAmount < 1 && method == FillMethod::Vertical) {
        int keep = static_cast<int>(std::lround(p.h * fillAmount));
        src.y = p.h - keep;
        src.h = keep;
        d.y += d.h * (1 - fillAmount);
        d.h *= fillAmount;
    }
    SDL_RenderCopyExF(renderer_, p.texture, &src, &d, angleDeg, nullptr, flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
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
    Command c{Command::RectCmd};
    c.dst = dst;
    c.color = color;
    frame_.push_back(c);
}

TTF_Font* SdlRenderer::font(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string path = assetsDir_ + "/fonts/" + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    fonts_[key] = f;
    return f;
}

SdlRenderer::TextEntry* SdlRenderer::textTexture(const std::string& text, int size, bool bold, int wrap) {
    TextKey key{text, size, wrap, bold};
    if (auto it = texts_.find(key); it != texts_.end()) {
        textAge_.splice(textAge_.begin(), textAge_, it->second.age);
        return &it->second;
    }
    TTF_Font* f = font(size, bold);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!s) return nullptr;
    TextEntry e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
    if (!e.texture) return nullptr;
    if (texts_.size() >= kMaxCachedTexts) {
        auto& oldest = textAge_.back();
        SDL_DestroyTexture(texts_[oldest].texture);
        texts_.erase(oldest);
        textAge_.pop_back();
    }
    textAge_.push_front(key);
    e.age = textAge_.begin();
    return &texts_.emplace(key, e).first->second;
}

void SdlRenderer::drawText(const std::string& text, const TextStyle& style, const Rect& box) {
    if (box.w < 1 || box.h < 1 || style.color.a == 0) return;
    Command c{Command::TextCmd};
    c.name = text;
    c.dst = box;
    c.style = style;
    frame_.push_back(std::move(c));
}

void SdlRenderer::executeText(const Command& c) {
    const std::string& text = c.name;
    const TextStyle& style = c.style;
    const Rect& box = c.dst;
    int wrap = std::max(1, static_cast<int>(box.w));
    TextEntry* e = nullptr;
    // Shrink until the text fits its box, so no language overflows a label.
    for (int size = style.size; size >= kMinFontSize; size = size > 16 ? size * 9 / 10 : size - 1) {
        e = textTexture(text, size, style.bold, wrap);
        if (!e || (e->h <= box.h + 2 && e->w <= box.w + 2)) break;
    }
    if (!e) return;
    SDL_SetTextureColorMod(e->texture, style.color.r, style.color.g, style.color.b);
    SDL_SetTextureAlphaMod(e->texture, style.color.a);
    float x = box.x + (box.w - e->w) / 2;
    if (style.align == TextAlign::Left) x = box.x;
    if (style.align == TextAlign::Right) x = box.x + box.w - e->w;
    SDL_FRect d{x, box.y + (box.h - e->h) / 2, static_cast<float>(e->w), static_cast<float>(e->h)};
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &d);
}

Vec2 SdlRenderer::spriteSize(const std::string& sprite) {
    Picture& p = picture(sprite);
    return {static_cast<float>(p.w), static_cast<float>(p.h)};
}

void SdlRenderer::present() {
    // An unchanged frame (an idle menu) costs nothing: the last picture is still on screen.
    if (drawnOnce_ && frame_ == lastFrame_) {
        ++skipped_;
        return;
    }
    for (const auto& c : frame_) execute(c);
    SDL_RenderPresent(renderer_);
    std::swap(frame_, lastFrame_);
    drawnOnce_ = true;
}

SdlRenderer::Picture& SdlRenderer::pictureSized(const std::string& name, float w, float h) {
    Picture& native = picture(name);
    if (!native.texture || w < 1 || h < 1) return native;
    int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (iw == native.w && ih == native.h) return native;
    auto key = std::make_tuple(name, iw, ih);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second;
    // A size seen for the first time reuses a raster within a quarter of it (a panel popping
    // in, a pickup flying) instead of rasterising every frame; only a few sizes per picture stay.
    for (auto& [k, pic] : sized_)
        if (std::get<0>(k) == name && std::abs(std::get<1>(k) - iw) * 4 <= iw && std::abs(std::get<2>(k) - ih) * 4 <= ih)
            return pic;
    if (sizesOf_[name] >= kMaxSizesPerPicture || iw > 2048 || ih > 2048) return native;
    Picture p;
    SDL_RWops* rw = SDL_RWFromFile((assetsDir_ + "/sprites/" + name + ".svg").c_str(), "rb");
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, iw, ih) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) return native;
    p.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    p.w = surface->w;
    p.h = surface->h;
    SDL_FreeSurface(surface);
    if (!p.texture) return native;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    ++sizesOf_[name];
    return sized_.emplace(key, p).first->second;
}

bool SdlRenderer::capturePng(const std::string& path) {
    if (!drawnOnce_) present();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace puka
