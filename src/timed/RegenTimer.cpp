#include "timed/RegenTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "timed/FullNotice.h"
#include "engine/TimeText.h"

namespace puka {

namespace {
constexpr double kNoticeToleranceSeconds = 1.0;  // a pending notice this close to the target is kept
const char* const kFullPhrase = "TIMER FULL";
}  // namespace

RegenTimer::RegenTimer(Kind kind) : kind_(kind), countKey_(keyOf(*kind.count)) {}

DateTime RegenTimer::now() const { return engine().service<DeviceClock>().now(); }

void RegenTimer::start() {
    Load();
    startRoutine(RestoreRoutine());
}

void RegenTimer::update() {
    UpdateTimer();
    if (restoring) return;
    // Above the maximum (a reward or purchase) the due time is kept as at the maximum, so
    // losing those units later does not grant every period since then at once. It moves with
    // the clock in memory only: it is stored when the count drops below the maximum (the
    // restore pass saves it) or the timer goes (onDestroy), never each second.
    if (count() >= maxCount) nextTime = AddDuration(now(), restoreDuration);
    startRoutine(RestoreRoutine());
}

void RegenTimer::onDestroy() {
    // The count may drop while no timer runs (hearts lost in a run): the stored due time must
    // then start from the moment the timer last saw the count full, not from an old pass.
    if (count() >= maxCount) keepFullStampFresh();
}

void RegenTimer::Load() {
    if (kind_.loadsCount) count() = engine().prefs().getInt(countKey_, kDefaultMax);
    DateTime t = now();
    auto due = StringToDate(engine().prefs().getString(kind_.dueKey));
    auto last = StringToDate(engine().prefs().getString(kind_.lastKey));
    // A missing due time below the maximum starts a full period, so damaged data grants nothing.
    nextTime = due ? *due : (count() < maxCount ? AddDuration(t, restoreDuration) : t);
    pullDueTimeBack(t);
    lastAdded = last ? *last : t;
    savedDueText_ = engine().prefs().getString(kind_.dueKey);
}

void RegenTimer::Save() {
    // A pass runs every frame while regenerating; values that did not change are not rewritten,
    // so the store commits only when a unit is added or the count was changed elsewhere.
    auto& prefs = engine().prefs();
    auto differs = [&](const std::string& key, const PrefValue& v) { return prefs.raw(key) != std::optional<PrefValue>(v); };
    if (differs(countKey_, std::int32_t{count()})) prefs.setInt(countKey_, count());
    if (timetext::isStorable(nextTime)) {
        savedDueText_ = timetext::formatLocalStamp(nextTime);
        if (differs(kind_.dueKey, savedDueText_)) prefs.setString(kind_.dueKey, savedDueText_);
    }
    std::string last = timetext::formatLocalStamp(lastAdded);
    if (timetext::isStorable(lastAdded) && differs(kind_.lastKey, last)) prefs.setString(kind_.lastKey, last);
}

std::optional<DateTime> RegenTimer::StringToDate(const std::string& text) const {
    return timetext::parseLocalStamp(text, now().offsetMinutes);
}

DateTime RegenTimer::AddDuration(const DateTime& time, double seconds) { return time.addSeconds(seconds); }

void RegenTimer::UpdateTimer() {
    if (!textTimer) return;
    if (count() >= maxCount) {
        textTimer->phrase = kFullPhrase;
        return;
    }
    textTimer->phrase.clear();
    // Minutes and seconds components only: a span past an hour shows its minutes within the hour.
    double span = std::max(0.0, nextTime.secondsSince(now()));
    auto whole = static_cast<long long>(span);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", whole / 60 % 60, whole % 60);
    textTimer->text = buf;
}

DateTime RegenTimer::fullAt() const {
    int missing = std::max(0, maxCount - count());
    return AddDuration(nextTime, static_cast<double>(std::max(0, missing - 1)) * restoreDuration);
}

Routine RegenTimer::RestoreRoutine() {
    UpdateTimer();
    restoring = true;
    while (count() < maxCount) {
        restoreStep(now());
        UpdateTimer();
        Save();
        refreshFullNotice();
        co_await nextFrame();
    }
    restoring = false;
    refreshFullNotice();
}

void RegenTimer::pullDueTimeBack(const DateTime& t) {
    // A clock set back (corrected, or a move west) must not freeze regeneration behind a due
    // time far ahead: the next unit is never more than one period away.
    if (nextTime.secondsSince(t) > restoreDuration) nextTime = AddDuration(t, restoreDuration);
}

void RegenTimer::restoreStep(const DateTime& t) {
    pullDueTimeBack(t);
    if (!(t > nextTime)) return;
    // One unit per pass; each due time follows the previous one, so every period that passed
    // while the game was away yields its unit.
    ++count();
    nextTime = AddDuration(nextTime, restoreDuration);
    lastAdded = t;
}

void RegenTimer::keepFullStampFresh() {
    if (!timetext::isStorable(nextTime)) return;
    std::string text = timetext::formatLocalStamp(nextTime);
    if (text == savedDueText_) return;
    savedDueText_ = text;
    engine().prefs().setString(kind_.dueKey, text);
}

void RegenTimer::refreshFullNotice() {
    if (count() >= maxCount) {
        // Filled by a purchase or reward before the notice fired: it would now be wrong.
        if (cekNotif && now().secondsSince(noticeAt_) < -kNoticeToleranceSeconds) cancelFullNotice(kind_.notice);
        cekNotif = false;
        return;
    }
    DateTime target = fullAt();
    if (cekNotif && std::abs(target.secondsSince(noticeAt_)) < kNoticeToleranceSeconds) return;
    scheduleFullNotice(kind_.notice, std::max(0.0, target.secondsSince(now())));
    noticeAt_ = target;
    cekNotif = true;
}

}  // namespace puka
