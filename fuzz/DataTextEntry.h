// Fuzz entries: the data texts the game reads at start, through their real loaders: a
// settings file (shipped keys overlaid by the input), a phrase file, and an SVG picture's
// declared size. Beyond not crashing: a refusal always says why and names the file, an
// accepted file reads back through every getter, and an accepted size is a drawable one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Localization.h"
#include "engine/Settings.h"
#include "platform/SvgRaster.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxDataInput = 256 * 1024;  // bytes; the game's own files are a few KB

inline bool settingsText(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxDataInput) return true;
    Settings s;
    // The shipped kinds, so the overlay meets the same checks as a --settings file.
    if (!s.loadText(R"({"useWorldClockApi": true, "storeUrl": "https://x", "achievementIDs": ["a"], "adsEnabled": false,
                        "volume": 0.5, "limit": 3})", "shipped"))
        return false;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = s.loadText(text, "fuzz.json");
    if (!loaded) return loaded.error().rfind("fuzz.json: ", 0) == 0;
    for (const auto& w : s.warnings)
        if (w.rfind("fuzz.json: ", 0) != 0) return false;
    (void)s.getBool("useWorldClockApi");
    (void)s.getString("storeUrl");
    (void)s.getStringList("achievementIDs");
    (void)s.getNumber("volume");
    (void)s.getInt("limit");
    return true;
}

inline bool phraseText(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxDataInput) return true;
    Localization l;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto loaded = l.loadText("en", text, "lang/en.json");
    if (!loaded) return loaded.error().rfind("lang/en.json: ", 0) == 0;
    (void)l.get("SAVE_FAILED");
    (void)l.get("");
    return true;
}

inline bool svgSize(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxDataInput) return true;
    auto svg = svgFromText(std::string(reinterpret_cast<const char*>(data), size));
    return !svg || (svg->width >= 1 && svg->width <= 16384 && svg->height >= 1 && svg->height <= 16384);
}

}  // namespace puka::fuzz
