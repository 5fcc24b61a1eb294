// Shared steps of the spawners: draw one template of a list and place a copy of it.
#pragma once
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace puka::world {

/// Draws an index in 0..N-1 into `drawn` and creates a copy of that template at `position`
/// and world rotation `rotation` under `parent`. An empty list is a content error: it is
/// logged with `who` and nothing is created (no index is drawn either).
GameObject* spawnOneOf(Engine& engine, const std::vector<TemplateRef>& templates, int& drawn, Vec3 position,
                       float rotation, GameObject* parent, const std::string& who);

/// Reads the world position of a marker; false when the marker is missing (logged with `who`).
bool markerPosition(Engine& engine, const GameObject* marker, Vec3& out, const std::string& who);

/// Places pickup group `k` (0-based) of a group spawner: at marker k, turned like marker 0
/// (the first marker sets the rotation of every group), under `parent`.
void placeGroup(Engine& engine, const std::vector<GameObject*>& markers, std::size_t k,
                const std::vector<TemplateRef>& templates, int& drawn, GameObject* parent, const std::string& who);

}  // namespace puka::world
