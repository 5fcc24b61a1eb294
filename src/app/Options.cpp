#include "app/Options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace puka {

const char* usageText() {
    return "usage: puka [--headless] [--data-dir DIR] [--settings FILE] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS]\n"
           "            [--script FILE] [--autoplay] [--frames N] [--stats] [--render] [--scene NAME]\n"
           "            [--notifications] [--assets DIR] [--export FILE] [--import FILE] [--help] [--version]\n"
           "            [--replay FILE [--speed N]] [--ghost FILE]\n";
}

const char* helpText() {
    return "\n"
           "  --headless          no window and no sound device (drawing off screen)\n"
           "  --data-dir DIR      keep the profile, log and stores in DIR instead of the user's data folder\n"
           "  --settings FILE     a settings file over the built-in one\n"
           "  --seed N            the random seed (the same seed and script play the same)\n"
           "  --clock TIME        start the device clock at YYYY-MM-DDTHH:MM:SS\n"
           "  --script FILE       run a scripted session, one command a line\n"
           "  --autoplay          let the built-in pilot play\n"
           "  --frames N          end after N frames\n"
           "  --stats             print frames, frame rate, memory and live objects at the end\n"
           "  --render            headless: draw every frame (benchmarks)\n"
           "  --scene NAME        start in scene NAME instead of the intro\n"
           "  --notifications     list the reminders waiting to be shown and exit\n"
           "  --assets DIR        read the game's pictures, sounds and scenes from DIR\n"
           "  --export FILE       write the whole saved game to FILE (JSON) and exit\n"
           "  --import FILE       replace the saved game by FILE after checking all of it, and exit\n"
           "  --replay FILE       play a recorded run again (its own data folder; nothing of yours changes)\n"
           "  --speed N           with --replay in a window: N recorded frames a frame (1 to 64)\n"
           "  --ghost FILE        race the run recorded in FILE (a friend's, or one of yours) from now on\n"
           "  --help, --version   print this text or the version and exit\n"
           "\nIn the game: arrows or the D-pad move between buttons, Enter or A presses, Esc or B\n"
           "closes the top panel, F11 switches full screen.\n";
}

std::string versionText() { return std::string("puka ") + PUKA_VERSION; }

std::optional<DateTime> parseClockText(const std::string& t) {
    CivilTime c;
    char tail = 0;
    if (t.size() != 19 || std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &c.year, &c.month, &c.day, &c.hour, &c.minute,
                                      &c.second, &tail) != 6)
        return std::nullopt;
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || !isValidCivil(c)) return std::nullopt;
    return DateTime::fromCivil(c);
}

Result<Options> parseOptions(int argc, char** argv) {
    Options o;
    auto fail = [](const std::string& m) { return Result<Options>::failure(m); };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--render") o.render = true;
        else if (a == "--notifications") o.notifications = true;
        else if (a == "--data-dir") { if (!value(o.dataDir)) return fail("--data-dir needs a folder"); }
        else if (a == "--settings") { if (!value(o.settingsFile)) return fail("--settings needs a file"); }
        else if (a == "--script") { if (!value(o.script)) return fail("--script needs a file"); }
        else if (a == "--replay") { if (!value(o.replay)) return fail("--replay needs a replay file"); }
        else if (a == "--ghost") { if (!value(o.ghost)) return fail("--ghost needs a replay file"); }
        else if (a == "--assets") { if (!value(o.assetsDir)) return fail("--assets needs a folder"); }
        else if (a == "--scene") { if (!value(o.firstScene)) return fail("--scene needs a name"); }
        else if (a == "--export") { if (!value(o.exportFile)) return fail("--export needs a file"); }
        else if (a == "--import") { if (!value(o.importFile)) return fail("--import needs a file"); }
        else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) return fail("--seed: \"" + v + "\" is not a number");
            o.seeded = true;
        } else if (a == "--speed") {
            if (!value(v)) return fail("--speed needs a number");
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 1 || n > 64 || (n & (n - 1)) != 0)
                return fail("--speed: \"" + v + "\" is not 1, 2, 4, 8, 16, 32 or 64");
            o.replaySpeed = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!value(v)) return fail("--frames needs a number");
            char* end = nullptr;
            o.frames = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || o.frames < 0) return fail("--frames: \"" + v + "\" is not a frame count");
        } else if (a == "--clock") {
            if (!value(v)) return fail("--clock needs YYYY-MM-DDTHH:MM:SS");
            o.clock = parseClockText(v);
            if (!o.clock) return fail("--clock: \"" + v + "\" is not YYYY-MM-DDTHH:MM:SS");
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    return o;
}

}  // namespace puka
