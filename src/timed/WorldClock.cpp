/*
 * Turns the service's answer into a WorldClock. A body that does not parse, is not an object or
 * lacks a text currentDateTime fails with a reason, which the fetch counts as a failed attempt;
 * the other fields are optional.
 */
#include "timed/WorldClock.h"

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"

namespace puka {

namespace {
// A field that is missing or of another type reads as empty text, so it cannot fail the answer.
std::string textField(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

Result<WorldClock> WorldClock::fromJson(const std::string& body) {
    auto parsed = parseJson(body, "world clock answer");
    if (!parsed) return Result<WorldClock>::failure(parsed.error());
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return Result<WorldClock>::failure("world clock answer is not a JSON object");
    auto it = j.find("currentDateTime");
    if (it == j.end() || !it->is_string())
        return Result<WorldClock>::failure("world clock answer has no text field \"currentDateTime\"");
    WorldClock w;
    w.currentDateTime = it->get<std::string>();
    w.utcOffset = textField(j, "utcOffset");
    w.dayOfTheWeek = textField(j, "dayOfTheWeek");
    w.timeZoneName = textField(j, "timeZoneName");
    w.ordinalDate = textField(j, "ordinalDate");
    w.serviceResponse = textField(j, "serviceResponse");
    // A fraction or a quoted number is passed over, and currentFileTime stays 0.
    if (auto f = j.find("currentFileTime"); f != j.end() && f->is_number_integer()) w.currentFileTime = f->get<std::int64_t>();
    return w;
}

}  // namespace puka
