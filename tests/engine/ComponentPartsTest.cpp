// A behaviour made of parts: each part's fields and operations sit in the behaviour's own tables,
// so a scene sets them and a button or a delayed call runs them by the behaviour's names, and
// each object's behaviour reaches its own part, not another's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

struct Door {
    GameObject* panel = nullptr;
    int opened = 0;
    std::vector<int> marks;
    void open() {
        ++opened;
        if (panel) panel->setActive(true);
    }
    void mark(int n) { marks.push_back(n); }
};

class House final : public Behaviour {
public:
    Door front;
    Door back;
    static void describe(TypeBuilder<House>& t) {
        auto f = t.part(&House::front);
        f.field("frontPanel", &Door::panel).field("frontOpened", &Door::opened).field("frontMarks", &Door::marks);
        f.method("openFront", &Door::open).method("markFront", &Door::mark);
        auto b = t.part(&House::back);
        b.field("backPanel", &Door::panel);
        b.methodOn("closeBack", [](Door& d) {
            if (d.panel) d.panel->setActive(false);
        });
    }
};

PUKA_REGISTER(House) { House::describe(t); }

// Two houses, each with its own front panel; the second house's back panel is shown.
constexpr const char* kTwoHouses = R"({"objects": [
    {"name": "A", "components": [{"type": "House", "frontPanel": "A/Front", "frontMarks": [1, 2]}],
     "children": [{"name": "Front", "active": false}]},
    {"name": "B", "components": [{"type": "House", "frontPanel": "B/Front", "backPanel": "B/Back", "frontOpened": 5}],
     "children": [{"name": "Front", "active": false}, {"name": "Back"}]}
]})";

struct Houses {
    Harness h;
    House* a = nullptr;
    House* b = nullptr;
    bool load() {
        auto s = h.engine().loadSceneJson(nlohmann::json::parse(kTwoHouses), "houses.json");
        if (!s.ok()) return false;
        a = h.engine().find("A")->getComponent<House>();
        b = h.engine().find("B")->getComponent<House>();
        return a && b;
    }
};

TEST(ComponentParts, TheSceneSetsEachObjectsOwnPartByTheBehavioursFieldNames) {
    Houses w;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.a->front.panel, w.h.engine().find("A")->children()[0]);
    EXPECT_EQ(w.b->front.panel, w.h.engine().find("B")->children()[0]);
    EXPECT_EQ(w.a->front.marks, (std::vector<int>{1, 2}));
    EXPECT_EQ(w.a->front.opened, 0);
    EXPECT_EQ(w.b->front.opened, 5);
    EXPECT_EQ(w.b->back.panel, w.h.engine().find("B")->children()[1]);
    EXPECT_NE(w.b->front.panel, w.b->back.panel) << "two parts of one type keep apart";
    // Scripts read the part's fields as the behaviour's.
    const FieldInfo* opened = w.b->typeInfo().field("frontOpened");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(std::get<int>(opened->read(*w.b, 0)), 5);
    EXPECT_EQ(std::get<int>(w.a->typeInfo().field("frontMarks")->read(*w.a, 1)), 2);
}

TEST(ComponentParts, OperationsByNameRunOnTheCallersOwnPart) {
    Houses w;
    ASSERT_TRUE(w.load());
    Engine& e = w.h.engine();
    ASSERT_TRUE(e.callMethod(*w.b, "openFront", 0));
    EXPECT_EQ(w.b->front.opened, 6);
    EXPECT_EQ(w.a->front.opened, 0);
    EXPECT_TRUE(w.b->front.panel->activeSelf());
    EXPECT_FALSE(w.a->front.panel->activeSelf());
    ASSERT_TRUE(e.callMethod(*w.a, "markFront", 7));
    EXPECT_EQ(w.a->front.marks, (std::vector<int>{1, 2, 7}));
    EXPECT_TRUE(w.b->front.marks.empty());
    ASSERT_TRUE(e.callMethod(*w.b, "closeBack", 0));
    EXPECT_FALSE(w.b->back.panel->activeSelf());
    // A delayed call by name reaches the part too.
    w.a->invoke("openFront", 0.5f);
    w.h.seconds(0.6);
    EXPECT_EQ(w.a->front.opened, 1);
    EXPECT_FALSE(e.callMethod(*w.a, "openBack", 0)) << "only the names registered exist";
}

}  // namespace
}  // namespace puka::test
