// WorldClockBuilder: the one world-clock fetch of an application run, shared by both reward
// components. The request runs in the HTTP client's background and is polled at most once
// per frame, so the frame loop never waits on the network. A failed fetch is final.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "timed/WorldClock.h"

namespace puka {

class Engine;

enum class WorldClockState { NotInitialized = 0, Initializing = 1, Initialized = 2, FailedToInitialize = 3 };

class WorldClockBuilder final {
public:
    static constexpr double kDefaultTimeoutSeconds = 10.0;      // whole transfer
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024;     // a world-clock answer is ~300 bytes

    struct Request {
        std::string url;
        int maxRetries = 3;
        double timeoutSeconds = kDefaultTimeoutSeconds;
    };

    static std::string errorMessage;
    static int connectrionRetries;  // failed attempts so far; never reset within a run
    static std::optional<WorldClock> instance;
    static DateTime worldClockDate;
    static WorldClockState currentState;

    /// Starts the fetch when nothing has started it yet.
    static void begin(Engine& engine, const Request& request);
    /// Advances the fetch; calls after the first in a frame do nothing.
    static void poll(Engine& engine);
    /// Back to a fresh application run (engine boot).
    static void reset();

private:
    static void send(Engine& engine);
    static void failAttempt(Engine& engine, const std::string& reason);
    static bool accept(Engine& engine, const std::string& body);

    static Request request_;
    static int requestId_;  // < 0: none in flight
    static std::uint64_t polledFrame_;
};

}  // namespace puka
