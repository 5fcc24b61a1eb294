// What every feature of the menu shares: the way to the menu's engine, delayed calls and
// routines, the panel and text helpers, and a page covering another.
#include "menu/MenuFeature.h"

#include <string>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "services/soundManager.h"

namespace puka {

Engine& MenuFeature::engine() const { return host_.engine(); }

void MenuFeature::invoke(const std::string& op, float delaySeconds) const { host_.invoke(op, delaySeconds); }

void MenuFeature::startRoutine(Routine routine) const { host_.startRoutine(std::move(routine)); }

void MenuFeature::clickPanel(GameObject* panel, bool open) {
    soundManager::cue(&soundManager::btnClick);
    if (panel) panel->setActive(open);
}

void MenuFeature::setText(Text* t, int value) {
    if (t) t->text = std::to_string(value);
}

void MenuFeature::setLabel(Text* t, const std::string& text) {
    if (!t) return;
    t->phrase.clear();
    t->text = text;
}

void MenuFeature::setPhrase(Text* t, const std::string& key) {
    if (!t) return;
    t->phrase = key;
    t->text.clear();
}

void CoveredPage::cover(GameObject* under, GameObject* page) {
    if (!under || !under->activeSelf()) return;
    under_ = under;
    page_ = page;
    under->setActive(false);
}

void CoveredPage::uncover(GameObject* page) {
    if (page != page_) return;
    if (under_) under_->setActive(true);
    under_ = page_ = nullptr;
}

void MenuFeature::show(GameObject* panel) {
    if (panel) panel->setActive(true);
}

void MenuFeature::hide(GameObject* panel) {
    if (panel) panel->setActive(false);
}

}  // namespace puka
