/*
 * Builds one flat set of settings out of successive JSON loads. load() reads a file within a size
 * limit and hands its text to loadText(), which merges it key by key into data_. A key already
 * stored accepts only a value of a matching kind; a mismatch adds a line to warnings and the load
 * still succeeds. The getters report no error: a missing key or a value of another kind gives the
 * caller's fallback, or an empty list.
 */
#include "engine/Settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/JsonText.h"

namespace puka {

namespace {
constexpr std::uintmax_t kMaxSettingsBytes = 1024 * 1024;  // a settings file is a few hundred bytes

using Kind = nlohmann::json::value_t;

// Whole numbers may stand where fractions are expected, not the other way round.
bool sameKind(const nlohmann::json& shipped, const nlohmann::json& given) {
    // A shipped 0.5 accepts 1, but a shipped 1 refuses 0.5.
    if (shipped.is_number_float()) return given.is_number();
    // The library stores a parsed 5 as unsigned and -3 as signed; is_number_integer() holds for
    // both, where comparing type() would refuse -3 over a shipped 5.
    if (shipped.is_number_integer()) return given.is_number_integer();
    return shipped.type() == given.type();
}

std::string kindName(const nlohmann::json& v) {
    switch (v.type()) {
        case Kind::boolean: return "a true/false";
        case Kind::string: return "a text";
        case Kind::number_integer:
        case Kind::number_unsigned: return "a whole number";
        case Kind::number_float: return "a number";
        case Kind::array: return "a list";
        case Kind::object: return "an object";
        default: return "null";
    }
}
}  // namespace

Status Settings::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::failure(path + ": cannot be read");
    std::error_code ec;
    // file_size() reports through ec instead of throwing; when the size cannot be told, the limit
    // is passed over and reading goes on.
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxSettingsBytes)
        return Status::failure(path + ": file is too large (" + std::to_string(size) + " bytes)");
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), path);
}

Status Settings::loadText(const std::string& text, const std::string& origin) {
    auto parsed = parseJson(text, origin);
    if (!parsed) return Status::failure(parsed.error());
    const nlohmann::json& j = *parsed;
    // Both refusals come before data_ is touched, so a failed load leaves the earlier settings as
    // they were.
    if (!j.is_object()) return Status::failure(origin + ": expected one JSON object of settings");
    for (auto& [k, v] : j.items()) {
        auto shipped = data_.find(k);
        if (shipped != data_.end() && !sameKind(*shipped, v)) {
            // A getter would silently read its own fallback, which may differ from what ships.
            warnings.push_back(origin + ": \"" + k + "\" is " + kindName(v) + " where " + kindName(*shipped) +
                               " is expected; the shipped value " + shipped->dump() + " is used");
            continue;
        }
        // Replaces the whole value: a list or nested object is not merged with the earlier one.
        data_[k] = v;
    }
    return Ok{};
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = data_.find(key);
    return it != data_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = data_.find(key);
    return it != data_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = data_.find(key);
    // A stored 3.0 counts as a fraction and gives the fallback here, while getNumber() reads both
    // 3 and 3.0.
    return it != data_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

double Settings::getNumber(const std::string& key, double fallback) const {
    auto it = data_.find(key);
    return it != data_.end() && it->is_number() ? it->get<double>() : fallback;
}

std::vector<std::string> Settings::getStringList(const std::string& key) const {
    std::vector<std::string> out;
    auto it = data_.find(key);
    if (it == data_.end() || !it->is_array()) return out;
    // Entries that are not texts are skipped, so the result can be shorter than the stored list.
    for (auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace puka
