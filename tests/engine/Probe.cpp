/*
 * Makes Probe usable from scene files and by method name, and gives it routines that log a
 * numbered event after each kind of wait. All probes write to one shared list, which eventsOf()
 * filters by prefix.
 */
#include "Probe.h"

#include "engine/Engine.h"

namespace puka::test {

std::vector<std::string> Probe::events;

PUKA_REGISTER(Probe) {
    t.field("count", &Probe::count).field("other", &Probe::other);
    t.method("tick", &Probe::tick).method("pick", &Probe::pick).method("again", &Probe::again);
    // The list is static and outlives any single engine, so a reset has to empty it or events of
    // an earlier test would remain.
    t.onReset([] { Probe::events.clear(); });
}

Routine Probe::waits() {
    events.push_back(gameObject().name + ":r0");
    co_await nextFrame();
    events.push_back(gameObject().name + ":r1");
    co_await seconds(1.0);
    events.push_back(gameObject().name + ":r2");
    co_await endOfFrame();
    events.push_back(gameObject().name + ":r3");
}

Routine Probe::waitsRealTime() {
    co_await realSeconds(0.5);
    events.push_back(gameObject().name + ":real");
}

// The match is a plain prefix: "A:r" finds r0 to r3, and "A" would also find an object called
// "Arrived".
std::vector<std::string> eventsOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : Probe::events)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace puka::test
