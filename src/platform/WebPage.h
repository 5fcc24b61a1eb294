// What the game asks of the web page it runs in (src/platform/web/page.js holds the page's side).
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace puka {

class Engine;

/// The browser build's data folders: the profile in a folder kept in IndexedDB, the cache in
/// memory only.
inline constexpr const char* kWebDataHome = "/data";
inline constexpr const char* kWebCacheHome = "/cache";

/// Lets the page reach the game: the tab being hidden or closed suspends it (and commits the
/// store), and the test hook (window.puka) reads from it.
void webAttachEngine(Engine& engine);

/// Called after every frame: the page times the first one, and starts writing the profile folder
/// to IndexedDB when a file in it changed since the last write (a write already running is
/// followed by one more). When writes start failing the player is told once, as when the disk
/// refuses the store on the desktop.
void webAfterFrame();

/// Why the profile cannot be kept in this browser (IndexedDB refused), or nullopt when it can.
std::optional<std::string> webStorageProblem();

/// True while the page keeps the game in the background (a hidden tab, a phone held upright).
[[nodiscard]] bool webPageAway();

/// After the player quit: the page says the game has stopped.
void webShowStopped();

/// The page's own sound switch, usable before the game has loaded and before any gesture:
/// `muted` reads the game's sound setting, `setMuted` changes it as its own buttons do. The
/// page's switch follows the game's setting after every frame.
void webSetSoundSwitch(std::function<bool()> muted, std::function<void(bool)> setMuted);

}  // namespace puka
