#include "platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>

#include <SDL.h>

namespace puka {

std::string preferredLanguage(const std::vector<std::string>& offered) {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string found;
    for (const SDL_Locale* l = locales; l->language && found.empty(); ++l) {
        std::string lang = l->language;
        std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lang == "in") lang = "id";  // Indonesian's code before 1989, still met on older systems
        if (std::find(offered.begin(), offered.end(), lang) != offered.end()) found = lang;
    }
    SDL_free(locales);
    return found;
}

}  // namespace puka
