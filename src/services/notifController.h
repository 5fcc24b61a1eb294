// notifController: the one long-lived object that schedules the game's local notifications.
// Each call hands one fully specified request to the local-notification service with a fresh
// random id; nothing comes back and no request replaces another.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "services/LocalNotifications.h"

namespace puka {

class notifController final : public Behaviour {
public:
    static Weak<notifController> _instance;

    void awake() override;

    void PukaNotifEveryDay();
    void PukaNotifDailyClaim();
    void PukaNotifTimedClaim();
    void PukaNotifHeart();
    void PukaNotifEnergy();
    void CancelAll();

    /// "Energy/Heart full" reminders due in `delaySeconds`, replacing the earlier one of that
    /// kind (also from earlier launches). Regeneration calls these when a count drops below
    /// its maximum; the cancel forms drop the reminder when the count is full again.
    void scheduleEnergyFull(double delaySeconds);
    void scheduleHeartFull(double delaySeconds);
    void cancelEnergyFull();
    void cancelHeartFull();

    static constexpr const char* kEnergyFullTag = "energyFull";
    static constexpr const char* kHeartFullTag = "heartFull";

private:
    void send(double delaySeconds, const std::string& title, const std::string& message,
              const std::string& tag = {});
    [[nodiscard]] LocalNotifications* service() const;
};

}  // namespace puka
