// Ghost: a cat of its own colour that runs a chosen run's path (the best run, or one the player
// set to race) on the run clock of the current run, a little behind the cat in depth so both
// read when they run together, and a line on the HUD saying how far ahead of it or behind it
// the player is, in metres and in seconds. It has no body and no collider, draws no random
// number and writes nothing: it touches nothing of the run.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Sprites.h"
#include "engine/UI.h"

namespace puka {

class GameManager;

class Ghost final : public Behaviour {
public:
    GameManager* gameManager = nullptr;
    GameObject* player = nullptr;
    SpriteRenderer* look = nullptr;     // the ghost cat's picture (this object's)
    SpriteRenderer* outline = nullptr;  // its dark outline, drawn behind it
    Text* Tghost = nullptr;             // ahead / behind line on the HUD
    GameObject* plate = nullptr;        // the line's plate, shown with the line

    void start() override;
    void update() override;

    /// Where the raced run's cat was `elapsed` seconds into its run, or false past its end.
    [[nodiscard]] bool placeAt(float elapsed, Vec2& out) const;
    /// When the raced run's cat first reached `x` (world units, as the path keeps them), s;
    /// false when it never did.
    [[nodiscard]] bool timeAt(float x, float& out) const;

private:
    void show(bool shown);
    void say(const std::string& text);
    /// The phrase `key` about whose run it is: "your best", or the named player's run.
    [[nodiscard]] std::string about(const char* key) const;
    std::vector<Vec2> path_;
    float bestTime_ = 0;
    bool racingOther_ = false;  // a run the player chose to race, not the best
    std::string rival_;         // that run's player, as shown
    bool on_ = false;
    std::string shown_;
};

}  // namespace puka
