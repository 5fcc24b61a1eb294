// Broken game data: one file of a copy of assets/ is malformed, of the wrong shape, missing a
// field, of a wrong type or enormous, and the real binary is started on it. Each must stop
// with exit code 1 and a message naming the file and the place, never crash or hang, and
// leave the player's profile exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ChildProcess.h"
#include "TestFiles.h"

namespace puka::reliability {
namespace {

namespace fs = std::filesystem;

// Puts one bad file at a time into a copy of the game data, runs whole headless sessions on it and
// judges them by exit code, standard error and the profile left behind. A row of cases() pairs a
// file with a function that turns its original text into the broken one; the table test puts the
// original back before the next row. The other tests write templates or scripts of their own over
// the same fixture, which supplies the assets, the saved profile and the session script.
constexpr std::size_t kEnormousBytes = 9 * 1024 * 1024;  // past every loader's limit

// breakIt gets the file's whole text and returns the whole replacement; the test does the reading
// and writing. The message entries are searched one by one, so their order and the words between
// them don't matter.
struct Case {
    const char* name;
    const char* file;  // under assets/
    std::function<std::string(const std::string& original)> breakIt;
    std::vector<const char*> message;  // all must appear on standard error
};

// Half of a JSON object has lost its closing brace, so the text can't parse wherever the cut
// falls.
std::string truncated(const std::string& s) { return s.substr(0, s.size() / 2); }
// Stays well-formed JSON, 11 characters around 9437184 x's, so the syntax gives no cause for the
// refusal and the size has to.
std::string enormous(const std::string&) { return "{\"pad\": \"" + std::string(kEnormousBytes, 'x') + "\"}"; }
// Pastes the text in unescaped, so it must be valid JSON itself. A single object lands at index 0,
// hence objects[0] in the expected messages.
std::string scene(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }
// Wraps outwards from the leaf: nested(1) gives n holding leaf, and nested(80) a chain of 81
// objects, one per level.
std::string nested(int depth) {
    std::string s = "{\"name\": \"leaf\"}";
    for (int i = 0; i < depth; ++i) s = "{\"name\": \"n\", \"children\": [" + s + "]}";
    return s;
}

// Mixes whole numbers, a float and a text, so the comparison covers these kinds. 61.5 is exact in
// binary, which lets plain equality work.
const Profile kSaved = {
    {"Mcoin", 4242}, {"Mheart", 3}, {"Mtimes", 61.5f}, {"nextEnergyTime", std::string("2026-03-01T10:00:00")}};

std::vector<Case> cases() {
    auto fixed = [](std::string text) { return [text](const std::string&) { return text; }; };
    return {
        {"settings truncated", "settings.json", truncated, {"settings.json", "not valid JSON"}},
        {"settings not an object", "settings.json", fixed("[1, 2, 3]"), {"settings.json", "expected one JSON object"}},
        {"settings enormous", "settings.json", enormous, {"settings.json", "too large"}},
        {"phrases truncated", "lang/en.json", truncated, {"en.json", "not valid JSON"}},
        {"phrase of the wrong type",
         "lang/en.json",
         fixed(R"({"CLAIM": 5})"),
         {"en.json", "phrase \"CLAIM\" is not a text"}},
        {"phrases enormous", "lang/en.json", enormous, {"en.json", "too large"}},
        {"later scene truncated", "scenes/Menu.json", truncated, {"Menu.json", "not valid JSON"}},
        {"later scene enormous", "scenes/Gameplay.json", enormous, {"Gameplay.json", "too large"}},
        {"scene without objects",
         "scenes/Intro.json",
         fixed(R"({"objects": 5})"),
         {"Intro.json", "expected {\"objects\""}},
        {"object name not a text",
         "scenes/Intro.json",
         fixed(scene(R"({"name": 5})")),
         {"Intro.json", "objects[0].name: expected a text"}},
        {"component without type",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"sprite": "x"}]})")),
         {"Intro.json", "objects[0](A).components[0]", "expected {\"type\""}},
        {"unknown component",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"type": "Nope"}]})")),
         {"Intro.json", "objects[0](A).components[0]", "unknown component type \"Nope\""}},
        {"unknown field",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"type": "Camera", "zoom": 2}]})")),
         {"Intro.json", "no field \"zoom\""}},
        {"field of the wrong type",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"type": "Camera", "orthographicSize": "big"}]})")),
         {"Intro.json", "components[0].orthographicSize: expected a number"}},
        {"whole number out of range",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"type": "Text", "fontSize": 3e10}]})")),
         {"Intro.json", "fontSize: expected a whole number"}},
        {"colour out of range",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"type": "Image", "color": [300, 0, 0]}]})")),
         {"Intro.json", "color: expected colour components"}},
        {"number too large for a float",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "position": [1e300, 0]})")),
         {"Intro.json", "position: expected numbers"}},
        // Sizes the physics cannot work with: the game stops with the object named instead of
        // an assertion inside Box2D (a fuzz-found zero box under a huge scale).
        {"zero box under a huge scale",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "Crate", "components": [{"type": "BoxCollider2D", "size": [0, 0]},
             {"type": "Rigidbody2D", "bodyType": "dynamic"}], "scale": [1, 9.9999999999256e36]})")),
         {"Intro.json", "objects[0](Crate).scale"}},
        {"zero box",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "Crate", "components": [{"type": "BoxCollider2D", "size": [0, 2]},
             {"type": "Rigidbody2D", "bodyType": "dynamic"}]})")),
         {"Intro.json", "objects[0](Crate).components[0](BoxCollider2D).size"}},
        {"negative circle",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "Ball", "components": [{"type": "CircleCollider2D", "radius": -1}]})")),
         {"Intro.json", "objects[0](Ball).components[0](CircleCollider2D).radius"}},
        {"far away",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "Lost", "position": [3e37, 0]})")),
         {"Intro.json", "objects[0](Lost).position"}},
        {"reference to nothing",
         "scenes/Intro.json",
         fixed(scene(R"({"name": "A", "components": [{"type": "InputField", "textComponent": "Nowhere"}]})")),
         {"Intro.json: objects[0](A).components[0].textComponent: no object named \"Nowhere\""}},
        {"objects nested too deep", "scenes/Intro.json", fixed(scene(nested(80))), {"Intro.json", "nested too deep"}},
        {"template name with a path",
         "scenes/Intro.json",
         fixed(scene(R"({"template": "../settings"})")),
         {"template name \"../settings\" is not valid"}},
        {"template missing",
         "scenes/Intro.json",
         fixed(scene(R"({"template": "NoSuchTemplate"})")),
         {"NoSuchTemplate.json", "cannot be read"}},
        {"template truncated", "templates/SoundManager.json", truncated, {"SoundManager.json", "not valid JSON"}},
        {"template not an object",
         "templates/SoundManager.json",
         fixed("[]"),
         {"SoundManager.json", "expected one object description"}},
        {"template enormous", "templates/SoundManager.json", enormous, {"SoundManager.json", "too large"}},
    };
}

class BrokenGameData : public ::testing::Test {
protected:
    // The script sets Mcoin to 1 where kSaved has 4242, so a session that got past the broken file
    // and saved would fail the profile comparison.
    void SetUp() override {
        assets_ = fixtureAssets(dir_);
        data_ = dir_.folder("data");
        ASSERT_TRUE(writeProfile(data_, kSaved));
        script_ = dir_.file("session.script");
        writeFile(script_, "load Menu\nframes 30\nprefs-set Mcoin int 1\nquit\n");
    }
    // Compares the values read back, not the file's bytes. The ASSERT leaves just this helper and
    // not the calling test, but it keeps *p from being used when the profile can't be read.
    void expectProfileUntouched() {
        std::string error;
        auto p = readProfile(data_, error);
        ASSERT_TRUE(p) << error;
        EXPECT_EQ(*p, kSaved) << describe(*p);
        for (const auto& e : fs::directory_iterator(data_))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    }
    TempDir dir_;
    std::string assets_, data_, script_;
};

TEST_F(BrokenGameData, StopsWithExitCodeOneNamingTheFileAndPlaceAndKeepsTheProfile) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        std::string path = assets_ + "/" + c.file;
        // Kept in memory, since the next row needs the intact file: a settings.json left broken
        // could stop later rows before they reach their own file.
        std::string original = readFile(path);
        writeFile(path, c.breakIt(original));
        ChildResult r = runGame(assets_, data_, script_);
        writeFile(path, original);
        // A crash or a timeout leaves exited false and exitCode at -1, and describe() then names
        // the signal.
        EXPECT_TRUE(r.exited && r.exitCode == 1) << r.describe() << "\n" << r.err;
        for (const char* m : c.message)
            EXPECT_NE(r.err.find(m), std::string::npos) << "missing \"" << m << "\" in: " << r.err;
        expectProfileUntouched();
    }
}

// A template copy that adds children to a template whose own children are not a list used to
// throw out of the loader and end the game.
TEST_F(BrokenGameData, TemplateWithChildrenOfTheWrongShapeIsALoadError) {
    // Both files parse; the trouble appears when the scene's list with Extra has to join the
    // template's children, which are the number 5.
    writeFile(assets_ + "/templates/Odd.json", R"({"name": "Odd", "children": 5})");
    writeFile(assets_ + "/scenes/Intro.json", scene(R"({"template": "Odd", "children": [{"name": "Extra"}]})"));
    ChildResult r = runGame(assets_, data_, script_);
    EXPECT_TRUE(r.exited && r.exitCode == 1) << r.describe() << "\n" << r.err;
    EXPECT_NE(r.err.find("Intro.json: objects[0].children: the template's children are not an array"),
              std::string::npos)
        << r.err;
    expectProfileUntouched();
}

// A few small templates that each copy the next twenty times describe millions of objects: the
// load stops at a bound instead of running out of time and memory.
TEST_F(BrokenGameData, TemplatesThatMultiplyStopAtABound) {
    // The levels hold 1, 20, 400, 8000, 160000 and 3200000 objects. The first four add up to 8421,
    // so with kLevels at 3 the bound of 100000 would not be reached.
    constexpr int kLevels = 5, kCopies = 20;  // 20^5 objects
    for (int i = 0; i < kLevels; ++i) {
        std::string children;
        for (int c = 0; c < kCopies; ++c)
            children += std::string(c ? ", " : "") + "{\"template\": \"Bomb" + std::to_string(i + 1) + "\"}";
        writeFile(assets_ + "/templates/Bomb" + std::to_string(i) + ".json",
                  "{\"name\": \"Bomb" + std::to_string(i) + "\", \"children\": [" + children + "]}");
    }
    // Ends the chain with a childless object; without Bomb5.json the load could fail on a missing
    // template instead of on the bound.
    writeFile(assets_ + "/templates/Bomb" + std::to_string(kLevels) + ".json", R"({"name": "Leaf"})");
    writeFile(assets_ + "/scenes/Intro.json", scene(R"({"template": "Bomb0"})"));
    ChildResult r = runGame(assets_, data_, script_);
    EXPECT_TRUE(r.exited && r.exitCode == 1) << r.describe() << "\n" << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("Intro.json: objects[0](Bomb0)"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("more than 100000 objects"), std::string::npos) << r.err.substr(0, 300);
    expectProfileUntouched();
}

// The same data unbroken runs, so the cases above fail for the reason they name.
TEST_F(BrokenGameData, TheUnbrokenCopyRuns) {
    ChildResult r = runGame(assets_, data_, script_);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err;
}

// Script files are input too: a line of form feeds or vertical tabs has no command and used
// to crash the runner; junk bytes and an endless line are plain errors.
TEST_F(BrokenGameData, HostileScriptTextIsAnErrorNeverACrash) {
    struct ScriptCase {
        const char* name;
        std::string text;
        int exitCode;
    };
    // The junk is built with an explicit length because the zero byte inside it would otherwise
    // end the string there. Its literal is split after \x7f, or the E would be read as one more
    // hex digit. The frames count doesn't fit into 64 bits, and nan is a word the standard number
    // parsers accept.
    const ScriptCase scripts[] = {
        {"blank-looking lines", "frames 1\n\v\n\f\n \v\t\r\r\nprint scene\n", 0},
        {"binary junk",
         std::string("\x7f"
                     "ELF\x01\x02\x00\xff\xfe garbage\n",
                     16),
         2},
        {"one enormous line", "print pref " + std::string(4 * 1024 * 1024, 'k') + "\n", 0},
        {"a number past every range", "frames 99999999999999999999999\n", 2},
        {"a seconds count that is not a number", "seconds nan\n", 2},
    };
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.name);
        writeFile(script_, s.text);
        ChildResult r = runGame(assets_, data_, script_);
        EXPECT_TRUE(r.exited && r.exitCode == s.exitCode) << r.describe() << "\n" << r.err.substr(0, 300);
        if (s.exitCode == 2) { EXPECT_NE(r.err.find("script line 1"), std::string::npos) << r.err.substr(0, 300); }
    }
}

}  // namespace
}  // namespace puka::reliability
