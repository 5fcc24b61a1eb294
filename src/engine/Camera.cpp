/*
 * Converts between world units and screen pixels around the camera's position, flipping y; at
 * orthographicSize 5 one unit spans 72 pixels.
 */
#include "engine/Camera.h"

namespace puka {

Vec2 Camera::worldToScreen(Vec3 world) const {
    Vec3 c = gameObject().position();
    float ppu = pixelsPerUnit();
    return {kScreenWidth / 2 + (world.x - c.x) * ppu, kScreenHeight / 2 - (world.y - c.y) * ppu};
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
    Vec3 c = gameObject().position();
    float ppu = pixelsPerUnit();
    return {c.x + (screen.x - kScreenWidth / 2) / ppu, c.y - (screen.y - kScreenHeight / 2) / ppu, 0};
}

}  // namespace puka
