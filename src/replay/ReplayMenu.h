// ReplayMenu: the ways to watch a kept run and to race one. On the menu, the "Replays" panel
// offers the last run and the best run with their times, to watch or to set as the ghost's run
// (and back to the best); on the run's game-over panel, a watch button for the run just ended
// shows once the reward is claimed (with the home button).
#pragma once
#include "engine/Behaviour.h"
#include "engine/Result.h"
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
    Button* btnRaceLast = nullptr;  // "Race this run": the ghost races it from the next run on
    Button* btnRaceBest = nullptr;
    Text* TreplayRival = nullptr;   // which run the ghost races
    Button* btnRaceOwn = nullptr;   // back to racing the best run
    // ---- game over ----
    GameObject* btnWatchOver = nullptr;
    GameObject* shownWith = nullptr;  // the watch button shows while this shows (the home button)

    void update() override;

    void PreplaysShow();
    void PreplaysHide();
    void watchLast();
    void watchBest();
    void raceLast();
    void raceBest();
    void raceOwnBest();

    /// Sets the file at `path` as the run the ghost races, and says so (or why not) on a banner:
    /// the panel's buttons, `puka --ghost FILE` and a file dropped on the window all come here.
    static Status raceFile(Engine& e, const std::string& path);
    /// "Ghost: your best run" / "Ghost: NAME's run, 41.2 s".
    [[nodiscard]] static std::string rivalText(Engine& e);

private:
    void watch(const std::string& path, const char* titlePhrase);
    void refresh();
};

}  // namespace puka
