/*
 * Turns each reminder call into one NotificationRequest and hands it to the LocalNotifications
 * service, if the engine has one. All scheduling goes through send(), which fills in the id,
 * delay, texts and tag. Untagged reminders pile up until CancelAll, while the tagged energy and
 * heart reminders are cancelled by kind before a new one is scheduled.
 */
#include "services/notifController.h"

#include <cstdint>
#include <limits>

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr double kMinute = 60.0;  // s
constexpr double kHour = 60.0 * kMinute;
constexpr double kDay = 24.0 * kHour;
constexpr double kEveryDayDelay = 1 * kHour;
constexpr double kDailyClaimDelay = 1 * kDay;
constexpr double kTimedClaimDelay = 2 * kHour;
// 30 * 60 = 1800 s, used by the two untagged reminders only; scheduleEnergyFull and
// scheduleHeartFull take their delay from the caller.
constexpr double kFullDelay = 30 * kMinute;  // heart and energy reminders
}  // namespace

Weak<notifController> notifController::_instance;

PUKA_REGISTER(notifController) {
    t.method("PukaNotifEveryDay", &notifController::PukaNotifEveryDay)
        .method("PukaNotifDailyClaim", &notifController::PukaNotifDailyClaim)
        .method("PukaNotifTimedClaim", &notifController::PukaNotifTimedClaim)
        .method("PukaNotifHeart", &notifController::PukaNotifHeart)
        .method("PukaNotifEnergy", &notifController::PukaNotifEnergy)
        .method("CancelAll", &notifController::CancelAll);
    t.onReset([] { notifController::_instance = nullptr; });
}

void notifController::awake() { surviveAsSingle(_instance); }

// Looked up afresh on each call; a null result makes the callers skip the request without an
// error.
LocalNotifications* notifController::service() const { return engine().services().find<LocalNotifications>(); }

void notifController::send(double delaySeconds, const std::string& title, const std::string& message,
                           const std::string& tag) {
    NotificationRequest request;
    // Drawn even without a service, so a build without notifications keeps the same random sequence.
    request.id = engine().random().range(0, std::numeric_limits<std::int32_t>::max());
    request.delaySeconds = delaySeconds;
    request.title = title;
    request.message = message;
    request.tag = tag;
    if (LocalNotifications* s = service()) s->schedule(request);
}

void notifController::PukaNotifEveryDay() {
    // Without a tag argument the request stands alone: two calls leave two pending reminders, and
    // cancelTag for energy or heart does not reach them.
    send(kEveryDayDelay, "Puka-Tiwo~", "Puka-Tiwo~ waiting for you let's play again together!");
}

void notifController::PukaNotifDailyClaim() { send(kDailyClaimDelay, "Daily Reward", "Daily reward ready to claim!"); }

void notifController::PukaNotifTimedClaim() { send(kTimedClaimDelay, "Gift Reward", "Gift reward ready to claim!"); }

void notifController::PukaNotifHeart() { send(kFullDelay, "Heart Full", "Heart is full let's play again!"); }

void notifController::PukaNotifEnergy() { send(kFullDelay, "Energy Full", "Energy is full let's play again!"); }

void notifController::CancelAll() {
    if (LocalNotifications* s = service()) s->cancelAll();
}

void notifController::scheduleEnergyFull(double delaySeconds) {
    // Cancel first: the new request carries the same tag, so cancelling after send() would remove
    // it too.
    cancelEnergyFull();
    send(delaySeconds, "Energy Full", "Energy is full let's play again!", kEnergyFullTag);
}

void notifController::scheduleHeartFull(double delaySeconds) {
    cancelHeartFull();
    send(delaySeconds, "Heart Full", "Heart is full let's play again!", kHeartFullTag);
}

void notifController::cancelEnergyFull() {
    if (LocalNotifications* s = service()) s->cancelTag(kEnergyFullTag);
}

void notifController::cancelHeartFull() {
    if (LocalNotifications* s = service()) s->cancelTag(kHeartFullTag);
}

}  // namespace puka
