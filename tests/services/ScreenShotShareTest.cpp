// ScreenShotShare: the end-of-frame capture into "shared img.png" in the cache folder, the
// share request's contents and its callback log line; the desktop sheet's clipboard text.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/DesktopShareSheet.h"
#include "platform/PlatformTestUtil.h"
#include "platform/RecordingShareSheet.h"
#include "platform/SdlRenderer.h"
#include "services/ScreenShotShare.h"
#include "support/Harness.h"

namespace puka {
namespace {

// The button's click calls Share on its own object, where the ScreenShotShare component sits. It
// comes after the backdrop and is drawn over it; the two colours are the ones the pixel checks
// below expect.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Backdrop", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image", "color": "#c81e1e"}]},
        {"name": "ShareButton", "components": [
            {"type": "RectTransform", "anchor": [0.5, 0.5], "size": [200, 80]},
            {"type": "Image", "color": "#1e3cc8"},
            {"type": "ScreenShotShare"},
            {"type": "Button", "onClick": [{"target": "ShareButton", "method": "Share"}]}]}]}]})";

/// Counts renders and writes a marker file, so the order of drawing and capture is visible.
class CountingRenderer final : public RenderBackend {
public:
    void begin(Color) override { ++begun; }
    void drawSprite(const std::string&, const Rect&, float, Color, bool, float, FillMethod) override {}
    void drawRect(const Rect&, Color) override { ++rects; }
    void drawText(const std::string&, const TextStyle&, const Rect&) override {}
    Vec2 spriteSize(const std::string&) override { return {}; }
    void present() override {}
    bool capturePng(const std::string& path) override {
        // True once begin() has run at least once before the capture.
        capturedAfterRender = begun > 0;
        // Counted before the failure check, so a failed attempt counts too. The number goes into
        // the file, which lets a test tell which capture wrote it last.
        ++captures;
        if (fail) return false;
        test::writeFile(path, "png " + std::to_string(captures));
        return true;
    }
    int begun = 0, rects = 0, captures = 0;
    bool capturedAfterRender = false;
    bool fail = false;
};

class ShareTest : public ::testing::Test {
protected:
    // The renderer and the share sheet are both in place before the scene loads and draws its
    // first frame.
    void SetUp() override {
        h.engine().setRenderer(&renderer);
        h.engine().services().provide<ShareSheet>(&sheet);
        ASSERT_TRUE(h.loadJson(kScene));
        h.step();
    }
    // The path the picture must end up at: the sheet is built on dir.path(), so its folder is the
    // test's own temporary one.
    std::string picture() const { return dir.file(ScreenShotShare::kFileName); }

    test::TempDir dir;
    test::Harness h;
    CountingRenderer renderer;
    // Takes its folder from `dir`, which therefore has to be declared above it.
    RecordingShareSheet sheet{dir.path()};
};

TEST_F(ShareTest, CapturesAtTheEndOfTheFrameAndSharesThePicture) {
    h.log();
    // The press only starts the routine. No capture has happened right after it; the next step
    // draws the frame and then takes the picture.
    ASSERT_TRUE(h.press("Share"));  // tapped between frames: the capture waits for the next frame end
    EXPECT_EQ(renderer.captures, 0);
    h.step();
    ASSERT_EQ(renderer.captures, 1);
    EXPECT_TRUE(renderer.capturedAfterRender);
    EXPECT_GE(renderer.rects, 2);  // backdrop and share button were drawn into the captured frame
    ASSERT_EQ(sheet.opened.size(), 1u);
    const ShareRequest& r = sheet.opened[0];
    EXPECT_EQ(r.files, std::vector<std::string>{picture()});
    EXPECT_EQ(r.subject, "Wumbling Puka-Tiwo~");
    EXPECT_EQ(r.text, "let's download now and be the best top ranking!");
    // Compared with the setting instead of a fixed address, so changing the configured store link
    // does not break the test.
    EXPECT_EQ(r.url, h.engine().settings().getString("storeUrl"));
    EXPECT_EQ(test::readFile(picture()), "png 1");
    // This line is written by the request's callback, so it also shows that the sheet's answer
    // came back.
    EXPECT_TRUE(h.engine().log().contains("Share result: Shared, selected app: recording"));
}

TEST_F(ShareTest, EveryShareOverwritesTheOnePicture) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(h.press("Share"));
        h.step();
    }
    EXPECT_EQ(test::readFile(picture()), "png 3");
    int files = 0;
    // Adds 1 for each regular file. Together with the content "png 3", a total of one shows that
    // the third capture replaced the earlier ones instead of adding files.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ShareTest, AFailedWriteEndsWithoutOpeningTheSheet) {
    // The capture returns false and writes nothing, so there is no picture to attach and no
    // request may be made.
    renderer.fail = true;
    ASSERT_TRUE(h.press("Share"));
    h.step();
    EXPECT_TRUE(sheet.opened.empty());
}

TEST(ShareWithoutServices, NothingHappens) {
    test::Harness h;
    ASSERT_TRUE(h.loadJson(kScene));
    h.step();
    ASSERT_TRUE(h.press("Share"));
    h.step(2);  // no share sheet, no renderer: the routine ends quietly
}

TEST(ShareRealPicture, PngHoldsWhatTheFrameDrew) {
    test::TempDir dir;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    // Draws into the memory surface, so real pixels are produced without a window.
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // This scope ends before the SDL objects are freed below, so the SdlRenderer is gone by
        // the time the `sdl` it draws with is destroyed.
        test::Harness h;
        SdlRenderer renderer(sdl, PUKA_TEST_ASSETS);
        RecordingShareSheet sheet(dir.path());
        h.engine().setRenderer(&renderer);
        h.engine().services().provide<ShareSheet>(&sheet);
        ASSERT_TRUE(h.loadJson(kScene));
        h.step();
        ASSERT_TRUE(h.press("Share"));
        h.step();
        // Locals are destroyed in reverse order, so `renderer` goes before `h`. Detaching it first
        // keeps the engine from holding a pointer to a destroyed renderer.
        h.engine().setRenderer(nullptr);
    }
    SDL_Surface* png = IMG_Load(dir.file(ScreenShotShare::kFileName).c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    // The loaded picture's pixel layout depends on the file. RGB888 in SDL uses four bytes per
    // pixel, which the Uint32 reads below rely on.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB888, 0);
    auto pixel = [&](int x, int y) {
        Uint8 r, g, b;
        // `pitch` is the length of a row in bytes and may include padding, so pitch / 4, not the
        // width, is the step from one row to the next.
        SDL_GetRGB(static_cast<Uint32*>(rgb->pixels)[y * (rgb->pitch / 4) + x], rgb->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    EXPECT_EQ(pixel(20, 20), (std::array<int, 3>{0xc8, 0x1e, 0x1e}));    // the backdrop
    // The button is anchored to the centre, and (640, 360) is the middle of a 1280 by 720 picture;
    // (20, 20) is in the corner, far outside it.
    EXPECT_EQ(pixel(640, 360), (std::array<int, 3>{0x1e, 0x3c, 0xc8}));  // the share button itself
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
    // The renderer is destroyed before the surface it draws into.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// Parts are joined by line breaks. A link that is empty or not a web address is left out together
// with its line break, so the text ends at "Text".
TEST(DesktopShare, ClipboardGetsSubjectTextAndASafeLink) {
    test::TempDir dir;
    std::string clipboard;
    DesktopShareSheet sheet(dir.path(), [&](const std::string& t) {
        clipboard = t;
        return true;
    });
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"https://example.org/puka", "Subject\nText\nhttps://example.org/puka"},
        {"javascript:alert(1)", "Subject\nText"},  // not a web address: left out
        {"", "Subject\nText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Fresh for every row, so an answer from the previous row cannot pass. They are checked
        // right after open(), so the callback has to run before it returns.
        std::string result, target;
        ShareRequest r;
        r.setSubject("Subject").setText("Text").setUrl(c.url).setCallback([&](ShareResult res, const std::string& t) {
            result = shareResultText(res);
            target = t;
        });
        sheet.open(r);
        EXPECT_EQ(clipboard, c.expected);
        EXPECT_EQ(result, "Shared");
        EXPECT_EQ(target, "clipboard");
    }
    // When the copy to the clipboard fails, the callback is still called, with NotShared.
    DesktopShareSheet broken(dir.path(), [](const std::string&) { return false; });
    std::string result;
    ShareRequest r;
    broken.open(r.setCallback([&](ShareResult res, const std::string&) { result = shareResultText(res); }));
    EXPECT_EQ(result, "NotShared");
}

}  // namespace
}  // namespace puka
