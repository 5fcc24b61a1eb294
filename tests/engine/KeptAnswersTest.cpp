// Answers the engine keeps between changes instead of walking the scene again: whether an
// object is shown in the hierarchy, and the frame's answer to "which object has this tag".
#include <gtest/gtest.h>

#include <functional>

#include "support/Harness.h"

namespace puka::test {
namespace {

// Loads one small scene in both tests and changes it through the engine, comparing each answer
// with what the scene now holds. The visibility test asks right after a change and again after a
// frame, while the tag test expects a change to show only once step() has begun a new frame.
// Hidden stands before Shown with the same tag, so whichever comes first among the shown ones is
// the match.
constexpr const char* kTagged = R"({"objects": [
    {"name": "Hidden", "tag": "Magnet", "active": false},
    {"name": "Shown", "tag": "Magnet"},
    {"name": "Box", "children": [{"name": "Inner", "children": [{"name": "Leaf"}]}]}
]})";

TEST(KeptAnswers, ShownInHierarchyFollowsEveryChange) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTagged));
    GameObject* box = h.object("Box");
    GameObject* inner = h.object("Box/Inner");
    GameObject* leaf = h.object("Box/Inner/Leaf");
    GameObject* hidden = h.object("Hidden");
    ASSERT_TRUE(box && inner && leaf && hidden);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leafShown;
    };
    // The steps add up, each starting from the state the last one left. Inner stays under Hidden
    // from the fourth on, so in the sixth the leaf's old parent is hidden and only the move to the
    // root can make it shown.
    const Step steps[] = {
        {"as loaded", [] {}, true},
        {"the grandparent hidden", [&] { box->setActive(false); }, false},
        {"the grandparent shown again", [&] { box->setActive(true); }, true},
        {"the parent moved under a hidden object", [&] { inner->setParent(hidden); }, false},
        {"the hidden object shown", [&] { hidden->setActive(true); }, true},
        {"the leaf taken out to the root", [&] { hidden->setActive(false), leaf->setParent(nullptr); }, true},
        {"the leaf hidden itself", [&] { leaf->setActive(false); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (void)leaf->activeInHierarchy();  // asked before the change, so an answer is kept
        s.change();
        // Checked before and after a frame, so neither a late update nor one undone by the frame
        // passes.
        EXPECT_EQ(leaf->activeInHierarchy(), s.leafShown);
        h.step();
        EXPECT_EQ(leaf->activeInHierarchy(), s.leafShown);
    }
    h.engine().destroy(leaf);
    h.step();  // frees it at the frame's end; the parent it had still answers for itself
    // Hidden was switched off in the sixth step and Box back on in the third; losing the leaf must
    // change neither.
    EXPECT_FALSE(hidden->activeInHierarchy());
    EXPECT_TRUE(box->activeInHierarchy());
}

TEST(KeptAnswers, ATagsAnswerHoldsForItsFrameAndFollowsChangesAfterIt) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kTagged));
    Engine& e = h.engine();
    GameObject* hidden = h.object("Hidden");
    GameObject* shown = h.object("Shown");
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), shown);
    hidden->setActive(true);
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), shown) << "the first answer of a frame holds for the frame";
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), hidden) << "the next frame sees the earlier object shown";
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), hidden) << "nothing changed: the same answer";
    hidden->setActive(false);
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), shown);
    e.destroy(shown);
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), nullptr) << "the only shown one destroyed";
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), nullptr);
    GameObject& late = e.createObject("Late");
    late.tag = "Magnet";
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), &late) << "a new object is searched too";
    // Late's own active flag stays on; Hidden, off since earlier, is what takes it out of the
    // search.
    late.setParent(hidden);
    h.step();
    EXPECT_EQ(e.findWithTagThisFrame("Magnet"), nullptr) << "moved under a hidden parent";
    EXPECT_EQ(e.findWithTagThisFrame("Player"), nullptr);
}

}  // namespace
}  // namespace puka::test
