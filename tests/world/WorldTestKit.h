// Small pieces shared by the world tests: a body that moves on its own, frame stepping until
// something happens, and lookups.
#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "support/Harness.h"

namespace puka::test {

/// A dynamic body without gravity: it keeps the velocity it is given (no friction, no drag),
/// which is all the world's triggers need to see a moving cat or missile.
inline std::string moverJson(const std::string& name, const std::string& tag, float x, float y) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) +
           R"(, 0], "components": [{"type": "Rigidbody2D", "gravityScale": 0},
                                   {"type": "BoxCollider2D", "size": [0.8, 1.2]}]})";
}

inline void launch(Harness& h, const std::string& name, Vec2 velocity) {
    h.object(name)->getComponent<Rigidbody2D>()->setVelocity(velocity);
}

/// Steps 1/60 s frames until `done` holds; false if it never did within `maxFrames`.
inline bool stepUntil(Harness& h, const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        h.step();
    }
    return done();
}

inline int countLines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace puka::test
