// DesktopGamesScreen: the desktop games service's own leaderboard or achievements screen, a
// modal card over the game with a title, a list and a close button. The achievements screen
// lists one row per achievement: its medal and icon, title, how to get it, and a lock or a
// check with the unlock date.
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "services/OnlineBoardService.h"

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
    Text* times = nullptr;  // the online board's time column, right-aligned beside the body's rows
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

    // The online board's "Race the #1" button (hidden until the board has a first run).
    GameObject* raceButton = nullptr;
    Text* raceLabel = nullptr;

    void close();
    /// Downloads the online board's #1 run and makes it the ghost of the next runs.
    void raceFirst();
    void update() override;

    /// Opens the screen (replacing one already open); false when the template cannot be built.
    static bool open(Engine& engine, const std::string& title, const std::string& body);
    /// The achievements screen: `body` is the line under the title; rows beyond the template's hide.
    /// The leaderboard screen of an online board: the top rows and the player's rank once they
    /// came, or `localBody` under a line saying the board cannot be reached.
    static bool openOnline(Engine& engine, const std::string& title, const std::string& localBody, OnlineBoardService& board);
    static bool openAchievements(Engine& engine, const std::string& title, const std::string& body,
                                 const std::vector<AchievementRow>& list);

private:
    static DesktopGamesScreen* build(Engine& engine, const char* tmpl, const std::string& title, const std::string& body);
    void showRow(std::size_t i, const AchievementRow* row);
    void showBoard(const Result<BoardView>& view);

    OnlineBoardService* board_ = nullptr;  // set on an online board's screen
    std::string localBody_;
    std::int64_t firstRun_ = 0;
    bool racing_ = false;
};

}  // namespace puka
