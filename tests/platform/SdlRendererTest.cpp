// The renderer's shortcuts must not change the picture: rows hidden under opaque pictures drawn
// later are not drawn at all, opaque rows are copied without blending, and a tint that holds is
// applied once into a copy; the frame comes out as if everything were drawn in full.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/PlatformTestUtil.h"
#include "platform/FrameDamage.h"
#include "platform/SpanCoverage.h"
#include "platform/SdlRenderer.h"

namespace puka {
namespace {

// Transparent above, opaque from edge to edge in the middle, translucent below.
constexpr const char* kBand =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
  <rect x="0" y="30" width="200" height="50" fill="#2a8c3c"/>
  <rect x="0" y="80" width="200" height="20" fill="#2a8c3c" fill-opacity="0.5"/>
  <circle cx="100" cy="30" r="25" fill="#3cb450"/></svg>)";
// Half see-through at every pixel, so it never hides what lies beneath, however large it is drawn.
constexpr const char* kVeil =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <rect width="100" height="100" fill="#c81e1e" fill-opacity="0.5"/></svg>)";
// Opaque at every pixel; stretched over the whole frame it makes the backdrop of many cases.
constexpr const char* kBlock =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <rect width="100" height="100" fill="#1e3cc8"/></svg>)";
// Opaque blobs, a translucent strip and clear gaps in the same rows: copied in blocks.
constexpr const char* kBlobs =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="611" height="203">
  <circle cx="80" cy="100" r="75" fill="#8c2a6e"/>
  <rect x="200" y="20" width="150" height="160" fill="#2a6e8c"/>
  <rect x="230" y="60" width="90" height="60" fill="#f0f0f0" fill-opacity="0.4"/>
  <ellipse cx="500" cy="120" rx="100" ry="60" fill="#6e8c2a" fill-opacity="0.7"/>
  <rect x="420" y="0" width="20" height="203" fill="#202020"/></svg>)";
// The stroke reaches from radius 24 to 32, so the ring touches the picture's edges and leaves its
// middle clear.
constexpr const char* kRing =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
  <circle cx="32" cy="32" r="28" fill="none" stroke="#f0c020" stroke-width="8"/></svg>)";

// One draw call. Ops are drawn in list order, so a later one lies on top. `fill` is the share of
// the width shown, from 0 to 1, and the default tint leaves a picture's colours as they are.
struct Op {
    std::string sprite;  // empty: a rectangle of `tint`, or `text` when that is set
    Rect r;
    Color tint{};
    float angle = 0;
    float fill = 1;
    bool flip = false;
    std::string text{};
};

struct Case {
    const char* name;
    std::vector<Op> ops;
};

// A plain picture: untinted, unturned and uncut.
Op tile(const std::string& sprite, float x, float y, float w, float h) { return {sprite, {x, y, w, h}}; }

// Scenes shared by the full-size and the letterboxed comparison, each made to tempt the renderer
// into leaving out something that shows.
std::vector<Case> cases() {
    std::vector<Case> all;
    // The run's own layers: a sky, hills and trees as two tiles each, ground tiles in a row.
    Case layers{"parallax layers over a sky", {}};
    // The second tile starts where the first ends, at -517 + 1283 = 766, so together they cover
    // every column of the frame.
    for (const char* layer : {"bg_sky", "bg_hills", "bg_trees"})
        for (float x : {-517.f, 766.f}) layers.ops.push_back(tile(layer, x, 0, 1283, 720));
    // Ten tiles, the first at -60 and the last at 1245, edge to edge. They end at row 746, below
    // the frame's 720.
    for (float x = -60; x < 1280; x += 145) layers.ops.push_back(tile("ground", x, 530, 145, 216));
    // Fractional places test that the shortcut path rounds to the same pixels as the plain one.
    layers.ops.push_back(tile("coin", 300.4f, 470.6f, 43, 43));
    all.push_back(layers);

    // The last veil covers the whole frame, yet everything below it still has to be drawn.
    all.push_back({"a translucent picture hides nothing",
                   {{"", {0, 0, 1280, 720}, {90, 160, 230, 255}},
                    tile("band", 100, 100, 200, 100),
                    tile("veil", 120, 90, 100, 100),
                    tile("veil", 0, 0, 1280, 720)}});
    // The two bands drawn last are opaque in rows 130 to 180, which hides the middle of the rings
    // at rows 120 to 184 but not their tops and bottoms. The ring at 260 lies across the seam at
    // 300, where only both bands together cover it.
    all.push_back({"turned, tinted, cut and flipped pictures between bands",
                   {tile("block", 0, 0, 1280, 720),
                    {"ring", {150, 120, 64, 64}, {}, 30},
                    {"ring", {260, 120, 64, 64}, {255, 80, 80, 255}},
                    {"ring", {370, 120, 64, 64}, {}, 0, 0.6f},
                    {"band", {400, 100, 200, 100}, {}, 0, 1, true},
                    tile("band", 100, 100, 200, 100),
                    tile("band", 300, 100, 200, 100)}});
    // The bands cover columns 0 to 200, 210 to 410 and 400 to 600. The ten columns from 200 to 210
    // must show the block, while the overlap at 400 leaves no gap.
    all.push_back({"a gap between tiles shows what lies beneath",
                   {tile("block", 0, 0, 1280, 720), tile("band", 0, 300, 200, 100), tile("band", 210, 300, 200, 100),
                    tile("band", 400, 300, 200, 100)}});
    // Opaque cover comes here from a stretched picture, from a plain rectangle and from a tinted
    // white picture, while the rectangle with alpha 120 must not count as cover.
    all.push_back({"stretched pictures and opaque rectangles",
                   {tile("band", 0, 0, 1280, 640),
                    tile("block", 50, 50, 333, 77),
                    {"", {0, 600, 1280, 120}, {10, 20, 30, 255}},
                    {"", {100, 100, 300, 300}, {255, 255, 255, 120}},
                    {"fill_white", {0, 200, 1280, 50}, {40, 200, 90, 255}},
                    tile("band", 500.5f, 150.5f, 200, 100)}});
    // The untinted copies overlap and run off the left, right and bottom edges. Of the two tinted
    // ones, the first is made see-through as a whole and the second only changes colour.
    all.push_back({"opaque, clear and translucent blocks in the same rows",
                   {tile("block", 0, 0, 1280, 720), {"", {0, 300, 1280, 40}, {250, 200, 10, 255}},
                    tile("blobs", 10, 10, 611, 203), tile("blobs", 500, 150, 611, 203),
                    tile("blobs", -200, 400, 611, 203), tile("blobs", 900, 600, 611, 203),
                    {"blobs", {300, 420, 611, 203}, {255, 255, 255, 150}},
                    {"blobs", {40, 480, 611, 203}, {120, 255, 160, 255}}}});
    // The bright and the dark stripe make a pixel that is wrongly skipped or blended stand out
    // through the clear parts of the layers.
    all.push_back({"the run's trees and hills over a striped field",
                   {tile("block", 0, 0, 1280, 720), {"", {0, 200, 1280, 30}, {250, 250, 250, 255}},
                    {"", {0, 420, 1280, 30}, {10, 10, 10, 255}}, tile("bg_hills", -300, 0, 1283, 720),
                    tile("bg_trees", 211, 0, 1283, 720)}});
    // Pictures start left of or above the frame, or end beyond it, so their source rows and
    // columns have to be cut to match.
    all.push_back({"pictures partly off the frame",
                   {tile("block", -50, -50, 1400, 900), tile("band", -100, -40, 200, 100),
                    tile("band", 1200, 680, 200, 100), tile("band", -300, 650, 2000, 100)}});
    return all;
}

/// A tint applied live goes through SDL's renderer (straight alpha), a tinted copy through the
/// compositor (premultiplied): each rounds its own way, by a few steps of 255 at most where
/// translucent pictures lie over one another.
constexpr int kTwoWaysOfRounding = 4;

/// The largest difference of one channel between two frames.
int largestDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int most = 0;
    // Stops at the shorter of the two. The shifts 0, 8 and 16 visit blue, green and red and leave
    // out the unused top byte; the casts to int come before the subtraction, which would wrap
    // around on unsigned values.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            most = std::max(
                most, std::abs(static_cast<int>((a[i] >> shift & 0xff)) - static_cast<int>((b[i] >> shift & 0xff))));
    return most;
}

class Target {
public:
    /// Without `compositor`, the renderer is not told its surface: SDL's renderer draws it all.
    Target(const std::string& assets, bool culling, int w = 1280, int h = 720, bool partial = true, bool compositor = true) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (w != 1280 || h != 720) SDL_RenderSetLogicalSize(sdl_, 1280, 720);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, assets, compositor ? surface_ : nullptr);
        renderer_->setCulling(culling);
        renderer_->setPartialRedraw(partial);
    }
    ~Target() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    void draw(const std::vector<Op>& ops, float shift) {
        // Pixels may be read once present has run. The clear colour shows wherever no op paints,
        // so an area left out by mistake differs from the full frame.
        renderer_->begin({12, 34, 56, 255});
        for (const Op& op : ops) {
            // The shift moves every op sideways by the same amount, the backdrop included, and
            // leaves the rows as they are.
            Rect r{op.r.x + shift, op.r.y, op.r.w, op.r.h};
            if (!op.text.empty())
                renderer_->drawText(op.text, {28, op.tint, TextAlign::Center, true}, r);
            else if (op.sprite.empty())
                renderer_->drawRect(r, op.tint);
            else
                renderer_->drawSprite(op.sprite, r, op.angle, op.tint, op.flip, op.fill, FillMethod::Horizontal);
        }
        renderer_->present();
    }
    SdlRenderer& renderer() { return *renderer_; }
    /// The pixel's red, green and blue.
    [[nodiscard]] std::array<int, 3> rgb(int x, int y) const {
        // The pitch counts bytes and a pixel takes four, so pitch / 4 is the step from one row to
        // the next.
        Uint32 p = static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
        return {static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff)};
    }
    [[nodiscard]] std::vector<Uint32> pixels() const {
        // A copy, padding at the row ends included, so it still holds the old frame after later
        // draws.
        const auto* p = static_cast<const Uint32*>(surface_->pixels);
        return {p, p + surface_->h * (surface_->pitch / 4)};
    }
    /// The first pixel that differs, as "x,y", or "" when the frames are the same.
    std::string differenceFrom(const Target& o) const {
        // Both frames must have the same size, as this one's width and height bound the walk
        // through both. The mask drops the top byte, which this format does not use.
        for (int y = 0; y < surface_->h; ++y) {
            const auto* a =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
            const auto* b =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(o.surface_->pixels) + y * o.surface_->pitch);
            for (int x = 0; x < surface_->w; ++x)
                if ((a[x] & 0xffffff) != (b[x] & 0xffffff)) return std::to_string(x) + "," + std::to_string(y);
        }
        return "";
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

class SdlRendererShortcuts : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.file("sprites"));
        test::writeFile(dir_.file("sprites/band.svg"), kBand);
        test::writeFile(dir_.file("sprites/veil.svg"), kVeil);
        test::writeFile(dir_.file("sprites/block.svg"), kBlock);
        test::writeFile(dir_.file("sprites/ring.svg"), kRing);
        test::writeFile(dir_.file("sprites/blobs.svg"), kBlobs);
        // The game's own pictures lie beside the made-up ones, so the real layers, with their soft
        // edges, are tested too.
        for (const char* real : {"bg_sky", "bg_hills", "bg_trees", "ground", "coin", "fill_white"})
            std::filesystem::copy_file(std::string(PUKA_TEST_ASSETS) + "/sprites/" + real + ".svg",
                                       dir_.file(std::string("sprites/") + real + ".svg"));
    }
    // A new folder for each test, removed with everything in it when the test ends.
    test::TempDir dir_;
};

TEST_F(SdlRendererShortcuts, FramesMatchDrawingEverything) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The two targets differ in culling alone; partial redraw is on in both.
        Target culled(dir_.path(), true), full(dir_.path(), false);
        // Moving frames: rows left undrawn must still be painted over by what covers them, and
        // a size held for a second frame gets its own raster (so frames 2 and 3 copy 1:1).
        for (float shift : {0.f, 37.f, -53.f}) {
            culled.draw(c.ops, shift);
            full.draw(c.ops, shift);
            EXPECT_EQ(culled.differenceFrom(full), "") << "shifted by " << shift;
        }
    }
}

TEST_F(SdlRendererShortcuts, TheCompositorDrawsWhatSdlsRendererDraws) {
    // Blends, copies, translucent fills, tinted and turned pictures and texts: pixman and SDL
    // round differently, and a picture turned or stretched is drawn by SDL from the
    // compositor's premultiplied pixels made straight again.
    std::filesystem::create_directories(dir_.file("fonts"));
    std::filesystem::copy_file(std::string(PUKA_TEST_ASSETS) + "/fonts/DejaVuSans-Bold.ttf",
                               dir_.file("fonts/DejaVuSans-Bold.ttf"));
    std::vector<Case> all = cases();
    all.push_back({"tints, a turned and a stretched picture, a faded text, a dim",
                   {tile("bg_sky", 0, 0, 1280, 720), {"ring", {100, 100, 64, 64}, {255, 80, 80, 255}},
                    {"blobs", {20, 300, 611, 203}, {255, 255, 255, 150}},
                    {"band", {700, 500, 200, 100}, {255, 255, 255, 90}, 0, 0.45f},
                    {"band", {300, 100, 200, 100}, {120, 200, 255, 140}},
                    {"coin", {600, 300, 43, 43}, {}, 30},
                    {"blobs", {200, 400, 700, 250}},
                    {"", {0, 0, 1280, 720}, {20, 16, 40, 120}},
                    {"", {40, 620, 300, 60}, {250, 240, 200, 170}, 0, 1, false, "0 : 1 : 0"}}});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        Target composed(dir_.path(), true), sdl(dir_.path(), true, 1280, 720, true, false);
        for (float shift : {0.f, 37.f}) {
            composed.draw(c.ops, shift);
            sdl.draw(c.ops, shift);
            EXPECT_LE(largestDifference(composed.pixels(), sdl.pixels()), kTwoWaysOfRounding) << "shifted by " << shift;
        }
    }
}

TEST_F(SdlRendererShortcuts, ASpinningPictureIsTurnedOnceForEachOfItsTurns) {
    // A saw spins a twelfth of a turn a frame: from its second revolution on, each turn is
    // composed from a copy SDL turned once, and the frames stay what SDL draws.
    Target composed(dir_.path(), true), sdl(dir_.path(), true, 1280, 720, true, false);
    for (int n = 0; n < 36; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const std::vector<Op> ops = {tile("bg_sky", 0, 0, 1280, 720),
                                     {"ring", {300.f + static_cast<float>(n), 200, 61, 61}, {}, -30.f * static_cast<float>(n)},
                                     {"band", {600, 300, 200, 100}, {}, 0, 1, true}};
        composed.draw(ops, 0);
        sdl.draw(ops, 0);
        EXPECT_LE(largestDifference(composed.pixels(), sdl.pixels()), kTwoWaysOfRounding);
    }
    EXPECT_EQ(composed.renderer().turnedCopies(), 12u) << "eleven turns of the ring (the twelfth is none) and the flipped band";
    EXPECT_EQ(sdl.renderer().turnedCopies(), 0u) << "without the compositor SDL turns each as it draws";
}

TEST_F(SdlRendererShortcuts, ALetterboxedWindowIsDrawnInFull) {
    // Scaled to a larger output, frame rows are not output rows; the bars stay black.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Target culled(dir_.path(), true, 1400, 900), full(dir_.path(), false, 1400, 900);
        for (float shift : {0.f, 37.f}) {
            culled.draw(c.ops, shift);
            full.draw(c.ops, shift);
            EXPECT_EQ(culled.differenceFrom(full), "") << "shifted by " << shift;
        }
    }
}

TEST_F(SdlRendererShortcuts, FramesDrawnAgainInPartsMatchDrawingEverything) {
    // An idle menu: still layers, with a cloud drifting between them, a turning ring, a clock
    // text ticking, a text too long for its box, a fading veil and a badge that jumps across
    // the screen. Each frame differs from the one on screen in a few places only.
    std::filesystem::create_directories(dir_.file("fonts"));
    std::filesystem::copy_file(std::string(PUKA_TEST_ASSETS) + "/fonts/DejaVuSans-Bold.ttf",
                               dir_.file("fonts/DejaVuSans-Bold.ttf"));
    auto frame = [](int n) {
        std::vector<Op> ops = {tile("bg_sky", 0, 0, 1283, 720)};
        ops.push_back({"band", {100.f + 2.5f * static_cast<float>(n), 80, 200, 100}, {255, 255, 255, 200}});
        ops.push_back(tile("bg_hills", -3, 0, 1283, 720));
        ops.push_back(tile("blobs", 300, 260, 611, 203));
        // A wide layer of blobs drifting a pixel a frame changes only about its blobs.
        ops.push_back(tile("blobs", 40.f + static_cast<float>(n), 420, 611, 203));
        // Pictures come and go between the others (a coin picked up, an obstacle coming).
        if (n % 3 != 1) ops.push_back(tile("veil", 500.f, 300, 100, 100));
        if (n % 4 == 2) ops.push_back({"ring", {520, 330, 64, 64}, {255, 80, 80, 255}});
        ops.push_back({"ring", {700, 120, 64, 64}, {}, 7.f * static_cast<float>(n)});
        ops.push_back({"", {40, 620, 300, 60}, {20, 20, 40, 255}, 0, 1, false, n < 4 ? "0 : 0 : 59" : "0 : 1 : 0"});
        // Its lines spill out of its box, up into the cloud's path.
        ops.push_back({"", {250, 200, 60, 30}, {250, 240, 200, 255}, 0, 1, false,
                       "A label far too long for the little box it has to hold it"});
        ops.push_back({"veil", {1000, 500, 100, 100}, {255, 255, 255, static_cast<std::uint8_t>(250 - 20 * n)}});
        ops.push_back(tile("coin", n % 2 ? 1100.f : 60.f, n % 2 ? 600.f : 40.f, 43, 43));
        return ops;
    };
    Target parts(dir_.path(), true), whole(dir_.path(), false, 1280, 720, false);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        parts.draw(frame(n), 0);
        whole.draw(frame(n), 0);
        EXPECT_EQ(parts.differenceFrom(whole), "");
    }
    EXPECT_GE(parts.renderer().partialFrames(), 5) << "the frames after the first are drawn in parts";
    EXPECT_EQ(whole.renderer().partialFrames(), 0);
}

TEST_F(SdlRendererShortcuts, APictureDriftingByLessThanAPixelIsDrawnOnlyWhenItsPixelsMove) {
    // The menu's clouds drift a fifth of a pixel a frame; pictures are drawn at whole pixels.
    Target parts(dir_.path(), true), whole(dir_.path(), false, 1280, 720, false);
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const std::vector<Op> ops = {tile("block", 0, 0, 1280, 720),
                                     {"band", {100.f + 0.2f * static_cast<float>(n), 80.3f, 200, 100}, {255, 255, 255, 200}}};
        parts.draw(ops, 0);
        whole.draw(ops, 0);
        EXPECT_EQ(parts.differenceFrom(whole), "");
    }
    // 100.0 to 102.2: whole pixels 100, 101 and 102, so three frames are drawn and nine skipped.
    EXPECT_EQ(parts.renderer().skippedFrames(), 9);
    // The first of the three drawn frames has nothing on screen to build on and is drawn whole;
    // the two steps to a new pixel are drawn in parts.
    EXPECT_EQ(parts.renderer().partialFrames(), 2);
}

TEST_F(SdlRendererShortcuts, ANewSceneLetsGoOfThePicturesOnlyTheLastOneDrew) {
    // Kept, the menu's full-screen pictures would stay beside the run's the whole run long.
    Target t(dir_.path(), true), whole(dir_.path(), false, 1280, 720, false);
    const std::vector<Op> menu = {tile("bg_sky", 0, 0, 1280, 720), tile("blobs", 10, 10, 611, 203),
                                  {"ring", {100, 100, 64, 64}, {255, 80, 80, 255}}};
    const std::vector<Op> run = {tile("bg_sky", 0, 0, 1280, 720), tile("band", 100, 100, 200, 100)};
    for (int i = 0; i < 3; ++i) t.draw(menu, static_cast<float>(i));  // the ring's tint holds: a copy is made
    // One each for the sky, the blobs and the ring. The shift of one pixel a frame keeps the
    // frames different, so none is skipped.
    EXPECT_EQ(t.renderer().rasters(), 3u);
    EXPECT_EQ(t.renderer().tintedCopies(), 1u);
    // Has to come before the new scene's first frame: what that frame does not draw is gone once
    // it is done.
    t.renderer().sceneStarting();
    t.draw(run, 0);
    whole.draw(run, 0);
    // The sky belongs to both scenes and counts again, while the blobs and the ring are gone.
    EXPECT_EQ(t.renderer().rasters(), 2u) << "the sky and the band";
    EXPECT_EQ(t.renderer().tintedCopies(), 0u);
    EXPECT_EQ(t.differenceFrom(whole), "");
    t.draw(run, 1);  // the frame after is drawn as usual
    whole.draw(run, 1);
    EXPECT_EQ(t.differenceFrom(whole), "");
}

TEST_F(SdlRendererShortcuts, AFrameThatChangesMuchIsDrawnWholeAndOneWhoseListGrewInParts) {
    Target t(dir_.path(), true), whole(dir_.path(), false, 1280, 720, false);
    std::vector<Op> ops = {tile("block", 0, 0, 1280, 720), tile("band", 100, 100, 200, 100)};
    auto draw = [&](float shift) {
        t.draw(ops, shift);
        whole.draw(ops, shift);
        EXPECT_EQ(t.differenceFrom(whole), "");
    };
    draw(0);
    draw(40);  // everything moved
    EXPECT_EQ(t.renderer().partialFrames(), 0);
    ops.push_back(tile("band", 500, 300, 200, 100));
    draw(40);  // one more call than the frame on screen: only where it came
    EXPECT_EQ(t.renderer().partialFrames(), 1);
    ops.insert(ops.begin() + 1, tile("veil", 800, 500, 100, 100));
    draw(40);  // and one before the others
    ops.erase(ops.begin() + 2);
    draw(40);  // one gone from the middle
    EXPECT_EQ(t.renderer().partialFrames(), 3);
}

// FrameDamage gathers changed rectangles and hands back the few boxes to redraw; worthIt turns
// false when a whole frame would be as good.
TEST(FrameDamage, ChangesAreDrawnInFewPartsOrWhole) {
    struct Case {
        const char* name;
        std::vector<DamageRect> changed;
        std::size_t parts;
        bool worthIt;
    };
    // The neighbours measure 4000 pixels each and their common box 100 x 82 = 8200, so joining
    // wastes 200. The far pair would need a box of 1040 x 640 for two small squares. The large
    // change covers 512,000 of the frame's 921,600 pixels, about 56 %, and is not worth doing in
    // parts.
    const Case cases[] = {
        {"nothing", {}, 0, true},
        {"two far apart stay apart", {{10, 10, 50, 50}, {1000, 600, 50, 50}}, 2, true},
        {"overlapping ones join", {{10, 10, 50, 50}, {40, 40, 50, 50}}, 1, true},
        {"neighbours whose box wastes little join", {{10, 10, 100, 40}, {10, 52, 100, 40}}, 1, true},
        {"off the screen is nothing", {{-200, -200, 100, 100}, {1300, 10, 50, 50}}, 0, true},
        {"most of the screen is drawn whole", {{0, 0, 1280, 400}}, 1, false},
        {"a cloud of small changes is one box",
         [] {
             std::vector<DamageRect> v;
             // Forty squares of 20 x 20 change under 2 % of the frame, but the box around them all
             // is 1100 x 530, about 63 % of it, so once joined they are no longer worth it.
             for (int i = 0; i < 40; ++i) v.push_back({(i % 10) * 120, (i / 10) * 170, 20, 20});
             return v;
         }(),
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDamage d(1280, 720);
        for (const DamageRect& r : c.changed) d.add(r);
        bool worthIt = false;
        auto parts = d.parts(worthIt);
        EXPECT_EQ(parts.size(), c.parts);
        EXPECT_EQ(worthIt, c.worthIt);
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(parts[i].meets(parts[j])) << "parts overlap";
    }
}


TEST_F(SdlRendererShortcuts, ATintThatHoldsDrawsAsATintAppliedLive) {
    Target t(dir_.path(), true);
    const std::vector<Op> ops = {tile("block", 0, 0, 1280, 720),
                                 {"ring", {100, 100, 64, 64}, {255, 80, 80, 255}},
                                 {"band", {300, 100, 200, 100}, {120, 200, 255, 140}},
                                 {"coin", {600, 100, 43, 43}, {90, 90, 90, 255}}};
    t.draw(ops, 0);  // the tints are new: applied as they are drawn
    EXPECT_EQ(t.renderer().tintedCopies(), 0u);
    auto live = t.pixels();
    t.draw(ops, 1);  // a different frame, so it is drawn at all
    t.draw(ops, 0);  // the tints held: drawn from tinted copies
    EXPECT_EQ(t.renderer().tintedCopies(), 3u);
    EXPECT_LE(largestDifference(live, t.pixels()), kTwoWaysOfRounding);
}

TEST_F(SdlRendererShortcuts, AFrameWithMoreTintsThanAreKeptDrawsThemAll) {
    Target t(dir_.path(), true);
    std::vector<Op> ops = {tile("block", 0, 0, 1280, 720)};
    for (int i = 0; i < 90; ++i)
        ops.push_back({"ring", {static_cast<float>(i % 18) * 70, static_cast<float>(i / 18) * 70, 64, 64},
                       {static_cast<std::uint8_t>(100 + i), 200, 90, 255}});
    t.draw(ops, 0);
    auto live = t.pixels();
    t.draw(ops, 1);
    t.draw(ops, 0);
    EXPECT_GE(t.renderer().tintedCopies(), 90u) << "every copy the frame draws is kept while it is drawn";
    EXPECT_LE(largestDifference(live, t.pixels()), kTwoWaysOfRounding);
}

TEST_F(SdlRendererShortcuts, AFadingTintMakesNoCopies) {
    Target t(dir_.path(), true);
    // Fifteen frames with alpha 250 down to 110; no tint is seen twice, so a copy would never be
    // used again.
    for (int a = 250; a > 100; a -= 10)
        t.draw({tile("block", 0, 0, 1280, 720),
                {"ring", {100, 100, 64, 64}, {255, 255, 255, static_cast<std::uint8_t>(a)}}},
               0);
    EXPECT_EQ(t.renderer().tintedCopies(), 0u);
}

TEST_F(SdlRendererShortcuts, ARadialCutIsTinted) {
    // A cooldown clock: a dark translucent disc shown clockwise from twelve o'clock to 60 %.
    Target t(dir_.path(), true);
    const Color tint{20, 14, 34, 170};
    // The second frame repeats the first, so the same checks also cover a tint that has held for a
    // frame.
    for (int frame = 0; frame < 2; ++frame) {
        // Calls the renderer directly, because Target::draw cuts pictures horizontally and this
        // needs the radial method.
        t.renderer().begin({0, 0, 0, 255});
        t.renderer().drawSprite("block", {0, 0, 1280, 720}, 0, {}, false, 1, FillMethod::Horizontal);
        t.renderer().drawSprite("fill_white", {100, 100, 120, 120}, 0, tint, false, 0.6f, FillMethod::Radial);
        t.renderer().present();
        // The expected colour, with the tint laid over the block at alpha 170. For red that is (20
        // * 170 + 30 * 85) / 255 = 23.
        auto blend = [&](int under, int over) { return (over * tint.a + under * (255 - tint.a)) / 255; };
        auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
            return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
        };
        // The disc's centre is (160, 160). This pixel lies 30 right and 30 up, 45 degrees
        // clockwise from the top, well inside the 216 degrees that 60 % shows.
        EXPECT_TRUE(near(t.rgb(190, 130), {blend(0x1e, 20), blend(0x3c, 14), blend(0xc8, 34)}))
            << "two o'clock is cut in";
        // At 315 degrees this pixel lies beyond the cut, so the block's own colour must be
        // untouched.
        EXPECT_TRUE(near(t.rgb(130, 130), {0x1e, 0x3c, 0xc8})) << "ten o'clock is not reached";
    }
}

/// A raster of `w` x `h` pixels whose alpha is given by `alpha(x, y)`.
SDL_Surface* alphaSurface(int w, int h, int (*alpha)(int x, int y)) {
    // The caller frees the surface. Alpha fills the top byte, and the colour below is the same
    // everywhere, so alpha is the one thing that varies.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = static_cast<Uint32>(alpha(x, y)) << 24 | 0x336699;
    return s;
}

/// The runs of the band holding row `y`, as text: "O0-96 M96-128 C128-200" (Opaque, Mixed, Clear).
std::string runsAt(const RasterInfo& info, int y) {
    // A band holds rows y0 up to but not including y1, and runs end the same way. The run's kind
    // is used as an index into "CMO", so 0 is clear, 1 mixed and 2 opaque; a change in the enum's
    // order would break the texts.
    for (const AlphaBand& b : info.bands) {
        if (y < b.y0 || y >= b.y1) continue;
        std::string out;
        for (const AlphaRun& r : b.runs)
            out += (out.empty() ? "" : " ") + std::string(1, "CMO"[r.kind]) + std::to_string(r.x0) + "-" + std::to_string(r.x1);
        return out;
    }
    return "no band";
}

TEST(AlphaBands, BlocksFollowTheAlphaOnATileGrid) {
    struct Case {
        const char* name;
        int w, h;
        int (*alpha)(int x, int y);
        std::vector<std::pair<int, std::string>> rows;  // a row and the runs of its band
        std::size_t bands;
    };
    // Blocks are 32 pixels wide here: an edge at 100 falls inside the block from 96 to 128 and
    // makes it mixed, while one at 96 falls between blocks. The opaque stretch from 128 to 192
    // sits between translucent neighbours and joins them, but one from 0 to 32 at the edge stays
    // opaque. The last block may be narrower, as with 192 to 200.
    const Case cases[] = {
        {"opaque left, clear right, one band", 200, 40, [](int x, int) { return x < 96 ? 255 : 0; },
         {{0, "O0-96 C96-200"}, {39, "O0-96 C96-200"}}, 1},
        {"an edge inside a tile makes it mixed", 200, 16, [](int x, int) { return x < 100 ? 255 : 0; },
         {{5, "O0-96 M96-128 C128-200"}}, 1},
        {"a short opaque stretch between translucent tiles is blended with them", 320, 16,
         [](int x, int) { return x >= 128 && x < 192 ? 255 : 100; }, {{0, "M0-320"}}, 1},
        {"a short stretch at the edge keeps its kind", 100, 16, [](int x, int) { return x < 32 ? 255 : 100; },
         {{0, "O0-32 M32-100"}}, 1},
        {"rows of a different make are bands of their own", 64, 50,
         [](int, int y) { return y < 16 ? 0 : y < 32 ? 255 : 128; },
         {{0, "C0-64"}, {20, "O0-64"}, {40, "M0-64"}, {49, "M0-64"}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = alphaSurface(c.w, c.h, c.alpha);
        RasterInfo info = analyse(s);
        // The surface goes before the runs are read, so the result may not point into its pixels.
        SDL_FreeSurface(s);
        for (const auto& [y, runs] : c.rows) EXPECT_EQ(runsAt(info, y), runs) << "row " << y;
        EXPECT_EQ(info.bands.size(), c.bands);
        ASSERT_FALSE(info.bands.empty());
        EXPECT_EQ(info.bands.front().y0, 0);
        EXPECT_EQ(info.bands.back().y1, c.h) << "the bands cover every row";
    }
}

struct CoverageCase {
    const char* name;
    std::vector<std::array<int, 4>> covers;  // x0, x1, y0, y1
    std::array<int, 4> asked;                // the same
    std::vector<std::array<int, 4>> shown;   // the rectangles left showing, as x0, x1, y0, y1
};

TEST(SpanCoverage, WhatShowsIsWhatNothingCovers) {
    const std::vector<CoverageCase> table = {
        {"nothing covered", {}, {0, 100, 10, 20}, {{0, 100, 10, 20}}},
        {"covered below", {{0, 1280, 15, 720}}, {0, 100, 10, 20}, {{0, 100, 10, 15}}},
        {"covered above", {{0, 1280, 0, 12}}, {0, 100, 10, 20}, {{0, 100, 12, 20}}},
        {"covered in the middle leaves above and below", {{0, 1280, 12, 18}}, {0, 100, 10, 20},
         {{0, 100, 10, 12}, {0, 100, 18, 20}}},
        {"fully hidden", {{0, 1280, 0, 720}}, {0, 100, 10, 20}, {}},
        {"two tiles that touch cover the row", {{-300, 640, 0, 720}, {640, 1500, 0, 720}}, {0, 1280, 5, 9}, {}},
        {"two tiles that overlap cover the row", {{0, 700, 0, 720}, {600, 1280, 0, 720}}, {0, 1280, 5, 9}, {}},
        {"a gap between tiles is all that shows", {{0, 600, 0, 720}, {610, 1280, 0, 720}}, {0, 1280, 5, 9},
         {{600, 610, 5, 9}}},
        {"the columns beside a cover show", {{0, 640, 0, 720}}, {600, 700, 5, 9}, {{640, 700, 5, 9}}},
        {"a skyline: rows that show the same columns are one rectangle",
         {{0, 300, 20, 40}, {500, 800, 30, 40}, {0, 1280, 40, 60}},
         {0, 1000, 0, 60},
         {{0, 1000, 0, 20}, {300, 1000, 20, 30}, {300, 500, 30, 40}, {800, 1000, 30, 40}}},
        {"a cover spanning others joins them", {{10, 20, 0, 10}, {30, 40, 0, 10}, {50, 60, 0, 10}, {15, 55, 0, 10}},
         {0, 100, 0, 10}, {{0, 10, 0, 10}, {60, 100, 0, 10}}},
        {"asked rows are clipped to the frame", {}, {0, 100, -50, 900}, {{0, 100, 0, 720}}},
        {"asked columns off the frame show nothing", {}, {1300, 1400, 5, 9}, {}},
        {"an empty cover covers nothing", {{500, 500, 0, 720}}, {400, 600, 5, 9}, {{400, 600, 5, 9}}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        SpanCoverage coverage(1280, 720);
        for (const auto& [x0, x1, y0, y1] : c.covers) coverage.cover(x0, x1, y0, y1);
        auto [x0, x1, y0, y1] = c.asked;
        std::vector<Piece> got;
        coverage.visible(x0, x1, y0, y1, true, got);
        std::vector<std::array<int, 4>> shown;
        for (const Piece& p : got) shown.push_back({p.x, p.x + p.w, p.y, p.y + p.h});
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return std::tie(a[2], a[0]) < std::tie(b[2], b[0]); });
        EXPECT_EQ(shown, c.shown);
        coverage.clear();
        got.clear();
        coverage.visible(x0, x1, y0, y1, true, got);
        EXPECT_EQ(got.empty(), x1 <= 0 || x0 >= 1280) << "after clear";
    }
}

TEST(SpanCoverage, ARowOfManyCoversStillHidesNothingItDoesNotCover) {
    // Past the spans a row keeps, a cover is forgotten (what it hides is drawn over), never
    // widened over what it did not cover.
    SpanCoverage coverage(1280, 720);
    for (int i = 0; i < 40; ++i) coverage.cover(i * 30, i * 30 + 10 + i % 7, 0, 4);
    std::vector<Piece> got;
    coverage.visible(0, 1280, 0, 4, false, got);
    std::vector<bool> shows(1280, false);
    for (const Piece& p : got)
        for (int x = p.x; x < p.x + p.w; ++x) shows[static_cast<std::size_t>(x)] = true;
    for (int i = 0; i < 40; ++i)
        for (int x = i * 30 + 10 + i % 7; x < (i + 1) * 30 && x < 1280; ++x) EXPECT_TRUE(shows[static_cast<std::size_t>(x)]) << x;
}

}  // namespace
}  // namespace puka

namespace puka {
namespace {

// A panel's veil over the whole canvas, in a window of another size: the canvas is scaled and
// letterboxed, and the veil must still dim every row of it (it once left bright seams between
// the strips it is drawn in).
TEST_F(SdlRendererShortcuts, AVeilDimsEveryRowOfAScaledWindow) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{900, 600}, Size{1000, 700}, Size{1366, 768}, Size{640, 360}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        for (bool culled : {true, false}) {
            Target t(dir_.path(), culled, size.w, size.h);
            std::vector<Op> ops = {tile("block", 0, 0, 1280, 720), {"", {0, 0, 1280, 720}, {20, 14, 30, 170}}};
            t.draw(ops, 0);
            t.draw(ops, 0);  // the second frame of a still screen takes the shortcuts
            float scale = std::min(size.w / 1280.0f, size.h / 720.0f);
            int top = static_cast<int>(std::ceil((size.h - 720 * scale) / 2)) + 1;
            int bottom = static_cast<int>((size.h + 720 * scale) / 2) - 1;
            auto veiled = t.rgb(size.w / 2, size.h / 2);
            int seams = 0;
            for (int y = top; y < bottom; ++y) seams += t.rgb(size.w / 2, y) != veiled;
            EXPECT_EQ(seams, 0) << "rows left undimmed (culled " << culled << ")";
        }
    }
}

}  // namespace
}  // namespace puka
