/*
 * Measures a run so that a recording and its replay can be compared number by number. begin()
 * takes the balances the run opens with, then each frameEnded() counts the frame, hashes the live
 * state every checkEvery_ frames, marks lost hearts, used skills and pickups, extends the path and
 * rebuilds the outcome. Markers and path points feed pathDigest_, which updateOutcome() folds into
 * the outcome's digest with the frame count and the latest state check. Balances come from
 * Profile's statics, so begin() must run before the first frame changes them. The free functions
 * copy registered static fields out and write them back as text.
 */
#include "replay/RunTrack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/TypeRegistry.h"
#include "profile/Profile.h"
#include "run/GameManager.h"

namespace puka {

namespace {

// 64-bit FNV-1a, fed eight bytes per value, lowest first, so byte order in memory does not matter.
// Floats go in by their bits: the slightest difference changes the hash, and so does the order of
// the add() calls.
class Hash {
public:
    std::uint64_t h = 14695981039346656037ull;
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
    }
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    // Through uint32 first, so -1 goes in as 0xffffffff and is not sign-extended to 64 bits.
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
};

std::string valueText(const std::variant<int, float, bool>& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(std::get<float>(v)));  // round-trips a float
    return buf;
}

// Splits at the first dot: "GameManager.startMagnet" looks up type "GameManager", then its field
// "startMagnet". Null without a dot or for an unknown type.
const StaticInfo* findStatic(const std::string& name) {
    auto dot = name.find('.');
    if (dot == std::string::npos) return nullptr;
    const TypeInfo* t = TypeRegistry::instance().find(name.substr(0, dot));
    return t ? t->staticField(name.substr(dot + 1)) : nullptr;
}

}  // namespace

std::vector<StaticValue> captureStatics() {
    std::vector<StaticValue> out;
    for (auto& [typeName, info] : TypeRegistry::instance().types())
        for (auto& s : info->statics)
            for (int i = 0; i < s.count; ++i) {
                FieldValue v = s.read(i);
                StaticValue sv{typeName + "." + s.name, i, 0};
                if (auto* n = std::get_if<int>(&v)) sv.value = *n;
                else if (auto* f = std::get_if<float>(&v)) sv.value = *f;
                else if (auto* b = std::get_if<bool>(&v)) sv.value = *b;
                else continue;
                out.push_back(std::move(sv));
            }
    return out;
}

Status restorable(const std::vector<StaticValue>& values) {
    for (auto& v : values) {
        const StaticInfo* s = findStatic(v.name);
        if (!s || v.index < 0 || v.index >= s->count)
            return Status::failure("it names a field this version lacks: " + printable(v.name));
        // The kind must match what the field holds now (an int field is not given a float).
        if (s->read(v.index).index() != std::visit([](auto x) { return FieldValue(x); }, v.value).index())
            return Status::failure("it holds a value of the wrong kind for " + printable(v.name));
    }
    return Ok{};
}

// Every value is checked before the first write, so a bad last entry cannot leave the earlier ones
// set.
Status restoreStatics(const std::vector<StaticValue>& values) {
    if (auto s = restorable(values); !s) return s;
    for (auto& v : values) (void)findStatic(v.name)->write(v.index, valueText(v.value));
    return Ok{};
}

namespace {
// A difference such as 2147483647 - (-1) = 2147483648 stops at 2147483647 and does not wrap.
int clampedInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void RunTrack::begin(std::uint32_t checkEvery) {
    *this = RunTrack{};
    checkEvery_ = checkEvery;
    start_ = last_ = figures();
}

void RunTrack::mark(const Figures& before, const Figures& now) {
    auto add = [this](RunMarker::Kind k) {
        // frames_ already counts the frame just ended, so its zero-based index is one less.
        markers_.push_back({frames_ - 1, k});
        pathDigest_ = (pathDigest_ ^ (static_cast<std::uint64_t>(frames_) << 2 | static_cast<std::uint64_t>(k))) * 1099511628211ull;
    };
    if (now.heart < before.heart) add(RunMarker::Kind::HeartLost);
    if (now.items < before.items) add(RunMarker::Kind::SkillUsed);
    // The net change counts: two coins picked up while three are spent in the same frame is -1, no
    // pickup.
    std::int64_t picked = (now.coin - before.coin) + (now.diamond - before.diamond);
    if (picked <= 0) return;
    // After a pickup at frame 100, one at 130 continues the streak and one at 131 starts a new
    // one.
    if (frames_ - lastPickup_ > kStreakGap) streak_ = 0, streakMarked_ = false;
    streak_ += picked;
    lastPickup_ = frames_;
    if (streak_ >= kStreakPickups && !streakMarked_) {
        streakMarked_ = true;
        add(RunMarker::Kind::PickupStreak);
    }
}

RunTrack::Figures RunTrack::figures() {
    Figures f{Profile::coin, Profile::diamond, Profile::heart,
              std::int64_t{Profile::magnetIvalue} + Profile::gunIvalue + Profile::supportIvalue};
    for (int v : Profile::shieldIvalue) f.items += v;
    return f;
}

std::uint32_t RunTrack::stateCheck(Engine& e) const {
    Hash h;
    h.add(e.time().time);
    h.add(e.time().timeScale);
    for (auto s : e.random().state().s) h.add(s);
    h.add(static_cast<std::uint64_t>(e.sceneObjectCount()));  // the long-lived objects differ between sessions
    h.add(Profile::coin), h.add(Profile::diamond), h.add(Profile::heart), h.add(Profile::shieldDamage);
    h.add(GameManager::startMagnet ? 1 : 0);
    if (GameManager* gm = gm_.get(); gm && gm->playerRB) {
        Vec3 p = gm->playerRB->gameObject().position();
        Vec2 v = gm->playerRB->velocity();
        h.add(p.x), h.add(p.y), h.add(v.x), h.add(v.y);
    }
    // Folds the upper half into the lower, so all 64 bits still influence the 32 kept.
    return static_cast<std::uint32_t>(h.h ^ (h.h >> 32));
}

void RunTrack::frameEnded(Engine& e) {
    if (!looked_) {
        // Looked up once: a scan of every component each frame would cost more than the run.
        gm_ = e.findObjectOfType<GameManager>();
        looked_ = true;
    }
    GameManager* gm = gm_.get();
    if (gm && gm->gameObject().destroyed()) {
        gm_ = gm = nullptr;  // the scene is about to go
    }
    ++frames_;
    // With 60, the first check follows the 60th frame. The interval must not be zero;
    // ReplayRecorder turns 0 into 60.
    if (frames_ % checkEvery_ == 0) checks_.push_back(lastCheck_ = stateCheck(e));
    // Only while the run goes: what the game over hands out is not a moment of the run.
    Figures now = figures();
    // gameOver is set further down, so a heart lost in the very frame that ends the run still gets
    // its marker.
    if (started_ && !outcome_.gameOver) mark(last_, now);
    last_ = now;
    // Without a manager the path stops growing, but frames still count and enter the digest.
    if (!gm) return updateOutcome();
    if (!started_ && gm->panelStart && !gm->panelStart->activeSelf()) started_ = true;
    if (started_ && !outcome_.gameOver) {
        elapsed_ = static_cast<float>(e.time().time) - gm->startTime;
        if (gm->playerRB)
            while (elapsed_ >= static_cast<float>(path_.size()) * Recording::kPathStep) {
                // Where the cat would be had the world never been moved back to the origin.
                Vec2 p = Vec2{gm->playerRB->gameObject().position().x, gm->playerRB->gameObject().position().y} +
                         e.service<WorldShift>().total();
                // Kept as the file keeps it, so a run and its file give the ghost the same path.
                auto kept = [](float v) { return std::round(v * Recording::kPathScale) / Recording::kPathScale; };
                path_.push_back({kept(p.x), kept(p.y)});
                // The ghost races this path: the digest vouches for it as for the end state.
                pathDigest_ = (pathDigest_ ^ std::bit_cast<std::uint32_t>(path_.back().x)) * 1099511628211ull;
                pathDigest_ = (pathDigest_ ^ std::bit_cast<std::uint32_t>(path_.back().y)) * 1099511628211ull;
            }
    }
    if (gm->endGames && !outcome_.gameOver) {
        outcome_.gameOver = true;
        // Only lastCheck_ changes here; checks_ keeps the periodic ones alone. It must precede
        // updateOutcome(), which hashes it.
        lastCheck_ = stateCheck(e);  // the end state itself goes into the digest
    }
    updateOutcome();
}

void RunTrack::updateOutcome() {
    Figures now = figures();
    RunOutcome& o = outcome_;
    o.time = started_ ? elapsed_ : 0;
    o.coins = clampedInt(now.coin - start_.coin);
    o.diamonds = clampedInt(now.diamond - start_.diamond);
    // Losses are start minus now, so a heart gained during the run counts against those lost and
    // the result can be negative.
    o.heartsLost = clampedInt(start_.heart - now.heart);
    o.itemsUsed = clampedInt(start_.items - now.items);
    Hash h;
    h.add(o.gameOver ? 1 : 0), h.add(o.time), h.add(o.coins), h.add(o.diamonds), h.add(o.heartsLost), h.add(o.itemsUsed);
    h.add(static_cast<std::uint64_t>(frames_));
    h.add(static_cast<std::uint64_t>(lastCheck_));
    h.add(pathDigest_);
    o.digest = h.h;
}

}  // namespace puka
