// playGamesController: the one long-lived object that connects the game to the games service.
// It signs the player in once per application run, reports the best run time and unlocks the
// ten achievements; every call is fire-and-forget and does nothing while signed out.
#pragma once
#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "services/GamesService.h"

namespace puka {

class playGamesController final : public Behaviour {
public:
    static Weak<playGamesController> _instance;
    /// The activated games service, set once per application run.
    static GamesService* platform;

    std::string leaderboardID;  // empty in the template: taken from the settings, else GPGSIds
    std::string achievementID, achievementID1, achievementID2, achievementID3, achievementID4,
        achievementID5, achievementID6, achievementID7, achievementID8, achievementID9;

    void awake() override;
    void start() override;

    /// Reports a best run time in seconds, truncated towards zero to whole seconds.
    void AddScoreToLeaderboard(float scoring);
    void ShowLeaderboard();
    void ShowAchievements();
    void UnlockAchieveCoins();
    void UnlockAchieveDiamond();
    void UnlockAchieveSpin();
    void UnlockAchieveBox();
    void UnlockAchieveEnergy();
    void UnlockAchieveHeart();
    void UnlockAchieveShield();
    void UnlockAchieveMagnet();
    void UnlockAchieveGunner();
    void UnlockAchieveSupport();

    /// The score a run time is reported as: truncation towards zero, widened to 64 bits.
    [[nodiscard]] static std::int64_t leaderboardScore(float seconds);

private:
    void configureIds();
    void unlock(const std::string& id);
    /// The service when the player is signed in, else null.
    [[nodiscard]] GamesService* signedIn() const;
};

}  // namespace puka
