// Drawing a frame: the world through the main camera (sprites by sorting order), then each
// canvas in sorting order, in hierarchy order (later children on top).
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/Animator.h"
#include "engine/ComponentType.h"
#include "engine/Engine.h"
#include "engine/Panel.h"
#include "engine/Sprites.h"
#include "engine/UI.h"

namespace puka {

namespace {

/// What drawing needs from one object, found in one pass over its components.
struct Parts {
    bool canvas = false;
    Animator* anim = nullptr;
    Button* btn = nullptr;
    Panel* panel = nullptr;
    RectTransform* rt = nullptr;
    Image* img = nullptr;
    Text* text = nullptr;
};

Parts partsOf(const GameObject& o) {
    Parts p;
    auto keep = [](auto*& slot, auto* found) {
        if (!slot) slot = found;
    };
    for (auto& owned : o.components()) {
        Component* c = owned.get();
        if (auto* x = as<RectTransform>(c)) keep(p.rt, x);
        else if (auto* x = as<Image>(c)) keep(p.img, x);
        else if (auto* x = as<Text>(c)) keep(p.text, x);
        else if (auto* x = as<Button>(c)) keep(p.btn, x);
        else if (auto* x = as<Animator>(c)) keep(p.anim, x);
        else if (auto* x = as<Panel>(c)) keep(p.panel, x);
        else if (as<Canvas>(c)) p.canvas = true;
    }
    return p;
}

Animator* animatorOf(const GameObject& o) {
    for (auto& owned : o.components())
        if (auto* a = as<Animator>(owned.get())) return a;
    return nullptr;
}

Color withAlpha(Color c, float alpha) {
    c.a = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(alpha, 0.0f, 1.0f)));
    return c;
}

constexpr float kDisabledShade = 0.7f;   // colour factor of a button that is not interactable
constexpr float kDisabledAlpha = 0.55f;  // and it fades, so it never reads as one to press
constexpr float kPressedShade = 0.82f;   // colour factor of a button held or just clicked
constexpr float kHoverScale = 1.05f;     // a button under the mouse grows a little
constexpr float kPressedScale = 0.93f;   // and sinks when pressed

/// A button that is not interactable, and everything on it, is drawn darker; so, a little, is
/// one being pressed.
Color shaded(Color c, float shade) {
    if (shade >= 1) return c;
    auto f = [shade](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * shade)); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

/// A rectangle grown or shrunk by `k` about its centre.
Rect scaledAbout(const Rect& r, float k) {
    return {r.x + r.w * (1 - k) / 2, r.y + r.h * (1 - k) / 2, r.w * k, r.h * k};
}

FillMethod fillOf(const std::string& m) {
    if (m == "vertical") return FillMethod::Vertical;
    if (m == "radial") return FillMethod::Radial;
    return FillMethod::Horizontal;
}

/// What the pointer is doing to buttons, and the real time panels fade by.
struct PointerLook {
    const Button* hovered = nullptr;
    const Button* pressed = nullptr;
    double now = 0;
};

class UiPainter {
public:
    UiPainter(RenderBackend& r, Localization& loc, PointerLook look) : r_(r), loc_(loc), look_(look) {}
    /// Paints a canvas and everything under it. Rectangles follow from the level above on the
    /// way down, instead of each object walking up to its canvas again.
    void paintCanvas(GameObject* root) { paint(root, 1, 1, nullptr); }

private:
    /// Where the children of an object are placed: its rectangle and the scales above them.
    struct Place {
        Rect outer{0, 0, kScreenWidth, kScreenHeight};
        Vec2 scale{1, 1};
    };

    /// How a closed panel still fading out is drawn: 0..1 of its picture, or 0 for none.
    [[nodiscard]] float fadingPanel(const GameObject& o) const {
        for (auto& owned : o.components())
            if (auto* p = as<Panel>(owned.get())) return 1 - p->closing(look_.now);
        return 0;
    }

    void paint(GameObject* o, float alpha, float shade, const Place* within) {
        if (o->destroyed()) return;
        float fade = 1;  // a closing panel fades and shrinks back the way it popped in
        if (!o->activeSelf() && (fade = fadingPanel(*o)) <= 0) return;
        Parts parts = partsOf(*o);
        if (auto* anim = parts.anim) alpha *= anim->alpha();
        float grow = 1;
        // A switched-off button is no button (a badge): it keeps its own colours.
        if (auto* btn = parts.btn; btn && btn->enabled) {
            if (!btn->interactable) shade = std::min(shade, kDisabledShade), alpha *= kDisabledAlpha;
            else if (btn == look_.pressed) shade = std::min(shade, kPressedShade), grow = kPressedScale;
            else if (btn == look_.hovered) grow = kHoverScale;
        }
        if (fade < 1) {
            alpha *= fade;
            grow = parts.panel ? parts.panel->popFrom + (1 - parts.panel->popFrom) * fade : 1;
        }
        Place inner = within ? *within : Place{};
        if (auto* rt = parts.rt) {
            // The canvas itself is placed by its own walk up (it may sit under other objects).
            Rect rect = within ? rt->rectWithin(within->outer, within->scale) : rt->screenRect();
            Vec2 own = o->transform.localScale * grow;
            if (grow != 1) rect = scaledAbout(rect, grow);
            inner = {rect, within ? Vec2{within->scale.x * own.x, within->scale.y * own.y} : rt->inheritedScale() * grow};
            if (auto* img = parts.img; img && img->enabled && img->color.a > 0) {
                float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
                if (img->sprite.name.empty()) {
                    Rect cut = rect;
                    cut.w *= fill;
                    r_.drawRect(cut, shaded(withAlpha(img->color, alpha), shade));
                } else {
                    r_.drawSprite(img->sprite.name, rect, -o->rotation(), shaded(withAlpha(img->color, alpha), shade), false, fill,
                                  fillOf(img->fillMethod));
                }
            }
            if (auto* t = parts.text; t && t->enabled) {
                TextStyle style = t->style();
                style.color = shaded(withAlpha(style.color, alpha), shade);
                const std::string& shown = t->phrase.empty() ? t->text : loc_.get(t->phrase);
                if (!shown.empty()) r_.drawText(shown, style, rect);
            }
        }
        if (parts.canvas) inner = Place{};  // a canvas places its content on the screen
        for (auto* c : o->children()) paint(c, alpha, shade, &inner);
    }

    RenderBackend& r_;
    Localization& loc_;
    PointerLook look_;
};

}  // namespace

namespace {
constexpr float kRingGap = 6;     // px between what the ring encloses and its bright frame
constexpr float kRingOuter = 9;   // px to the outside of its dark edge

/// The button with everything shown as part of it (a count badge, a label under it).
void extentOf(GameObject& o, Rect& r) {
    for (auto* c : o.children()) {
        if (!c->activeInHierarchy()) continue;
        auto* rt = c->getComponent<RectTransform>();
        if (rt && (c->getComponent<Image>() || c->getComponent<Text>())) {
            Rect cr = rt->screenRect();
            float x1 = std::max(r.x + r.w, cr.x + cr.w), y1 = std::max(r.y + r.h, cr.y + cr.h);
            r.x = std::min(r.x, cr.x), r.y = std::min(r.y, cr.y);
            r.w = x1 - r.x, r.h = y1 - r.y;
        }
        extentOf(*c, r);
    }
}
}  // namespace

std::optional<Rect> Engine::focusRing() {
    Button* b = focus_.focused(*this);
    auto* rt = b ? b->gameObject().getComponent<RectTransform>() : nullptr;
    if (!rt) return std::nullopt;
    Rect r = rt->screenRect();
    extentOf(b->gameObject(), r);
    // Grown to the ring's outside, and kept on the screen so all four sides show.
    float x0 = std::max(0.0f, r.x - kRingOuter), y0 = std::max(0.0f, r.y - kRingOuter);
    float x1 = std::min(static_cast<float>(kScreenWidth), r.x + r.w + kRingOuter);
    float y1 = std::min(static_cast<float>(kScreenHeight), r.y + r.h + kRingOuter);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// A keyboard or gamepad player must see which button Enter / A presses: a bright frame with a
// dark edge, readable on light and dark buttons alike, around the button with its count and
// label so it never covers them.
void Engine::drawFocusRing() {
    auto ring = focusRing();
    if (!ring) return;
    auto frame = [&](float inset, float width, Color c) {
        Rect o{ring->x + inset, ring->y + inset, ring->w - 2 * inset, ring->h - 2 * inset};
        renderer_->drawRect({o.x, o.y, o.w, width}, c);
        renderer_->drawRect({o.x, o.y + o.h - width, o.w, width}, c);
        renderer_->drawRect({o.x, o.y, width, o.h}, c);
        renderer_->drawRect({o.x + o.w - width, o.y, width, o.h}, c);
    };
    frame(0, 3, {43, 33, 64, 255});
    frame(kRingOuter - kRingGap, 4, {255, 214, 10, 255});
}

void Engine::render() {
    if (!renderer_) return;
    Camera* cam = mainCamera();
    renderer_->begin(cam ? cam->background : Color{0, 0, 0, 255});
    if (cam) {
        std::vector<SpriteRenderer*> sprites;
        for (auto* c : components_)
            if (auto* s = as<SpriteRenderer>(c);
                s && s->enabled && !c->gameObject().destroyed() && c->gameObject().activeInHierarchy() && !s->sprite.name.empty())
                sprites.push_back(s);
        std::stable_sort(sprites.begin(), sprites.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
        float ppu = cam->pixelsPerUnit();
        for (auto* s : sprites) {
            GameObject& o = s->gameObject();
            Vec2 scale = o.lossyScale();
            float w = std::abs(s->size.x * scale.x) * ppu, h = std::abs(s->size.y * scale.y) * ppu;
            Vec2 c = cam->worldToScreen(o.position());
            if (c.x + w < 0 || c.x - w > kScreenWidth || c.y + h < 0 || c.y - h > kScreenHeight) continue;
            float alpha = 1;
            if (auto* anim = animatorOf(o)) alpha = anim->alpha();
            renderer_->drawSprite(s->sprite.name, {c.x - w / 2, c.y - h / 2, w, h}, -o.rotation(),
                                  withAlpha(s->color, alpha), s->flipX != (scale.x < 0), 1, FillMethod::Horizontal);
        }
    }
    UiPainter painter(*renderer_, localization_, {hovered_, pressedButton(), time_.unscaledTime});
    for (GameObject* root : canvasesInDrawOrder()) painter.paintCanvas(root);
    drawFocusRing();
    if (overlay) overlay(*renderer_);
    countdown_.draw(*renderer_);
    banners_.draw(*renderer_);
    if (suspended_) drawPausedVeil();
    renderer_->present();
}

void Engine::drawPausedVeil() {
    // Drawn once as the window loses focus, so what shows behind other windows says why the
    // game stands still and how to go on.
    renderer_->drawRect({0, 0, kScreenWidth, kScreenHeight}, {16, 12, 30, 150});
    TextStyle style;
    style.size = 44;
    style.bold = true;
    renderer_->drawText(localization_.get("PAUSED VEIL"), style, {0, kScreenHeight / 2 - 40, kScreenWidth, 80});
}

}  // namespace puka
