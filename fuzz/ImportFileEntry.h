// Fuzz entry: a save file given to --import. The input is the file's text; it is checked as the
// import checks it and, when accepted, imported into a data folder of this process and exported
// again. Beyond not crashing: every key an accepted file brings in is one the game reads as it
// was meant (the profile's key table agrees), and the exported file is accepted again.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/SafeFiles.h"
#include "platform/SaveTransfer.h"
#include "profile/ProfileKeys.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxImportInput = 64 * 1024;  // bytes

/// A folder of this process for the data and the files, removed by the system's temp cleaning.
inline const std::string& importFolder() {
    static const std::string folder = [] {
        char templ[] = "/tmp/puka-fuzz-import-XXXXXX";
        const char* made = ::mkdtemp(templ);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

inline bool importFile(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxImportInput) return true;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto checked = checkSave(text, "fuzz.json", checkProfileValue);
    if (!checked) return !checked.error().empty();
    // Accepted: every key must pass the table on its own too.
    for (const auto& [key, entry] : (*checked)["profile"].items()) {
        const auto& v = entry["value"];
        std::string type = entry["type"].get<std::string>();
        PrefValue value = type == "int"     ? PrefValue(static_cast<std::int32_t>(v.get<std::int64_t>()))
                          : type == "float" ? PrefValue(static_cast<float>(v.get<double>()))
                                            : PrefValue(v.get<std::string>());
        if (!checkProfileValue(key, value)) return false;
    }
    namespace fs = std::filesystem;
    const std::string dir = importFolder() + "/data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string file = importFolder() + "/save.json";
    if (!replaceFile(file, text)) return true;
    auto imported = importSave(dir, file, "20260301-090000", checkProfileValue);
    // The stores' tables are checked against the live schema only here: a refusal is fine.
    if (!imported) return !imported.error().empty();
    const std::string out = importFolder() + "/again.json";
    if (!exportSave(dir, out, checkProfileValue)) return false;
    std::string again;
    {
        std::FILE* f = std::fopen(out.c_str(), "rb");
        if (!f) return false;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) again.append(buf, n);
        std::fclose(f);
    }
    return checkSave(again, "again.json", checkProfileValue).ok();
}

}  // namespace puka::fuzz
