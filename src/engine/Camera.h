// Orthographic camera: maps world units to the 1280x720 logical screen.
#pragma once
#include "engine/Object.h"

namespace puka {

constexpr float kScreenWidth = 1280;   // logical pixels
constexpr float kScreenHeight = 720;

class Camera final : public Component {
public:
    float orthographicSize = 5;  // half the visible height, world units
    Color background{135, 206, 235, 255};

    [[nodiscard]] float pixelsPerUnit() const { return kScreenHeight / (2 * orthographicSize); }
    /// Screen pixels (y down) of a world point.
    [[nodiscard]] Vec2 worldToScreen(Vec3 world) const;
    /// World point (z = 0) under a screen pixel.
    [[nodiscard]] Vec3 screenToWorld(Vec2 screen) const;
};

}  // namespace puka
