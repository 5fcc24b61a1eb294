/*
 * Fetches the world time once and keeps the outcome in static state that every caller shares. The
 * first begin moves the state to Initializing and sends a request; poll then looks for the answer
 * frame by frame. Each failure is counted and send decides between another attempt and giving up,
 * while accept stores the clock and ends the fetch. Only reset allows a new one.
 */
#include "timed/WorldClockBuilder.h"

#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/TimeText.h"

namespace puka {

std::string WorldClockBuilder::errorMessage;
int WorldClockBuilder::connectrionRetries = 0;
std::optional<WorldClock> WorldClockBuilder::instance;
DateTime WorldClockBuilder::worldClockDate;
WorldClockState WorldClockBuilder::currentState = WorldClockState::NotInitialized;
WorldClockBuilder::Request WorldClockBuilder::request_;
int WorldClockBuilder::requestId_ = -1;
std::uint64_t WorldClockBuilder::polledFrame_ = 0;

void WorldClockBuilder::reset() {
    errorMessage.clear();
    connectrionRetries = 0;
    instance.reset();
    worldClockDate = {};
    currentState = WorldClockState::NotInitialized;
    request_ = {};
    requestId_ = -1;
    polledFrame_ = 0;
}

void WorldClockBuilder::begin(Engine& engine, const Request& request) {
    // The first request wins: a later call with another address or retry limit is ignored.
    if (currentState != WorldClockState::NotInitialized) return;
    currentState = WorldClockState::Initializing;
    request_ = request;
    // Marks this frame as polled, so the first look at the answer comes in a later frame.
    polledFrame_ = engine.time().frameCount;
    send(engine);
}

// maxRetries is the total number of attempts. A failure before sending leaves nothing to wait for,
// so the loop spends the attempts at once: with a limit of 3 and no client, three failures are
// logged and the state becomes FailedToInitialize within one call.
void WorldClockBuilder::send(Engine& engine) {
    while (currentState == WorldClockState::Initializing && requestId_ < 0) {
        if (connectrionRetries >= request_.maxRetries) {
            engine.log().error("Error Loading World Clock:" + errorMessage);
            currentState = WorldClockState::FailedToInitialize;
            return;
        }
        HttpClient* http = engine.services().find<HttpClient>();
        if (!http) {
            failAttempt(engine, "no HTTP client is available");
            continue;
        }
        if (!isSafeWebUrl(request_.url)) {
            failAttempt(engine, "world clock address \"" + request_.url + "\" is not an http(s) address");
            continue;
        }
        requestId_ = http->get(request_.url, request_.timeoutSeconds, kMaxBodyBytes);
    }
}

void WorldClockBuilder::poll(Engine& engine) {
    if (currentState != WorldClockState::Initializing || polledFrame_ == engine.time().frameCount) return;
    polledFrame_ = engine.time().frameCount;
    HttpClient* http = engine.services().find<HttpClient>();
    if (requestId_ < 0 || !http) {
        // send starts a request only while the id is negative, so an id left from a vanished
        // client must be dropped first.
        requestId_ = -1;
        send(engine);
        return;
    }
    std::optional<HttpResponse> answer = http->poll(requestId_);
    if (!answer) return;
    // The answer has been taken; clearing the id lets send below start the next attempt in this
    // same frame.
    requestId_ = -1;
    if (!answer->ok) {
        std::string reason = !answer->error.empty() ? answer->error : "HTTP status " + std::to_string(answer->status);
        failAttempt(engine, reason);
    } else if (accept(engine, answer->body)) {
        return;
    }
    send(engine);
}

void WorldClockBuilder::failAttempt(Engine& engine, const std::string& reason) {
    ++connectrionRetries;
    engine.log().error("Error Loading World Clock. Retrying connection " + std::to_string(connectrionRetries));
    errorMessage = reason;
}

bool WorldClockBuilder::accept(Engine& engine, const std::string& body) {
    if (body.empty()) {
        failAttempt(engine, "world clock answer is empty");
        return false;
    }
    auto clock = WorldClock::fromJson(body);
    if (!clock) {
        failAttempt(engine, clock.error());
        return false;
    }
    // Supplies the offset given to the parser and the seconds added below: an answer of 12:34 with
    // the device at 10:07:56 becomes 12:34:56.
    DateTime device = engine.service<DeviceClock>().now();
    auto minute = timetext::parseWorldClock(clock->currentDateTime, device.offsetMinutes);
    if (!minute) {
        failAttempt(engine, "world clock time \"" + clock->currentDateTime.substr(0, 64) +
                                "\" is not in the form yyyy-MM-dd'T'HH:mmzzz");
        return false;
    }
    // The service answers to the minute; the device's seconds fill in the rest.
    worldClockDate = minute->addSeconds(device.civil().second);
    instance = *clock;
    engine.log().info("World Clock Time: " + timetext::formatLogStamp(worldClockDate));
    currentState = WorldClockState::Initialized;
    return true;
}

}  // namespace puka
