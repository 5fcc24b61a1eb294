// SVG pictures turned into pixels at exactly the size they are drawn, so the software renderer
// copies them without its slow scaling path; several can be rasterised at once on worker threads.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

namespace puka {

/// The text of an SVG file and the size its root declares, in pixels.
struct SvgSource {
    std::string text;
    int width = 0, height = 0;
};

/// Reads an SVG file; nullopt when it cannot be read or declares no usable size.
[[nodiscard]] std::optional<SvgSource> readSvg(const std::string& path);
/// The same for the text of one; a usable size is 1 to 16384 pixels each way.
[[nodiscard]] std::optional<SvgSource> svgFromText(std::string text);

/// The picture stretched to exactly `w` x `h` pixels (as an image stretches to its rectangle),
/// or null. The caller frees the surface. Safe to call from several threads at once.
[[nodiscard]] SDL_Surface* rasteriseSvg(const SvgSource& source, int w, int h);

struct RasterJob {
    const SvgSource* source = nullptr;
    int w = 0, h = 0;
    SDL_Surface* out = nullptr;  // filled by rasteriseAll; null on failure
};

/// Rasterises every job, spread over the machine's cores when there is more than one.
void rasteriseAll(std::vector<RasterJob>& jobs);

/// What a raster holds, so it can be drawn the cheapest way.
struct RasterInfo {
    bool opaque = false;   // every pixel fully opaque: copied without blending
    bool uniform = false;  // one colour throughout: a plain rectangle
    SDL_Color colour{0, 0, 0, 0};
    int top = 0, rows = 0;  // the rows between fully transparent bands at the top and bottom
    int solidTop = 0, solidRows = 0;  // the longest run of rows opaque from edge to edge
};
[[nodiscard]] RasterInfo analyse(SDL_Surface* surface);

}  // namespace puka
