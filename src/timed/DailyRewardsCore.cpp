/*
 * Gives the reward components a current time and holds them back until it is valid. start reads
 * the settings and launches a routine that takes the time from the device or waits for the shared
 * fetch. A failure is signalled here, while success passes to the derived class through
 * onInitialized. Ticking and pause handling do nothing until isInitialized is set.
 */
#include "timed/DailyRewardsCore.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/TimeText.h"
#include "timed/WorldClockBuilder.h"

namespace puka {

DateTime DailyRewardsCore::deviceNow() const { return engine().service<DeviceClock>().now(); }

// Components with the same instanceId share saved values, and changing an id leaves the values
// under the old key behind.
std::string DailyRewardsCore::keyName(const std::string& key) const {
    return instanceId == 0 ? key : key + "_" + std::to_string(instanceId);
}

void DailyRewardsCore::readSettings() {
    const Settings& s = engine().settings();
    // A url set on the component wins over the setting, the opposite of the flag below.
    if (worldClockUrl.empty()) worldClockUrl = s.getString("worldClockUrl");
    useWorldClockApi = s.getBool("useWorldClockApi", useWorldClockApi);
}

void DailyRewardsCore::start() {
    readSettings();
    startRoutine(initialise());
}

void DailyRewardsCore::update() { TickTime(); }

Routine DailyRewardsCore::initialise() {
    if (!useWorldClockApi) {
        now = deviceNow();
    } else {
        // The fetch state is shared: the first component to get here begins the request, and later
        // ones wait for it or use its result.
        if (WorldClockBuilder::currentState == WorldClockState::NotInitialized) {
            WorldClockBuilder::Request r;
            r.url = worldClockUrl;
            r.maxRetries = maxRetries;
            r.timeoutSeconds = engine().settings().getNumber("worldClockTimeoutSeconds",
                                                             WorldClockBuilder::kDefaultTimeoutSeconds);
            WorldClockBuilder::begin(engine(), r);
        }
        while (WorldClockBuilder::currentState == WorldClockState::Initializing) {
            co_await nextFrame();
            WorldClockBuilder::poll(engine());
        }
        if (WorldClockBuilder::currentState == WorldClockState::Initialized) {
            now = WorldClockBuilder::worldClockDate;
            // Points into the builder's own object, so it is not owned here and must not be used
            // after the builder drops that object.
            worldClock = WorldClockBuilder::instance ? &*WorldClockBuilder::instance : nullptr;
        } else {
            isErrorConnect = true;
            errorMessage = WorldClockBuilder::errorMessage;
        }
    }
    // A failed start leaves the component without a valid time: it must neither tick nor
    // let anything be claimed against an unset clock.
    isInitialized = !isErrorConnect;
    if (isErrorConnect) {
        onInitialize.raise(true, errorMessage);
        co_return;
    }
    // isInitialized is already true at this point; an override may depend on that, as the daily
    // calendar does when it offers itself to a panel.
    onInitialized();
}

void DailyRewardsCore::TickTime() {
    if (!isInitialized) return;
    if (!useWorldClockApi) {
        // The device clock is the source: follow it, so a clock change counts as it happens.
        now = deviceNow();
        return;
    }
    // Unscaled time keeps the clock running at real speed when game time is slowed or stopped.
    // Writing the result back lets a component that starts later begin from the advanced time, not
    // from the moment of the fetch.
    now = now.addSeconds(engine().time().unscaledDeltaTime);
    WorldClockBuilder::worldClockDate = now;
}

void DailyRewardsCore::onApplicationPause(bool paused) {
    if (!isInitialized) return;
    if (!paused) now = useWorldClockApi ? WorldClockBuilder::worldClockDate : deviceNow();
    onBackground(paused);
}

std::string DailyRewardsCore::GetFormattedTime(double seconds, const timetext::CountdownUnits& units) {
    return timetext::formatCountdown(seconds, units);
}

}  // namespace puka
