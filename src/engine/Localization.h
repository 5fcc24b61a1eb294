// Phrases by key in the current language, from assets/lang/LANG.json. A missing key returns
// the key itself and is logged once.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace puka {

class Log;

class Localization {
public:
    Localization() = default;
    void setDirectory(std::string dir) { dir_ = std::move(dir); }
    /// Switches language; on failure the current language stays and the reason is returned.
    Status setLanguage(const std::string& lang);
    [[nodiscard]] const std::string& language() const { return lang_; }
    [[nodiscard]] std::string get(const std::string& key) const;
    /// `phrase` with every `hole` in it ("{n}", "{name}") filled with `value`.
    [[nodiscard]] static std::string filled(std::string phrase, const std::string& hole, const std::string& value);
    [[nodiscard]] bool has(const std::string& key) const { return phrases_.count(key) != 0; }
    /// A hole filled in every phrase that has it, in every language ("{jump}": the control that
    /// jumps now); set again whenever what it names changes.
    void setStandingHole(const std::string& hole, const std::string& value) { standing_[hole] = value; }
    [[nodiscard]] std::vector<std::string> available() const;
    void setLog(Log* log) { log_ = log; }
    /// Changes each time the language changes, so texts can re-read their phrase.
    [[nodiscard]] int revision() const { return revision_; }
    Status loadText(const std::string& lang, const std::string& text, const std::string& origin);

private:
    std::string dir_;
    std::string lang_;
    std::map<std::string, std::string> phrases_;
    std::map<std::string, std::string> standing_;
    mutable std::set<std::string> reported_;
    Log* log_ = nullptr;
    int revision_ = 0;
};

}  // namespace puka
