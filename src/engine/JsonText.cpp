#include "engine/JsonText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace puka {

namespace {
/// What went wrong, without the parser's own prefix and place ("[json.exception...] parse
/// error at line 1, column 3: syntax error while parsing value - unexpected ','").
std::string reason(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (auto at = what.find(": "); at != std::string::npos) what = what.substr(at + 2);
    if (auto dash = what.find(" - "); what.rfind("syntax error", 0) == 0 && dash != std::string::npos)
        what = what.substr(dash + 3);
    // The echo of the text read so far says nothing the line and column do not.
    if (auto echo = what.find("; last read: '"); echo != std::string::npos) {
        auto close = what.find("'; ", echo + 14);
        what.erase(echo, close == std::string::npos ? std::string::npos : close + 1 - echo);
    }
    return what;
}
struct Place {
    long line;
    std::size_t column;
};

Place placeOf(const std::string& text, std::size_t pos) {
    auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n');
    std::size_t newline = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
    return {line, newline == std::string::npos ? pos + 1 : pos - newline};
}

std::string at(const std::string& origin, const Place& p) {
    return origin + ": not valid JSON at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

/// Where the text first opens more than kMaxJsonDepth arrays and objects, or npos. The parser
/// itself would manage, but copying or destroying such a value recurses once per level.
std::size_t tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

}  // namespace

Result<nlohmann::json> parseJson(const std::string& text, const std::string& origin) {
    if (std::size_t deep = tooDeep(text); deep != std::string::npos)
        return Result<nlohmann::json>::failure(at(origin, placeOf(text, deep)) + " (nested deeper than " +
                                               std::to_string(kMaxJsonDepth) + " levels)");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1: the offending character, or one past the end of a cut-off text.
        std::size_t pos = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        return Result<nlohmann::json>::failure(at(origin, placeOf(text, pos)) + " (" + reason(e) + ")");
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e400") is refused outside the syntax errors.
        std::string what = e.what();
        if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        return Result<nlohmann::json>::failure(origin + ": not valid JSON (" + what + ")");
    }
}

Result<nlohmann::json> readJsonFile(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return Result<nlohmann::json>::failure(path + ": cannot be read (" + ec.message() + ")");
    if (size > maxBytes)
        return Result<nlohmann::json>::failure(path + ": file is too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return parseJson(text.str(), path);
}

}  // namespace puka
