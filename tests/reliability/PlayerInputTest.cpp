// Text the player types is hostile input: the redeem field gets very long text, control
// characters and invalid UTF-8. What the field keeps is capped, printable and valid UTF-8,
// and a wrong code grants nothing, whatever bytes it was made of.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "engine/UI.h"

namespace puka::reliability {
namespace {

/// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF); counts code points.
bool validUtf8(const std::string& s, int& codePoints) {
    codePoints = 0;
    for (std::size_t i = 0; i < s.size(); ++codePoints) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
        if (len == 0 || i + len > s.size()) return false;
        unsigned cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool hasControl(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return true;
    }
    return false;
}

struct Hostile {
    const char* name;
    std::string text;
};

std::vector<Hostile> hostileTexts() {
    return {
        {"very long", std::string(100000, 'A')},
        {"very long multi-byte",
         [] {
             std::string s;
             for (int i = 0; i < 20000; ++i) s += "\xF0\x9F\x90\xB1";  // a cat, four bytes each
             return s;
         }()},
        {"control characters", std::string("PU\x01K\x02A\x1b[2J\x7f\x08\t2024", 17)},
        {"C1 controls",
         "PUKA\xC2\x85\xC2\x9B"
         "2025"},
        {"truncated sequences", "\xE2\x82\xF0\x9F\x90PUKA\xC3"},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF"},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80\xF8\x88\x80\x80\x80"},
        {"lone continuation bytes", "\x80\x81\xBF\xFE\xFF"},
        {"NUL in the middle", std::string("PUKA\0"
                                          "2025",
                                          9)},
    };
}

TEST(TypedText, IsCappedPrintableAndValidUtf8) {
    constexpr int kLimit = 32;
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.name);
        std::string kept = sanitizeTyped(h.text, kLimit);
        int count = 0;
        EXPECT_TRUE(validUtf8(kept, count)) << "kept bytes are not UTF-8";
        EXPECT_LE(count, kLimit);
        EXPECT_FALSE(hasControl(kept));
    }
    EXPECT_EQ(sanitizeTyped("Kucing \xF0\x9F\x90\xB1 caf\xC3\xA9", kLimit), "Kucing \xF0\x9F\x90\xB1 caf\xC3\xA9")
        << "valid text stays as typed";
}

// Through the binary: the script opens the redeem panel, types into the field and presses
// redeem; on the small fixture menu and, once they exist, on the game's own scenes.
struct Menu {
    const char* name;
    bool realScenes;
    const char* opening;  // commands from the menu's first frame to a shown redeem panel
};

const Menu kMenus[] = {
    {"fixture", false, "press PredeemShow\nframes 1\n"},
    {"game", true,
     "tap DailyRewardsInterface.buttonClaim\nframes 2\ntry tap DailyRewardsInterface.buttonCloseReward\nframes 1\n"
     "try tap DailyRewardsInterface.buttonClose\nframes 1\ntry tap DailyRewardsInterface.buttonCloseWindow\nframes 1\n"
     "try press PsettingShow\nframes 1\npress PredeemShow\nframes 1\n"},
};

void PrintTo(const Menu& m, std::ostream* os) { *os << m.name; }

class RedeemField : public ::testing::TestWithParam<Menu> {
protected:
    void SetUp() override {
        if (GetParam().realScenes) {
            ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
        }
        assets_ = GetParam().realScenes ? realAssets(dir_) : fixtureAssets(dir_);
        script_ = dir_.file("session.script");
    }
    ChildResult redeem(const std::string& typed) {
        std::string data = dir_.folder("data-" + std::to_string(runs_++));
        writeFile(script_, std::string("load Menu\nframes 130\n") + GetParam().opening +
                               "type MenuController.redeemInput " + typed +
                               "\nframes 1\nprint text InputField.textComponent\nprint text InputField.characterLimit\n"
                               "print static MenuController.coin\npress reedemNow\nframes 2\nprint pref Mcode\n"
                               "print pref Mcoin\n");
        return runGame(assets_, data, script_);
    }
    static std::string printed(const std::string& out, const std::string& what) {
        auto at = out.find(what + " = ");
        if (at == std::string::npos) return "<not printed>";
        auto from = at + what.size() + 3;
        return out.substr(from, out.find('\n', from) - from);
    }
    TempDir dir_;
    std::string assets_, script_;
    int runs_ = 0;
};

TEST_P(RedeemField, HostileTextIsAWrongCodeAndNothingBreaks) {
    for (const auto& h : hostileTexts()) {
        SCOPED_TRACE(h.name);
        ChildResult r = redeem(h.text);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err.substr(0, 400);
        std::string shown = printed(r.out, "text InputField.textComponent");
        int count = 0, limit = std::atoi(printed(r.out, "text InputField.characterLimit").c_str());
        EXPECT_TRUE(validUtf8(shown, count));
        EXPECT_GT(limit, 0);
        EXPECT_LE(count, limit) << "input length is capped";
        EXPECT_FALSE(hasControl(shown));
        EXPECT_EQ(printed(r.out, "pref Mcode"), "<absent>") << "a wrong code is not counted";
        std::string before = printed(r.out, "static MenuController.coin");
        EXPECT_EQ(printed(r.out, "pref Mcoin"), before == "0" ? "<absent>" : before) << "a wrong code grants nothing";
    }
}

// The same session with the right code grants the gift, so the cases above are refused for
// their text, not because the session cannot redeem at all.
TEST_P(RedeemField, TheRightCodeIsAccepted) {
    ChildResult r = redeem("pawsparkle");
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err;
    EXPECT_EQ(printed(r.out, "pref Mcode"), "1");
    EXPECT_NE(printed(r.out, "pref Mcoin"), printed(r.out, "static MenuController.coin"))
        << "the gift's coins are saved";
}

INSTANTIATE_TEST_SUITE_P(Menus, RedeemField, ::testing::ValuesIn(kMenus),
                         [](const ::testing::TestParamInfo<Menu>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace puka::reliability
