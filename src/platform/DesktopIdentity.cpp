/*
 * Builds the strings that tie the game to its desktop entry. A relative assets folder is resolved
 * against the current working folder.
 */
#include "platform/DesktopIdentity.h"

#include <filesystem>

namespace puka {

std::string iconPath(const std::string& assetsDir) {
    // With ec a failure gives an empty path, not an exception, and notifySendCommand then leaves
    // out --icon.
    std::error_code ec;
    auto path = std::filesystem::absolute(std::filesystem::path(assetsDir) / kIconAsset, ec);
    return ec ? std::string() : path.lexically_normal().string();
}

std::vector<std::string> notifySendCommand(const std::string& program, const std::string& icon, const std::string& title,
                                           const std::string& message) {
    std::vector<std::string> args = {program, std::string("--app-name=") + kAppName};
    if (!icon.empty()) args.push_back("--icon=" + icon);
    args.push_back(std::string("--hint=string:desktop-entry:") + kAppId);
    args.insert(args.end(), {"--", title, message});
    return args;
}

}  // namespace puka
