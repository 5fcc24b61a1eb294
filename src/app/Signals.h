// SIGTERM, SIGINT and SIGHUP end the game the way closing its window does: the frame in
// progress finishes, the store commits, and the process exits normally.
#pragma once

namespace puka {

/// Catches the three signals (before SDL starts, which is told to leave them alone).
void installQuitSignals();
/// The three end the process at once again (nothing is left to save: a start that failed).
void releaseQuitSignals();
/// The signal that asked the game to end, or 0.
[[nodiscard]] int quitSignal();

}  // namespace puka
