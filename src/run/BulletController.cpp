// BulletController: launch on enable, and the sideways wave of the "sin" path.
#include "run/BulletController.h"

#include <cmath>

#include "engine/Engine.h"

namespace puka {

namespace {
// Added to the wave's angle when `reverse` is off. The angle is in radians, so this is a fixed
// phase shift (about -0.80 of the amplitude at t = 0), not half a turn.
constexpr double kWavePhase = 180.0;
}  // namespace

template <>
struct FieldCodec<BulletPath> {
    static bool load(BulletPath& f, const Json& j, LoadContext&, std::string& e) {
        if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
            f = static_cast<BulletPath>(j.get<int>());
            return true;
        }
        std::string s = j.is_string() ? j.get<std::string>() : "";
        if (s == "line") f = BulletPath::line;
        else if (s == "sin") f = BulletPath::sin;
        else { e = "expected \"line\", \"sin\", 0 or 1"; return false; }
        return true;
    }
    static FieldValue read(const BulletPath& f) { return static_cast<int>(f); }
};

PUKA_REGISTER(BulletController) {
    t.field("bullet_path", &BulletController::bullet_path)
        .field("amblitude_sin_path", &BulletController::amblitude_sin_path)
        .field("speed_sin_path", &BulletController::speed_sin_path).field("reverse", &BulletController::reverse)
        .field("_Speed", &BulletController::_Speed).field("rigi", &BulletController::rigi)
        .field("a", &BulletController::a);
}

void BulletController::awake() { rigi = gameObject().getComponent<Rigidbody2D>(); }

void BulletController::onEnable() {
    if (!rigi) return;
    // The local y axis turned by the world rotation (counter-clockwise degrees).
    float angle = gameObject().rotation() * kDegToRad;
    Vec2 up{-std::sin(angle), std::cos(angle)};
    rigi->setVelocity(up * _Speed);
}

void BulletController::update() {
    if (bullet_path != BulletPath::sin || !rigi) return;
    double t = engine().time().time * static_cast<double>(speed_sin_path);
    if (!reverse) t += kWavePhase;
    a = amblitude_sin_path * static_cast<float>(std::sin(t));
    rigi->setVelocity({a, rigi->velocity().y});
}

}  // namespace puka
