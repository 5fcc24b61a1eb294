// ReplayMenu: the ways to watch a kept run. On the menu, the "Replays" panel offers the last
// run and the best run with their times; on the run's game-over panel, a watch button for
// the run just ended shows once the reward is claimed (with the home button).
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class ReplayMenu final : public Behaviour {
public:
    // ---- menu ----
    GameObject* Preplays = nullptr;
    Text* TreplayLast = nullptr;
    Text* TreplayBest = nullptr;
    Button* btnWatchLast = nullptr;
    Button* btnWatchBest = nullptr;
    // ---- game over ----
    GameObject* btnWatchOver = nullptr;
    GameObject* shownWith = nullptr;  // the watch button shows while this shows (the home button)

    void update() override;

    void PreplaysShow();
    void PreplaysHide();
    void watchLast();
    void watchBest();

private:
    void watch(const std::string& path, const char* titlePhrase);
};

}  // namespace puka
