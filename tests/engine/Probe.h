// A behaviour that records what the engine does to it, for the engine's own tests.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Physics.h"

namespace puka::test {

class Probe final : public Behaviour {
public:
    static std::vector<std::string> events;  // "name:hook" in call order
    int count = 0;
    int argSeen = -1;
    GameObject* other = nullptr;

    void awake() override { events.push_back(gameObject().name + ":awake"); }
    void onEnable() override { events.push_back(gameObject().name + ":enable"); }
    void start() override { events.push_back(gameObject().name + ":start"); }
    void update() override { events.push_back(gameObject().name + ":update"); }
    void onTriggerEnter(Collider2D& c) override { events.push_back(gameObject().name + ":trigger:" + c.gameObject().name); }
    void onCollisionEnter(Collision2D& c) override { events.push_back(gameObject().name + ":collide:" + c.gameObject->name); }
    void onDestroy() override { events.push_back(gameObject().name + ":destroy"); }

    void tick() { ++count; events.push_back(gameObject().name + ":tick"); }
    void pick(int n) { argSeen = n; events.push_back(gameObject().name + ":pick" + std::to_string(n)); }
    void again() {
        tick();
        invoke("again", 1.0f);
    }
    Routine waits();
    Routine waitsRealTime();
};

/// Events of `events` that start with `prefix`.
std::vector<std::string> eventsOf(const std::string& prefix);

}  // namespace puka::test
