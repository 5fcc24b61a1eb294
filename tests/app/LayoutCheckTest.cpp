// The layout check: in every scene and in both languages, open each panel in turn and list every
// pair of shown texts or buttons of that panel whose boxes overlap, and every one that leaves the
// 1280x720 canvas. A text's box is what it really covers once drawn in that language (shrunk to
// fit and aligned by the renderer); a button's is its rectangle. A label inside its own button
// is no overlap. The test passes when the list is empty, and prints it otherwise. Screens built
// only when asked for (the games service's achievements) are opened and checked the same way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Panel.h"
#include "engine/UI.h"
#include "platform/DesktopGamesScreen.h"
#include "platform/DesktopGamesService.h"
#include "platform/SdlRenderer.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

constexpr float kTolerance = 1.0f;  // px: boxes that only touch do not overlap

/// An off-screen software renderer, used only to measure texts as the game draws them.
class TextMeter {
public:
    TextMeter() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlRenderer>(sdl_, PUKA_TEST_ASSETS);
    }
    ~TextMeter() {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    TextMeter(const TextMeter&) = delete;
    TextMeter& operator=(const TextMeter&) = delete;
    Rect extent(const std::string& text, const TextStyle& style, const Rect& box) {
        return renderer_->textExtent(text, style, box);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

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

    void report(const GameObject& group, const std::vector<Element>& shown) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Element& a = shown[i];
            if (offCanvas(a.box)) findings_.push_back(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " leaves the canvas");
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Element& b = shown[j];
                if (within(a.object, b.object) || within(b.object, a.object)) continue;
                if (overlap(a.box, b.box))
                    findings_.push_back(pathOf(a.object) + " (" + a.what + ") " + boxText(a.box) + " overlaps " +
                                        pathOf(b.object) + " (" + b.what + ") " + boxText(b.box));
            }
        }
        (void)group;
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
    // The rows and the close button sit on the card's cream field, clear of its frame: the panel
    // picture's frame is 22 of its 512 x 384 on the sides and the top, 28 at the bottom.
    const Rect card = h.object("GamesServiceAchievements/Card")->getComponent<RectTransform>()->screenRect();
    constexpr float kClear = 8;  // px between the field's edge and what is on it
    float side = card.w * 22 / 512 + kClear, top = card.h * 22 / 384 + kClear, bottom = card.h * 28 / 384 + kClear;
    const Rect field{card.x + side, card.y + top, card.w - 2 * side, card.h - top - bottom};
    auto onField = [&](GameObject* o) {
        Rect r = o->getComponent<RectTransform>()->screenRect();
        if (r.x < field.x - kTolerance || r.y < field.y - kTolerance || r.x + r.w > field.x + field.w + kTolerance ||
            r.y + r.h > field.y + field.h + kTolerance)
            findings.push_back(pathOf(o) + " " + boxText(r) + " is not on the card's field " + boxText(field));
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
