// Which frames count as play for the --stats figures: only those in which the cat runs.
#include <gtest/gtest.h>

#include "app/Run.h"
#include "engine/Physics.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// With a gravity scale of 0 the cat, which has no ground under it here, picks up no falling speed
// during the steps, so its velocity is only what a case sets.
constexpr const char* kCat = R"({"objects": [
  {"name": "Cat", "tag": "Player", "components": [{"type": "Rigidbody2D", "gravityScale": 0}]}]})";

TEST(RunMoving, OnlyARunningCatIsPlay) {
    struct Case {
        const char* name;
        float speed;
        bool locked;
        float timeScale;
        bool moving;
    };
    const Case cases[] = {
        {"the cat runs", 5, false, 1, true},
        {"the cat stands (a finished run)", 0, false, 1, false},
        {"a lesson holds the cat", 5, true, 1, false},
        {"the run is paused", 5, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        ASSERT_TRUE(h.loadJson(kCat));
        auto* body = h.object("Cat")->getComponent<Rigidbody2D>();
        body->setLocked(c.locked);
        body->setVelocity({c.speed, 0});
        h.step(3);
        // The scale changes only after three frames at normal speed, so in the paused case the
        // body was already moving at 5 when time stops. The step after it runs one frame under the
        // new scale before the question is asked.
        h.engine().time().timeScale = c.timeScale;
        h.step();
        EXPECT_EQ(runMoving(h.engine()), c.moving);
    }
}

// A scene with no cat has to answer false rather than fail.
TEST(RunMoving, NoCatNoPlay) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "Menu"}]})"));
    h.step();
    EXPECT_FALSE(runMoving(h.engine()));
}

}  // namespace
}  // namespace puka::test
