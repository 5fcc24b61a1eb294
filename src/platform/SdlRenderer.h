// The SDL drawing backend: pictures (SVG and PNG through SDL_image) and texts (SDL_ttf) are
// turned into textures once and cached; a text is re-rendered only when it changes. An SVG is
// rasterised at the size it is drawn once that size holds, so frames copy pixels unscaled.
// A frame is recorded first and drawn at present(): unchanged frames are not drawn at all, rows
// hidden under opaque pictures drawn later are skipped, and opaque rows are copied unblended.
#pragma once
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/Render.h"
#include "platform/Compositor.h"
#include "platform/FrameDamage.h"
#include "platform/SdlDrawCache.h"
#include "platform/SpanCoverage.h"
#include "platform/SvgRaster.h"

namespace puka {

class SdlRenderer final : public RenderBackend {
public:
    /// Draws through `renderer` (a window's, or a software renderer of `drawnInto`); owns
    /// neither. Software rendering into an XRGB8888 picture draws 1:1 copies and translucent
    /// fills with the compositor, straight into the window's surface or `drawnInto`.
    SdlRenderer(SDL_Renderer* renderer, std::string assetsDir, SDL_Surface* drawnInto = nullptr);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void begin(Color clear) override;
    void drawSprite(const std::string& sprite, const Rect& dst, float angleDeg, Color tint, bool flipX,
                    float fillAmount, FillMethod method) override;
    void drawRect(const Rect& dst, Color color) override;
    void drawText(const std::string& text, const TextStyle& style, const Rect& box) override;
    /// The part of `box` the text covers once drawn (shrunk to fit and aligned as drawText does);
    /// empty for no text. Layout checks use it to see what a language really takes.
    [[nodiscard]] Rect textExtent(const std::string& text, const TextStyle& style, const Rect& box);
    Vec2 spriteSize(const std::string& sprite) override;
    void present() override;
    bool capturePng(const std::string& path) override;
    void invalidate() override { drawnOnce_ = false; }
    /// The rasters and tinted copies the next drawn frame does not use are let go: the menu's
    /// pictures are not carried through a run (the peak memory would be both scenes' sum).
    void sceneStarting() override { forgetUndrawn_ = true; }
    /// Rasters kept (tinted copies are counted by tintedCopies()).
    [[nodiscard]] std::size_t rasters() const { return sized_.size(); }
    [[nodiscard]] bool showsPicture() const override { return shownPicture_; }
    [[nodiscard]] std::size_t cachedTexts() const { return texts_.size(); }
    [[nodiscard]] std::size_t tintedCopies() const { return tints_.size(); }
    /// Turned or flipped pictures kept ready to compose.
    [[nodiscard]] std::size_t turnedCopies() const { return turns_.size(); }
    /// Frames whose drawing was skipped because they matched the frame before.
    [[nodiscard]] long skippedFrames() const { return skipped_; }
    /// Whether rows hidden under opaque pictures drawn later are left undrawn (on unless turned
    /// off, which only comparisons of the two ways need).
    void setCulling(bool on) { culling_ = on; }
    /// Whether a frame that differs from the one on screen in a few places is drawn again only
    /// there (on unless turned off, which only comparisons of the two ways need). Only a
    /// software renderer keeps its picture between frames; any other always draws it all.
    void setPartialRedraw(bool on) { partial_ = on; }
    /// Frames drawn again only where they changed.
    [[nodiscard]] long partialFrames() const { return partFrames_; }

private:
    struct Picture {
        // With the compositor, the pixels are its premultiplied copy, and a texture is made
        // only while the picture is also drawn another way (turned, stretched, faded live).
        SDL_Texture* texture = nullptr;
        std::shared_ptr<const PremultipliedPixels> pixels;
        long textureUsed = 0;  // frame number the texture was last drawn from
        [[nodiscard]] bool drawable() const { return texture || pixels; }
        int w = 0, h = 0;
        bool opaque = false;  // every pixel opaque: copied without blending
        bool uniform = false; // one colour throughout (a fill): drawn as a rectangle of `colour`
        Color colour;
        int top = 0, rows = 0;  // the rows the texture holds; transparent rows above and below are cut
        int solidTop = 0, solidRows = 0;  // rows opaque edge to edge: copied without blending
        long lastUsed = 0;    // frame number, for dropping rasters of sizes no longer drawn
        bool tinted = false;  // the command's tint is already in the pixels
        // How to copy it in blocks (shared by its tinted copies); none for a picture not analysed.
        std::shared_ptr<const std::vector<AlphaBand>> bands;
        bool seeThrough = false;  // a translucent tint is in the pixels: opaque blocks are not
        int left = 0, up = 0;     // a turned copy: where it lies from the corner of the picture unturned
    };
    /// One recorded drawing call; a frame is drawn only when its list differs from the last one.
    struct Command {
        enum Kind { SpriteCmd, RectCmd, TextCmd } kind = RectCmd;
        std::string name;
        Rect dst;
        float angle = 0;
        Color color;
        bool flip = false;
        float fill = 1;
        FillMethod method = FillMethod::Horizontal;
        TextStyle style;
        Picture* pic = nullptr;  // the raster chosen for this frame (not part of the comparison)
        Picture* turn = nullptr; // the same turned (or flipped) and tinted, ready to compose (nor this)
        bool plain = false;      // an axis-aligned 1:1 copy or fill of output pixels (not compared)
        bool clipped = false;    // drawn 1:1 and only as its pieces (not part of the comparison)
        std::size_t pieceFrom = 0, pieceTo = 0;  // its pieces: the rectangles still showing
        [[nodiscard]] bool shows() const { return !clipped || pieceTo > pieceFrom; }
        /// Pictures and rectangles are drawn at whole pixels: one that moved by less than a
        /// pixel (a slowly drifting cloud) paints the same pixels. A text is placed from its
        /// box's middle, so its box is compared as given.
        [[nodiscard]] bool sameBox(const Command& o) const {
            if (kind == TextCmd) return dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h;
            auto whole = [](float v) { return std::lround(v); };
            return whole(dst.x) == whole(o.dst.x) && whole(dst.y) == whole(o.dst.y) && whole(dst.w) == whole(o.dst.w) &&
                   whole(dst.h) == whole(o.dst.h);
        }
        bool operator==(const Command& o) const {
            return kind == o.kind && name == o.name && sameBox(o) && angle == o.angle && color == o.color && flip == o.flip && fill == o.fill &&
                   method == o.method && style.size == o.style.size && style.color == o.style.color &&
                   style.align == o.style.align && style.bold == o.style.bold;
        }
    };
    /// A picture file: SVG text to rasterise at any size, or a PNG kept at its own size.
    struct Source {
        std::optional<SvgSource> svg;
        Picture native;  // PNG only
        bool missing = false;
    };
    using SizeKey = std::tuple<std::string, int, int>;
    using TintKey = std::tuple<std::string, int, int, std::uint32_t>;  // a size and an RGBA tint
    /// A raster's name and size, the size drawn, the turn (in hundredths of a degree), a flip
    /// and an RGBA tint.
    using TurnKey = std::tuple<std::string, int, int, int, int, int, bool, std::uint32_t>;
    /// What was asked for in this frame and the one before: something seen for one frame only
    /// (a panel popping in, a fade) is not worth making a texture for; what holds is.
    template <class Key>
    class TwoFrames {
    public:
        void nextFrame() {
            std::swap(before_, now_);
            now_.clear();
        }
        /// Notes `k` for this frame; true when it was asked for in the frame before too.
        bool held(const Key& k) {
            now_.insert(k);
            return before_.count(k) > 0;
        }

    private:
        std::set<Key> now_, before_;
    };

    void execute(const Command& c);
    void executeSprite(const Command& c);
    void executeText(const Command& c);
    void clearScreen();
    /// The parts of the screen to draw again when only they changed since the frame on screen;
    /// false when the whole frame is to be drawn.
    bool changedParts(std::vector<DamageRect>& parts);
    /// Shows the frame drawn: only `parts` of it when it was drawn again only there (and the
    /// renderer draws into a window's surface), all of it otherwise.
    void showFrame(const std::vector<DamageRect>* parts);
    /// Marks as changed the blocks of `p` (drawn 1:1 at `x`, `y`) that are not clear.
    static void markInk(const Picture& p, int x, int y, FrameDamage& damage);
    /// Everything a command may paint (a text's fitted picture, a turned picture's corners).
    DamageRect bounds(const Command& c);
    void drawPart(const DamageRect& part);
    /// Lets go of every raster, tinted and turned copy the frame about to be drawn does not use.
    void forgetUndrawn();
    struct TextKey {
        std::string text;
        int size, wrap;
        bool bold;
        std::uint32_t rgb;  // drawn in its colour: a tinted copy takes the renderer's slow path
        TextAlign align;    // the lines of a wrapped text are aligned inside its picture
        // Spelled out: the browser build's standard library has no three-way comparison of strings.
        bool operator<(const TextKey& o) const {
            return std::tie(text, size, wrap, bold, rgb, align) < std::tie(o.text, o.size, o.wrap, o.bold, o.rgb, o.align);
        }
        bool operator==(const TextKey&) const = default;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        std::shared_ptr<const PremultipliedPixels> pixels;  // with the compositor
        [[nodiscard]] bool drawable() const { return texture || pixels; }
        int w = 0, h = 0;        // the whole picture, as wide as the wrap width: what layout measures
        SDL_Rect ink{};          // the part with any pixel that shows; only it is kept and drawn
        bool brokeWord = false;  // a word wider than the wrap width was split across lines
        std::list<TextKey>::iterator age;
    };

    Source& source(const std::string& name);
    /// Picks a raster for every sprite of the frame, rasterising the missing ones together.
    void prepareSprites();
    void prepareRange(std::size_t from, std::size_t to);
    /// The size of the raster a sprite is drawn from.
    [[nodiscard]] static std::pair<int, int> rasterSize(const Command& c);
    void rasterise(std::vector<RasterJob>& jobs, const std::vector<SizeKey>& jobKeys,
                   const std::vector<std::pair<Command*, SizeKey>>& waiting);
    Picture* nearestRaster(const std::string& name, int w, int h);
    void addRaster(const SizeKey& key, SDL_Surface* surface);
    /// A texture of the surface (which it frees), with what the drawing shortcuts need.
    Picture makePicture(SDL_Surface* surface);
    void dropUnusedSizes(const std::string& name);
    /// The picture with the command's tint already applied, once that tint has held for a
    /// second frame; null while it has not (or the renderer cannot draw into textures).
    Picture* tinted(const Command& c, const Picture& plain);
    /// The picture as the command turns, flips and tints it, drawn by SDL once into a copy the
    /// compositor blends from then on; null until the same turn comes again (a saw spinning
    /// shows each of its turns once a revolution), or without the compositor.
    Picture* turned(const Command& c, const Picture& plain);
    /// The tinted copy drawn by the renderer into a texture (without the compositor).
    SDL_Texture* tintedTexture(const Command& c, const Picture& plain);
    /// Decides which commands are drawn as 1:1 copies or fills, and which of those only as
    /// the pieces that show (none when the frame is not drawn 1:1, so pixels of the frame are
    /// not pixels of the output).
    void classify();
    /// Decides which pieces of each such command show, from the last command down; only
    /// inside `within` when the frame is drawn only there.
    void planPieces(const std::vector<DamageRect>* within);
    /// Calls `f(rect, opaque)` for each block of the frame a plain command paints: an opaque
    /// rectangle, or a picture's opaque and blended runs (its clear ones are left out).
    template <class F>
    void blocksOf(const Command& c, const SDL_Rect& r, F&& f) const;
    /// Draws a clipped command's pieces.
    void executePieces(const Command& c);
    /// The whole-pixel rectangle a command paints when it is drawn as an axis-aligned 1:1 copy
    /// or fill; false when it is not (turned, flipped, cut, tinted live or stretched).
    [[nodiscard]] bool plainRect(const Command& c, SDL_Rect& r) const;
    void copyRows(const Command& c, Picture& p, int from, int to, SDL_BlendMode mode);
    /// Copies rows [from, to) of the raster block by block: clear blocks are skipped, opaque
    /// ones copied and only the rest blended.
    void copyBlocks(const Command& c, Picture& p, int from, int to);
    void copyBlock(const Command& c, Picture& p, const SDL_Rect& part, SDL_BlendMode mode);
    TTF_Font* font(int size, bool bold);
    static TextKey textKey(const std::string& text, int size, const TextStyle& style, int wrap);
    TextEntry* textTexture(const TextKey& key);
    /// The text's pixels as SDL_ttf lays them out: one line as wide as the text, several lines
    /// as wide as `key.wrap`, each line aligned by `key.align` (null when the font is missing).
    SDL_Surface* textSurface(const TextKey& key);
    /// The text's picture, shrunk until it fits `box` (null when none can be made).
    TextEntry* fittedText(const std::string& text, const TextStyle& style, const Rect& box, int* fittedSize = nullptr);
    /// Where a fitted text sits in its box, by its alignment.
    [[nodiscard]] Rect placed(const TextEntry& e, const TextStyle& style, const Rect& box) const;
    /// The picture's texture, made from its compositor's pixels when it has none yet.
    SDL_Texture* textureOf(Picture& p);
    /// Lets go of the textures made for drawing another way that have not been drawn lately.
    void dropIdleTextures();
    /// The surface the software renderer draws into when the compositor can draw there too.
    SDL_Surface* composeTarget();
    void drawRadial(SDL_Texture* tex, const SDL_FRect& dst, float fill, SDL_Color tint);
    void fillRect(const SDL_FRect& r, Color c);

    SDL_Renderer* renderer_;
    SDL_Surface* drawnInto_;
    Compositor compositor_;
    bool compose_ = false;    // pictures are kept as the compositor's pixels
    bool composing_ = false;  // the frame being drawn goes through the compositor
    SdlDrawCache shortcuts_;
    std::string assetsDir_;
    std::map<std::string, Source> sources_;
    std::map<SizeKey, Picture> sized_;  // by name first, so one picture's sizes are neighbours
    TwoFrames<SizeKey> sizesAsked_;
    std::map<TintKey, Picture> tints_;
    std::map<TurnKey, Picture> turns_;
    std::map<TurnKey, long> turnsSeen_;  // the frame each turn was last asked for
    TwoFrames<TintKey> tintsAsked_;
    long frameNo_ = 0;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<TextKey, TextEntry> texts_;
    std::list<TextKey> textAge_;  // most recently used first
    std::vector<Command> frame_, lastFrame_;
    SpanCoverage coverage_;
    std::vector<Piece> pieces_;  // of every clipped command of the frame being drawn
    std::vector<Piece> covers_;  // what the command being planned paints opaquely
    bool culling_ = true;
    bool partial_ = true;
    bool forgetUndrawn_ = false;
    bool keepsPicture_ = false;        // the renderer's picture stays as drawn until drawn over
    std::vector<DamageRect> bounds_;  // of each command of the frame being drawn in parts
    long partFrames_ = 0;
    bool drawnOnce_ = false;
    bool borrowed_ = false;  // the last frame drew a picture on a raster of another size
    bool exact_ = false;     // every picture of the frame being drawn gets a raster of its size
    bool shownPicture_ = false;
    long skipped_ = 0;
};

}  // namespace puka
