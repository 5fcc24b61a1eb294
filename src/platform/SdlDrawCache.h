// Textures made for two draws that the software renderer does slowly: a translucent fill of a
// large area (a dimmed screen behind a panel) and a picture cut radially (a cooldown clock).
#pragma once
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "engine/Math.h"
#include "platform/SvgRaster.h"

namespace puka {

/// Destroys the least recently used textures of `map` (values with `texture` and `lastUsed`)
/// until it holds at most `keep`; entries used at `inUse` or later stay, even past the limit.
template <class Map>
void dropLeastRecent(Map& map, std::size_t keep, long inUse = std::numeric_limits<long>::max()) {
    while (map.size() > keep) {
        auto oldest = std::min_element(map.begin(), map.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        if (oldest->second.lastUsed >= inUse) return;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        map.erase(oldest);
    }
}

class SdlDrawCache final {
public:
    explicit SdlDrawCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlDrawCache();
    SdlDrawCache(const SdlDrawCache&) = delete;
    SdlDrawCache& operator=(const SdlDrawCache&) = delete;

    /// Draws a translucent rectangle through a solid texture and its alpha; false when the
    /// area is small enough for the renderer's own fill.
    bool fill(const SDL_FRect& r, Color c);
    /// Draws `name` (from `source`) at `d`, shown clockwise from twelve o'clock as far as `fill`
    /// reaches; false when it cannot (the caller then draws it another way).
    bool radial(const std::string& name, const SvgSource& source, const SDL_FRect& d, float fill, Color tint);

private:
    struct Solid {
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    struct Cut {
        SDL_Texture* texture = nullptr;
        std::vector<Uint32> pixels;  // the whole picture, ARGB
        std::vector<float> turn;     // each pixel's angle from twelve o'clock, in turns (0..1)
        std::vector<Uint32> shown;   // the cut, uploaded to the texture
        float fill = -1;             // the cut the texture holds
        Color tint;                  // and the tint applied to it
        long lastUsed = 0;
    };
    Cut* cut(const std::string& name, const SvgSource& source, int w, int h);

    SDL_Renderer* renderer_;
    long uses_ = 0;
    std::map<Uint32, Solid> solids_;  // by colour
    std::map<std::tuple<std::string, int, int>, Cut> cuts_;
};

}  // namespace puka
