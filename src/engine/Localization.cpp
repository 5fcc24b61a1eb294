/*
 * Answers phrase lookups from one language's map at a time. setLanguage reads the file and hands
 * its text to loadText, which builds the new map aside and touches the members only after every
 * entry has proved to be a string. get fills the standing holes in a copy, so stored phrases keep
 * their holes for later values.
 */
#include "engine/Localization.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace puka {

namespace {
constexpr std::uintmax_t kMaxPhraseFileBytes = 4 * 1024 * 1024;  // a language's phrases are tens of KB
}

Status Localization::loadText(const std::string& lang, const std::string& text, const std::string& origin) {
    auto parsed = parseJson(text, origin);
    if (!parsed) return Status::failure(parsed.error());
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return Status::failure(origin + ": expected an object of phrase key to text");
    std::map<std::string, std::string> phrases;
    for (auto& [k, v] : j.items()) {
        if (!v.is_string()) return Status::failure(origin + ": phrase \"" + k + "\" is not a text");
        phrases[k] = v.get<std::string>();
    }
    phrases_ = std::move(phrases);
    lang_ = lang;
    reported_.clear();
    ++revision_;
    return Ok{};
}

Status Localization::setLanguage(const std::string& lang) {
    // The name becomes part of a path: a slash or dot, as in "../en", is refused before the path
    // is built.
    for (char c : lang)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return Status::failure("language name \"" + lang + "\" is not valid");
    std::string path = dir_ + "/" + lang + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::failure(path + ": cannot be read");
    std::error_code ec;
    if (auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxPhraseFileBytes)
        return Status::failure(path + ": file is too large (" + std::to_string(size) + " bytes)");
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(lang, ss.str(), path);
}

std::string Localization::get(const std::string& key) const {
    auto it = phrases_.find(key);
    if (it != phrases_.end()) {
        std::string phrase = it->second;
        for (const auto& [hole, value] : standing_)
            if (phrase.find(hole) != std::string::npos) phrase = filled(std::move(phrase), hole, value);
        return phrase;
    }
    // The insert succeeds only the first time a key is missed; loadText empties the set, so each
    // load reports afresh.
    if (log_ && reported_.insert(key).second) log_->error("missing phrase \"" + key + "\" for language " + lang_);
    return key;
}

std::string Localization::filled(std::string phrase, const std::string& hole, const std::string& value) {
    // An empty hole would match at every position, and the loop below would never end.
    if (hole.empty()) return phrase;
    // The search resumes past the inserted text, so a value containing the hole is not filled
    // again: "{n}/{n}" with "12" becomes "12/{n}", then is searched from offset 2.
    for (auto at = phrase.find(hole); at != std::string::npos; at = phrase.find(hole, at + value.size()))
        phrase.replace(at, hole.size(), value);
    return phrase;
}

std::vector<std::string> Localization::available() const {
    std::vector<std::string> out;
    std::error_code ec;
    // A directory that cannot be opened sets ec and yields no entries, so the list comes back
    // empty.
    for (auto& e : std::filesystem::directory_iterator(dir_, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace puka
