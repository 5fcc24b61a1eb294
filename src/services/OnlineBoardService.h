// The online board port: where new best runs go when the player shares them, and what the
// leaderboard screen shows when a board is set. The desktop build implements it; where no
// implementation is registered the game keeps its local board.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Result.h"
#include "profile/Profile.h"

namespace puka {

struct BoardRow {
    int rank = 0;
    std::string name, player;
    double time = 0;  // the replayed run clock, s
    std::int64_t run = 0;
};

struct BoardView {
    std::vector<BoardRow> top;
    std::optional<BoardRow> mine;  // the player's own row, when ranked
};

class OnlineBoardService {
public:
    virtual ~OnlineBoardService() = default;
    /// The board's address (empty: none), whether new best runs are shared, the player's name.
    virtual void configure(const std::string& url, bool share, const std::string& name) = 0;
    [[nodiscard]] virtual bool boardSet() const = 0;
    /// A new best run (the file's bytes): sent in the background when shared, kept until it is.
    virtual void queueRun(const std::string& recording) = 0;
    /// Fetches the top rows and the player's rank; takeBoard() has the answer once it came.
    virtual void requestBoard() = 0;
    virtual std::optional<Result<BoardView>> takeBoard() = 0;
    /// Downloads a verified run to race it; takeRace() has the file's path once it came.
    virtual void requestRace(std::int64_t run) = 0;
    virtual std::optional<Result<std::string>> takeRace() = 0;
    /// Nothing asked for is still waiting or on its way, and no shared run waits to be sent
    /// (scripts wait for this; a board that cannot be reached keeps it false).
    [[nodiscard]] virtual bool idle() const = 0;
};

/// The setting and the saved choices, handed to the board (at boot and before each use).
inline void configureFromSaved(OnlineBoardService& board, Engine& e) {
    board.configure(e.settings().getString("leaderboardUrl"), e.prefs().getInt(keys::kBoardShare, 0) != 0,
                    e.prefs().getString(keys::kPlayerName));
}

}  // namespace puka
