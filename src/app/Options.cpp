/*
 * Turns the command line into an Options value, or into a failure carrying the message for the
 * first mistake found. parseOptions drives getopt_long over kLongOptions: ids of plain flags are
 * set on the spot, and ids that carry a value go to applyValue, which checks and stores it and
 * answers with an empty string on success. The ids in OptionId tie the table, the two switches and
 * the message helpers together, so a new option needs its place in each. getopt keeps its state in
 * globals, so two threads must not parse at once.
 */
#include "app/Options.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

namespace puka {

// The adjacent literals join into one string with static lifetime: callers may keep the pointer
// and must not free it. The text is written by hand, so a change to kLongOptions has to be
// repeated here and in helpText().
const char* usageText() {
    return "usage: puka [--headless] [--data-dir DIR] [--settings FILE] [--seed N] [--clock YYYY-MM-DDTHH:MM:SS]\n"
           "            [--script FILE] [--autoplay] [--frames N] [--stats] [--render] [--scene NAME]\n"
           "            [--notifications] [--assets DIR] [--export FILE] [--import FILE] [--help] [--version]\n"
           "            [--replay FILE [--speed N]] [--ghost FILE] [--submit FILE --server URL [--name NAME]]\n";
}

// The leading newline leaves a blank line when this is printed after usageText(). Limits quoted
// here, such as 1 to 64 for --speed, repeat the ones applyValue enforces and must change with
// them.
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
           "  --submit FILE       send a recorded run to the online board at --server URL, wait for its\n"
           "                      verdict and print it (submit.status, submit.rank); --name NAME names you\n"
           "  --help, --version   print this text or the version and exit\n"
           "\nA value may also follow its option after \"=\" (--seed=7); \"--\" ends the options.\n"
           "Exit codes: 0 done, 1 cannot start (or a refused --import/--export), 2 a bad command line or\n"
           "script line, 3 a replay that left its recording, 4 the session's last progress could not be saved.\n"
           "\nIn the game: arrows or the D-pad move between buttons, Enter or A presses, Esc or B\n"
           "closes the top panel, F11 switches full screen.\n";
}

std::string versionText() { return std::string("puka ") + PUKA_VERSION; }

// Gives nullopt for anything but a full, valid date and time. sscanf must fill exactly the six
// numbers: a seventh conversion means text was left over, as in "2024-1-02T03:04:05x", which has
// the right 19 characters but a short month and a tail. Reminder due times are read through this
// as well as --clock.
std::optional<DateTime> parseClockText(const std::string& t) {
    CivilTime c;
    char tail = 0;
    if (t.size() != 19 || std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &c.year, &c.month, &c.day, &c.hour, &c.minute,
                                      &c.second, &tail) != 6)
        return std::nullopt;
    // The length and the count alone would pass " 2024-1-02T03:04:05", since sscanf skips the
    // leading space; there t[4] is '4', not '-', so it is refused. The pattern would also let
    // month 13 through, hence isValidCivil before the conversion.
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':' || !isValidCivil(c)) return std::nullopt;
    return DateTime::fromCivil(c);
}

namespace {

// Options without a one-letter form get values past every character.
enum OptionId : int {
    // Equal to the short option's letter, so -h and --help arrive in parseOptions as the same id.
    kHelp = 'h',
    // Has to stay the lowest of the ids without a letter: parseOptions takes an optopt below
    // kVersion for a one-letter option. Starting at 256 also keeps clear of getopt's own answers
    // '?' and ':'.
    kVersion = 256, kHeadless, kAutoplay, kStats, kRender, kNotifications,
    kDataDir, kSettings, kScript, kReplay, kAssets, kScene, kExport, kImport,
    kSubmit, kServer, kName, kGhost,
    kSeed, kSpeed, kFrames, kClock,
};

// The null flag pointer makes getopt_long return the id itself. Entries with no_argument are
// handled in parseOptions, those with required_argument in applyValue. The all-null last entry
// ends the table for getopt and for the loops below, which stop at a null name.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"headless", no_argument, nullptr, kHeadless},
    {"autoplay", no_argument, nullptr, kAutoplay},
    {"stats", no_argument, nullptr, kStats},
    {"render", no_argument, nullptr, kRender},
    {"notifications", no_argument, nullptr, kNotifications},
    {"data-dir", required_argument, nullptr, kDataDir},
    {"settings", required_argument, nullptr, kSettings},
    {"script", required_argument, nullptr, kScript},
    {"replay", required_argument, nullptr, kReplay},
    {"assets", required_argument, nullptr, kAssets},
    {"scene", required_argument, nullptr, kScene},
    {"export", required_argument, nullptr, kExport},
    {"import", required_argument, nullptr, kImport},
    {"submit", required_argument, nullptr, kSubmit},
    {"server", required_argument, nullptr, kServer},
    {"name", required_argument, nullptr, kName},
    {"ghost", required_argument, nullptr, kGhost},
    {"seed", required_argument, nullptr, kSeed},
    {"speed", required_argument, nullptr, kSpeed},
    {"frames", required_argument, nullptr, kFrames},
    {"clock", required_argument, nullptr, kClock},
    {nullptr, 0, nullptr, 0},
};

// Null for an id outside the table, such as an unknown letter from optopt. applyValue uses the
// result unchecked, so each id that takes a value must have its entry.
const option* optionById(int id) {
    for (const option* o = kLongOptions; o->name; ++o)
        if (o->val == id) return o;
    return nullptr;
}

/// What a value-taking option asks for, in its "needs ..." message.
const char* valueName(int id) {
    // Serves both a missing value and an empty one, so "--seed" at the end of the line and
    // "--seed=" both say "--seed needs a number".
    switch (id) {
        case kDataDir: case kAssets: return "a folder";
        case kSettings: case kScript: case kExport: case kImport: return "a file";
        case kReplay: case kSubmit: case kGhost: return "a replay file";
        case kServer: return "the board's address";
        case kName: case kScene: return "a name";
        case kSeed: case kSpeed: case kFrames: return "a number";
        case kClock: return "YYYY-MM-DDTHH:MM:SS";
        default: return "a value";
    }
}

/// A whole decimal number from `min` to `max`: no sign where none may stand, no spaces, no
/// digits past what the type holds (strtoull would quietly wrap "-5" and cap 26 digits).
template <class T>
std::optional<T> wholeNumber(const std::string& text, T min, T max) {
    T n{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character that does not fit, so "12x" parses as 12 but leaves
    // end on the x and is refused. Too many digits show up in ec rather than as a wrapped number.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < min || n > max) return std::nullopt;
    return n;
}

// Returns the problem as text, or an empty string once the value is stored. An option given twice
// keeps its last value.
std::string applyValue(Options& o, int id, const std::string& v) {
    // An empty folder or file would quietly mean the default one (the player's own profile).
    if (v.empty()) return std::string("--") + optionById(id)->name + " needs " + valueName(id);
    // Paths and names are stored as typed; whether a file exists or two options belong together is
    // not checked here.
    switch (id) {
        case kDataDir: o.dataDir = v; break;
        case kSettings: o.settingsFile = v; break;
        case kScript: o.script = v; break;
        case kReplay: o.replay = v; break;
        case kAssets: o.assetsDir = v; break;
        case kScene: o.firstScene = v; break;
        case kExport: o.exportFile = v; break;
        case kImport: o.importFile = v; break;
        case kSubmit: o.submitFile = v; break;
        case kServer: o.serverUrl = v; break;
        case kName: o.playerName = v; break;
        case kGhost: o.ghost = v; break;
        case kSeed: {
            auto n = wholeNumber<std::uint64_t>(v, 0, std::numeric_limits<std::uint64_t>::max());
            if (!n) return "--seed: \"" + v + "\" is not a number from 0 to " +
                           std::to_string(std::numeric_limits<std::uint64_t>::max());
            o.seed = *n;
            // Tells --seed 0 from no seed at all: boot() takes the time as seed unless this is
            // set.
            o.seeded = true;
            break;
        }
        case kSpeed: {
            auto n = wholeNumber<int>(v, 1, 64);
            // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4
            // and is refused. Zero would pass this test too, so the range has to start at 1.
            if (!n || (*n & (*n - 1)) != 0) return "--speed: \"" + v + "\" is not 1, 2, 4, 8, 16, 32 or 64";
            o.replaySpeed = *n;
            break;
        }
        case kFrames: {
            auto n = wholeNumber<long>(v, 0, std::numeric_limits<long>::max());
            if (!n) return "--frames: \"" + v + "\" is not a frame count from 0 to " +
                             std::to_string(std::numeric_limits<long>::max());
            o.frames = *n;
            break;
        }
        case kClock:
            // A clock set here makes boot() run on a FakeClock starting at this moment, even in a
            // window.
            o.clock = parseClockText(v);
            if (!o.clock) return "--clock: \"" + v + "\" is not YYYY-MM-DDTHH:MM:SS";
            break;
        default: break;
    }
    return {};
}

/// getopt takes any unique beginning of a name (--head); one that begins several is named so.
std::string unknownText(const std::string& given) {
    std::string name = given.substr(0, given.find('='));
    std::string matches;
    // Needs more than the bare "--", which would match every name in the table.
    if (name.size() > 2 && name.rfind("--", 0) == 0)
        for (const option* o = kLongOptions; o->name; ++o)
            if (std::string(o->name).rfind(name.substr(2), 0) == 0) matches += (matches.empty() ? "--" : ", --") + std::string(o->name);
    // Names are joined with commas, so a comma means at least two matched: "--se=7" could be
    // --settings, --server, --seed.
    if (matches.find(',') != std::string::npos) return "\"" + given + "\" could be " + matches;
    return "unknown argument \"" + given + "\"";
}

}  // namespace

// Parsing goes on after --help or --version, so a mistake later on the line still fails the whole
// call.
Result<Options> parseOptions(int argc, char** argv) {
    Options o;
    auto fail = [](const std::string& m) { return Result<Options>::failure(m); };
    // getopt keeps its place in globals: start over on every call (0 also resets GNU's own state),
    // and let its messages be ours.
    optind = 0;
    opterr = 0;
    for (;;) {
        // The leading colon makes a missing value come back as ':' instead of '?', which lets the
        // two get different messages.
        int id = getopt_long(argc, argv, ":h", kLongOptions, nullptr);
        if (id == -1) break;
        // optind has moved past a long option by now, so the argument before it is the one just
        // read; the bounds keep the index inside argv.
        std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (id == ':') {
            const option* opt = optionById(optopt);
            return fail(std::string("--") + (opt ? opt->name : "?") + " needs " + valueName(optopt));
        }
        if (id == '?') {
            // A known option given a value it does not take reports its own id.
            const option* opt = optionById(optopt);
            // The "--" test keeps this to long options, such as --headless=1.
            if (opt && given.rfind("--", 0) == 0)
                return fail(std::string("--") + opt->name + " takes no value (\"" + given + "\")");
            // Names the letter from optopt, not `given`: inside a cluster like -xh, optind has not
            // moved on yet and `given` would be the argument before it. Unknown or ambiguous long
            // names leave optopt at 0 and go on to unknownText.
            if (optopt > 0 && optopt < kVersion) return fail(std::string("unknown argument \"-") + static_cast<char>(optopt) + "\"");
            return fail(unknownText(given));
        }
        switch (id) {
            case kHelp: o.help = true; break;
            case kVersion: o.version = true; break;
            case kHeadless: o.headless = true; break;
            case kAutoplay: o.autoplay = true; break;
            case kStats: o.stats = true; break;
            case kRender: o.render = true; break;
            case kNotifications: o.notifications = true; break;
            default:
                if (auto problem = applyValue(o, id, optarg ? optarg : ""); !problem.empty()) return fail(problem);
        }
    }
    // The game takes no file or word of its own: anything left (after "--" too) is a mistake.
    if (optind < argc) return fail("unknown argument \"" + std::string(argv[optind]) + "\"");
    return o;
}

}  // namespace puka
