// Comfort settings through the real binary: saved volumes, reduced motion, the frame saver.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

namespace puka::test {
namespace {

// The preferences are written before Intro loads, so both scenes play with them already in place.
// VolEffects 0 is what silences the ui channel: it has no preference of its own here. The expected
// text runs to the newline, so a further channel after ui:0 would fail the check.
TEST(ComfortSession, SavedVolumesAreHeardPerCategoryAndMuteSilencesThemAll) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(prefs-set VolMusic int 50
prefs-set VolEffects int 0
load Intro
frames 2
load Menu
frames 30
print audio
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Menu music at half its channel volume (0.28), the loading sound on the interface channel silenced.
    EXPECT_NE(r.out.find("audio = music:0.14 ui:0\n"), std::string::npos) << r.out;

    // A second folder keeps VolEffects 0 of the first run out of this one. SOUND 1 means muted,
    // and VolMusic 50 is set beside it to show that the mute wins over a volume that is not zero.
    TempDir muted;
    r = runScript(muted.path(), "prefs-set SOUND int 1\nprefs-set VolMusic int 50\nload Intro\nframes 2\nprint audio\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The newline matters: without it "music:0.14" would match as well, since it begins with the
    // same text.
    EXPECT_NE(r.out.find("audio = music:0\n"), std::string::npos) << "mute stays the master switch\n" << r.out;
}

}  // namespace
}  // namespace puka::test

namespace puka::test {
namespace {

/// The menu with the daily reward window closed by Esc, the settings opened and then the
/// Comfort page, all without a pointer where keys can do it.
constexpr const char* kToComfort = R"(load Menu
seconds 3
key escape
frames 2
press PsettingShow
frames 20
press open
frames 20
)";

// The number after volumeDown and volumeUp picks the row: 0 music, 1 ambience, 2 effects. A step
// is 10 and a fresh profile starts at 100, so two presses leave music at 80, one leaves ambience
// at 90, and the press up on effects has nowhere to go.
TEST(ComfortSession, PageChangesAreHeardAtOnceSavedAndKeptAcrossARestart) {
    TempDir dir;
    auto r = runScript(dir.path(), std::string(kToComfort) + R"(press volumeDown 0
press volumeDown 0
press volumeDown 1
press volumeUp 2
press toggleReducedMotion
press toggleFrameSaver
press toggleReminders
frames 2
print text ComfortPage.musicValue
print fill ComfortPage.musicBar
print audio
print text ComfortPage.motionLabel
print text ComfortPage.saverLabel
print text ComfortPage.remindersLabel
print framerate
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto v = r.values();
    EXPECT_EQ(v["text ComfortPage.musicValue"], "80 %");
    EXPECT_EQ(v["fill ComfortPage.musicBar"], "0.8");
    // 0.28 at 80 % is 0.224, printed as 0.22. The ui entry is there because the effects volume
    // stayed at its top.
    EXPECT_EQ(v["audio"], "music:0.22 ui:0.7") << "the menu music follows the slider while it plays";
    EXPECT_EQ(v["text ComfortPage.motionLabel"], "Reduced motion: On");
    EXPECT_EQ(v["text ComfortPage.saverLabel"], "30 fps saver: On");
    EXPECT_EQ(v["text ComfortPage.remindersLabel"], "Reminders: Off");
    EXPECT_EQ(v["framerate"], "30");

    // A second process on the same folder presses nothing, so whatever it prints was read back
    // from disk. It loads no scene either: the audio line comes from the intro the game starts in.
    r = runScript(dir.path(), "print pref VolMusic\nprint pref VolAmbience\nprint pref VolEffects\nprint pref ReducedMotion\n"
                              "print pref FrameSaver\nprint pref DesktopReminders\nframes 2\nprint audio\nprint framerate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    v = r.values();
    EXPECT_EQ(v["pref VolMusic"], "80");
    EXPECT_EQ(v["pref VolAmbience"], "90");
    EXPECT_EQ(v["pref VolEffects"], "100") << "100 is the top";
    EXPECT_EQ(v["pref ReducedMotion"], "1");
    EXPECT_EQ(v["pref FrameSaver"], "1");
    EXPECT_EQ(v["pref DesktopReminders"], "0");
    EXPECT_EQ(v["audio"], "music:0.22") << "the intro music starts at the saved level";
    EXPECT_EQ(v["framerate"], "30");
}

// The language is set ahead of kToComfort, so the menu and the page are opened with it already
// chosen. The two labels also show the defaults of a fresh profile: reduced motion off and Space
// as the jump key.
TEST(ComfortSession, TheIndonesianPageReadsInIndonesian) {
    TempDir dir;
    auto r = runScript(dir.path(), std::string("prefs-set language text id\n") + kToComfort +
                                       "print text ComfortPage.motionLabel\nprint text ComfortPage.keyJumpLabel\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.values()["text ComfortPage.motionLabel"], "Kurangi gerakan: Mati");
    EXPECT_EQ(r.values()["text ComfortPage.keyJumpLabel"], "Tombol lompat: Space");
}

// The remap rows are 0 jump key, 1 pause key, 2 gamepad jump and 3 gamepad pause. P goes to jump
// first, so offering it to pause is the conflict. Row 3 is then pressed while row 1 still waits,
// which moves the wait to the gamepad binding and leaves the pause key as it was.
TEST(ComfortSession, RemappedJumpIsRefusedOnAConflictAndJumpsInTheNextRun) {
    TempDir dir;
    auto r = runScript(dir.path(), std::string(kToComfort) + R"(press remap 0
frames 1
print text ComfortPage.keyJumpLabel
key p
frames 2
press remap 1
frames 1
key p
frames 2
print text ComfortPage.message
press remap 3
frames 1
key pad:y
frames 2
print pref KeyJump
print pref KeyPause
print pref PadPause
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto v = r.values();
    // This label was printed between the press on the row and the key, so it shows the waiting
    // state and not the new key.
    EXPECT_EQ(v["text ComfortPage.keyJumpLabel"], "Jump key: …");
    EXPECT_EQ(v["text ComfortPage.message"], "P already jumps. Press another key (Esc cancels)");
    EXPECT_EQ(v["pref KeyJump"], "P");
    EXPECT_EQ(v["pref KeyPause"], "Escape") << "the refused key changed nothing";
    EXPECT_EQ(v["pref PadPause"], "pad:y");

    // The same folder carries the new binding into a real run. Cues are printed three times:
    // before a key, after Space and after P, and the order of these prints is what the indices
    // below rely on.
    r = runScript(dir.path(), R"(load Gameplay
set static MenuController.heart 3
set static MenuController.energy 5
set static MenuController.TutorialActive 1
seconds 2.2
press startGame
seconds 2
print cues
key space
frames 3
print cues
key p
frames 3
print cues
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // values() gives one string per key, but cues is printed three times, so the lines are
    // collected from the raw output. The 7 is the length of "cues = ": it skips the label and also
    // moves the search past the match just read.
    std::vector<std::string> cueLines;
    for (std::size_t at = 0; (at = r.out.find("cues = ", at)) != std::string::npos; at += 7)
        cueLines.push_back(r.out.substr(at + 7, r.out.find('\n', at) - at - 7));
    ASSERT_EQ(cueLines.size(), 3u) << r.out;
    EXPECT_EQ(cueLines[1].find("jumpAudio"), std::string::npos) << "Space no longer jumps";
    EXPECT_NE(cueLines[2].find("jumpAudio"), std::string::npos) << "P jumps";

    // The folder still holds P and pad:y from the first run, so getting Space and pad:start back
    // shows that the reset replaced saved bindings.
    r = runScript(dir.path(), std::string(kToComfort) + "press resetKeys\nframes 2\nprint pref KeyJump\nprint pref PadPause\n");
    EXPECT_EQ(r.values()["pref KeyJump"], "Space");
    EXPECT_EQ(r.values()["pref PadPause"], "pad:start");
}

// Focus is printed three times: before a key, after Down, and after Right then Left, which must
// come back to the same button. Enter then lowers the music from 100 to 90. Pad B and the first
// Escape after it each close one panel, Comfort and then the settings; the last Escape finds none
// open.
TEST(ComfortSession, KeysAloneOpenThePanelsAndEscOrBClosesTheTopOne) {
    TempDir dir;
    auto r = runScript(dir.path(), R"(load Menu
seconds 3
key escape
frames 2
print active DailyRewardsInterface.canvas
press PsettingShow
frames 20
press open
frames 20
print focus
key down
frames 1
print focus
key right
frames 1
key left
frames 1
print focus
key enter
frames 2
print pref VolMusic
key pad:b
frames 20
print active MenuController.Psettings
key escape
frames 20
print active MenuController.Psettings
key escape
frames 2
print scene
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto v = r.values();
    EXPECT_EQ(v["active DailyRewardsInterface.canvas"], "false") << "Esc closed the daily reward window";
    EXPECT_EQ(r.out.find("focus = <none>\n") != std::string::npos, true) << "no ring before a key";
    EXPECT_NE(r.out.find("focus = ComfortMusicDown\n"), std::string::npos) << "the first key shows the ring on the page's first control";
    EXPECT_EQ(v["focus"], "ComfortMusicDown");
    EXPECT_EQ(v["pref VolMusic"], "90") << "Enter pressed the focused button";
    // The settings panel is printed twice. The later print, after Escape, is read here; the
    // earlier "true", after B, has to be searched for in the raw output.
    EXPECT_EQ(v["active MenuController.Psettings"], "false");
    EXPECT_NE(r.out.find("active MenuController.Psettings = true\n"), std::string::npos)
        << "B closed only the Comfort page on top\n" << r.out;
    EXPECT_EQ(v["scene"], "Menu") << "Esc with no panel open does nothing";
}

// A key the binding cannot take is refused with the reason, and the binding still waits: the
// next valid key is bound (it used to be ignored, the rebind over).
TEST(ComfortSession, ARefusedKeyKeepsTheRebindWaitingAndSaysWhy) {
    // Three rebinds run in turn. The first refuses Up and is cancelled by Escape, which empties
    // the message. The second refuses a gamepad button, then takes K. The third, for the gamepad,
    // refuses Space and B, then takes pad:x, the very button refused for the keyboard row.
    TempDir dir;
    auto r = runScript(dir.path(), std::string(kToComfort) + R"(press remap 0
frames 1
key up
frames 2
print text ComfortPage.message
print text ComfortPage.keyJumpLabel
key escape
frames 2
print text ComfortPage.message
press remap 0
frames 1
key pad:x
frames 2
print text ComfortPage.message
key k
frames 2
print text ComfortPage.keyJumpLabel
press remap 2
frames 1
key space
frames 2
print text ComfortPage.message
key pad:b
frames 2
print text ComfortPage.message
key pad:x
frames 2
print pref KeyJump
print pref PadJump
print pref KeyPause
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> messages;
    // The label "text ComfortPage.message = " is 27 characters long, so the message starts at + 27
    // and ends before the newline. Stepping on by 10 is enough to leave the current match behind.
    for (std::size_t at = 0; (at = r.out.find("text ComfortPage.message = ", at)) != std::string::npos; at += 10)
        messages.push_back(r.out.substr(at + 27, r.out.find('\n', at) - at - 27));
    EXPECT_EQ(messages, (std::vector<std::string>{"Up moves through the menus. Press another key (Esc cancels)", "",
                                                  "That was a gamepad button. Press another key (Esc cancels)",
                                                  "That was a key. Press another gamepad button (Esc cancels)",
                                                  "B moves through the menus. Press another gamepad button (Esc cancels)"}));
    auto v = r.values();
    EXPECT_EQ(v["pref KeyJump"], "K");
    EXPECT_EQ(v["pref PadJump"], "pad:x");
    // Escape cancelled a rebind on the way, and it must neither be bound by that nor lose its own
    // place as the pause key.
    EXPECT_EQ(v["pref KeyPause"], "Escape");
    EXPECT_NE(r.out.find("text ComfortPage.keyJumpLabel = Jump key: …\n"), std::string::npos) << "still waiting after Up";
    EXPECT_NE(r.out.find("text ComfortPage.keyJumpLabel = Jump key: K\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace puka::test

namespace puka::test {
namespace {

TEST(ComfortSession, SharingOnTheOnlineBoardIsOffUntilChosenAndTheNameIsKeptWhenTyped) {
    // The name is saved while the page is open, so the page is closed and opened again before the
    // field is used. PlayerName is printed twice, once during typing and once after the tap at
    // 640, 100 has left the field.
    TempDir dir;
    // The name field sits at the right of the last row (912, 566); a tap elsewhere leaves it.
    auto r = runScript(dir.path(), std::string(kToComfort) + R"(print text ComfortPage.boardLabel
print pref BoardShare
prefs-set PlayerName text Mia
press close
press open
frames 2
press toggleBoard
frames 2
print text ComfortPage.boardLabel
print text ComfortPage.message
tap 912 566
frames 2
type ComfortPage.nameField Mia Jr
frames 2
print pref PlayerName
tap 640 100
frames 2
print pref PlayerName
print pref BoardShare
)");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto v = r.values();
    // Both states of the label were printed under one key, so they are looked up in the raw
    // output.
    EXPECT_NE(r.out.find("text ComfortPage.boardLabel = Share my best runs on the online board: Off\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("text ComfortPage.boardLabel = Share my best runs on the online board: On\n"), std::string::npos) << r.out;
    // Without a board's address the page says where it goes.
    EXPECT_NE(v["text ComfortPage.message"].find("leaderboardUrl"), std::string::npos) << r.out;
    // While the field is being typed in, the saved name stays; leaving it keeps the new one.
    EXPECT_NE(r.out.find("pref PlayerName = Mia\n"), std::string::npos) << r.out;
    // The later print counts here. The check above needs its newline, because "Mia Jr" begins with
    // "Mia" too.
    EXPECT_EQ(v["pref PlayerName"], "Mia Jr");
    EXPECT_EQ(v["pref BoardShare"], "1");
}

}  // namespace
}  // namespace puka::test
