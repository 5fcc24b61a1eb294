// How the game names itself to the desktop: one application id shared by the desktop entry,
// the metainfo and the window's class (so a dock groups the window with its launcher), its
// icon, and the notify-send command its reminders run.
#pragma once
#include <string>
#include <vector>

namespace puka {

/// The desktop entry is kAppId.desktop; the window class and Wayland app id are the same.
inline constexpr const char* kAppId = "io.github.puka.Puka";
inline constexpr const char* kAppName = "Puka";
/// The game's icon, under the assets folder.
inline constexpr const char* kIconAsset = "icons/puka.svg";

/// The absolute path of the icon in `assetsDir` (notify-send and other programs run elsewhere).
[[nodiscard]] std::string iconPath(const std::string& assetsDir);

/// `program` with the game's name, icon and desktop entry, then "--", so a title that starts
/// with '-' stays text, and the title and message as two arguments (never a shell line).
[[nodiscard]] std::vector<std::string> notifySendCommand(const std::string& program, const std::string& icon,
                                                        const std::string& title, const std::string& message);

}  // namespace puka
