// The layout check: in every scene and in both languages, open each panel in turn and list every
// pair of shown texts or buttons of that panel whose boxes overlap, every one that leaves the
// 1280x720 canvas, every button that touches or crosses the inner border of the frame it sits
// in, and every label that spills over the rim of the round button it sits on. A text's box is what it really covers once drawn in that language (shrunk to fit and
// aligned by the renderer); a button's is its rectangle. A label inside its own button is no
// overlap. The test passes when the list is empty, and prints it otherwise.
// Screens built only when asked for (the games service's achievements) are opened and checked
// the same way.
// Panels shown at once are checked together: every panel opened by a button of another (a page
// over the settings, a message over the shop), the calendar over the menu, the tutorial's
// banners and reward over the run's HUD. Whatever of an upper panel lies outside its opaque
// pictures (a close badge on a corner, a banner wider than the box below it) must not lie on a
// shown text or button of a panel beneath it that those pictures leave uncovered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Panel.h"
#include "engine/UI.h"
#include "platform/DesktopGamesScreen.h"
#include "platform/DesktopGamesService.h"
#include "timed/DailyRewardsInterface.h"
#include "engine/Query.h"
#include "support/Harness.h"
#include "support/TextMeter.h"

namespace puka::test {
namespace {

constexpr float kTolerance = 1.0f;  // px: boxes that only touch do not overlap
constexpr float kFrameGap = 6.0f;   // px a button keeps from the inner border of its frame

/// A picture panels are framed with, and its border in the picture's own pixels (see its SVG in
/// assets/sprites): a frame is drawn stretched to its box, and its border with it.
struct FrameArt {
    const char* sprite;
    float w, h;                      // the picture's own size
    float left, top, right, bottom;  // from each edge to the inner border
};
constexpr FrameArt kFrames[] = {{"panel", 512, 384, 22, 22, 22, 28}, {"panel_dark", 512, 384, 20, 20, 20, 20}};

/// A picture with a name tag drawn into it (a prize card), and the tag's place in the picture's
/// own pixels (see its SVG): a text on the tag stays on it.
struct TagArt {
    const char* sprite;
    float w, h;
    float x, y, tw, th;
};
constexpr TagArt kTags[] = {{"card", 192, 240, 30, 178, 132, 34}, {"prize_card", 192, 172, 26, 118, 140, 42}};

/// A picture with a figure in it that nothing is put on (the cat's head on the splash), in the
/// picture's own pixels (see its SVG).
struct FigureArt {
    const char* sprite;
    float w, h;
    float x, y, fw, fh;
};
constexpr FigureArt kFigures[] = {{"splash", 1280, 720, 540, 250, 200, 240}};

/// The coloured faces of buttons, and the one colour of the labels on them: dark on all of them
/// (white on some and dark on others read as two styles of one kind of button).
constexpr const char* kButtonFaces[] = {"button", "button_green", "button_blue", "button_red", "button_grey"};
constexpr Color kLabelOnFace{43, 33, 64, 255};

/// A round button's picture: a face circle, its middle and its radius to the inside of the rim
/// in the picture's own pixels (see its SVG).
struct RoundArt {
    const char* sprite;
    float size, cx, cy, inner;
};
constexpr RoundArt kRounds[] = {{"button_round", 128, 64, 60, 53.5f}};

/// The entry of `table` for the picture `o` shows, if it shows one of them.
template <class Art, std::size_t N>
const Art* artOf(const GameObject& o, const Art (&table)[N]) {
    auto* image = o.getComponent<Image>();
    if (!image || !image->enabled) return nullptr;
    for (const Art& a : table)
        if (image->sprite.name == a.sprite) return &a;
    return nullptr;
}

const RoundArt* roundArt(const GameObject& o) { return artOf(o, kRounds); }
const FrameArt* frameArt(const GameObject& o) { return artOf(o, kFrames); }
const TagArt* tagArt(const GameObject& o) { return artOf(o, kTags); }
const FigureArt* figureArt(const GameObject& o) { return artOf(o, kFigures); }

/// The area inside a frame drawn over `r`, less the gap a button keeps from its border.
Rect innerOf(const FrameArt& art, const Rect& r) {
    float sx = r.w / art.w, sy = r.h / art.h;
    float left = art.left * sx + kFrameGap, top = art.top * sy + kFrameGap;
    return {r.x + left, r.y + top, r.w - left - art.right * sx - kFrameGap, r.h - top - art.bottom * sy - kFrameGap};
}

struct Element {
    GameObject* object;
    Rect box;
    std::string what;  // "text \"Claim\"" or "button"
};

std::string boxText(const Rect& r) {
    std::ostringstream out;
    out << "[" << r.x << "," << r.y << " " << r.w << "x" << r.h << "]";
    return out.str();
}

std::string pathOf(const GameObject* o) {
    std::string p = o->name;
    for (const GameObject* q = o->parent(); q; q = q->parent()) p = q->name + "/" + p;
    return p;
}

bool isGroup(const GameObject& o) { return o.getComponent<Panel>() || o.getComponent<Canvas>(); }

bool within(const GameObject* inner, const GameObject* outer) {
    for (const GameObject* q = inner; q; q = q->parent())
        if (q == outer) return true;
    return false;
}

bool overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > kTolerance && h > kTolerance;
}

Rect common(const Rect& a, const Rect& b) {
    float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(a.x + a.w, b.x + b.w) - x, std::min(a.y + a.h, b.y + b.h) - y};
}

bool inside(const Rect& inner, const Rect& r) {
    return r.x >= inner.x - kTolerance && r.y >= inner.y - kTolerance && r.x + r.w <= inner.x + inner.w + kTolerance &&
           r.y + r.h <= inner.y + inner.h + kTolerance;
}

bool offCanvas(const Rect& r) {
    return r.x < -kTolerance || r.y < -kTolerance || r.x + r.w > 1280 + kTolerance || r.y + r.h > 720 + kTolerance;
}

class LayoutCheck {
public:
    LayoutCheck(Harness& h, TextMeter& meter) : h_(h), meter_(meter) {}

    /// Every pair of panels shown now, the upper against the lower, one line per finding (each
    /// finding once however often it is seen).
    std::vector<std::string> checkTogether() {
        std::vector<GameObject*> groups;
        for (GameObject* canvas : h_.engine().canvasesInDrawOrder()) collectGroups(canvas, groups);
        std::vector<GameObject*> shown;
        for (GameObject* g : groups)
            if (g->activeInHierarchy()) shown.push_back(g);
        for (GameObject* g : shown) {
            std::vector<Element> own;
            collect(g, g, own);
            report(*g, own);
        }
        for (std::size_t upper = 1; upper < shown.size(); ++upper) {
            std::vector<Element> top;
            collect(shown[upper], shown[upper], top);
            std::vector<Element> covers;
            collectCovers(shown[upper], shown[upper], covers);
            for (std::size_t lower = 0; lower < upper; ++lower) {
                // A panel that dims the whole screen makes the screen beneath a backdrop; the
                // panels on that screen it still has to keep clear of.
                if (dimsTheScreen(*shown[upper]) && !shown[lower]->getComponent<Panel>()) continue;
                checkBanner(*shown[lower], covers);
                std::vector<Element> below;
                collect(shown[lower], shown[lower], below);
                collectIcons(shown[lower], shown[lower], below);
                for (const Element& b : below) {
                    if (hidden(b.box, covers, nullptr)) continue;
                    for (const Element& a : top)
                        // Where the upper panel's other pictures lie over both, the lower one is out of sight.
                        if (overlap(a.box, b.box) && !within(b.object, a.object) && !hidden(common(a.box, b.box), covers, a.object))
                            note(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " lies on " + pathOf(b.object) +
                                 " (" + b.what + ") " + boxText(b.box) + " of the panel beneath");
                }
            }
        }
        return findings_;
    }

    /// The findings for one scene in the current language, one line each.
    std::vector<std::string> run() {
        std::vector<GameObject*> groups;
        for (GameObject* root : h_.engine().roots()) collectGroups(root, groups);
        for (GameObject* g : groups) checkGroup(*g);
        return findings_;
    }

private:
    void note(const std::string& finding) {
        if (std::find(findings_.begin(), findings_.end(), finding) == findings_.end()) findings_.push_back(finding);
    }

    /// The opaque pictures of a group: what lies under them is out of sight.
    void collectCovers(GameObject* o, GameObject* group, std::vector<Element>& out) {
        if (o->destroyed() || !o->activeSelf()) return;
        if (o != group && isGroup(*o)) return;
        auto* rt = o->getComponent<RectTransform>();
        auto* image = o->getComponent<Image>();
        if (rt && image && image->enabled && !image->sprite.name.empty() && image->color.a == 255)
            out.push_back({o, rt->screenRect(), "cover"});
        for (auto* c : o->children()) collectCovers(c, group, out);
    }

    /// A banner (a panel that leaves the screen undimmed) is hidden whole by what opens over it,
    /// or left clear: half of one peeking out from behind a box reads as a mistake.
    void checkBanner(const GameObject& lower, const std::vector<Element>& covers) {
        auto* rt = lower.getComponent<RectTransform>();
        if (!lower.getComponent<Panel>() || !rt || dimsTheScreen(lower)) return;
        Rect r = rt->screenRect();
        if (inside(r, {0, 0, 1280, 720})) return;  // a layer over the whole screen, not a banner
        for (const Element& c : covers)
            if (overlap(c.box, r) && !inside(c.box, r))
                note(pathOf(c.object) + " " + boxText(c.box) + " covers part of the banner " + pathOf(&lower) + " " + boxText(r));
    }

    /// Whether the group's own picture is a veil over the whole canvas.
    static bool dimsTheScreen(const GameObject& group) {
        auto* rt = group.getComponent<RectTransform>();
        auto* image = group.getComponent<Image>();
        if (!rt || !image || !image->enabled || image->color.a == 0) return false;
        Rect r = rt->screenRect();
        return r.x <= kTolerance && r.y <= kTolerance && r.x + r.w >= 1280 - kTolerance && r.y + r.h >= 720 - kTolerance;
    }

    /// The small pictures of a group (icons, counters' badges): pictures with no picture inside.
    void collectIcons(GameObject* o, GameObject* group, std::vector<Element>& out) {
        if (o->destroyed() || !o->activeSelf()) return;
        if (o != group && isGroup(*o)) return;
        auto* rt = o->getComponent<RectTransform>();
        auto* image = o->getComponent<Image>();
        bool leaf = std::none_of(o->children().begin(), o->children().end(),
                                 [](GameObject* c) { return c->getComponent<Image>() != nullptr; });
        if (rt && image && image->enabled && !image->sprite.name.empty() && leaf && !o->getComponent<Button>())
            out.push_back({o, rt->screenRect(), "picture \"" + image->sprite.name + "\""});
        for (auto* c : o->children()) collectIcons(c, group, out);
    }

    /// Whether `r` lies under one of the pictures, other than those of `except` (an element is
    /// no cover of what it overlaps itself).
    static bool hidden(const Rect& r, const std::vector<Element>& covers, const GameObject* except) {
        return std::any_of(covers.begin(), covers.end(), [&](const Element& c) {
            return !(except && within(c.object, except)) && inside(c.box, r);
        });
    }

    void collectGroups(GameObject* o, std::vector<GameObject*>& out) {
        if (o->destroyed()) return;
        if (o->getComponent<Canvas>() || (o->getComponent<Panel>() && o->getComponent<RectTransform>())) out.push_back(o);
        for (auto* c : o->children()) collectGroups(c, out);
    }

    /// Shows the group (and what holds it) as opening it would, measures it, and puts it back.
    void checkGroup(GameObject& group) {
        std::vector<GameObject*> opened;
        for (GameObject* q = &group; q; q = q->parent())
            if (!q->activeSelf()) {
                q->setActive(true);
                opened.push_back(q);
            }
        h_.seconds(0.5);  // past the pop-in
        std::vector<Element> shown;
        collect(&group, &group, shown);
        report(group, shown);
        for (GameObject* q : opened) q->setActive(false);
        h_.step();
    }

    void collect(GameObject* o, GameObject* group, std::vector<Element>& out) {
        if (o->destroyed() || !o->activeSelf()) return;
        if (o != group && isGroup(*o)) return;  // a panel of its own, checked on its own
        if (auto* rt = o->getComponent<RectTransform>()) {
            Rect r = rt->screenRect();
            if (auto* b = o->getComponent<Button>(); b && b->enabled) out.push_back({o, r, "button"});
            if (auto* t = o->getComponent<Text>(); t && t->enabled && t->color.a > 0) {
                std::string shown = t->phrase.empty() ? t->text : h_.engine().localization().get(t->phrase);
                Rect covered = meter_.extent(shown, t->style(), r);
                if (covered.w > 0 && covered.h > 0) out.push_back({o, covered, "text \"" + shown + "\""});
            }
        }
        for (auto* c : o->children()) collect(c, group, out);
    }

    /// The nearest frame around `o` within its group, and the area inside that frame's border
    /// less the gap a button keeps.
    static const GameObject* frameOf(const GameObject* o, const GameObject& group, Rect& inner) {
        for (const GameObject* q = o->parent(); q; q = q->parent()) {
            auto* rt = q->getComponent<RectTransform>();
            if (const FrameArt* art = frameArt(*q); art && rt) {
                inner = innerOf(*art, rt->screenRect());
                return q;
            }
            if (q == &group) break;
        }
        return nullptr;
    }

    void checkFrame(const GameObject& group, const Element& button) {
        Rect inner;
        const GameObject* frame = frameOf(button.object, group, inner);
        if (!frame) return;
        // A badge whose middle lies on or beyond the border (a close button on the frame's
        // corner) is part of the frame's outline, not of what the frame holds.
        Vec2 middle{button.box.x + button.box.w / 2, button.box.y + button.box.h / 2};
        if (!inside(inner, {middle.x, middle.y, 0, 0})) return;
        if (!inside(inner, button.box))
            note(pathOf(button.object) + " (button) " + boxText(button.box) + " touches the border of " +
                                pathOf(frame) + " (inside " + boxText(inner) + ")");
    }

    /// A label on a round button keeps every corner of its box on the button's face. A text on a
    /// picture of its own (a count pill) or whose middle is off the face (a caption under the
    /// button) is not such a label.
    void checkRound(const GameObject& group, const Element& text) {
        for (const GameObject* q = text.object; q && q != &group; q = q->parent()) {
            auto* rt = q->getComponent<RectTransform>();
            const RoundArt* art = roundArt(*q);
            if (!art || !rt) {
                if (auto* image = q->getComponent<Image>(); image && image->enabled) return;
                continue;
            }
            Rect r = rt->screenRect();
            float scale = r.w / art->size;
            float cx = r.x + art->cx * scale, cy = r.y + art->cy * r.h / art->size, radius = art->inner * scale;
            const Rect& b = text.box;
            float mx = b.x + b.w / 2 - cx, my = b.y + b.h / 2 - cy;
            if (mx * mx + my * my > radius * radius) return;
            for (Vec2 corner : {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
                float dx = corner.x - cx, dy = corner.y - cy;
                if (dx * dx + dy * dy > (radius + kTolerance) * (radius + kTolerance)) {
                    note(pathOf(text.object) + " (" + text.what + ") " + boxText(b) +
                                        " spills over the rim of " + pathOf(q));
                    return;
                }
            }
            return;
        }
    }

    /// A picture of the group drawn over a text that is not its own, or a see-through effect (a
    /// star burst) lying on one either way: the text is hidden or muddied.
    void checkPictures(GameObject& group, const std::vector<Element>& shown) {
        std::vector<Element> pictures;
        collectPictures(&group, &group, pictures);
        for (const Element& f : pictures)
            if (const FigureArt* art = figureArt(*f.object)) checkFigure(f, *art, pictures);
        if (const FigureArt* art = figureArt(group); art && group.getComponent<RectTransform>())
            checkFigure({&group, group.getComponent<RectTransform>()->screenRect(), "picture"}, *art, pictures);
        for (const Element& t : shown) {
            if (t.what == "button") continue;
            for (std::size_t k = 0; k < pictures.size(); ++k) {
                const Element& p = pictures[k];
                if (within(t.object, p.object) || within(p.object, t.object) || !overlap(p.box, t.box)) continue;
                // A see-through layer over the whole screen is a tint, and one inside a button is
                // that button's look (a cooldown's shade), not a loose effect.
                bool effect = p.object->getComponent<Image>()->color.a < 255 && !inside(p.box, {0, 0, 1280, 720}) &&
                              !insideButton(*p.object, group);
                if (drawnBefore(p.object, t.object) && (!effect || inside(p.box, t.box))) continue;  // its background
                note(pathOf(p.object) + " (" + p.what + ") " + boxText(p.box) + " lies on " + pathOf(t.object) + " (" +
                     t.what + ") " + boxText(t.box));
            }
        }
    }

    void checkFigure(const Element& holder, const FigureArt& art, const std::vector<Element>& pictures) {
        float sx = holder.box.w / art.w, sy = holder.box.h / art.h;
        Rect figure{holder.box.x + art.x * sx, holder.box.y + art.y * sy, art.fw * sx, art.fh * sy};
        for (const Element& p : pictures)
            if (p.object != holder.object && !within(holder.object, p.object) && overlap(p.box, figure))
                note(pathOf(p.object) + " (" + p.what + ") " + boxText(p.box) + " lies on the figure " + boxText(figure) + " of " +
                     pathOf(holder.object));
    }

    static bool insideButton(const GameObject& o, const GameObject& group) {
        for (const GameObject* q = o.parent(); q && q != &group; q = q->parent())
            if (q->getComponent<Button>()) return true;
        return false;
    }

    void collectPictures(GameObject* o, GameObject* group, std::vector<Element>& out) {
        if (o->destroyed() || !o->activeSelf()) return;
        if (o != group && isGroup(*o)) return;
        auto* rt = o->getComponent<RectTransform>();
        auto* image = o->getComponent<Image>();
        if (o != group && rt && image && image->enabled && !image->sprite.name.empty() && image->color.a > 0)
            out.push_back({o, rt->screenRect(), "picture \"" + image->sprite.name + "\""});
        for (auto* c : o->children()) collectPictures(c, group, out);
    }

    /// Whether `a` is drawn before `b`: earlier in a walk of the hierarchy.
    static bool drawnBefore(const GameObject* a, const GameObject* b) {
        std::vector<const GameObject*> pa, pb;
        for (const GameObject* q = a; q; q = q->parent()) pa.insert(pa.begin(), q);
        for (const GameObject* q = b; q; q = q->parent()) pb.insert(pb.begin(), q);
        std::size_t i = 0;
        while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
        if (i == pa.size() || i == pb.size() || i == 0) return i == pa.size();
        const auto& siblings = pa[i - 1]->children();
        auto at = [&](const GameObject* o) { return std::find(siblings.begin(), siblings.end(), o) - siblings.begin(); };
        return at(pa[i]) < at(pb[i]);
    }

    /// A text whose middle lies on the tag of the picture it sits on keeps to that tag.
    void checkTag(const GameObject& group, const Element& text) {
        for (const GameObject* q = text.object->parent(); q && q != group.parent(); q = q->parent()) {
            auto* image = q->getComponent<Image>();
            if (!image || !image->enabled) continue;
            const TagArt* art = tagArt(*q);
            auto* rt = q->getComponent<RectTransform>();
            if (!art || !rt) return;  // the nearest picture has no tag
            Rect r = rt->screenRect();
            float sx = r.w / art->w, sy = r.h / art->h;
            Rect tag{r.x + art->x * sx, r.y + art->y * sy, art->tw * sx, art->th * sy};
            Vec2 middle = text.box.center();
            // Tags hold numbers: their ink is the height of a capital, about two thirds of the
            // line the text's box measures.
            constexpr float kInk = 0.65f;
            Rect ink{text.box.x, middle.y - text.box.h * kInk / 2, text.box.w, text.box.h * kInk};
            if (inside(tag, {middle.x, middle.y, 0, 0}) && !inside(tag, ink))
                note(pathOf(text.object) + " (" + text.what + ") " + boxText(text.box) + " spills out of the tag " + boxText(tag) +
                     " of " + pathOf(q));
            return;
        }
    }

    /// Texts of one kind on a panel (QuestDesc1 … QuestDesc10: a name that differs only in its
    /// number) are drawn at one size, the scene's, with none shrunk to fit its box: a size that
    /// fits the longest of them, so every row reads alike.
    void checkFamilies(GameObject& group) {
        std::vector<std::pair<std::string, Text*>> texts;
        collectTexts(&group, &group, texts);
        std::map<std::string, std::vector<Text*>> families;
        for (auto& [stem, t] : texts)
            if (!stem.empty()) families[stem].push_back(t);
        for (auto& [stem, members] : families) {
            if (members.size() < 3) continue;
            std::set<int> sizes;
            for (Text* t : members) {
                sizes.insert(t->fontSize);
                GameObject& o = t->gameObject();
                std::string shown = t->phrase.empty() ? t->text : h_.engine().localization().get(t->phrase);
                if (shown.empty()) continue;
                float drawn = meter_.extent(shown, t->style(), o.getComponent<RectTransform>()->screenRect()).h;
                float full = meter_.extent(shown, t->style(), Rect{0, 0, 4000, 400}).h;
                if (drawn < full - kTolerance)
                    note(pathOf(&o) + " \"" + shown + "\" is shrunk to fit its box, unlike the rest of " + stem + "…");
            }
            if (sizes.size() > 1) note(pathOf(&group) + ": the texts " + stem + "… have " + std::to_string(sizes.size()) + " sizes");
        }
    }

    void collectTexts(GameObject* o, GameObject* group, std::vector<std::pair<std::string, Text*>>& out) {
        if (o->destroyed() || !o->activeSelf()) return;
        if (o != group && isGroup(*o)) return;
        if (auto* t = o->getComponent<Text>(); t && t->enabled && o->getComponent<RectTransform>()) {
            std::string stem = o->name;
            while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
            out.push_back({stem.size() < o->name.size() ? stem : "", t});
        }
        for (auto* c : o->children()) collectTexts(c, group, out);
    }

    /// A label on a button's coloured face takes the one label colour.
    void checkLabelColour(const GameObject& group, const Element& text) {
        auto* t = text.object->getComponent<Text>();
        for (const GameObject* q = text.object; q && q != group.parent(); q = q->parent()) {
            if (!q->getComponent<Button>()) continue;
            auto* face = q->getComponent<Image>();
            if (!face || std::none_of(std::begin(kButtonFaces), std::end(kButtonFaces),
                                      [&](const char* f) { return face->sprite.name == f; }))
                return;
            Color c = t->color;
            if (c.r != kLabelOnFace.r || c.g != kLabelOnFace.g || c.b != kLabelOnFace.b)
                note(pathOf(text.object) + " (" + text.what + ") on the face \"" + face->sprite.name +
                     "\" is not in the labels' colour");
            return;
        }
    }

    void report(GameObject& group, const std::vector<Element>& shown) {
        checkPictures(group, shown);
        checkFamilies(group);
        for (const Element& e : shown)
            if (e.what != "button") checkLabelColour(group, e);
        for (const Element& e : shown)
            if (e.what != "button") checkTag(group, e);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Element& a = shown[i];
            if (offCanvas(a.box)) note(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " leaves the canvas");
            if (a.what == "button") checkFrame(group, a);
            else checkRound(group, a);
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Element& b = shown[j];
                if (within(a.object, b.object) || within(b.object, a.object)) continue;
                if (overlap(a.box, b.box))
                    note(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " overlaps " +
                                        pathOf(b.object) + " (" + b.what + ") " + boxText(b.box));
            }
        }
    }

    Harness& h_;
    TextMeter& meter_;
    std::vector<std::string> findings_;
};

struct SceneLanguage {
    const char* scene;
    const char* language;
};

class Layout : public ::testing::TestWithParam<SceneLanguage> {};

TEST_P(Layout, NoShownTextsOrButtonsOfAPanelOverlapOrLeaveTheCanvas) {
    Harness h;
    TextMeter meter;
    ASSERT_TRUE(h.engine().localization().setLanguage(GetParam().language).ok());
    ASSERT_TRUE(h.load(GetParam().scene));
    h.seconds(6);  // loading panels and first-run prompts have had their moment
    auto findings = LayoutCheck(h, meter).run();
    std::ostringstream list;
    for (auto& f : findings) list << "\n  " << f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " layout faults in " << GetParam().scene << " ("
                                  << GetParam().language << "):" << list.str();
}

INSTANTIATE_TEST_SUITE_P(Scenes, Layout,
                         ::testing::Values(SceneLanguage{"Intro", "en"}, SceneLanguage{"Intro", "id"},
                                           SceneLanguage{"Menu", "en"}, SceneLanguage{"Menu", "id"},
                                           SceneLanguage{"Gameplay", "en"}, SceneLanguage{"Gameplay", "id"}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.language; });

// Panels opened from a panel stay open beneath the new one: each button of every panel is
// pressed once, in a fresh game, and what is then shown is checked together. A button whose
// press leaves its own panel is no stack.
struct Opened {
    std::string group;  // path of the panel the button sits on
    int button;         // its index among that panel's reachable buttons
};

/// The panels (and canvases) of a scene, by path, in the order of the scene.
std::vector<std::string> groupsOf(Harness& h) {
    std::vector<std::string> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (o->getComponent<Canvas>() || (o->getComponent<Panel>() && o->getComponent<RectTransform>())) out.push_back(pathOf(o));
        for (auto* c : o->children()) walk(c);
    };
    for (GameObject* root : h.engine().roots()) walk(root);
    return out;
}

/// Shows the group as opening it would; its reachable buttons, in the order of the scene.
std::vector<Button*> openGroup(Harness& h, const std::string& path) {
    GameObject* g = h.object(path);
    if (!g) return {};
    for (GameObject* q = g; q; q = q->parent()) q->setActive(true);
    h.seconds(0.5);  // past the pop-in
    std::vector<Button*> out;
    for (Button* b : h.engine().findObjectsOfType<Button>()) {
        GameObject* o = &b->gameObject();
        // Its own buttons only: the nearest group above the button is this one.
        const GameObject* nearest = nullptr;
        for (const GameObject* q = o; q && !nearest; q = q->parent())
            if (isGroup(*q)) nearest = q;
        if (nearest == g && isReachable(h.engine(), *b)) out.push_back(b);
    }
    return out;
}

struct Stacks {
    const char* scene;
    const char* language;
};

class StackLayout : public ::testing::TestWithParam<Stacks> {};

TEST_P(StackLayout, PanelsShownTogetherKeepClearOfEachOther) {
    auto fresh = [&](Harness& h) {
        // A player with plenty of everything, so purchases, boxes and spins show what follows them.
        for (const char* key : {"Mcoin", "Mdiamond", "Menergy", "Mheart", "Mlucky", "Mticket", "Mmagnet", "Mgun", "Msupport"})
            h.prefs().setInt(key, 5000);
        // Quests nearly done: their progress reads at its longest ("9999 / 10000").
        for (int n = 1; n <= 10; ++n) h.prefs().setInt("cekquest" + std::to_string(n), n <= 2 ? 9999 : 0);
        EXPECT_TRUE(h.engine().localization().setLanguage(GetParam().language).ok());
        EXPECT_TRUE(h.load(GetParam().scene));
        h.seconds(2.5);  // the loading panel has gone
        // A new player finds the calendar open over the menu; it opens from the menu again.
        if (h.find<DailyRewardsInterface>()) (void)h.tap("DailyRewardsInterface.buttonCloseWindow");
        h.step();
    };
    std::vector<std::string> groups;
    {
        Harness h;
        fresh(h);
        groups = groupsOf(h);
    }
    TextMeter meter;
    std::vector<std::string> findings;
    auto add = [&](const std::vector<std::string>& more) {
        for (const auto& f : more)
            if (std::find(findings.begin(), findings.end(), f) == findings.end()) findings.push_back(f);
    };
    for (const std::string& group : groups) {
        std::size_t count = 0;
        {
            Harness h;
            fresh(h);
            count = openGroup(h, group).size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            Harness h;
            fresh(h);
            auto buttons = openGroup(h, group);
            if (i >= buttons.size()) break;
            auto* rt = buttons[i]->gameObject().getComponent<RectTransform>();
            h.engine().tap(rt->screenRect().center());
            // Just after the press, and once what it shows a second later (a box's prizes, a
            // spin's first steps) is up.
            for (double wait : {0.5, 1.0}) {
                h.seconds(wait);
                GameObject* g = h.object(group);
                if (!g || !g->activeInHierarchy()) break;
                add(LayoutCheck(h, meter).checkTogether());
            }
        }
    }
    std::ostringstream list;
    for (auto& f : findings) list << "\n  " << f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " faults of panels shown together in " << GetParam().scene << " ("
                                  << GetParam().language << "):" << list.str();
}

INSTANTIATE_TEST_SUITE_P(Scenes, StackLayout,
                         ::testing::Values(Stacks{"Intro", "en"}, Stacks{"Intro", "id"}, Stacks{"Menu", "en"},
                                           Stacks{"Menu", "id"}, Stacks{"Gameplay", "en"}, Stacks{"Gameplay", "id"}),
                         [](const auto& info) { return std::string(info.param.scene) + "_" + info.param.language; });

// The tutorial course played through: its banners come and go over the run's HUD and its reward
// over the last banner. Everything shown together is checked every sixth of a second.
class TutorialLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(TutorialLayout, BannersAndTheRewardKeepClearOfWhatTheyCover) {
    Harness h;
    TextMeter meter;
    ASSERT_TRUE(h.engine().localization().setLanguage(GetParam()).ok());
    for (auto [field, value] : {std::pair{"MenuController.TutorialActive", "0"}, {"MenuController.heart", "3"}, {"MenuController.energy", "5"},
                                {"MenuController.shieldValue", "1"}, {"MenuController.shieldIvalue[0]", "2"},
                                {"MenuController.gunIvalue", "2"}, {"MenuController.magnetIvalue", "2"},
                                {"MenuController.supportIvalue", "2"}})
        ASSERT_TRUE(setStatic(field, value).ok()) << field;
    ASSERT_TRUE(h.load("Gameplay"));
    LayoutCheck check(h, meter);
    std::vector<std::string> findings;
    auto watch = [&](int frames) {
        for (int f = 0; f < frames; f += 10) {
            h.step(10);
            findings = check.checkTogether();
        }
    };
    watch(132);
    ASSERT_TRUE(h.press("startGame"));
    // Each lesson's control pressed as soon as the cat stops there (frames from the start).
    watch(71);
    h.jump();
    watch(151);
    for (auto [op, wait] : {std::pair{"btnShield", 174}, {"btnGuns", 150}, {"btnSupport", 150}, {"btnMagnet", 174}}) {
        EXPECT_TRUE(h.press(op)) << op;
        watch(wait);
    }
    watch(300);  // the finish, its banner and the reward
    EXPECT_TRUE(h.active("GameManager.PtutorReward")) << "the course was not finished: the check saw too little";
    std::ostringstream list;
    for (auto& f : findings) list << "\n  " << f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " faults over the run's HUD (" << GetParam() << "):" << list.str();
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialLayout, ::testing::Values("en", "id"));

// The achievements screen is built when asked for, so no scene holds it: it is checked open over
// an empty scene, with every row locked and with every row unlocked (the lock, or the check and
// its day), in both languages. Its texts must also stay readable: one shrunk to fit by more
// than a step of the renderer says that language's phrase is too long for its row.
struct AchievementsCase {
    const char* language;
    bool unlocked;
};

void PrintTo(const AchievementsCase& c, std::ostream* os) { *os << c.language << (c.unlocked ? " unlocked" : " locked"); }

class AchievementsLayout : public ::testing::TestWithParam<AchievementsCase> {};

TEST_P(AchievementsLayout, RowsFitTheCardAndKeepTheirTextsReadable) {
    Harness h;
    TextMeter meter;
    ASSERT_TRUE(h.engine().localization().setLanguage(GetParam().language).ok());
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    DesktopGamesService games(h.engine(), "");
    games.signIn(nullptr);
    if (GetParam().unlocked)
        for (const auto& a : DesktopGamesService::defaultAchievements({})) games.reportProgress(a.id, 100.0, nullptr);
    games.showAchievementsUI();
    h.step();
    auto* screen = h.find<DesktopGamesScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->rows.size(), 10u);

    auto findings = LayoutCheck(h, meter).run();
    // The rows and the close button sit inside the card's frame. (The check lets a close button
    // on a frame's corner be; this screen keeps its own inside, clear of the rim.)
    GameObject* card = h.object("GamesServiceAchievements/Card");
    ASSERT_NE(card, nullptr);
    const FrameArt* art = frameArt(*card);
    ASSERT_NE(art, nullptr);
    const Rect field = innerOf(*art, card->getComponent<RectTransform>()->screenRect());
    auto onField = [&](GameObject* o) {
        Rect r = o->getComponent<RectTransform>()->screenRect();
        if (!inside(field, r)) findings.push_back(pathOf(o) + " " + boxText(r) + " is not inside the card's frame " + boxText(field));
    };
    for (GameObject* row : screen->rows) onField(row);
    onField(h.object("GamesServiceAchievements/Card/Close"));
    for (Text* t : h.engine().findObjectsOfType<Text>()) {
        GameObject& o = t->gameObject();
        std::string shown = t->phrase.empty() ? t->text : h.engine().localization().get(t->phrase);
        if (!within(&o, &screen->gameObject()) || !o.activeInHierarchy() || shown.empty()) continue;
        float drawn = meter.extent(shown, t->style(), o.getComponent<RectTransform>()->screenRect()).h;
        float full = meter.extent(shown, t->style(), Rect{0, 0, 4000, 400}).h;
        if (drawn < 0.85f * full) findings.push_back(pathOf(&o) + " \"" + shown + "\" is shrunk to fit its box");
    }
    std::ostringstream list;
    for (auto& f : findings) list << "\n  " << f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " layout faults:" << list.str();
}

INSTANTIATE_TEST_SUITE_P(Screen, AchievementsLayout,
                         ::testing::Values(AchievementsCase{"en", false}, AchievementsCase{"en", true},
                                           AchievementsCase{"id", false}, AchievementsCase{"id", true}),
                         [](const auto& info) {
                             return std::string(info.param.language) + (info.param.unlocked ? "_unlocked" : "_locked");
                         });

}  // namespace
}  // namespace puka::test
