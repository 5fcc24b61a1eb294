// Build settings: one flat JSON object (assets/settings.json), optionally overlaid by another.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Result.h"

namespace puka {

class Settings {
public:
    /// Reads a settings file; keys of later loads replace earlier ones.
    Status load(const std::string& path);
    Status loadText(const std::string& text, const std::string& origin);
    [[nodiscard]] std::string getString(const std::string& key, const std::string& fallback = "") const;
    [[nodiscard]] bool getBool(const std::string& key, bool fallback = false) const;
    [[nodiscard]] int getInt(const std::string& key, int fallback = 0) const;
    [[nodiscard]] double getNumber(const std::string& key, double fallback = 0) const;
    [[nodiscard]] std::vector<std::string> getStringList(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value) { data_[key] = std::move(value); }
    /// Keys a later load gave with another kind of value than the first (a text for a
    /// true/false, ...): each is refused, keeps its earlier value and is described here.
    std::vector<std::string> warnings;

private:
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace puka
