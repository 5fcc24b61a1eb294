// The layout check: in every scene and in both languages, open each panel in turn and list every
// pair of shown texts or buttons of that panel whose boxes overlap, every one that leaves the
// 1280x720 canvas, every button that touches or crosses the inner border of the frame it sits
// in, and every label that spills over the rim of the round button it sits on. A text's box is what it really covers once drawn in that language (shrunk to fit and
// aligned by the renderer); a button's is its rectangle. A label inside its own button is no
// overlap. The test passes when the list is empty, and prints it otherwise.
// Screens built only when asked for (the games service's achievements) are opened and checked
// the same way.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Panel.h"
#include "engine/UI.h"
#include "platform/DesktopGamesScreen.h"
#include "platform/DesktopGamesService.h"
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

    /// The findings for one scene in the current language, one line each.
    std::vector<std::string> run() {
        std::vector<GameObject*> groups;
        for (GameObject* root : h_.engine().roots()) collectGroups(root, groups);
        for (GameObject* g : groups) checkGroup(*g);
        return findings_;
    }

private:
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
            findings_.push_back(pathOf(button.object) + " (button) " + boxText(button.box) + " touches the border of " +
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
                    findings_.push_back(pathOf(text.object) + " (" + text.what + ") " + boxText(b) +
                                        " spills over the rim of " + pathOf(q));
                    return;
                }
            }
            return;
        }
    }

    void report(const GameObject& group, const std::vector<Element>& shown) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Element& a = shown[i];
            if (offCanvas(a.box)) findings_.push_back(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " leaves the canvas");
            if (a.what == "button") checkFrame(group, a);
            else checkRound(group, a);
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Element& b = shown[j];
                if (within(a.object, b.object) || within(b.object, a.object)) continue;
                if (overlap(a.box, b.box))
                    findings_.push_back(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " overlaps " +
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
