// How a scene field that names another object finds it: one object or a failed load, never the
// first of several that share a name.
#include <gtest/gtest.h>

#include <string>

#include "Probe.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// Two objects named Icon (told apart by their tags), one beside the holder and one under HUD;
// REF is what the holder's field says.
std::string twoIcons(const std::string& ref) {
    return R"({"objects": [
        {"name": "Panel", "children": [
            {"name": "Holder", "components": [{"type": "Probe", "other": ")" + ref + R"("}]},
            {"name": "Icon", "tag": "panel"}]},
        {"name": "HUD", "children": [{"name": "Icon", "tag": "hud"}, {"name": "Only", "tag": "only"}]},
        {"name": "Twins", "tag": "twins", "children": [{"name": "Icon", "tag": "twin1"}, {"name": "Icon", "tag": "twin2"}]}
    ]})";
}

TEST(SceneReferences, APathPicksTheOneMeantOfSameNamedObjects) {
    struct Case {
        const char* ref;
        const char* tag;
    };
    const Case cases[] = {
        {"../Icon", "panel"},       // relative to the holder: its sibling
        {"./../Icon", "panel"},
        {"HUD/Icon", "hud"},        // from a name unique in the scene
        {"Only", "only"},           // a name unique in the scene needs no path
        {"Twins/Icon/..", "twins"}, // two ways up to one object are one match
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        Harness h;
        auto s = h.engine().loadSceneJson(nlohmann::json::parse(twoIcons(c.ref)), "refs.json");
        ASSERT_TRUE(s.ok()) << s.error();
        auto* probe = h.find<Probe>();
        ASSERT_NE(probe->other, nullptr);
        EXPECT_EQ(probe->other->tag, c.tag);
    }
}

TEST(SceneReferences, ANameOrPathMatchingSeveralObjectsFailsTheLoadNamingEach) {
    struct Case {
        const char* ref;
        std::vector<std::string> places;  // each must appear in the message
    };
    const Case cases[] = {
        {"Icon",
         {"\"Icon\" matches 4 objects", "Panel/Icon (objects[0](Panel).children[1](Icon))",
          "HUD/Icon (objects[1](HUD).children[0](Icon))", "Twins/Icon (objects[2](Twins).children[0](Icon))",
          "Twins/Icon (objects[2](Twins).children[1](Icon))"}},
        {"Twins/Icon", {"\"Twins/Icon\" matches 2 objects", "objects[2](Twins).children[0](Icon)",
                        "objects[2](Twins).children[1](Icon)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        Harness h;
        auto s = h.engine().loadSceneJson(nlohmann::json::parse(twoIcons(c.ref)), "refs.json");
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().rfind("refs.json: objects[0](Panel).children[0](Holder).components[0].other: ", 0), 0u)
            << s.error();
        for (const auto& p : c.places) EXPECT_NE(s.error().find(p), std::string::npos) << p << "\n" << s.error();
        EXPECT_EQ(h.engine().liveObjectCount(), 0u) << "a failed load leaves nothing behind";
    }
}

TEST(SceneReferences, ARelativePathNeverFallsBackToANameElsewhere) {
    // "./Icon" means a child of the holder, which has none: the HUD's Icon must not stand in.
    for (const char* ref : {"./Icon", "../Only", "../../Nowhere"}) {
        SCOPED_TRACE(ref);
        Harness h;
        auto s = h.engine().loadSceneJson(nlohmann::json::parse(twoIcons(ref)), "refs.json");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(std::string("no object named \"") + ref + "\""), std::string::npos) << s.error();
    }
}

TEST(SceneReferences, AButtonsTargetSharingANameFailsTheLoad) {
    Harness h;
    auto s = h.engine().loadSceneJson(nlohmann::json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe"}]},
        {"name": "Box", "children": [{"name": "A", "components": [{"type": "Probe"}]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pick", "components": [{"type": "RectTransform", "pos": [0, 0], "size": [100, 50]},
                {"type": "Image"}, {"type": "Button", "onClick": [{"target": "A", "method": "pick", "arg": 3}]}]}]}
    ]})"), "click.json");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("\"A\" matches 2 objects: A (objects[0](A)) and Box/A (objects[1](Box).children[0](A))"),
              std::string::npos)
        << s.error();
}

}  // namespace
}  // namespace puka::test
