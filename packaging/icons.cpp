// Renders the scalable app icon into the PNG sizes of the hicolor icon theme, or those of the
// browser page (its favicon and its install icons, one of them maskable):
//   puka_icons ICON.svg OUTDIR        ->  OUTDIR/16x16/puka.png … OUTDIR/256x256/puka.png
//   puka_icons --web ICON.svg OUTDIR  ->  OUTDIR/icon-32.png, icon-192.png, icon-512.png, icon-maskable-512.png
#include <cstdio>
#include <filesystem>
#include <string>

#include <SDL_image.h>

#include "platform/SvgRaster.h"

namespace {

constexpr float kMaskableSafeShare = 0.8f;  // of the side: a launcher may cut everything outside this circle
constexpr SDL_Color kMaskableBackground{127, 211, 247, 255};  // the icon's sky, to the edges

bool save(SDL_Surface* s, const std::string& path) {
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "puka_icons: cannot write %s\n", path.c_str());
    if (s) SDL_FreeSurface(s);
    return ok;
}

/// The icon inside the maskable safe zone, on its own sky to the edges.
SDL_Surface* maskable(const puka::SvgSource& svg, int size) {
    int inner = static_cast<int>(size * kMaskableSafeShare);
    SDL_Surface* icon = puka::rasteriseSvg(svg, inner, inner);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon || !out) {
        if (icon) SDL_FreeSurface(icon);
        if (out) SDL_FreeSurface(out);
        return nullptr;
    }
    const SDL_Color c = kMaskableBackground;
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, c.r, c.g, c.b, c.a));
    SDL_Rect at{(size - inner) / 2, (size - inner) / 2, inner, inner};
    SDL_SetSurfaceBlendMode(icon, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(icon, nullptr, out, &at);
    SDL_FreeSurface(icon);
    return out;
}

int webIcons(const puka::SvgSource& svg, const std::string& dir) {
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (int size : {32, 192, 512})
        ok = save(puka::rasteriseSvg(svg, size, size), dir + "/icon-" + std::to_string(size) + ".png") && ok;
    ok = save(maskable(svg, 512), dir + "/icon-maskable-512.png") && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool web = argc == 4 && std::string(argv[1]) == "--web";
    if (argc != 3 && !web) {
        std::fprintf(stderr, "usage: puka_icons [--web] ICON.svg OUTDIR\n");
        return 2;
    }
    if (web) ++argv;
    auto svg = puka::readSvg(argv[1]);
    if (!svg) {
        std::fprintf(stderr, "puka_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    if (web) return webIcons(*svg, argv[2]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dir = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::create_directories(dir);
        SDL_Surface* s = puka::rasteriseSvg(*svg, size, size);
        if (!s || IMG_SavePNG(s, (dir + "/puka.png").c_str()) != 0) {
            std::fprintf(stderr, "puka_icons: cannot write the %dx%d icon\n", size, size);
            if (s) SDL_FreeSurface(s);
            return 1;
        }
        SDL_FreeSurface(s);
    }
    return 0;
}
