// DesktopGamesScreen: the desktop games service's own leaderboard or achievements screen, a
// modal card over the game with a title, a list and a close button. The achievements screen
// lists one row per achievement: its medal and icon, title, how to get it, and a lock or a
// check with the unlock date.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

/// One row of the achievements screen, in the current language.
struct AchievementRow {
    std::string title;
    std::string detail;  // how it is unlocked
    std::string icon;    // sprite
    bool unlocked = false;
    std::string date;    // when, for an unlocked one
};

class DesktopGamesScreen final : public Behaviour {
public:
    static constexpr const char* kTemplate = "GamesServiceScreen";
    static constexpr const char* kAchievementsTemplate = "GamesServiceAchievements";

    Text* title = nullptr;
    Text* body = nullptr;
    // The achievements screen's rows (empty on the leaderboard's).
    std::vector<GameObject*> rows;
    std::vector<Image*> rowBack;
    std::vector<Image*> rowBadge;
    std::vector<Image*> rowIcon;
    std::vector<Text*> rowTitle;
    std::vector<Text*> rowDetail;
    std::vector<Text*> rowDate;
    std::vector<GameObject*> rowLocked;
    std::vector<GameObject*> rowUnlocked;

    void close();

    /// Opens the screen (replacing one already open); false when the template cannot be built.
    static bool open(Engine& engine, const std::string& title, const std::string& body);
    /// The achievements screen: `body` is the line under the title; rows beyond the template's hide.
    static bool openAchievements(Engine& engine, const std::string& title, const std::string& body,
                                 const std::vector<AchievementRow>& list);

private:
    static DesktopGamesScreen* build(Engine& engine, const char* tmpl, const std::string& title, const std::string& body);
    void showRow(std::size_t i, const AchievementRow* row);
};

}  // namespace puka
