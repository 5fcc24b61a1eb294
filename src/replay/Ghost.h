// Ghost: a translucent cat that runs the best run's path on the run clock of the current run,
// and a line on the HUD saying how far ahead of it or behind it the player is. It has no body
// and no collider, draws no random number and writes nothing: it touches nothing of the run.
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
    SpriteRenderer* look = nullptr;  // the ghost cat's picture (this object's)
    Text* Tghost = nullptr;          // ahead / behind line on the HUD

    void start() override;
    void update() override;

    /// Where the best run's cat was `elapsed` seconds into its run, or false past its end.
    [[nodiscard]] bool placeAt(float elapsed, Vec2& out) const;

private:
    void hide();
    void say(const std::string& text);
    std::vector<Vec2> path_;
    float bestTime_ = 0;
    bool on_ = false;
    std::string shown_;
};

}  // namespace puka
