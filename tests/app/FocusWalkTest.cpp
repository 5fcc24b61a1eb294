// The focus walk: every panel of every scene opened in turn, as a keyboard player meets it. Its
// first focus is its marked primary action and never a way out of the game; every arrow from
// every button goes to the nearest button that way (one in the same row or column first); Esc
// closes exactly the top panel and gives the focus back to the button that opened it.
#include <gtest/gtest.h>

#include <set>

#include "engine/Panel.h"
#include "menu/MenuScene.h"
#include "platform/RecordingNotifications.h"
#include "profile/Profile.h"

namespace puka::test {
namespace {

constexpr const char* kEndsTheGame[] = {"exitGame", "privacyNo"};

bool endsTheGame(const Button& b) {
    for (const char* op : kEndsTheGame)
        if (b.runs(op, nullptr)) return true;
    return false;
}

Rect rectOf(const Button& b) { return b.gameObject().getComponent<RectTransform>()->screenRect(); }
Vec2 centreOf(const Button& b) { return rectOf(b).center(); }
std::string nameOf(const Button* b) { return b ? b->gameObject().name : "<none>"; }

bool isInside(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

std::vector<Button*> reachable(Engine& e) {
    std::vector<Button*> out;
    for (auto* b : e.findObjectsOfType<Button>())
        if (isReachable(e, *b)) out.push_back(b);
    return out;
}

std::vector<Button*> buttonsUnder(Engine& e, const GameObject& root, bool reachableOnly) {
    std::vector<Button*> out;
    for (auto* b : e.findObjectsOfType<Button>())
        if (isInside(b->gameObject(), root) && (!reachableOnly || isReachable(e, *b))) out.push_back(b);
    return out;
}

/// The centre of one lies within the other's extent across the axis (rows: y, columns: x).
bool level(const Rect& a, const Rect& b, bool rows) {
    float ac = rows ? a.y + a.h / 2 : a.x + a.w / 2, bc = rows ? b.y + b.h / 2 : b.x + b.w / 2;
    float a0 = rows ? a.y : a.x, as = rows ? a.h : a.w, b0 = rows ? b.y : b.x, bs = rows ? b.h : b.w;
    return (bc >= a0 && bc <= a0 + as) || (ac >= b0 && ac <= b0 + bs);
}

/// Where an arrow from `from` may land: the nearest button ahead in the same row (or column);
/// without one, a button ahead that no other beats on both distance and straightness; `from`
/// itself when nothing lies ahead.
std::set<Button*> allowedTargets(Button* from, NavMove m, const std::vector<Button*>& all) {
    bool horizontal = m == NavMove::Left || m == NavMove::Right;
    Rect f = rectOf(*from);
    struct Cand {
        Button* b;
        float along, across;
        bool inLine;
    };
    std::vector<Cand> ahead;
    for (auto* b : all) {
        if (b == from) continue;
        Vec2 d = centreOf(*b) - centreOf(*from);
        float along = m == NavMove::Up ? -d.y : m == NavMove::Down ? d.y : m == NavMove::Left ? -d.x : d.x;
        float across = horizontal ? std::abs(d.y) : std::abs(d.x);
        Rect r = rectOf(*b);
        if (along <= 1 || level(f, r, !horizontal)) continue;  // behind, or level with it
        ahead.push_back({b, along, across, level(f, r, horizontal)});
    }
    if (ahead.empty()) return {from};
    std::set<Button*> out;
    bool anyInLine = std::any_of(ahead.begin(), ahead.end(), [](auto& c) { return c.inLine; });
    if (anyInLine) {
        float nearest = std::numeric_limits<float>::max();
        for (auto& c : ahead)
            if (c.inLine) nearest = std::min(nearest, c.along);
        for (auto& c : ahead)
            if (c.inLine && c.along <= nearest + 0.5f) out.insert(c.b);
        return out;
    }
    for (auto& c : ahead) {
        bool beaten = std::any_of(ahead.begin(), ahead.end(), [&](auto& o) {
            return o.b != c.b && o.along < c.along && o.across < c.across;
        });
        if (!beaten) out.insert(c.b);
    }
    return out;
}

void expectArrowsGoToNearest(Engine& e, const std::string& where) {
    auto all = reachable(e);
    const char* names[] = {"Up", "Down", "Left", "Right"};
    for (auto* b : all)
        for (NavMove m : {NavMove::Up, NavMove::Down, NavMove::Left, NavMove::Right}) {
            e.service<FocusNavigator>().focusOn(b);
            e.service<FocusNavigator>().move(e, m);
            Button* to = e.service<FocusNavigator>().focused(e);
            auto allowed = allowedTargets(b, m, all);
            std::string want;
            for (auto* a : allowed) want += nameOf(a) + " ";
            EXPECT_TRUE(allowed.count(to)) << where << ": " << names[static_cast<int>(m)] << " from " << nameOf(b)
                                           << " went to " << nameOf(to) << ", not to " << want;
        }
}

/// The first focus of what is on top now: its marked primary action when it can be pressed,
/// and never a button that ends the game.
void expectFirstFocus(Engine& e, const GameObject& root, const std::string& where) {
    Button* first = e.service<FocusNavigator>().focused(e);
    ASSERT_NE(first, nullptr) << where;
    auto marked = buttonsUnder(e, root, false);
    EXPECT_TRUE(std::any_of(marked.begin(), marked.end(), [](Button* b) { return b->primary; }))
        << where << ": no button is marked as its primary action";
    auto pressable = buttonsUnder(e, root, true);
    if (std::any_of(pressable.begin(), pressable.end(), [](Button* b) { return b->primary; })) {
        EXPECT_TRUE(first->primary) << where << ": the first focus is " << nameOf(first) << ", not the primary action";
    }
    EXPECT_TRUE(isInside(first->gameObject(), root)) << where << ": the first focus " << nameOf(first) << " is outside";
    EXPECT_FALSE(endsTheGame(*first)) << where << ": the first focus " << nameOf(first) << " ends the game";
}

std::vector<Panel*> openPanels(Engine& e) {
    std::vector<Panel*> out;
    for (auto* p : e.findObjectsOfType<Panel>())
        if (p->gameObject().activeInHierarchy()) out.push_back(p);
    return out;
}

bool hasWayOut(Engine& e, Panel& p) {
    auto buttons = buttonsUnder(e, p.gameObject(), false);
    return buttons.empty() || p.closeButton || std::any_of(buttons.begin(), buttons.end(), [](Button* b) { return b->closes; });
}

/// Opens every closed panel of the scene in turn from the scene's first focus, and checks it.
void walkPanels(Harness& h, const std::string& scene, bool escCloses) {
    Engine& e = h.engine();
    std::vector<Panel*> panels;
    for (auto* p : e.findObjectsOfType<Panel>())
        if (!p->gameObject().activeSelf() && p->gameObject().parent() && p->gameObject().parent()->activeInHierarchy())
            panels.push_back(p);
    ASSERT_FALSE(panels.empty()) << scene;
    for (Panel* p : panels) {
        const std::string where = scene + "/" + p->gameObject().name;
        SCOPED_TRACE(where);
        // Opened from a button other than the first focus, so giving the focus back shows.
        e.service<FocusNavigator>().focusOn(nullptr);
        h.key("Down");
        Button* opener = e.service<FocusNavigator>().focused(e);
        for (auto* b : reachable(e))
            if (b != opener && !endsTheGame(*b)) opener = b;
        e.service<FocusNavigator>().focusOn(opener);
        p->show();
        h.step(20);
        if (!p->gameObject().activeInHierarchy()) continue;  // a notice that closed itself
        bool withButtons = !buttonsUnder(e, p->gameObject(), true).empty();
        if (withButtons) {
            expectFirstFocus(e, p->gameObject(), where);
            expectArrowsGoToNearest(e, where);
            e.service<FocusNavigator>().focusOn(nullptr);
            h.key("Down");  // the ring back on the panel's first focus
        }
        if (escCloses) {
            auto before = openPanels(e);
            h.key("Escape");
            h.step(2);
            if (hasWayOut(e, *p)) {
                EXPECT_FALSE(p->gameObject().activeInHierarchy()) << where << " stays open after Esc";
                for (Panel* q : before) {
                    if (q != p && !isInside(q->gameObject(), p->gameObject())) {
                        EXPECT_TRUE(q->gameObject().activeInHierarchy()) << where << ": Esc also closed " << q->gameObject().name;
                    }
                }
                if (withButtons && opener) {
                    EXPECT_EQ(nameOf(e.service<FocusNavigator>().focused(e)), nameOf(opener)) << where << ": the focus did not go back";
                }
            } else {
                EXPECT_TRUE(p->gameObject().activeInHierarchy()) << where << ": a choice to make is not closed by Esc";
            }
        }
        p->hide();
        h.step(2);
    }
}

TEST(FocusWalk, IntroFocusesStartAndEveryPanelItsPrimaryAction) {
    Harness h;
    RecordingNotifications notes(&h.clock);
    h.engine().services().provide<LocalNotifications>(&notes);
    ASSERT_TRUE(h.load("Intro"));
    h.seconds(3.5);
    // A new player meets the consent first: its first focus agrees, it has no way out by Esc.
    Panel* top = FocusNavigator::topPanel(h.engine());
    ASSERT_NE(top, nullptr);
    h.key("Down");
    EXPECT_EQ(nameOf(h.engine().service<FocusNavigator>().focused(h.engine())), "IntroButtonPrivacyYes");
    h.key("Escape");
    EXPECT_TRUE(top->gameObject().activeInHierarchy());
    h.key("Return");
    h.step(20);
    ASSERT_FALSE(top->gameObject().activeInHierarchy()) << "Enter gave the consent";
    h.engine().service<FocusNavigator>().focusOn(nullptr);
    h.key("Down");
    EXPECT_EQ(nameOf(h.engine().service<FocusNavigator>().focused(h.engine())), "IntroButtonStart");
    expectArrowsGoToNearest(h.engine(), "Intro");
    walkPanels(h, "Intro", true);
}

TEST(FocusWalk, MenuFocusesPlayAndEveryPanelItsPrimaryAction) {
    MenuScene m;
    ASSERT_TRUE(m.open(true));
    Engine& e = m.h.engine();
    // A new profile opens on the daily reward window: its first focus is CLAIM.
    Panel* daily = FocusNavigator::topPanel(e);
    ASSERT_NE(daily, nullptr);
    m.h.key("Down");
    EXPECT_EQ(nameOf(e.service<FocusNavigator>().focused(e)), "DRButtonClaim");
    for (int i = 0; i < 4 && FocusNavigator::topPanel(e); ++i) m.h.key("Escape"), m.h.step(2);
    ASSERT_EQ(FocusNavigator::topPanel(e), nullptr);
    e.service<FocusNavigator>().focusOn(nullptr);
    m.h.key("Down");
    EXPECT_EQ(nameOf(e.service<FocusNavigator>().focused(e)), "BtnPlay");
    expectArrowsGoToNearest(e, "Menu");
    walkPanels(m.h, "Menu", true);
}

TEST(FocusWalk, RunFocusesEachPanelsPrimaryAction) {
    Harness h;
    Profile::heart = 3;
    Profile::energy = 5;
    Profile::TutorialActive = 1;
    ASSERT_TRUE(h.load("Gameplay"));
    h.seconds(2.2);
    // The start panel is up: START first. The run's Esc pauses, so no panel is closed by it.
    h.key("Down");
    EXPECT_EQ(nameOf(h.engine().service<FocusNavigator>().focused(h.engine())), "BtnStart");
    expectArrowsGoToNearest(h.engine(), "Gameplay");
    walkPanels(h, "Gameplay", false);
}

}  // namespace
}  // namespace puka::test
