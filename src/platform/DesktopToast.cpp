#include "platform/DesktopToast.h"

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(DesktopToast) {
    t.field("titleText", &DesktopToast::titleText)
        .field("messageText", &DesktopToast::messageText)
        .field("shownSeconds", &DesktopToast::shownSeconds);
    t.method("dismiss", &DesktopToast::dismiss);
}

void DesktopToast::start() { startRoutine(hideLater()); }

Routine DesktopToast::hideLater() {
    // Real time: a toast must go away also while the game is paused.
    co_await realSeconds(shownSeconds);
    dismiss();
}

void DesktopToast::dismiss() { engine().destroy(&gameObject()); }

bool DesktopToast::show(Engine& engine, const std::string& title, const std::string& message) {
    // A newer toast replaces an older one instead of stacking on top of it.
    for (auto* old : engine.findObjectsOfType<DesktopToast>()) old->dismiss();
    auto built = engine.instantiate(TemplateRef{kTemplate}, {});
    if (!built) return false;
    auto* toast = (*built)->getComponent<DesktopToast>();
    if (!toast) return false;
    (*built)->dontDestroyOnLoad();
    if (toast->titleText) toast->titleText->text = title;
    if (toast->messageText) toast->messageText->text = message;
    return true;
}

}  // namespace puka
