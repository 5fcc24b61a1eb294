// The compositor blends premultiplied pictures over an XRGB frame as SDL's renderer blends
// straight ones, copies opaque spans as they are and keeps inside its clip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/Compositor.h"

namespace puka {
namespace {

/// A 4x1 ARGB picture with straight alpha: opaque red, half-clear green, clear, opaque blue.
SDL_Surface* strip() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_ABGR8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    px[0] = SDL_MapRGBA(s->format, 255, 0, 0, 255);
    px[1] = SDL_MapRGBA(s->format, 0, 200, 0, 128);
    px[2] = SDL_MapRGBA(s->format, 0, 0, 0, 0);
    px[3] = SDL_MapRGBA(s->format, 0, 0, 255, 255);
    return s;
}

struct Frame {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGB888);
    Frame() { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 100, 100, 100)); }
    ~Frame() { SDL_FreeSurface(s); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    [[nodiscard]] std::array<int, 3> at(int x, int y) const {
        Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
        return {static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff)};
    }
};

bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
}

TEST(Compositor, BlendsCopiesAndFillsInsideItsClip) {
    if (!Compositor::available()) GTEST_SKIP() << "a build without the compositor";
    SDL_Surface* s = strip();
    auto pixels = PremultipliedPixels::of(s, 0, 1);
    SDL_FreeSurface(s);
    ASSERT_NE(pixels, nullptr);
    Frame f;
    Compositor c;
    ASSERT_TRUE(c.begin(f.s));
    c.copy(*pixels, {0, 0, 4, 1}, 1, 1, false);
    EXPECT_EQ(f.at(1, 1), (std::array<int, 3>{255, 0, 0})) << "an opaque pixel replaces";
    EXPECT_TRUE(near(f.at(2, 1), {50, 150, 50})) << "half of 200 green over grey";
    EXPECT_EQ(f.at(3, 1), (std::array<int, 3>{100, 100, 100})) << "a clear pixel leaves the frame";
    EXPECT_EQ(f.at(0, 1), (std::array<int, 3>{100, 100, 100})) << "nothing left of the copy";
    // Only what lies inside the clip is drawn, from the right part of the picture.
    SDL_Rect clip{4, 0, 4, 4};
    c.setClip(&clip);
    c.copy(*pixels, {0, 0, 4, 1}, 1, 2, true);
    EXPECT_EQ(f.at(3, 2), (std::array<int, 3>{100, 100, 100}));
    EXPECT_EQ(f.at(4, 2), (std::array<int, 3>{0, 0, 255}));
    c.fill({0, 3, 8, 1}, {0, 0, 0, 128});
    EXPECT_EQ(f.at(3, 3), (std::array<int, 3>{100, 100, 100}));
    EXPECT_TRUE(near(f.at(5, 3), {50, 50, 50})) << "half black over grey";
    c.setClip(nullptr);
    c.copy(*pixels, {2, 0, 4, 1}, 0, 0, false);  // a part reaching past the picture's edge
    EXPECT_EQ(f.at(1, 0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(f.at(2, 0), (std::array<int, 3>{100, 100, 100})) << "past the picture nothing is drawn";
}

TEST(Compositor, TakesOnlyAnXrgbFrame) {
    if (!Compositor::available()) GTEST_SKIP() << "a build without the compositor";
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    Compositor c;
    EXPECT_FALSE(c.begin(argb));
    EXPECT_FALSE(c.begin(nullptr));
    SDL_FreeSurface(argb);
}

TEST(PremultipliedPixels, TintAndStraightColoursFollowTheStraightPicture) {
    SDL_Surface* s = strip();
    auto pixels = PremultipliedPixels::of(s, 0, 1);
    SDL_FreeSurface(s);
    ASSERT_NE(pixels, nullptr);
    if (!pixels->image()) GTEST_SKIP() << "a build without the compositor";
    // Back to straight alpha, for SDL's renderer to turn or stretch: a clear pixel takes its
    // neighbours' colour, so filtering mixes no black into the edges.
    SDL_Surface* back = pixels->straight(false);
    ASSERT_NE(back, nullptr);
    const auto* px = static_cast<const Uint32*>(back->pixels);
    EXPECT_EQ(px[0], 0xffff0000u);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px[1], back->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 128);
    EXPECT_NEAR(g, 200, 1);
    SDL_GetRGBA(px[2], back->format, &r, &g, &b, &a);
    EXPECT_EQ(a, 0);
    EXPECT_NEAR(g, 100, 1) << "half of the green neighbour";
    EXPECT_NEAR(b, 127, 1) << "half of the blue one";
    SDL_FreeSurface(back);
    // A tint as SDL tints a copy: each straight channel times the tint's, the alpha faded.
    auto tinted = pixels->tinted({128, 255, 255, 128});
    ASSERT_NE(tinted, nullptr);
    std::uint32_t red = tinted->pixels()[0];
    EXPECT_EQ(red >> 24, 128u);
    EXPECT_NEAR(static_cast<int>(red >> 16 & 0xff), 64, 1) << "half the red, premultiplied by half";
}

}  // namespace
}  // namespace puka
