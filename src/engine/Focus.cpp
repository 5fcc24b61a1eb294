#include "engine/Focus.h"

#include <algorithm>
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

/// A panel's way out, as the scene marks it.
bool closesPanel(const Button& b) { return b.closes; }

/// The first focus among `buttons`: the marked primary action, else the first that is no way out.
Button* pickFirst(const std::vector<Button*>& buttons) {
    std::vector<Button*> primary, staying;
    for (auto* b : buttons) {
        if (b->primary) primary.push_back(b);
        if (!closesPanel(*b)) staying.push_back(b);
    }
    if (!primary.empty()) return firstInReadingOrder(primary);
    return firstInReadingOrder(staying.empty() ? buttons : staying);
}

/// `b` lies in the same row (a left or right move) or column (up or down) as `from`: the centre
/// of one falls within the other's extent across the move.
bool sameLine(const Rect& from, const Rect& b, NavMove m) {
    bool across = m == NavMove::Left || m == NavMove::Right;
    float fc = across ? from.y + from.h / 2 : from.x + from.w / 2, bc = across ? b.y + b.h / 2 : b.x + b.w / 2;
    float f0 = across ? from.y : from.x, fs = across ? from.h : from.w, b0 = across ? b.y : b.x, bs = across ? b.h : b.w;
    return (bc >= f0 && bc <= f0 + fs) || (fc >= b0 && fc <= b0 + bs);
}

Rect rectOf(Button& b) { return b.gameObject().getComponent<RectTransform>()->screenRect(); }

bool holdsButton(GameObject& o) {
    if (o.getComponent<Button>()) return true;
    for (auto* c : o.children())
        if (holdsButton(*c)) return true;
    return false;
}

}  // namespace

Button* FocusNavigator::firstFocus(Engine& e) {
    std::vector<Button*> all = reachableButtons(e);
    if (Panel* top = topPanel(e)) {
        std::vector<Button*> inside;
        for (auto* b : all)
            if (isInside(b->gameObject(), top->gameObject())) inside.push_back(b);
        if (!inside.empty()) return pickFirst(inside);
    }
    return pickFirst(all);
}

Button* FocusNavigator::focused(Engine& e) {
    if (!visible_) return nullptr;
    auto* b = static_cast<Button*>(focus_.get());
    if (b && isReachable(e, *b)) return b;
    b = firstFocus(e);
    focus_ = b;
    return b;
}

void FocusNavigator::focusOn(Button* b) {
    focus_ = b;
    visible_ = b != nullptr;
}

void FocusNavigator::clicked(Engine& e, Button* b) {
    clicked_ = b;
    clickedFrame_ = e.time().frameCount;
}

void FocusNavigator::panelOpened(Engine& e, Panel& p) {
    // Opened by the click of this frame, or else from where the focus was (a key, a delayed call).
    Component* opener = clickedFrame_ == e.time().frameCount ? clicked_.get() : nullptr;
    if (!opener) opener = focus_.get();
    std::erase_if(opened_, [&](const Opened& o) { return !o.panel || o.panel.get() == &p; });
    opened_.push_back({&p, opener});
    // A panel of buttons takes the focus (to its first focus, once it is laid out); a prompt or a
    // notice without any leaves it where it is.
    if (holdsButton(p.gameObject())) focus_ = nullptr;
}

void FocusNavigator::panelClosed(Panel& p) {
    auto it = std::find_if(opened_.begin(), opened_.end(), [&](const Opened& o) { return o.panel.get() == &p; });
    if (it == opened_.end()) return;
    Component* opener = it->opener.get();
    opened_.erase(it);
    // Only when the focus was inside the closing panel (or gone with it): closing a panel in the
    // background does not pull the ring away from where the player is.
    auto* now = static_cast<Button*>(focus_.get());
    if (opener && (!now || isInside(now->gameObject(), p.gameObject()))) focus_ = opener;
}

void FocusNavigator::move(Engine& e, NavMove m) {
    auto* current = static_cast<Button*>(focus_.get());
    if (!visible_ || !current || !isReachable(e, *current)) {
        visible_ = true;
        focus_ = firstFocus(e);
        return;
    }
    Vec2 from = centreOf(*current);
    Rect fromRect = rectOf(*current);
    Button* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    for (auto* b : reachableButtons(e)) {
        if (b == current) continue;
        Vec2 d = centreOf(*b) - from;
        // Along the move and across it: a button must lie ahead; one in the same row (or column)
        // beats any other, the nearest first; otherwise straight ahead beats diagonal.
        float along = m == NavMove::Up ? -d.y : m == NavMove::Down ? d.y : m == NavMove::Left ? -d.x : d.x;
        float across = m == NavMove::Up || m == NavMove::Down ? std::abs(d.x) : std::abs(d.y);
        Rect to = rectOf(*b);
        // Ahead, and not level with it: Down never goes to a button of the same row.
        NavMove level = m == NavMove::Up || m == NavMove::Down ? NavMove::Left : NavMove::Up;
        if (along <= 1 || sameLine(fromRect, to, level)) continue;
        bool inLine = sameLine(fromRect, to, m);
        float score = inLine ? along + 0.01f * across : along + 2.5f * across;
        if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) bestScore = score, best = b, bestInLine = inLine;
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
