/*
 * Draws a template and places a copy of it, with the checks that the spawners share. placeGroup
 * chains the other two functions: it reads marker k for the place and marker 0 for the turn, then
 * hands both to spawnOneOf. A failed check is logged and ends the call, so nothing is created.
 */
#include "world/Spawning.h"

namespace puka::world {

GameObject* spawnOneOf(Engine& engine, const std::vector<TemplateRef>& templates, int& drawn, Vec3 position,
                       float rotation, GameObject* parent, const std::string& who) {
    if (templates.empty()) {
        engine.log().error(who + ": no templates to choose from");
        return nullptr;
    }
    // The upper bound is excluded: with 3 templates the draw is 0, 1 or 2.
    drawn = engine.random().range(0, static_cast<int>(templates.size()));
    auto copy = engine.instantiate(templates[static_cast<std::size_t>(drawn)], position, rotation, parent);
    return copy ? *copy : nullptr;  // instantiate has already logged why it failed
}

bool markerPosition(Engine& engine, const GameObject* marker, Vec3& out, const std::string& who) {
    if (!marker || marker->destroyed()) {
        engine.log().error(who + ": marker missing");
        return false;
    }
    out = marker->position();
    return true;
}

void placeGroup(Engine& engine, const std::vector<GameObject*>& markers, std::size_t k,
                const std::vector<TemplateRef>& templates, int& drawn, GameObject* parent, const std::string& who) {
    const std::string which = who + ", group " + std::to_string(k + 1);
    Vec3 at, first;
    // Must come before markers[k] is read: with 2 markers, k = 2 stops here. Passing it also
    // proves that markers[0] exists.
    if (k >= markers.size()) {
        engine.log().error(which + ": marker missing");
        return;
    }
    if (!markerPosition(engine, markers[k], at, which) || !markerPosition(engine, markers[0], first, which)) return;
    spawnOneOf(engine, templates, drawn, at, markers[0]->rotation(), parent, which);
}

}  // namespace puka::world
