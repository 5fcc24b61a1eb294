#include "engine/Focus.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Engine.h"
#include "engine/Panel.h"
#include "engine/Query.h"
#include "engine/UI.h"

namespace puka {

namespace {

Vec2 centreOf(Button& b) { return b.gameObject().getComponent<RectTransform>()->screenRect().center(); }

std::vector<Button*> reachableButtons(Engine& e) {
    std::vector<Button*> out;
    for (auto* b : e.findObjectsOfType<Button>())
        if (isReachable(e, *b)) out.push_back(b);
    return out;
}

/// Reading order: the top row first, left to right within a row.
Button* firstInReadingOrder(const std::vector<Button*>& buttons) {
    Button* best = nullptr;
    Vec2 bestAt{};
    for (auto* b : buttons) {
        Vec2 c = centreOf(*b);
        bool higher = c.y < bestAt.y - 8, sameRow = std::abs(c.y - bestAt.y) <= 8;
        if (!best || higher || (sameRow && c.x < bestAt.x)) best = b, bestAt = c;
    }
    return best;
}

bool isInside(const GameObject& o, const GameObject& root) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

/// Where each object comes in drawing order: canvases by sorting order, depth first inside.
void paintOrder(GameObject* o, int& counter, std::vector<std::pair<GameObject*, int>>& out) {
    out.push_back({o, counter++});
    for (auto* c : o->children()) paintOrder(c, counter, out);
}

/// A panel's way out: an operation that hides it, or a button named as a close button (the
/// reward windows wire theirs in code).
bool closesPanel(const Button& b) {
    if (b.gameObject().name.find("Close") != std::string::npos) return true;
    for (const auto& c : b.onClick) {
        const std::string& m = c.method;
        if (m.size() >= 4 && (m.compare(m.size() - 4, 4, "Hide") == 0 || m.compare(m.size() - 4, 4, "hide") == 0)) return true;
    }
    return false;
}

}  // namespace

Button* FocusNavigator::focused(Engine& e) {
    if (!visible_) return nullptr;
    auto* b = static_cast<Button*>(focus_.get());
    if (b && isReachable(e, *b)) return b;
    b = firstInReadingOrder(reachableButtons(e));
    focus_ = b;
    return b;
}

void FocusNavigator::focusOn(Button* b) {
    focus_ = b;
    visible_ = b != nullptr;
}

void FocusNavigator::move(Engine& e, NavMove m) {
    auto* current = static_cast<Button*>(focus_.get());
    if (!visible_ || !current || !isReachable(e, *current)) {
        visible_ = true;
        focus_ = firstInReadingOrder(reachableButtons(e));
        return;
    }
    Vec2 from = centreOf(*current);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto* b : reachableButtons(e)) {
        if (b == current) continue;
        Vec2 d = centreOf(*b) - from;
        // Along the move and across it: a button must lie ahead; straight ahead beats diagonal.
        float along = m == NavMove::Up ? -d.y : m == NavMove::Down ? d.y : m == NavMove::Left ? -d.x : d.x;
        float across = m == NavMove::Up || m == NavMove::Down ? std::abs(d.x) : std::abs(d.y);
        if (along <= 1) continue;
        float score = along + 2.5f * across;
        if (score < bestScore) bestScore = score, best = b;
    }
    if (best) focus_ = best;
}

bool FocusNavigator::press(Engine& e) {
    Button* b = focused(e);
    if (!b) return false;
    e.tap(centreOf(*b));
    visible_ = true;  // the tap path hides the ring for pointers; a key press keeps it
    return true;
}

Panel* FocusNavigator::topPanel(Engine& e) {
    std::vector<std::pair<GameObject*, int>> order;
    int counter = 0;
    for (auto* r : e.roots()) paintOrder(r, counter, order);
    Panel* top = nullptr;
    std::pair<int, int> topKey{std::numeric_limits<int>::min(), -1};
    for (auto& [o, at] : order) {
        auto* p = o->getComponent<Panel>();
        if (!p || o->destroyed() || !o->activeInHierarchy()) continue;
        int sorting = 0;
        for (GameObject* a = o; a; a = a->parent())
            if (auto* cv = a->getComponent<Canvas>()) { sorting = cv->sortingOrder; break; }
        std::pair<int, int> key{sorting, at};
        if (key > topKey) topKey = key, top = p;
    }
    return top;
}

bool FocusNavigator::back(Engine& e) {
    Panel* top = topPanel(e);
    if (!top) return false;
    Button* closer = top->closeButton;
    bool anyButton = false;
    for (auto* b : e.findObjectsOfType<Button>()) {
        if (!isInside(b->gameObject(), top->gameObject()) || !b->gameObject().activeInHierarchy()) continue;
        anyButton = true;
        // A close button that can be seen beats one hidden under something else.
        if (b->interactable && closesPanel(*b) && (!closer || (!isReachable(e, *closer) && isReachable(e, *b)))) closer = b;
    }
    if (closer) {
        if (isReachable(e, *closer)) e.tap(centreOf(*closer));
        else closer->click();
        return true;
    }
    if (anyButton) return false;  // a choice the player has to make (consent, game over)
    top->hide();
    return true;
}

}  // namespace puka
