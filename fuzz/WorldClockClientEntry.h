// Fuzz entry: the world-clock client end to end. A loopback server answers with the input (a
// status picked by the first byte, the rest as the body) and the game's own fetch (curl
// client, WorldClockBuilder, the answer's JSON and time pattern) reads it. Beyond not
// crashing: the fetch always ends, either with a readable time or with a reason.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "../tests/timed/LoopbackServer.h"
#include "engine/Engine.h"
#include "platform/CurlHttpClient.h"
#include "timed/WorldClockBuilder.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxClientInput = 96 * 1024;  // bytes; past the client's body limit
inline constexpr auto kFetchDeadline = std::chrono::seconds(5);

struct ClientRig {
    test::LoopbackServer server;
    CurlHttpClient http;
    Engine engine;
    ClientRig() { engine.services().provide<HttpClient>(&http); }
};

inline bool worldClockClient(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > kMaxClientInput) return true;
    static auto rig = std::make_unique<ClientRig>();
    static const int kStatuses[] = {200, 200, 200, 204, 301, 404, 500, 503};
    rig->server.script({test::Reply::answer(std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                                            kStatuses[data[0] % 8])});
    WorldClockBuilder::reset();
    WorldClockBuilder::begin(rig->engine, {rig->server.url(), 1, 2.0});
    auto deadline = std::chrono::steady_clock::now() + kFetchDeadline;
    while (WorldClockBuilder::currentState == WorldClockState::Initializing) {
        if (std::chrono::steady_clock::now() > deadline) return false;  // a fetch that never ends
        rig->engine.frame(1.0f / 60);
        WorldClockBuilder::poll(rig->engine);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (WorldClockBuilder::currentState == WorldClockState::Initialized) return WorldClockBuilder::instance.has_value();
    return !WorldClockBuilder::errorMessage.empty();
}

}  // namespace puka::fuzz
