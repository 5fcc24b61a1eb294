// The command line of the game binary.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/DateTime.h"
#include "engine/Result.h"

namespace puka {

struct Options {
    bool headless = false;
    std::string dataDir;       // empty: the XDG data folder
    std::string settingsFile;  // overlay of assets/settings.json
    std::uint64_t seed = 0;
    bool seeded = false;
    std::optional<DateTime> clock;
    std::string script;
    std::string replay;        // a recorded run to play (and check) instead of the game
    int replaySpeed = 1;       // recorded frames per frame of the window (1, 2, 4 ... 64)
    std::string ghost;         // a recorded run for the ghost to race from now on
    bool autoplay = false;
    long frames = -1;  // end after this many frames (-1: no limit)
    bool stats = false;
    bool render = false;       // headless: draw every frame (benchmarks)
    bool notifications = false;  // list pending notifications and exit
    std::string assetsDir;
    std::string firstScene = "Intro";
    std::string exportFile;  // write the saved game to this file and exit
    std::string importFile;  // replace the saved game by this file and exit
    std::string submitFile;  // send this recorded run to an online board and exit
    std::string serverUrl;   // the board's address for --submit
    std::string playerName;  // --name: the name on the board for --submit (else the saved one)
    bool help = false;     // print the usage and exit
    bool version = false;  // print the version and exit
};

/// Parses argv; the error names the bad argument.
Result<Options> parseOptions(int argc, char** argv);
/// "YYYY-MM-DDTHH:MM:SS" as a local time, or nullopt.
std::optional<DateTime> parseClockText(const std::string& text);
[[nodiscard]] const char* usageText();
/// What each option does, printed after the usage by --help.
[[nodiscard]] const char* helpText();
/// "puka 0.1": the program and its version, as --version prints it.
[[nodiscard]] std::string versionText();

}  // namespace puka
