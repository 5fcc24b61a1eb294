// The games-service identifiers issued for the product: the one source of the identifiers the
// game reports. Build settings leaderboardID and achievementIDs may override them (tests do);
// the shipped settings name none.
#pragma once

namespace puka {

class GPGSIds final {
public:
    static constexpr const char* achievement_use_coins = "CgkIp0kaTiwoEAIQAQ";
    static constexpr const char* achievement_used_diamonds = "CgkIp0kaTiwoEAIQAg";
    static constexpr const char* achievement_play_lucky_spin = "CgkIp0kaTiwoEAIQAw";
    static constexpr const char* achievement_open_lucky_box = "CgkIp0kaTiwoEAIQBA";
    static constexpr const char* achievement_use_energy = "CgkIp0kaTiwoEAIQBQ";
    static constexpr const char* achievement_save_heart = "CgkIp0kaTiwoEAIQBg";
    static constexpr const char* achievement_use_shield = "CgkIp0kaTiwoEAIQBw";
    static constexpr const char* achievement_use_magnet = "CgkIp0kaTiwoEAIQCA";
    static constexpr const char* achievement_use_gunner = "CgkIp0kaTiwoEAIQCQ";
    static constexpr const char* achievement_use_air_support = "CgkIp0kaTiwoEAIQCg";
    static constexpr const char* leaderboard_puka_leaderboard = "CgkIp0kaTiwoEAIQAA";

    /// The ten achievements in quest order (quest 1 .. quest 10).
    static constexpr const char* achievements[10] = {
        achievement_use_coins,  achievement_used_diamonds, achievement_play_lucky_spin, achievement_open_lucky_box,
        achievement_use_energy, achievement_save_heart,    achievement_use_shield,      achievement_use_magnet,
        achievement_use_gunner, achievement_use_air_support};
};

}  // namespace puka
