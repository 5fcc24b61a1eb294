#include "platform/BoardProtocol.h"

#include <cstdint>

namespace puka::board {

namespace {

/// Length of the UTF-8 sequence starting at `s[i]` and its code point, or 0 when it is not one.
std::size_t utf8At(std::string_view s, std::size_t i, std::uint32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    cp = n == 1 ? c : c & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and code points past Unicode are not characters.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
    return n;
}

bool isControl(std::uint32_t cp) {
    // C0, DEL and C1 controls; the line and paragraph separators; bidirectional overrides and
    // isolates, which would turn the rest of a board's row around.
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202a && cp <= 0x202e) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff;
}

}  // namespace

std::string cleanName(std::string_view raw) {
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < raw.size();) {
        std::uint32_t cp = 0;
        std::size_t n = utf8At(raw, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        std::string_view ch = raw.substr(i, n);
        i += n;
        bool blank = cp == ' ' || (cp >= '\t' && cp <= '\r') || cp == 0xa0 || cp == 0x3000;
        if (!blank && isControl(cp)) continue;
        if (blank) {
            space = !out.empty();
            continue;
        }
        std::size_t need = ch.size() + (space ? 1 : 0);
        if (out.size() + need > kMaxNameBytes) break;
        if (space) out += ' ';
        space = false;
        out += ch;
    }
    return out;
}

std::string signedMessage(std::string_view name, std::string_view recording) {
    std::string m = "puka-board-run/1\n";
    m += name;
    m += '\n';
    m += recording;
    return m;
}

}  // namespace puka::board
