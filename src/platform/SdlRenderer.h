// The SDL drawing backend: pictures (SVG and PNG through SDL_image) and texts (SDL_ttf) are
// turned into textures once and cached; a text is re-rendered only when it changes.
#pragma once
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Render.h"

namespace puka {

class SdlRenderer final : public RenderBackend {
public:
    /// Draws through `renderer` (window or software surface); does not own it.
    SdlRenderer(SDL_Renderer* renderer, std::string assetsDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void begin(Color clear) override;
    void drawSprite(const std::string& sprite, const Rect& dst, float angleDeg, Color tint, bool flipX,
                    float fillAmount, FillMethod method) override;
    void drawRect(const Rect& dst, Color color) override;
    void drawText(const std::string& text, const TextStyle& style, const Rect& box) override;
    Vec2 spriteSize(const std::string& sprite) override;
    void present() override;
    bool capturePng(const std::string& path) override;
    void invalidate() override { drawnOnce_ = false; }
    [[nodiscard]] std::size_t cachedTexts() const { return texts_.size(); }
    /// Frames whose drawing was skipped because they matched the frame before.
    [[nodiscard]] long skippedFrames() const { return skipped_; }

private:
    /// One recorded drawing call; a frame is drawn only when its list differs from the last one.
    struct Command {
        enum Kind { SpriteCmd, RectCmd, TextCmd } kind;
        std::string name;
        Rect dst;
        float angle = 0;
        Color color;
        bool flip = false;
        float fill = 1;
        FillMethod method = FillMethod::Horizontal;
        TextStyle style;
        bool operator==(const Command& o) const {
            return kind == o.kind && name == o.name && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w &&
                   dst.h == o.dst.h && angle == o.angle && color == o.color && flip == o.flip && fill == o.fill &&
                   method == o.method && style.size == o.style.size && style.color == o.style.color &&
                   style.align == o.style.align && style.bold == o.style.bold;
        }
    };
    void execute(const Command& c);
    void executeSprite(const Command& c);
    void executeText(const Command& c);
    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct TextKey {
        std::string text;
        int size, wrap;
        bool bold;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::list<TextKey>::iterator age;
    };

    Picture& picture(const std::string& name);
    /// The picture rasterised close to `w` x `h` pixels, so it is copied without scaling.
    Picture& pictureSized(const std::string& name, float w, float h);
    TTF_Font* font(int size, bool bold);
    TextEntry* textTexture(const std::string& text, int size, bool bold, int wrap);
    void drawRadial(SDL_Texture* tex, const SDL_FRect& dst, float fill, SDL_Color tint);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    std::map<std::string, Picture> pictures_;
    std::map<std::tuple<std::string, int, int>, Picture> sized_;
    std::map<std::string, int> sizesOf_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<TextKey, TextEntry> texts_;
    std::list<TextKey> textAge_;  // most recently used first
    std::vector<Command> frame_, lastFrame_;
    Color clear_;
    bool drawnOnce_ = false;
    long skipped_ = 0;
};

}  // namespace puka
