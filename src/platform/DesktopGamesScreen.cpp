#include "platform/DesktopGamesScreen.h"

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(DesktopGamesScreen) {
    t.field("title", &DesktopGamesScreen::title).field("body", &DesktopGamesScreen::body);
    t.method("close", &DesktopGamesScreen::close);
}

void DesktopGamesScreen::close() { engine().destroy(&gameObject()); }

bool DesktopGamesScreen::open(Engine& engine, const std::string& title, const std::string& body) {
    for (auto* old : engine.findObjectsOfType<DesktopGamesScreen>()) old->close();
    auto built = engine.instantiate(TemplateRef{kTemplate}, {});
    if (!built) return false;
    auto* screen = (*built)->getComponent<DesktopGamesScreen>();
    if (!screen) {
        engine.destroy(*built);
        return false;
    }
    if (screen->title) screen->title->text = title;
    if (screen->body) screen->body->text = body;
    return true;
}

}  // namespace puka
