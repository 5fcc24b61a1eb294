// The player's language as the desktop (or the browser) states it, for a first start.
#pragma once
#include <string>
#include <vector>

namespace puka {

/// The first of the system's preferred languages (SDL_GetPreferredLocales: LANGUAGE, LC_ALL,
/// LC_MESSAGES, LANG; the browser's languages) that is one of `offered`, or empty when none is.
[[nodiscard]] std::string preferredLanguage(const std::vector<std::string>& offered);

}  // namespace puka
