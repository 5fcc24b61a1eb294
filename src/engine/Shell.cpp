/*
 * Checks the form of web addresses, and lets the recording shell note the accepted ones instead of
 * opening them.
 */
#include "engine/Shell.h"

namespace puka {

bool isSafeWebUrl(const std::string& url) {
    std::string rest;
    if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else return false;
    if (rest.empty() || rest[0] == '/' || url.size() > 2048) return false;
    // Unsigned, so that bytes above 0x7f do not turn negative and fall under the 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    return true;
}

bool RecordingShell::openUrl(const std::string& url) {
    if (!isSafeWebUrl(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace puka
