// SVG pictures turned into pixels at exactly the size they are drawn, so the software renderer
// copies them without its slow scaling path; several can be rasterised at once on worker threads.
#pragma once
#include <cstdint>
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

/// How to copy a raster in blocks: each band of rows is a list of runs of columns that are
/// fully transparent (skipped), fully opaque (copied) or in between (blended). Most of a
/// layer's rows are partly opaque (the hills' skyline, the trees' crowns), and blending those
/// rows whole was most of a frame's drawing. Found on a grid of tiles; runs too short to be
/// worth a copy of their own are blended with their neighbours.
struct AlphaRun {
    enum Kind : std::uint8_t { Clear, Mixed, Opaque };
    int x0 = 0, x1 = 0;
    Kind kind = Mixed;
};
struct AlphaBand {
    int y0 = 0, y1 = 0;
    std::vector<AlphaRun> runs;  // left to right, together covering the raster's width
};

/// What a raster holds, so it can be drawn the cheapest way.
struct RasterInfo {
    bool opaque = false;   // every pixel fully opaque: copied without blending
    bool uniform = false;  // one colour throughout: a plain rectangle
    SDL_Color colour{0, 0, 0, 0};
    int top = 0, rows = 0;  // the rows between fully transparent bands at the top and bottom
    int solidTop = 0, solidRows = 0;  // the longest run of rows opaque from edge to edge
    std::vector<AlphaBand> bands;  // top to bottom, together covering the raster's height
};
[[nodiscard]] RasterInfo analyse(SDL_Surface* surface);

}  // namespace puka
