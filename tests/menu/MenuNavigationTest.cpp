// The whole menu without a mouse: from the first focus, arrows reach every button a pointer
// could press, on the menu itself and on every panel; Esc then closes each panel.
#include <map>
#include <set>

#include "engine/Panel.h"
#include "engine/Query.h"
#include "menu/MenuScene.h"

namespace puka::test {
namespace {

/// Every button reachable from `start` by arrow moves (each move taken from each button found).
std::set<Button*> walk(Engine& e, Button* start) {
    std::set<Button*> seen{start};
    std::vector<Button*> todo{start};
    while (!todo.empty()) {
        Button* b = todo.back();
        todo.pop_back();
        for (NavMove m : {NavMove::Up, NavMove::Down, NavMove::Left, NavMove::Right}) {
            e.service<FocusNavigator>().focusOn(b);
            e.service<FocusNavigator>().move(e, m);
            Button* to = e.service<FocusNavigator>().focused(e);
            if (to && seen.insert(to).second) todo.push_back(to);
        }
    }
    return seen;
}

std::set<Button*> pointerReachable(Engine& e) {
    std::set<Button*> out;
    for (auto* b : e.findObjectsOfType<Button>())
        if (isReachable(e, *b)) out.insert(b);
    return out;
}

std::string names(const std::set<Button*>& bs) {
    std::string s;
    for (auto* b : bs) s += b->gameObject().name + " ";
    return s;
}

void expectEveryButtonReached(MenuScene& m, const std::string& where) {
    SCOPED_TRACE(where);
    Engine& e = m.h.engine();
    m.h.key("Down");  // shows the ring on the first button
    Button* first = e.service<FocusNavigator>().focused(e);
    ASSERT_NE(first, nullptr);
    std::set<Button*> all = pointerReachable(e), reached = walk(e, first);
    std::set<Button*> missed;
    for (auto* b : all)
        if (!reached.count(b)) missed.insert(b);
    EXPECT_TRUE(missed.empty()) << "not reachable by arrows: " << names(missed);
}

TEST(MenuNavigation, ArrowsReachEveryButtonOfTheMenuAndOfEveryPanelAndEscClosesEachPanel) {
    MenuScene m;
    ASSERT_TRUE(m.open(true));
    Engine& e = m.h.engine();
    // A new profile opens on the daily reward window: Esc closes it like any panel.
    for (int i = 0; i < 4 && FocusNavigator::topPanel(e); ++i) m.h.key("Escape"), m.h.step(2);
    ASSERT_EQ(FocusNavigator::topPanel(e), nullptr) << FocusNavigator::topPanel(e)->gameObject().name;
    expectEveryButtonReached(m, "menu");

    std::vector<Panel*> panels;
    for (auto* p : e.findObjectsOfType<Panel>())
        if (!p->gameObject().activeSelf() && p->gameObject().parent() && p->gameObject().parent()->activeInHierarchy())
            panels.push_back(p);
    ASSERT_GT(panels.size(), 15u);
    for (Panel* p : panels) {
        const std::string name = p->gameObject().name;
        p->show();
        m.h.step(20);
        if (!p->gameObject().activeSelf()) continue;  // a notice that closes itself at once
        if (!pointerReachable(e).empty()) expectEveryButtonReached(m, name);
        m.h.key("Escape");
        m.h.step(2);
        EXPECT_FALSE(p->gameObject().activeInHierarchy()) << name << " stays open after Esc";
        p->hide();
        m.h.step();
    }
}

}  // namespace
}  // namespace puka::test
