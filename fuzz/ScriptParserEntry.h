// Fuzz entry: the text of an automation script and a command line. The script is split into
// commands (parseScript), every word that looks like CLASS.FIELD[i] or a clock time goes
// through its parser, and the input cut at newlines is read as argv by parseOptions. Running
// the commands needs a booted game and is left to the end-to-end tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/Query.h"

namespace puka::fuzz {

inline constexpr std::size_t kMaxScriptInput = 64 * 1024;  // bytes
inline constexpr std::size_t kMaxArgs = 64;

inline bool scriptParser(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxScriptInput) return true;
    std::string text(reinterpret_cast<const char*>(data), size);
    int lastLine = 0;
    for (const auto& line : parseScript(text)) {
        // Lines come in order, each with at least one word and no comment.
        if (line.number <= lastLine || line.words.empty() || line.words[0][0] == '#') return false;
        lastLine = line.number;
        for (const auto& w : line.words) {
            (void)parseFieldPath(w);
            (void)parseClockText(w);
        }
    }
    std::vector<std::string> args{"puka"};
    std::size_t start = 0;
    while (start <= text.size() && args.size() < kMaxArgs) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        args.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto options = parseOptions(static_cast<int>(args.size()), argv.data());
    // An accepted clock is a real calendar time.
    if (options && options->clock && !isValidCivil(options->clock->civil())) return false;
    return true;
}

}  // namespace puka::fuzz
