// The SDL drawing backend: pictures (SVG and PNG through SDL_image) and texts (SDL_ttf) are
// turned into textures once and cached; a text is re-rendered only when it changes.
#pragma once
#include <list>
#include <map>
#include <string>
#include <tuple>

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
    [[nodiscard]] std::size_t cachedTexts() const { return texts_.size(); }

private:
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
    TTF_Font* font(int size, bool bold);
    TextEntry* textTexture(const std::string& text, int size, bool bold, int wrap);
    void drawRadial(SDL_Texture* tex, const SDL_FRect& dst, float fill, SDL_Color tint);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    std::map<std::string, Picture> pictures_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<TextKey, TextEntry> texts_;
    std::list<TextKey> textAge_;  // most recently used first
};

}  // namespace puka
