#include "platform/SvgRaster.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <SDL_image.h>

#include "platform/Threads.h"

namespace puka {

namespace {

constexpr std::size_t kMaxSvgBytes = 4u << 20;  // a picture file larger than this is not art
constexpr unsigned kMaxRasterThreads = 8;       // beyond this, start-up is bound by texture upload

struct Tag {
    std::size_t begin = std::string::npos, end = std::string::npos;  // "<svg" .. ">" (exclusive)
};

Tag rootTag(const std::string& text) {
    Tag t;
    t.begin = text.find("<svg");
    if (t.begin != std::string::npos) t.end = text.find('>', t.begin);
    return t;
}

/// Where the value of attribute `name` sits inside `tag` (without quotes), or npos.
std::pair<std::size_t, std::size_t> attrValue(const std::string& tag, const std::string& name) {
    for (std::size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        std::size_t q = at + name.size() + 1;
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
        std::size_t close = tag.find(tag[q], q + 1);
        if (close == std::string::npos) return {std::string::npos, 0};
        return {q + 1, close - q - 1};
    }
    return {std::string::npos, 0};
}

void setAttr(std::string& tag, const std::string& name, const std::string& value) {
    auto [at, len] = attrValue(tag, name);
    if (at != std::string::npos) tag.replace(at, len, value);
    else tag += " " + name + "=\"" + value + "\"";
}

/// Whole pixels of a declared length; 0 for nothing usable (a picture past this size is not art).
int wholePixels(float f) {
    constexpr float kMaxPixels = 16384;
    return f > 0 && f <= kMaxPixels ? static_cast<int>(f + 0.5f) : 0;
}

/// A length in pixels ("64", "64px"); 0 for percentages and other units we do not scale.
int pixels(const std::string& v) {
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    if (end == v.c_str()) return 0;
    std::string unit(end);
    return unit.empty() || unit == "px" ? wholePixels(f) : 0;
}

}  // namespace

std::optional<SvgSource> readSvg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return svgFromText(ss.str());
}

std::optional<SvgSource> svgFromText(std::string text) {
    SvgSource s;
    s.text = std::move(text);
    if (s.text.size() > kMaxSvgBytes) return std::nullopt;
    Tag t = rootTag(s.text);
    if (t.end == std::string::npos) return std::nullopt;
    std::string tag = s.text.substr(t.begin, t.end - t.begin);
    auto read = [&](const char* name) {
        auto [at, len] = attrValue(tag, name);
        return at == std::string::npos ? 0 : pixels(tag.substr(at, len));
    };
    s.width = read("width");
    s.height = read("height");
    if (s.width <= 0 || s.height <= 0) {
        // No pixel size declared: the view box gives it.
        auto [at, len] = attrValue(tag, "viewBox");
        float x = 0, y = 0, w = 0, h = 0;
        if (at == std::string::npos) return std::nullopt;
        std::istringstream box(tag.substr(at, len));
        box >> x >> y >> w >> h;
        s.width = wholePixels(w);
        s.height = wholePixels(h);
    }
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    return s;
}

SDL_Surface* rasteriseSvg(const SvgSource& source, int w, int h) {
    if (w < 1 || h < 1) return nullptr;
    Tag t = rootTag(source.text);
    if (t.end == std::string::npos) return nullptr;
    std::string tag = source.text.substr(t.begin, t.end - t.begin);
    // Without a view box the declared size is the drawing's coordinate system.
    if (attrValue(tag, "viewBox").first == std::string::npos)
        setAttr(tag, "viewBox", "0 0 " + std::to_string(source.width) + " " + std::to_string(source.height));
    setAttr(tag, "width", std::to_string(w));
    setAttr(tag, "height", std::to_string(h));
    setAttr(tag, "preserveAspectRatio", "none");
    std::string text = source.text.substr(0, t.begin) + tag + source.text.substr(t.end);
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    return s;
}

void rasteriseAll(std::vector<RasterJob>& jobs) {
    unsigned threads = std::min<unsigned>({kMaxRasterThreads, workerThreads(),
                                           static_cast<unsigned>(jobs.size())});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].out = rasteriseSvg(*jobs[i].source, jobs[i].w, jobs[i].h);
    };
    if (threads <= 1) {
        work();
        return;
    }
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
}

namespace {

constexpr int kTileWidth = 32, kTileHeight = 16;  // px
constexpr int kMinRunTiles = 3;  // a shorter run of clear or opaque tiles is blended with its neighbours

/// One band's runs from its row of tile kinds.
std::vector<AlphaRun> runsOf(std::vector<AlphaRun::Kind> row, int width) {
    const int cols = static_cast<int>(row.size());
    // A short clear or opaque stretch between blended tiles costs more as a copy of its own.
    for (int c = 0; c < cols;) {
        int end = c + 1;
        while (end < cols && row[end] == row[c]) ++end;
        bool inside = c > 0 && end < cols;
        if (row[c] != AlphaRun::Mixed && inside && end - c < kMinRunTiles)
            for (int k = c; k < end; ++k) row[k] = AlphaRun::Mixed;
        c = end;
    }
    std::vector<AlphaRun> runs;
    for (int c = 0; c < cols; ++c) {
        int x0 = c * kTileWidth, x1 = std::min(width, (c + 1) * kTileWidth);
        if (!runs.empty() && runs.back().kind == row[c]) runs.back().x1 = x1;
        else runs.push_back({x0, x1, row[c]});
    }
    return runs;
}

bool sameRuns(const std::vector<AlphaRun>& a, const std::vector<AlphaRun>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const AlphaRun& p, const AlphaRun& q) { return p.x0 == q.x0 && p.x1 == q.x1 && p.kind == q.kind; });
}

/// Bands from the grid of tile kinds; neighbouring bands with the same runs are one band.
std::vector<AlphaBand> bandsOf(const std::vector<AlphaRun::Kind>& kinds, int cols, int tileRows, int width, int height) {
    std::vector<AlphaBand> bands;
    for (int r = 0; r < tileRows; ++r) {
        auto first = kinds.begin() + static_cast<long>(r) * cols;
        std::vector<AlphaRun> runs = runsOf({first, first + cols}, width);
        int y0 = r * kTileHeight, y1 = std::min(height, (r + 1) * kTileHeight);
        if (!bands.empty() && sameRuns(bands.back().runs, runs)) bands.back().y1 = y1;
        else bands.push_back({y0, y1, std::move(runs)});
    }
    return bands;
}

}  // namespace

RasterInfo analyse(SDL_Surface* s) {
    RasterInfo info;
    info.rows = s ? s->h : 0;
    if (!s || s->format->BytesPerPixel != 4 || s->w < 1 || s->h < 1) return info;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return info;
    const Uint32 amask = s->format->Amask;
    auto row = [&](int y) { return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch); };
    const Uint32 first = row(0)[0];
    bool opaque = true, uniform = true;
    int top = s->h, bottom = -1;  // first and last row with a visible pixel
    int runStart = 0;              // where the current run of opaque rows began
    const int cols = (s->w + kTileWidth - 1) / kTileWidth, tileRows = (s->h + kTileHeight - 1) / kTileHeight;
    // Per tile: whether some pixel is not fully opaque, and whether some pixel shows at all.
    std::vector<std::uint8_t> seeThrough(static_cast<std::size_t>(cols * tileRows)), shows(seeThrough.size());
    for (int y = 0; y < s->h; ++y) {
        const Uint32* r = row(y);
        bool visible = false, solid = true;
        std::size_t tileRow = static_cast<std::size_t>(y / kTileHeight * cols);
        for (int x = 0; x < s->w; ++x) {
            Uint32 a = r[x] & amask;
            std::size_t t = tileRow + static_cast<std::size_t>(x / kTileWidth);
            if (amask && a != amask) solid = false, seeThrough[t] = 1;
            if (!amask || a) visible = true, shows[t] = 1;
            if (r[x] != first) uniform = false;
        }
        if (visible) top = std::min(top, y), bottom = y;
        if (!solid) {
            opaque = false;
            runStart = y + 1;
        } else if (y + 1 - runStart > info.solidRows) {
            info.solidTop = runStart, info.solidRows = y + 1 - runStart;
        }
    }
    info.opaque = opaque;
    info.uniform = uniform;
    std::vector<AlphaRun::Kind> kinds(seeThrough.size());
    for (std::size_t t = 0; t < seeThrough.size(); ++t)
        kinds[t] = !shows[t] ? AlphaRun::Clear : seeThrough[t] ? AlphaRun::Mixed : AlphaRun::Opaque;
    info.bands = bandsOf(kinds, cols, tileRows, s->w, s->h);
    SDL_GetRGBA(first, s->format, &info.colour.r, &info.colour.g, &info.colour.b, &info.colour.a);
    if (bottom >= top) info.top = top, info.rows = bottom - top + 1;
    else info.rows = 0;
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return info;
}

}  // namespace puka
