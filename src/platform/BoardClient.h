// The game's side of an online board (desktop): the install's key pair, made on first use and
// kept in an owner-only file; submissions signed with it; and the blocking calls, made only
// from a background thread or the command line, never from a frame.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "services/OnlineBoardService.h"

namespace puka {

struct BoardIdentity {
    std::string player;  // the public key, hex: the id on every board
    std::string secret;  // raw; never logged
};

/// DATA/board-identity.key, made (mode 0600) when missing; a file others could read is made
/// owner-only again before it is used.
Result<BoardIdentity> loadOrMakeIdentity(const std::string& dataDir);

/// What a submission came to: `status` is queued, verified, rejected, or failed when the board
/// could not be reached or refused the request (then `reason` says why and `retry` whether a
/// later try may fare better).
struct SubmitOutcome {
    std::int64_t id = 0;
    std::string status = "failed";
    std::string reason;
    std::optional<int> rank;
    bool retry = false;
};

class BoardClient {
public:
    static constexpr double kTimeoutSeconds = 10;

    /// `cancel`, when given and set, ends a request in flight at once (the game is quitting).
    BoardClient(std::string url, BoardIdentity identity, const std::atomic<bool>* cancel = nullptr);
    /// POSTs a recording under `name` (cleaned and cut as the board would first: the signature
    /// covers the name as sent).
    [[nodiscard]] SubmitOutcome submit(const std::string& recording, const std::string& name) const;
    /// The run's state now (and its rank once verified).
    [[nodiscard]] SubmitOutcome status(std::int64_t id) const;
    /// Polls status() until the verdict or `seconds`.
    [[nodiscard]] SubmitOutcome await(std::int64_t id, double seconds) const;
    /// The top `limit` rows, and this player's when the identity has one.
    [[nodiscard]] Result<BoardView> board(int limit) const;
    /// A verified run's recording, to race it.
    [[nodiscard]] Result<std::string> recording(std::int64_t id) const;
    [[nodiscard]] const std::string& player() const { return identity_.player; }

private:
    std::string url_;
    BoardIdentity identity_;
    const std::atomic<bool>* cancel_;
};

}  // namespace puka
