// Small value types shared by the engine and the game: vectors, rectangles, colours.
#pragma once
#include <cmath>
#include <cstdint>

namespace puka {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// Distance in the x-y plane, the only one the 2D game measures.
inline float distance(Vec3 a, Vec3 b) { return (a - b).xy().length(); }

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size, screen pixels (y down)
    [[nodiscard]] constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    }
    [[nodiscard]] constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;
};

/// A colour tinted by another, channel by channel (white leaves it as it is).
constexpr Color modulate(Color a, Color b) {
    auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace puka
