#include "engine/UI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ComponentType.h"
#include "engine/Engine.h"

namespace puka {

namespace {
/// The first component of `o` of the registered type `t`, or null. A pointer test per component:
/// getComponent's dynamic_cast in this walk was the largest cost of drawing a menu frame.
Component* withType(const GameObject& o, const TypeInfo* t) {
    for (auto& c : o.components())
        if (&c->typeInfo() == t) return c.get();
    return nullptr;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    static const TypeInfo* const canvas = TypeRegistry::instance().find(typeid(Canvas));
    static const TypeInfo* const rect = TypeRegistry::instance().find(typeid(RectTransform));
    for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (!canvas || !rect) {
            if (p->getComponent<Canvas>()) return nullptr;
            if (auto* prt = p->getComponent<RectTransform>()) return prt;
            continue;
        }
        if (withType(*p, canvas)) return nullptr;
        if (Component* prt = withType(*p, rect)) return static_cast<RectTransform*>(prt);
    }
    return nullptr;
}

Vec2 RectTransform::inheritedScale() const {
    Vec2 s = gameObject().transform.localScale;
    if (RectTransform* p = parentRect()) {
        Vec2 ps = p->inheritedScale();
        s = {s.x * ps.x, s.y * ps.y};
    }
    return s;
}

Rect RectTransform::rectWithin(const Rect& outer, Vec2 inherited) const {
    Vec2 own = gameObject().transform.localScale;
    if (stretch) {
        float in = inset * inherited.y;
        Rect r{outer.x + in, outer.y + in, outer.w - 2 * in, outer.h - 2 * in};
        return {r.x + r.w * (1 - own.x) / 2, r.y + r.h * (1 - own.y) / 2, r.w * own.x, r.h * own.y};
    }
    float w = size.x * own.x * inherited.x, h = size.y * own.y * inherited.y;
    float ax = outer.x + outer.w * anchor.x + pos.x * inherited.x;
    float ay = outer.y + outer.h * anchor.y + pos.y * inherited.y;
    return {ax - w * pivot.x, ay - h * pivot.y, w, h};
}

Rect RectTransform::screenRect() const {
    // One walk up to the canvas, then down: each level's rectangle and scale follow from the
    // level above, instead of every level walking up again (a cost that grew with depth squared).
    thread_local std::vector<const RectTransform*> chain;
    chain.clear();
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    Rect outer{0, 0, kScreenWidth, kScreenHeight};
    Vec2 inherited{1, 1};  // a parent's scale (a panel popping in) scales its whole content
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        outer = (*it)->rectWithin(outer, inherited);
        Vec2 own = (*it)->gameObject().transform.localScale;
        inherited = {inherited.x * own.x, inherited.y * own.y};
    }
    return outer;
}

TextStyle Text::style() const {
    TextStyle s;
    s.size = fontSize;
    s.color = color;
    s.bold = bold;
    s.align = align == "left" ? TextAlign::Left : align == "right" ? TextAlign::Right : TextAlign::Center;
    return s;
}

void Button::click() {
    // Copies: a handler may load a scene or rewire this button.
    auto bindings = onClick;
    auto fns = listeners;
    Engine& e = engine();
    // A press is the player acting: what it stores must survive a power cut once shown.
    e.prefs().markDurable();
    for (auto& b : bindings) {
        if (!b.resolved) continue;
        if (!e.callMethod(*b.resolved, b.method, b.arg))
            e.log().error("button \"" + gameObject().name + "\": no operation \"" + b.method + "\" on \"" + b.target + "\"");
    }
    for (auto& f : fns) f();
}

bool Button::runs(const std::string& method, const int* arg) const {
    for (auto& b : onClick)
        if (b.method == method && (!arg || b.arg == *arg)) return true;
    return false;
}

// ---- typed text ----

std::string sanitizeTyped(const std::string& raw, int limit) {
    // Control characters and invalid UTF-8 become U+FFFD: safe to show, and never equal to a
    // code or name the game compares with (a code with a control character in it is wrong).
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    int count = 0;
    std::size_t i = 0;
    while (i < raw.size() && count < limit) {
        auto c = static_cast<unsigned char>(raw[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = len > 0 && i + len <= raw.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(raw[i + k]) >> 6) == 0x2;
        if (valid && len > 1) {
            // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
            auto c1 = static_cast<unsigned char>(raw[i + 1]);
            if ((len == 2 && c < 0xC2) || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) ||
                (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F) || c > 0xF4)
                valid = false;
        }
        bool control = valid && len == 1 && (c < 0x20 || c == 0x7F);
        if (valid && len == 2 && c == 0xC2 && static_cast<unsigned char>(raw[i + 1]) < 0xA0) control = true;  // C1
        if (valid && !control) out.append(raw, i, len);
        else out += kReplacement;
        ++count;
        i += valid ? len : 1;
    }
    return out;
}

void InputField::setText(const std::string& raw) { text = sanitizeTyped(raw, characterLimit); }

void InputField::update() {
    auto& in = engine().input();
    if (focused) {
        if (!in.typed.empty()) setText(text + in.typed);
        if (in.backspace && !text.empty()) {
            std::size_t cut = text.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) >> 6) == 0x2) --cut;
            text.erase(cut);
        }
    }
    if (textComponent) textComponent->text = text.empty() ? placeholder : text;
}

void ScrollRect::scrollBy(float dy) {
    if (!content) return;
    auto* rt = gameObject().getComponent<RectTransform>();
    auto* crt = content->getComponent<RectTransform>();
    float viewH = rt ? rt->size.y : 0;
    float h = contentHeight > 0 ? contentHeight : (crt ? crt->size.y : 0);
    scrollY = std::clamp(scrollY + dy, 0.0f, std::max(0.0f, h - viewH));
    if (crt) crt->pos.y = -scrollY;
}

// ---- routing ----

namespace {

/// What a hit test needs of one object, found in one pass over its components.
struct HitParts {
    RectTransform* rt = nullptr;
    Image* img = nullptr;
    Button* btn = nullptr;
    bool canvas = false;
};

HitParts hitPartsOf(const GameObject& o) {
    HitParts p;
    for (auto& owned : o.components()) {
        Component* c = owned.get();
        if (auto* x = as<RectTransform>(c)) p.rt = p.rt ? p.rt : x;
        else if (auto* x = as<Image>(c)) p.img = p.img ? p.img : x;
        else if (auto* x = as<Button>(c)) p.btn = p.btn ? p.btn : x;
        else if (as<Canvas>(c)) p.canvas = true;
    }
    return p;
}

/// Walks the canvases' objects in draw order. Each level's rectangle follows from the level
/// above, as when the canvas is painted (without a hovered button's growth), instead of every
/// object walking up to its canvas again.
struct HitWalk {
    Vec2 point;
    Component* top = nullptr;  // last hit in draw order = topmost

    struct Place {
        Rect outer{0, 0, kScreenWidth, kScreenHeight};
        Vec2 scale{1, 1};
    };

    void visit(GameObject* o, const Place* within = nullptr) {
        if (!o->activeSelf() || o->destroyed()) return;
        HitParts parts = hitPartsOf(*o);
        Place inner = within ? *within : Place{};
        if (RectTransform* rt = parts.rt) {
            Rect rect = within ? rt->rectWithin(within->outer, within->scale) : rt->screenRect();
            Vec2 own = o->transform.localScale;
            inner = {rect, within ? Vec2{within->scale.x * own.x, within->scale.y * own.y} : rt->inheritedScale()};
            bool target = (parts.img && parts.img->raycastTarget && parts.img->enabled) || parts.btn;
            if (target && rect.contains(point)) top = parts.btn ? static_cast<Component*>(parts.btn) : parts.img;
        }
        if (parts.canvas) inner = Place{};  // a canvas places its content on the screen
        for (auto* c : o->children()) visit(c, &inner);
    }
};

struct DrawWalk {
    Vec2 point;
    GameObject* top = nullptr;  // last drawn in draw order = topmost

    void visit(GameObject* o) {
        if (!o->activeSelf() || o->destroyed()) return;
        if (auto* rt = o->getComponent<RectTransform>(); rt && rt->screenRect().contains(point)) {
            auto* img = o->getComponent<Image>();
            auto* txt = o->getComponent<Text>();
            bool drawn = (img && img->enabled && img->color.a > 0) || (txt && txt->enabled && !txt->text.empty());
            if (drawn) top = o;
        }
        for (auto* c : o->children()) visit(c);
    }
};

// Every click target in draw order, with the index of the topmost one under a point.
struct TargetWalk {
    Vec2 point;
    int index = 0, top = -1;
    std::vector<std::pair<int, Button*>> buttons{};  // draw index, button

    void visit(GameObject* o) {
        if (!o->activeSelf() || o->destroyed()) return;
        if (auto* rt = o->getComponent<RectTransform>()) {
            auto* img = o->getComponent<Image>();
            auto* btn = o->getComponent<Button>();
            if ((img && img->raycastTarget && img->enabled) || btn) {
                if (rt->screenRect().contains(point)) top = index;
                if (btn) buttons.push_back({index, btn});
                ++index;
            }
        }
        for (auto* c : o->children()) visit(c);
    }
};

float distanceTo(const Rect& r, Vec2 p) {
    float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
    float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

Rect Engine::touchRect(const Button& b) const {
    auto* rt = b.gameObject().getComponent<RectTransform>();
    if (!rt) return {};
    Rect r = rt->screenRect();
    float w = std::max(r.w, comfort_.minTouchTarget), h = std::max(r.h, comfort_.minTouchTarget);
    Vec2 c = r.center();
    return {c.x - w / 2, c.y - h / 2, w, h};
}

Button* Engine::buttonNear(Vec2 screen) const {
    if (comfort_.minTouchTarget <= 0) return nullptr;
    TargetWalk walk{screen};
    for (GameObject* root : canvasesInDrawOrder()) walk.visit(root);
    // Only what is drawn above the thing hit: a panel over the game hides the buttons under it.
    Button* best = nullptr;
    float bestDistance = 0;
    for (auto [index, b] : walk.buttons) {
        if (index <= walk.top || !b->interactable || !b->enabled || !touchRect(*b).contains(screen)) continue;
        float d = distanceTo(b->gameObject().getComponent<RectTransform>()->screenRect(), screen);
        if (!best || d < bestDistance) best = b, bestDistance = d;
    }
    return best;
}

std::vector<GameObject*> Engine::canvasesInDrawOrder() const {
    // From the canvases kept as they come and go, in creation order; a canvas may change its
    // sorting order at any time, so the few of them are sorted when asked.
    std::vector<std::pair<int, GameObject*>> canvases;
    for (Canvas* cv : canvases_)
        if (GameObject& o = cv->gameObject(); !o.destroyed() && o.activeInHierarchy())
            canvases.push_back({cv->sortingOrder, &o});
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<GameObject*> roots;
    for (auto& [order, root] : canvases) roots.push_back(root);
    return roots;
}

GameObject* Engine::drawnAt(Vec2 screen) const {
    DrawWalk walk{screen};
    for (GameObject* root : canvasesInDrawOrder()) walk.visit(root);
    return walk.top;
}

namespace {

/// The button, interactable or not, that owns the topmost hit at a point: the nearest button at
/// or above it in its canvas. Null when the topmost hit is no button's.
Button* buttonOfTopHit(const Engine& e, Vec2 screen) {
    HitWalk walk{screen};
    for (GameObject* root : e.canvasesInDrawOrder()) walk.visit(root);
    if (!walk.top) return nullptr;
    for (GameObject* o = &walk.top->gameObject(); o; o = o->parent()) {
        HitParts parts = hitPartsOf(*o);
        if (Button* b = parts.btn) return b;
        if (parts.canvas) break;
    }
    return nullptr;
}

}  // namespace

Button* Engine::buttonAt(Vec2 screen) const {
    Button* b = buttonOfTopHit(*this, screen);
    return b && b->interactable && b->enabled ? b : nullptr;
}

Button* Engine::tap(Vec2 screen) {
    for (auto* o : observers_) o->tapped(*this, screen);
    // Focus follows the tap: the input field under it takes typed text.
    for (auto* f : findObjectsOfType<InputField>()) {
        auto* rt = f->gameObject().getComponent<RectTransform>();
        f->focused = rt && f->isActiveAndEnabled() && rt->screenRect().contains(screen);
    }
    Button* b = buttonAt(screen);
    // A finger that just missed a small button still reaches it, unless it hit another button.
    if (!b && !buttonOfTopHit(*this, screen)) b = buttonNear(screen);
    if (b) {
        focus_.clicked(*this, b);
        b->click();
    }
    return b;
}

}  // namespace puka
