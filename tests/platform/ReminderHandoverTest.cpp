// Reminders while the game is closed: handed to the user scheduler at exit as notify-send
// commands (argument vectors), taken back at start, only the game's own timers touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>

#include "platform/UserScheduler.h"

namespace puka::test {
namespace {

/// Records what the game asks of the scheduler; `present` false is a desktop without one.
class RecordingScheduler final : public UserScheduler {
public:
    // Only available() reads this; schedule() and timers() work even when it is false, so a test
    // with no scheduler passes only if the handover itself holds back.
    bool present = true;
    struct Timer {
        std::string unit;
        DateTime when;
        std::vector<std::string> command;
    };
    // Kept in the order scheduled, which lets the tests address timers by index. A second timer
    // with the same unit name is added beside the first, not put in its place.
    std::vector<Timer> timers_;
    std::vector<std::string> cancelled;
    bool available() override { return present; }
    bool schedule(const std::string& unit, const DateTime& when, const std::vector<std::string>& command) override {
        timers_.push_back({unit, when, command});
        return true;
    }
    std::vector<std::string> timers(const std::string& prefix) override {
        std::vector<std::string> out;
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with test; an empty prefix would match every timer.
        for (auto& t : timers_)
            if (t.unit.rfind(prefix, 0) == 0) out.push_back(t.unit);
        return out;
    }
    void cancel(const std::string& unit) override {
        cancelled.push_back(unit);
        std::erase_if(timers_, [&](const Timer& t) { return t.unit == unit; });
    }
};

// The fixed present for every test here, 09:00: at(8) is already past, while at(11) and at(12) are
// still to come.
const DateTime kNow = DateTime::fromCivil({2026, 3, 1, 9, 0, 0});
DateTime at(int hour) { return DateTime::fromCivil({2026, 3, 1, hour, 0, 0}); }

TEST(ReminderHandover, DueRemindersBecomeNotifySendTimersAndPastOnesAreDropped) {
    RecordingScheduler s;
    ReminderHandover h(s, "/data/a", "/usr/bin/notify-send", "/usr/share/puka/icons/puka.svg");
    // Of the three reminders the one at 08:00 is dropped, so two are counted and the 12:00 one
    // lands at index 1.
    int n = h.handOver({{at(11), {"Energy full", "Come back; run!"}}, {at(8), {"Old", "past"}},
                        {at(12), {"-rf", "$HOME; rm -rf /"}}},
                       kNow);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(s.timers_.size(), 2u);
    EXPECT_EQ(s.timers_[0].when, at(11));
    EXPECT_EQ(s.timers_[0].command,
              (std::vector<std::string>{"/usr/bin/notify-send", "--app-name=Puka", "--icon=/usr/share/puka/icons/puka.svg",
                                        "--hint=string:desktop-entry:io.github.puka.Puka", "--", "Energy full",
                                        "Come back; run!"}));
    // Argument 0 is the program, 1 to 3 its options and 4 the "--", which puts the title at 5 and
    // the body at 6.
    EXPECT_EQ(s.timers_[1].command[5], "-rf") << "after --, a title that looks like an option stays a title";
    EXPECT_EQ(s.timers_[1].command[6], "$HOME; rm -rf /") << "text is one argument, never a shell line";
    EXPECT_EQ(s.timers_[0].unit.rfind(h.prefix(), 0), 0u);
}

TEST(ReminderHandover, TakingBackCancelsOnlyThisDataFoldersTimers) {
    RecordingScheduler s;
    ReminderHandover mine(s, "/data/a", "/usr/bin/notify-send"), other(s, "/data/b", "/usr/bin/notify-send");
    ASSERT_NE(mine.prefix(), other.prefix());
    mine.handOver({{at(11), {"a", "1"}}, {at(12), {"a", "2"}}}, kNow);
    other.handOver({{at(11), {"b", "1"}}}, kNow);
    // A timer the game did not make, in the same scheduler, to show that taking back leaves it
    // alone.
    s.schedule("backup-nightly", at(23), {"/usr/bin/true"});
    EXPECT_EQ(mine.takeBack(), 2);
    ASSERT_EQ(s.timers_.size(), 2u);
    // Title and body are the last two arguments, so counting from the end finds the title whether
    // or not an icon option is present.
    EXPECT_EQ(s.timers_[0].command.end()[-2], "b");
    EXPECT_EQ(s.timers_[1].unit, "backup-nightly");
    EXPECT_EQ(mine.takeBack(), 0);
}

TEST(ReminderHandover, NoSchedulerOrNoNotifierKeepsTodaysBehaviour) {
    RecordingScheduler s;
    s.present = false;
    ReminderHandover h(s, "/data/a", "/usr/bin/notify-send");
    EXPECT_EQ(h.handOver({{at(11), {"a", "1"}}}, kNow), 0);
    EXPECT_EQ(h.takeBack(), 0);
    s.present = true;
    // The scheduler is present again, so the empty notifier path alone accounts for the zero
    // below.
    ReminderHandover noNotifier(s, "/data/a", "");
    EXPECT_EQ(noNotifier.handOver({{at(11), {"a", "1"}}}, kNow), 0);
    EXPECT_TRUE(s.timers_.empty());
}

TEST(ReminderHandover, TheFileDoubleKeepsTimersAcrossRuns) {
    // The process id keeps test runs going on at the same time from sharing a file.
    std::string path = std::filesystem::temp_directory_path() / ("puka-timers-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    {
        // This scope ends the first scheduler before the second opens the same path, so what the
        // second lists has to come from the file.
        FileUserScheduler f(path);
        ReminderHandover h(f, "/data/a", "notify-send");
        EXPECT_EQ(h.handOver({{at(11), {"Energy", "full"}}}, kNow), 1);
    }
    FileUserScheduler again(path);
    ASSERT_EQ(again.lines().size(), 1u);
    EXPECT_NE(again.lines()[0].find("2026-03-01T11:00:00\tnotify-send\t--app-name=Puka\t"), std::string::npos);
    EXPECT_NE(again.lines()[0].find("\t--\tEnergy\tfull"), std::string::npos);
    // A new handover that scheduled nothing itself: it can find the timer only through the prefix
    // it shares with the earlier one for the same data folder.
    ReminderHandover h(again, "/data/a", "notify-send");
    EXPECT_EQ(h.takeBack(), 1);
    EXPECT_TRUE(again.lines().empty());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace puka::test
