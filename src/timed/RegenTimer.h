// RegenTimer: refills one counted resource of the profile (energy, hearts) by one unit every
// `restoreDuration` seconds of wall-clock time up to a maximum, shows the countdown and keeps
// its two time stamps in the store so regeneration carries across scenes and restarts.
// EnergyTimer and HeartTimer are this one design with their own keys and counts.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/DateTime.h"
#include "engine/UI.h"
#include "timed/FullNotice.h"

namespace puka {

class RegenTimer : public Behaviour {
public:
    static constexpr int kDefaultMax = 5;
    static constexpr int kDefaultRestoreSeconds = 1800;  // wall-clock s per unit

    Text* textTimer = nullptr;
    int maxCount = kDefaultMax;
    int restoreDuration = kDefaultRestoreSeconds;
    bool restoring = false;
    /// A "full" notification is pending for the current shortfall.
    bool cekNotif = false;
    DateTime nextTime;   // when the next unit is due (local wall clock)
    DateTime lastAdded;  // when the last unit was added

    void start() override;
    void update() override;
    void onDestroy() override;

    void Load();
    void Save();
    /// Stored stamp to a moment; a missing, empty or unreadable text is nullopt.
    [[nodiscard]] std::optional<DateTime> StringToDate(const std::string& text) const;
    [[nodiscard]] static DateTime AddDuration(const DateTime& time, double seconds);
    void UpdateTimer();
    /// The moment regeneration brings the count back to the maximum (meaningful below it).
    [[nodiscard]] DateTime fullAt() const;

protected:
    struct Kind {
        const char* dueKey;
        const char* lastKey;
        bool loadsCount;  // energy reads its count when it starts; hearts come from the menu's load
        int* count;
        FullNoticeKind notice;
    };
    explicit RegenTimer(Kind kind);

private:
    Routine RestoreRoutine();
    void restoreStep(const DateTime& now);
    void pullDueTimeBack(const DateTime& now);
    void keepFullStampFresh();
    void refreshFullNotice();
    [[nodiscard]] int& count() const { return *kind_.count; }
    [[nodiscard]] DateTime now() const;

    Kind kind_;
    std::string countKey_;  // the count's key, from the profile table
    std::string savedDueText_;
    DateTime noticeAt_;  // when the pending "full" notification fires
};

}  // namespace puka
