// DesktopGamesScreen: the desktop games service's own leaderboard or achievements screen, a
// modal card over the game with a title, a list and a close button.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class DesktopGamesScreen final : public Behaviour {
public:
    static constexpr const char* kTemplate = "GamesServiceScreen";

    Text* title = nullptr;
    Text* body = nullptr;

    void close();

    /// Opens the screen (replacing one already open); false when the template cannot be built.
    static bool open(Engine& engine, const std::string& title, const std::string& body);
};

}  // namespace puka
