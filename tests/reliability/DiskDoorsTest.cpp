// Every door between the game and the disk, met by the real binary as an adversary would use
// it: links planted at each data path, a second game after the lock file was deleted, the
// signals that end a session, the debug log after a kill, hostile settings, and a debug clock
// shift that would store a time the game cannot read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "ChildProcess.h"
#include "TestFiles.h"

namespace puka::reliability {
namespace {

namespace fs = std::filesystem;

const std::string kForeignBytes = "another program's file: these bytes must stay exactly as they are\n";

/// A small SQLite database of another program (rollback journal, one table).
std::string foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readFile(path);
}

/// A throwaway data folder beside a copy of the game data (the small fixture scenes, or the
/// game's own), and scripts written into it.
struct Folder {
    TempDir dir;
    std::string assets, data;
    explicit Folder(bool realScenes = false)
        : assets(realScenes ? realAssets(dir) : fixtureAssets(dir)), data(dir.folder("data")) {}
    std::string script(const std::string& text, const std::string& name = "s.script") {
        writeFile(dir.file(name), text);
        return dir.file(name);
    }
    /// A child running `script` that can be read from and signalled.
    ChildOptions child(const std::string& script) const {
        ChildOptions o;
        o.args = {"--headless", "--assets", assets, "--data-dir", data, "--seed", "1", "--script", script};
        return o;
    }
};

bool anyNameStartsWith(const std::string& dir, const std::string& prefix) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

struct LinkCase {
    const char* name;
    const char* linkAt;  // under the data folder
    bool database;       // the target is another program's SQLite file
    const char* asideAs; // the start of the name it is set aside as, or null (replaced in place)
};

class PlantedLink : public ::testing::TestWithParam<LinkCase> {};

// The target keeps its bytes, the game plays on, and the link is set aside like an unusable
// file (the profile starts fresh with the usual notice).
TEST_P(PlantedLink, ItsTargetIsNeverWrittenAndTheGamePlaysOn) {
    const LinkCase& c = GetParam();
    Folder f;
    const std::string& data = f.data;
    fs::create_directories(data + "/cache");
    std::string target = f.dir.file("target");
    std::string before = c.database ? foreignDatabase(target) : (writeFile(target, kForeignBytes), kForeignBytes);
    fs::create_symlink(target, data + "/" + c.linkAt);
    std::string script =
        f.script("load Menu\nframes 130\npress buyDiamonds 2\nframes 2\nprint pref Mdiamond\nscreenshot " + data + "/cache/shot.png\n");
    ChildResult r = runGame(f.assets, data, script);
    EXPECT_EQ(r.exitCode, 0) << r.describe() << "\n" << r.err;
    EXPECT_EQ(readFile(target), before) << "the link's target was written";
    EXPECT_FALSE(fs::is_symlink(data + "/" + c.linkAt)) << "the link is still where the game writes";
    if (c.asideAs) {
        EXPECT_TRUE(anyNameStartsWith(data, c.asideAs)) << "a link is set aside, not deleted";
    }
    std::string error;
    auto profile = readProfile(data, error);
    ASSERT_TRUE(profile) << error;
    EXPECT_EQ(profile->count("Mdiamond"), 1u) << "the purchase was saved in a real profile";
}

INSTANTIATE_TEST_SUITE_P(AtEveryDataPath, PlantedLink,
                         ::testing::Values(LinkCase{"profile", "profile.db", true, "profile.db.corrupt-"},
                                           LinkCase{"profileLog", "profile.db-wal", false, "profile.db.corrupt-"},
                                           LinkCase{"profileJournal", "profile.db-journal", false, "profile.db.corrupt-"},
                                           LinkCase{"debugLog", "puka.log", false, "puka.log.corrupt-"},
                                           LinkCase{"lock", "puka.lock", false, "puka.lock.corrupt-"},
                                           LinkCase{"gamesStore", "games.db", true, "games.db.corrupt-"},
                                           LinkCase{"reminders", "notifications.db-wal", false, "notifications.db.corrupt-"},
                                           LinkCase{"picture", "cache/shot.png", false, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
    const char* name;
    const char* folder;  // under the data folder
    const char* script;  // a session that writes into it
};

class PlantedFolderLink : public ::testing::TestWithParam<FolderCase> {};

// A link planted where the game keeps a folder (its recordings, the cache of the shared
// picture) never takes a file of the game's into its target: the link is set aside like an
// unusable file, the player is told, and the game writes into a folder of its own.
TEST_P(PlantedFolderLink, NothingIsWrittenIntoItsTargetAndItIsSetAside) {
    const FolderCase& c = GetParam();
    Folder f(true);
    const std::string& data = f.data;
    std::string target = f.dir.folder("elsewhere");
    writeFile(target + "/keep.txt", kForeignBytes);
    fs::create_symlink(target, data + "/" + c.folder);
    ChildResult r = runGame(f.assets, data, f.script(std::string("prefs-set Mtutorial int 1\n") + c.script));
    EXPECT_EQ(r.exitCode, 0) << r.describe() << "\n" << r.err;
    std::size_t inTarget = 0;
    for (const auto& e : fs::directory_iterator(target)) inTarget += e.path().filename() != "keep.txt";
    EXPECT_EQ(inTarget, 0u) << "the game wrote into the link's target";
    EXPECT_EQ(readFile(target + "/keep.txt"), kForeignBytes);
    EXPECT_TRUE(anyNameStartsWith(data, std::string(c.folder) + ".corrupt-")) << "a link is set aside, not deleted";
    EXPECT_NE(r.err.find("folder was not a folder of its own"), std::string::npos) << "the player is told\n" << r.err;
    EXPECT_FALSE(fs::is_symlink(data + "/" + c.folder));
}

INSTANTIATE_TEST_SUITE_P(
    WhereTheGameKeepsFiles, PlantedFolderLink,
    ::testing::Values(
        FolderCase{"replays", "replays",
                   "load Menu\nframes 130\ntry tap DailyRewardsInterface.buttonCloseWindow\nframes 2\n"
                   "set static MenuController.heart 1\npress playEndless\nframes 470\npress startGame\nframes 900\n"},
        FolderCase{"cache", "cache",
                   "load Menu\nframes 130\ntry tap DailyRewardsInterface.buttonCloseWindow\nframes 2\npress Share\nframes 5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

/// A game that buys diamonds, prints what it holds, and plays on until it is stopped.
constexpr const char* kGameThatBuysAndStays =
    "load Menu\nframes 130\npress buyDiamonds 2\nframes 2\nprint pref Mdiamond\nframes 600000\n";

/// Stops the running game, which must end cleanly with the diamonds it printed (`printed`, its
/// "pref Mdiamond = N" line) in its store: nothing another process did mixed into it.
void expectItKeepsWhatItBought(ChildProcess& running, const std::string& data, const std::string& printed) {
    running.kill(SIGTERM);
    ChildResult done = running.finish();
    EXPECT_TRUE(done.exited) << done.describe();
    std::string error;
    auto profile = readProfile(data, error);
    ASSERT_TRUE(profile) << error;
    EXPECT_EQ(std::get<std::int32_t>(profile->at("Mdiamond")), std::stoi(printed.substr(printed.find("= ") + 2)));
}

// The lock file is only a name: with it deleted, the store's own lock still keeps a second
// game off the profile, and the first game's purchases survive.
TEST(StoreLock, HoldsWhenTheLockFileIsDeleted) {
    Folder f;
    const std::string& data = f.data;
    ChildProcess running(f.child(f.script(kGameThatBuysAndStays)));
    auto line = running.readLine();
    ASSERT_TRUE(line) << "the first game printed nothing";
    fs::remove(data + "/puka.lock");
    ChildResult r = runGame(f.assets, data, f.script("load Menu\nframes 130\nprefs-set Mdiamond int 1\nframes 2\n", "b.script"));
    EXPECT_EQ(r.exitCode, 1) << "a second game ran on the same profile: " << r.describe();
    EXPECT_NE(r.err.find("another copy of Puka is using it"), std::string::npos) << r.err;
    expectItKeepsWhatItBought(running, data, *line);
}

// Import and export take the same lock on the store: with the lock file deleted while a game
// runs, both are refused, and the running game's purchases are neither mixed into an import
// nor lost to one.
TEST(StoreLock, ImportAndExportAreRefusedWhileAGameRunsWithoutTheLockFile) {
    Folder f;
    const std::string& data = f.data;
    ChildProcess running(f.child(f.script(kGameThatBuysAndStays)));
    auto line = running.readLine();
    ASSERT_TRUE(line) << "the game printed nothing";
    fs::remove(data + "/puka.lock");
    std::string save = f.dir.file("save.json");
    writeFile(save, R"({"format": "puka-save", "version": 1, "profile": {"Mdiamond": {"type": "int", "value": 3}}})");
    for (const char* op : {"--import", "--export"}) {
        SCOPED_TRACE(op);
        ChildOptions o;
        o.args = {"--assets", f.assets, "--data-dir", data, op, std::string(op) == "--import" ? save : f.dir.file("out.json")};
        ChildResult r = runBinary(o);
        EXPECT_EQ(r.exitCode, 1) << "it ran beside a game on the same store: " << r.describe() << "\n" << r.out;
        EXPECT_NE(r.err.find("another copy of Puka is using it"), std::string::npos) << r.err;
    }
    expectItKeepsWhatItBought(running, data, *line);
    EXPECT_FALSE(anyNameStartsWith(data, "profile.db.before-import-")) << "a refused import keeps no copy";
}

struct SignalCase {
    const char* name;
    int signal;
};

class QuitSignal : public ::testing::TestWithParam<SignalCase> {};

// A headless session told to end commits what it holds and exits normally; the change made
// in the frames just before the signal is on disk.
TEST_P(QuitSignal, CommitsAndExitsCleanly) {
    Folder f;
    const std::string& data = f.data;
    ChildProcess child(f.child(f.script("load Menu\nframes 130\nprefs-set zzLast int 41\nprint pref zzLast\nframes 600000\n")));
    ASSERT_TRUE(child.readLine());
    child.kill(GetParam().signal);
    ChildResult r = child.finish();
    EXPECT_TRUE(r.exited) << "ended by the signal itself: " << r.describe();
    EXPECT_EQ(r.exitCode, 0);
    std::string error;
    auto profile = readProfile(data, error);
    ASSERT_TRUE(profile) << error;
    EXPECT_EQ(profile->count("zzLast"), 1u);
    std::string log = readFile(data + "/puka.log");
    EXPECT_NE(log.find("quit on signal " + std::to_string(GetParam().signal)), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Headless, QuitSignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A windowed game (on a private X server) told to end by any of the three signals finishes
// its frame, commits and exits normally; SIGHUP used to kill it outright.
TEST_P(QuitSignal, EndsAWindowedGameCleanly) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb on this machine";
    ChildOptions x;
    x.binary = "/usr/bin/Xvfb";
    x.args = {"-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    ChildProcess server(x);
    auto display = server.readLine();
    ASSERT_TRUE(display) << "Xvfb did not start";
    ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
    Folder f(true);
    writeFile(f.data + "/seed.script", "prefs-set zzSeeded int 1\nframes 1\n");
    ASSERT_EQ(runGame(f.assets, f.data, f.data + "/seed.script").exitCode, 0);
    ChildOptions o;
    o.args = {"--assets", f.assets, "--data-dir", f.data, "--scene", "Menu"};
    o.env = {"DISPLAY=:" + *display, "SDL_AUDIODRIVER=dummy"};
    std::size_t seedLog = readFile(f.data + "/puka.log").size();
    ChildProcess game(o);
    // The menu is up once the games service has signed the player in (this run, not the seed's).
    std::string log;
    for (int i = 0; i < 200 && log.find("games: signed in") == std::string::npos; ++i) {
        ::usleep(50 * 1000);
        log = readFile(f.data + "/puka.log").substr(seedLog);
    }
    ASSERT_NE(log.find("games: signed in"), std::string::npos) << "the windowed game did not start:\n" << log;
    game.kill(GetParam().signal);
    ChildResult r = game.finish();
    server.kill(SIGTERM);
    server.finish();
    EXPECT_TRUE(r.exited) << "ended by the signal itself: " << r.describe() << "\n" << r.err;
    EXPECT_EQ(r.exitCode, 0);
    log = readFile(f.data + "/puka.log");
    EXPECT_NE(log.find("quit on signal " + std::to_string(GetParam().signal)), std::string::npos) << log;
    std::string error;
    ASSERT_TRUE(readProfile(f.data, error)) << error;
}

// Every line the game logged before a SIGKILL is in the file: nothing waits in a buffer.
TEST(DebugLog, KeepsEveryLineAfterAKill) {
    ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
    Folder f(true);
    const std::string& data = f.data;
    ChildProcess child(f.child(f.script("load Menu\nframes 130\nprint log\nprint pref Mdiamond\nframes 600000\n")));
    std::vector<std::string> logged;
    for (auto l = child.readLine(); l && l->rfind("pref Mdiamond", 0) != 0; l = child.readLine()) logged.push_back(*l);
    child.kill(SIGKILL);
    child.finish();
    std::string file = readFile(data + "/puka.log");
    std::size_t checked = 0;
    for (auto l : logged) {
        if (l.rfind("log = ", 0) == 0) l = l.substr(6);
        if (l.empty()) continue;
        ++checked;
        EXPECT_NE(file.find(l + "\n"), std::string::npos) << "lost after the kill: " << l;
    }
    EXPECT_GT(checked, 0u) << "the session logged nothing to check";
}

struct SettingsCase {
    const char* name;
    std::string text;
    int exitCode;
    const char* message;
};

class HostileSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(HostileSettings, AreRefusedWithAClearMessage) {
    const SettingsCase& c = GetParam();
    Folder f;
    std::string settings = f.script(c.text, "hostile.json");
    ChildResult r = runGame(f.assets, f.data, f.script("load Menu\nframes 2\nprint scene\n"), {"--settings", settings});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.describe() << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettings,
    ::testing::Values(
        SettingsCase{"DeeplyNested", "{\"a\": " + std::string(150000, '[') + std::string(150000, ']') + "}", 1,
                     "hostile.json: not valid JSON at line 1, column 206 (nested deeper than 200 levels)"},
        SettingsCase{"HugeNumber", R"({"adsEnabled": 1e400})", 1, "hostile.json: not valid JSON (number overflow"},
        SettingsCase{"TextForTrueFalse", R"({"useWorldClockApi": "false"})", 0,
                     R"("useWorldClockApi" is a text where a true/false is expected; the shipped value)"},
        SettingsCase{"ListForText", R"({"storeUrl": ["https://example.org"]})", 0,
                     R"("storeUrl" is a list where a text is expected)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A debug shift of INT_MAX hours puts the claim 245,000 years ahead: the claim is refused
// instead of storing a time that reads back as missing (a daily reward claimable forever).
TEST(StoredTime, OutOfRangeClaimIsRefusedAndNothingUnreadableIsWritten) {
    ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
    Folder f(true);
    std::string script =
        f.script("prefs-set Mtutorial int 1\nprefs-set DebugTime int 2147483647\nprefs-set Mcoin int 100\nload Menu\n"
              "frames 130\ntry tap DailyRewardsInterface.buttonClaim\nframes 2\nprint pref Mcoin\n"
              "print pref LastRewardTime\nprint pref MY_REWARD_KEY\n");
    for (int start = 0; start < 2; ++start) {
        ChildResult r = runGame(f.assets, f.data, script);
        ASSERT_EQ(r.exitCode, 0) << r.describe() << "\n" << r.err;
        EXPECT_NE(r.out.find("pref Mcoin = 100\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("pref LastRewardTime = <absent>\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("pref MY_REWARD_KEY = <absent>\n"), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace puka::reliability
