// The frame loop's platform side: who calls the next frame, who paces the frames, and how the
// thread rests while the game is in the background. The desktop loops on its own thread; the
// browser calls each frame from its animation frames and must never be blocked.
#pragma once
#include <functional>

union SDL_Event;

namespace puka {

/// Calls `frame` once per display frame until it returns false, then `finish` once. The desktop
/// loops here and returns; in the browser this returns to the page at once and never comes back
/// (the page goes on calling frames), so nothing may follow it but `finish`.
void runMainLoop(std::function<bool()> frame, std::function<void()> finish);

/// True where the platform calls the frames at the display's rate itself (the browser's
/// animation frames), so the loop must never sleep to pace them.
bool framesPacedByPlatform();

/// While the game is suspended: waits up to `ms` for the next event on the desktop, so the CPU
/// rests; the browser only looks (it has no frames while the tab is hidden anyway).
bool waitForEvent(SDL_Event& event, unsigned ms);

/// True while the platform keeps the game in the background whatever its window says: in the
/// browser a hidden tab or a phone held upright (the page's focus events would bring it back).
/// Never on the desktop, where the window's own events decide.
bool platformHoldsAway();

}  // namespace puka
