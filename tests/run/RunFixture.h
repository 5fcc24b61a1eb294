// A small run scene for the run tests: ground, cat, sound object, the run controller and a
// canvas whose buttons sit apart from each other so each is reachable by a press.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "profile/Profile.h"
#include "run/GameManager.h"
#include "support/Harness.h"

namespace puka::test {

using nlohmann::json;

// In these nested braces the JSON library makes an object of a list whose entries are all pairs
// starting with a string, and an array of anything else. So {"type", "Text"} is a member, while
// {120, 40} stays an array.
inline json uiText(const std::string& name, float x, float y) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}, {"anchor", {0, 0}}, {"pos", {x, y}}, {"size", {120, 40}}},
              {{"type", "Text"}, {"fontSize", 28}}}}};
}

// raycastTarget is off so that an image never takes a press meant for a button, which lets images
// overlap freely.
inline json uiImage(const std::string& name, float x, float y, bool active = true) {
    return {{"name", name},
            {"active", active},
            {"components",
             {{{"type", "RectTransform"}, {"anchor", {0, 0}}, {"pos", {x, y}}, {"size", {20, 20}}},
              {{"type", "Image"}, {"raycastTarget", false}}}}};
}

// Tests press by the method named here, as in press("startGame"), not by the object's name, so
// renaming a method on the controller means changing it here too.
inline json uiButton(const std::string& name, const std::string& target, const std::string& method, float x, float y) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}, {"anchor", {0, 0}}, {"pos", {x, y}}, {"size", {60, 40}}},
              {{"type", "Image"}},
              {{"type", "Button"}, {"onClick", {{{"target", target}, {"method", method}}}}}}}};
}

inline json uiGroup(const std::string& name, bool active, json children) {
    return {{"name", name}, {"active", active}, {"children", std::move(children)}};
}

inline json worldObject(const std::string& name, const std::string& tag, float x, float y, json components) {
    return {{"name", name}, {"tag", tag}, {"position", {x, y, 0}}, {"components", std::move(components)}};
}

/// A trigger area the cat runs into (obstacle, pickup or tutorial marker).
inline json triggerAt(const std::string& name, const std::string& tag, float x, float y = -1.8f) {
    // The default y is the cat's starting height. The area then spans -2.3 to -1.3, inside the
    // height of a cat on the ground, so a running cat cannot pass without touching it.
    return worldObject(name, tag, x, y, {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {0.5, 1.0}}}});
}

inline json cat() {
    // The collider is 1.28 high, so at y -1.8 its lower edge is at -2.44, just above the ground's
    // top at -2.5. The cat therefore drops a little once it is released.
    return worldObject("Player", "Player", -4, -1.8f,
                       {{{"type", "Rigidbody2D"}, {"bodyType", "dynamic"}, {"freezeRotation", true}},
                        {{"type", "BoxCollider2D"}, {"size", {1.0, 1.28}}},
                        {{"type", "SpriteRenderer"}, {"sprite", "cat1_run1"}, {"size", {1.6, 1.28}}},
                        {{"type", "SpriteAnimation"}, {"frames", {"cat1_run1", "cat1_run2"}}, {"fps", 10}},
                        {{"type", "PlayerControl"}}});
}

inline json gameManagerComponent() {
    // The strings that name scene objects must match names given in hudCanvas or runScene, so
    // rename both together. charSkin and EffectSkins are left out, and the skin test adds them.
    json gm = {{"type", "GameManager"},
               {"panelStart", "PanelStart"}, {"panelPause", "PanelPause"}, {"panelOver", "PanelOver"},
               {"BGTimers", "BGTimers"}, {"indiS", "IndiS"}, {"indiG", "IndiG"}, {"indiM", "IndiM"},
               {"playerRB", "Player"}, {"PnotEnergy", "PnotEnergy"},
               {"audioBTN", "BtnSound"}, {"audioSwitch", {"icon_sound_on", "icon_sound_off"}},
               {"Tcoin", "Tcoin"}, {"Theart", "Theart"}, {"Tdiamond", "Tdiamond"}, {"Ttimer", "Ttimer"},
               {"valueSkillS", "ValueS"}, {"valueSkillM", "ValueM"}, {"valueSkillG", "ValueG"},
               {"valueSkillP", "ValueP"}, {"charPlayer", "Player"},
               {"shieldCD", "ShieldCD"}, {"shieldBtn", "BtnShield"}, {"IshieldCD", "IShieldCD"},
               {"gunsCD", "GunsCD"}, {"gunsBtn", "BtnGuns"}, {"IgunCD", "IGunCD"}, {"gun", "Muzzle"},
               {"bullet", "GunMissile"}, {"effectShoot", "EffectShoot"},
               {"magnetCD", "MagnetCD"}, {"magnetBtn", "BtnMagnet"}, {"ImagnetCD", "IMagnetCD"},
               {"effectMagnet", "EffectMagnet"},
               {"supportCD", "SupportCD"}, {"supportBtn", "BtnSupport"},
               {"bulletSupport", "SupportMissile"},
               {"yourScore", "YourScore"}, {"BestScore", "BestScore"},
               {"btnClaimed", "BtnClaimed"}, {"btnHome", "BtnHomeOver"},
               {"rewardChance1", 90}, {"rewardChance2", 70}, {"rewardChance3", 50}, {"rewardChance4", 30},
               {"rewardChance5", 20}, {"rewardChance6", 10},
               {"TutorialAct", "TutorialAct"}, {"OriginalEnvi", "OriginalEnvi"}, {"TutorialCanva", "TutorialCanva"},
               {"PtutorReward", "PtutorReward"}, {"pauseBtnTutor", "BtnPause"},
               {"Ploading", "Ploading"}, {"Ploader", "Ploader"}};
    // The lengths of these lists must agree with the loops that create the objects: 10 clones, 18
    // reward items, and 6 each of steps, step groups and launch points.
    json clones = json::array(), items = json::array(), steps = json::array(), all = json::array(),
         support = json::array();
    for (int i = 0; i < 10; ++i) clones.push_back("ShieldClone" + std::to_string(i));
    for (int i = 0; i < 18; ++i) items.push_back("RewardItem" + std::to_string(i));
    // Names count from 1 but the list from 0, so StepTutor[0] is "Step1", unlike the clones, items
    // and launch points, whose names start at 0.
    for (int i = 0; i < 6; ++i) steps.push_back("Step" + std::to_string(i + 1));
    for (int i = 0; i < 6; ++i) all.push_back("AllSteps" + std::to_string(i + 1));
    for (int i = 0; i < 6; ++i) support.push_back("Launch" + std::to_string(i));
    gm["shieldClone"] = clones;
    gm["rewardItems"] = items;
    gm["StepTutor"] = steps;
    gm["allSteps"] = all;
    gm["supportObj"] = support;
    return gm;
}

inline json hudCanvas() {
    const std::string gm = "GameManager";
    json c = json::array();
    // Only the first entry spells out std::pair: the list's element type is deduced from it and
    // the braced rest convert to it. Texts are 120 wide and stand 130 apart, which leaves a gap of
    // 10.
    for (auto [n, x] : {std::pair{"Tcoin", 0}, {"Theart", 130}, {"Tdiamond", 260}, {"Ttimer", 390}, {"ValueS", 520},
                        {"ValueM", 650}, {"ValueG", 780}, {"ValueP", 910}})
        c.push_back(uiText(n, static_cast<float>(x), 0));
    for (auto [n, x] : {std::pair{"ShieldCD", 0}, {"IShieldCD", 30}, {"GunsCD", 60}, {"IGunCD", 90}, {"MagnetCD", 120},
                        {"IMagnetCD", 150}, {"SupportCD", 180}})
        c.push_back(uiImage(n, static_cast<float>(x), 60));
    // Buttons are 60 wide and placed 70 apart in a row, and the rows lie at different heights. A
    // new button needs a free place of its own, or a press could land on its neighbour.
    c.push_back(uiButton("BtnShield", gm, "btnShield", 0, 100));
    c.push_back(uiButton("BtnGuns", gm, "btnGuns", 70, 100));
    c.push_back(uiButton("BtnMagnet", gm, "btnMagnet", 140, 100));
    c.push_back(uiButton("BtnSupport", gm, "btnSupport", 210, 100));
    c.push_back(uiButton("BtnPause", gm, "pauseGame", 280, 100));
    c.push_back(uiButton("BtnSound", gm, "audioSettings", 350, 100));
    c.push_back(uiButton("BtnJump", "Player", "Jump", 420, 100));
    c.push_back(uiGroup("PanelStart", true, {uiButton("BtnStart", gm, "startGame", 0, 200)}));
    c.push_back(uiGroup("PanelPause", false,
                        {uiButton("BtnResume", gm, "resumeGame", 0, 300), uiButton("BtnUnpause", gm, "unPauseGame", 70, 300),
                         uiButton("BtnRetry", gm, "retryGame", 140, 300), uiButton("BtnHome", gm, "backToHome", 210, 300)}));
    json over = {uiText("YourScore", 0, 400), uiText("BestScore", 130, 400),
                 uiGroup("BtnClaimed", true,
                         {uiButton("BtnClaim", gm, "claimReward", 260, 400), uiButton("BtnClaimX2", gm, "claimRewardX2", 330, 400)})};
    json homeOver = uiButton("BtnHomeOver", gm, "HomeOver", 400, 400);
    // uiButton has no parameter for the active state, so it is switched off on the finished
    // object. The claim group starts shown and the way home hidden.
    homeOver["active"] = false;
    over.push_back(homeOver);
    for (int i = 0; i < 18; ++i) over.push_back(uiImage("RewardItem" + std::to_string(i), 40.0f * i, 460, false));
    c.push_back(uiGroup("PanelOver", false, over));
    c.push_back(uiGroup("PnotEnergy", false, {uiButton("BtnNotEnergyClose", gm, "PnotEnergyhide", 0, 500)}));
    json tutor = json::array();
    for (int i = 1; i <= 6; ++i) tutor.push_back(uiImage("Step" + std::to_string(i), 40.0f * i, 560, false));
    tutor.push_back(uiGroup("PtutorReward", false, json::array()));
    c.push_back(uiGroup("TutorialCanva", true, tutor));
    // The loading panel has no picture of its own that could catch a press, so tests can press
    // buttons while it is still showing.
    c.push_back(uiGroup("Ploading", true, {uiImage("Ploader", 1200, 680, false)}));
    for (auto n : {"IndiS", "IndiG", "IndiM", "BGTimers", "EffectShoot", "EffectMagnet"}) c.push_back(uiImage(n, 1000, 600, false));
    return {{"name", "HUD"}, {"components", {{{"type", "Canvas"}}}}, {"children", c}};
}

/// The run scene; `extra` objects (obstacles, pickups, markers) are added at the top level.
inline json runScene(json extra = json::array()) {
    json objects = json::array();
    objects.push_back({{"name", "Sound"}, {"components", {{{"type", "soundManager"}}}}});
    // The top of the ground is at -3 + 0.5 = -2.5. It reaches from x -200 to 200, so a cat
    // starting at -4 and running 5 units a second has about 40 s before the edge.
    objects.push_back(worldObject("Ground", "Ground", 0, -3, {{{"type", "BoxCollider2D"}, {"size", {400, 1}}}}));
    objects.push_back(cat());
    objects.push_back(worldObject("Muzzle", "Untagged", -3, -1.8f, json::array()));
    json launch = json::array();
    for (int i = 0; i < 6; ++i) objects.push_back(worldObject("Launch" + std::to_string(i), "Untagged", -6.0f + i, 1.0f, json::array()));
    json clones = json::array();
    for (int i = 0; i < 10; ++i) {
        json o = worldObject("ShieldClone" + std::to_string(i), "Untagged", 0, 0, json::array());
        // The clones start hidden, so a test that finds one active knows it was switched on during
        // the run.
        o["active"] = false;
        objects.push_back(o);
    }
    for (int i = 1; i <= 6; ++i) objects.push_back(worldObject("AllSteps" + std::to_string(i), "Untagged", 0, 0, json::array()));
    objects.push_back(worldObject("TutorialAct", "Untagged", 0, 0, json::array()));
    objects.push_back(worldObject("OriginalEnvi", "Untagged", 0, 0, json::array()));
    objects.push_back(hudCanvas());
    // The controller is the object's first component, and the skin test relies on that when it
    // edits components[0].
    objects.push_back({{"name", "GameManager"}, {"components", {gameManagerComponent()}}});
    for (auto& e : extra) objects.push_back(e);
    return {{"objects", objects}};
}

/// A store backend that keeps the batches the engine commits, so tests can read the order
/// in which an operation wrote its keys.
class RecordingPrefBackend final : public PrefBackend {
public:
    std::vector<std::vector<PrefChange>> batches;
    // Nothing is ever stored beforehand, so each harness starts as a new player and a key exists
    // only if the code under test wrote it.
    std::map<std::string, PrefValue> loadAll() override { return {}; }
    Status writeBatch(const std::vector<PrefChange>& changes) override {
        batches.push_back(changes);
        return Ok{};
    }
    /// Keys written since the last call, in order.
    std::vector<std::string> takeKeys() {
        // Batches are flattened in commit order, and a key written in two batches appears twice.
        // Clearing them makes the next call start afresh.
        std::vector<std::string> keys;
        for (auto& b : batches)
            for (auto& c : b) keys.push_back(c.key);
        batches.clear();
        return keys;
    }
};

inline HarnessOptions recordingStore(RecordingPrefBackend*& backend) {
    auto owned = std::make_unique<RecordingPrefBackend>();
    // The raw pointer has to be taken before the move below, which leaves owned empty. The store
    // owns the backend, so the pointer is good only as long as the store lives.
    backend = owned.get();
    HarnessOptions options;
    options.prefs = std::make_unique<PrefStore>(std::move(owned));
    return options;
}

/// Each run test starts from a loaded new-player profile with the tutorial already done.
class RunTest : public ::testing::Test {
protected:
    // This member must stay above h. Members are initialised in declaration order, and h's
    // initialiser fills in this pointer; declared after h, it would be reset to nullptr.
    RecordingPrefBackend* backend = nullptr;
    Harness h{recordingStore(backend)};

    /// The keys one operation writes, in order.
    template <class Op>
    std::vector<std::string> keysWrittenBy(Op op) {
        (void)h.prefs().commit();
        // Changes reach the backend only at a commit. The commit before this line flushes what
        // earlier steps left pending, and this call discards it, so the final result holds only
        // the keys op wrote.
        backend->takeKeys();
        op();
        (void)h.prefs().commit();
        return backend->takeKeys();
    }

    void SetUp() override {
        // The profile is static and outlives each test, so it is loaded again from the empty
        // store. The tutorial flag is set afterwards, or the load would overwrite it.
        Profile::load(h.prefs());
        Profile::TutorialActive = 1;
    }
    // A failed ASSERT leaves only this function, so the calling test carries on after recording
    // the failure. The scene is named "Gameplay" because tests check that name before the cat goes
    // home.
    void load(json extra = json::array()) { ASSERT_TRUE(h.loadJson(runScene(std::move(extra)).dump(), "Gameplay")); }
    // The controller is looked up on every call, so after a reload this gives the new one. It
    // dereferences the result unchecked, so a scene with a controller must be loaded first.
    GameManager& gm() { return *h.find<GameManager>(); }
    /// Loads the scene, waits out the loading panel and presses the start button.
    void startRun(json extra = json::array()) {
        load(std::move(extra));
        h.seconds(2.1);
        ASSERT_TRUE(h.press("startGame"));
        // Reading cues and log empties them, so a test sees only what happens after the start.
        h.cues();
        h.log();
    }
};

}  // namespace puka::test
