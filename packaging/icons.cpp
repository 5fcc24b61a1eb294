// Renders the scalable app icon into the PNG sizes of the hicolor icon theme:
//   puka_icons ICON.svg OUTDIR  ->  OUTDIR/16x16/puka.png … OUTDIR/256x256/puka.png
#include <cstdio>
#include <filesystem>
#include <string>

#include <SDL_image.h>

#include "platform/SvgRaster.h"

// Exits with 2 for a wrong argument count and 1 when reading, drawing or saving fails. The first
// failure ends the run and leaves the sizes already written in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: puka_icons ICON.svg OUTDIR\n");
        return 2;
    }
    auto svg = puka::readSvg(argv[1]);
    if (!svg) {
        std::fprintf(stderr, "puka_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dir = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size);
        // Makes OUTDIR as well when it is missing; a folder that already exists is no error.
        std::filesystem::create_directories(dir);
        SDL_Surface* s = puka::rasteriseSvg(*svg, size, size);
        // A null surface skips the save, so the branch below must test s before freeing it.
        if (!s || IMG_SavePNG(s, (dir + "/puka.png").c_str()) != 0) {
            std::fprintf(stderr, "puka_icons: cannot write the %dx%d icon\n", size, size);
            if (s) SDL_FreeSurface(s);
            return 1;
        }
        SDL_FreeSurface(s);
    }
    return 0;
}
