// A description built on a template: its own keys over the template's, the template's parts and
// children as the template has them, and children it adds after the template's.
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace puka::test {
namespace {

// Type names in the order components() gives them, so comparing the result with a vector checks
// order and count as well as presence.
std::vector<std::string> partsOf(const GameObject& o) {
    std::vector<std::string> types;
    for (auto& c : o.components()) types.push_back(c->typeInfo().name);
    return types;
}

// Direct children by name; what hangs below them needs a call of its own, as for
// Loaded/GunMissile.
std::vector<std::string> childrenOf(const GameObject& o) {
    std::vector<std::string> names;
    for (auto* c : o.children()) names.push_back(c->name);
    return names;
}

TEST(Templates, ADescriptionsKeysGoOverTheTemplatesAndItsChildrenComeAfterTheTemplates) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [
        {"template": "GunMissile", "name": "Shot", "position": [1, 2, 0]},
        {"template": "GunMissile", "name": "Loaded", "children": [{"name": "Extra"}, {"template": "GunMissile"}]},
        {"template": "GunMissile"}
    ]})"));
    const std::vector<std::string> missileParts{"Rigidbody2D", "BoxCollider2D", "BulletController"};
    GameObject* shot = h.object("Shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->transform.localPosition.x, 1);
    EXPECT_EQ(shot->transform.localPosition.y, 2);
    EXPECT_EQ(partsOf(*shot), missileParts);
    EXPECT_EQ(childrenOf(*shot), (std::vector<std::string>{"Art"}));
    GameObject* loaded = h.object("Loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(partsOf(*loaded), missileParts);
    // The template's Art comes first, then the two added children in the order the description
    // lists them; the second has no name key and shows up as GunMissile.
    EXPECT_EQ(childrenOf(*loaded), (std::vector<std::string>{"Art", "Extra", "GunMissile"}));
    // The path picks the child under Loaded, since a top-level object bears the same name.
    GameObject* nested = h.object("Loaded/GunMissile");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(partsOf(*nested), missileParts);
    EXPECT_EQ(childrenOf(*nested), (std::vector<std::string>{"Art"}));
    GameObject* plain = h.object("GunMissile");
    ASSERT_NE(plain, nullptr) << "without a name of its own it takes the template's";
    // Art alone: the children Loaded adds must not leak into the template, though Loaded is
    // described before this object.
    EXPECT_EQ(childrenOf(*plain), (std::vector<std::string>{"Art"}));
}

}  // namespace
}  // namespace puka::test
