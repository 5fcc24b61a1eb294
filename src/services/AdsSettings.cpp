#include "services/AdsSettings.h"

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"

namespace puka {

Weak<AdsSettings> AdsSettings::_instance;
int AdsSettings::dataReward = AdsSettings::kPurposeNone;
bool AdsSettings::REWAREDS = false;

PUKA_REGISTER(AdsSettings) {
    t.method("showRewardedVideoCombination", &AdsSettings::showRewarded);
    t.staticField("dataReward", &AdsSettings::dataReward);
    t.staticField("REWAREDS", &AdsSettings::REWAREDS);
    t.resetsStatic(&AdsSettings::dataReward, AdsSettings::kPurposeNone);
    t.resetsStatic(&AdsSettings::REWAREDS, false);
    t.onReset([] { AdsSettings::_instance = nullptr; });
}

void AdsSettings::awake() { surviveAsSingle(_instance); }

RewardedVideo* AdsSettings::service() {
    AdsSettings* self = _instance.get();
    return self ? self->engine().services().find<RewardedVideo>() : nullptr;
}

void AdsSettings::showRewarded() { showRewardedVideoCombination(); }

void AdsSettings::showRewardedVideoCombination() {
    RewardedVideo* video = service();
    if (!video || !video->isReady()) return;  // no fill: silently nothing, as the callers expect
    video->show([](VideoOutcome outcome) {
        if (outcome == VideoOutcome::Earned) onRewardEarned();
    });
}

void AdsSettings::onRewardEarned() {
    switch (dataReward) {
        case kPurposeSpinTicket: {
            dataReward = kPurposeNone;
            // Stored at once like every other profile change, so a quit before the next
            // spin or purchase does not lose the ticket the player watched a video for.
            if (AdsSettings* self = _instance.get()) gain(self->engine().prefs(), Profile::ticketSpin, 1);
            else Profile::ticketSpin = addSaturating(Profile::ticketSpin, 1);
            break;
        }
        case kPurposeDoubleReward:
            REWAREDS = true;
            break;
        default:
            break;
    }
}

}  // namespace puka
