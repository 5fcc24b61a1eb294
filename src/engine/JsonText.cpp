#include "engine/JsonText.h"

#include <algorithm>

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
}  // namespace

Result<nlohmann::json> parseJson(const std::string& text, const std::string& origin) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1: the offending character, or one past the end of a cut-off text.
        std::size_t pos = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(pos), '\n');
        std::size_t newline = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
        std::size_t column = newline == std::string::npos ? pos + 1 : pos - newline;
        return Result<nlohmann::json>::failure(origin + ": not valid JSON at line " + std::to_string(line) +
                                               ", column " + std::to_string(column) + " (" + reason(e) + ")");
    }
}

}  // namespace puka
