// The lucky spin: a ticket turns the wheel 20 to 29 half-sector steps, slowing in two stages,
// and it snaps onto a sector. The ticket, the draw and the sector's prize are settled in the
// frame of the press, so a game closed mid-spin loses nothing; the wheel then shows the draw,
// and the prize is shown a second after it stops. A spin lasts until its prize is shown, so
// the panel stays locked and one reward belongs to one spin. The counters show the prize once
// it has flown from the wheel to them, after the wheel stops. A video offer earns a ticket
// through the advertising component.
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "menu/MenuFrame.h"
#include "menu/MenuPrizeFlight.h"
#include "menu/MenuSpin.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/AdsSettings.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kStepDegrees = 22.5f;   // one turn of the wheel, half a sector
constexpr int kSectorDegrees = 45;      // eight prize sectors
constexpr int kMinSteps = 20;           // steps of a spin: kMinSteps..kMaxSteps-1
constexpr int kMaxSteps = 30;
constexpr float kFastWait = 0.1f;       // s between steps at first
constexpr float kSlowWait = 0.2f;       // s after half the steps
constexpr float kSlowestWait = 0.4f;    // s after 85 % of the steps
constexpr float kSlowShare = 0.5f;
constexpr float kSlowestShare = 0.85f;
constexpr float kRewardDelay = 1.0f;    // s from the stop to the reward panel

struct SpinPrize {
    int* field;
    int amount;
    int picture;  // index into rewardAll
    const char* text;
};

// By final angle / 45: the sector under the pointer after the wheel turned that far.
const SpinPrize kPrizes[8] = {
    {&Profile::coin, 50, 0, "+50"},         {&Profile::diamond, 10, 1, "+10"},
    {&Profile::energy, 3, 2, "+3"},       {&Profile::heart, 2, 3, "+2"},
    {&Profile::coin, 100, 0, "+100"},       {&Profile::diamond, 20, 1, "+20"},
    {&Profile::energy, 2, 2, "+2"},       {&Profile::heart, 1, 3, "+1"},
};

float normalized(float deg) {
    float a = std::fmod(deg, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

constexpr int kNoPrize = -1;

/// The wheel's angle as a whole number of degrees in 0..359. A reading that rounds up to 360
/// is the same place as 0, so it counts as 0.
int readAngle(float deg) { return MenuSpin::roundHalfEven(normalized(deg)) % 360; }
}  // namespace

void MenuSpin::describe(MenuTable<MenuSpin>& t) {
    using M = MenuSpin;
    t.field("Pluckyspin", &M::Pluckyspin).field("PnotEnoughSpin", &M::PnotEnoughSpin)
        .field("PwatchAdsSpin", &M::PwatchAdsSpin).field("PrewardSpin", &M::PrewardSpin).field("backSpin", &M::backSpin)
        .field("rewardSpin", &M::rewardSpin).field("rewardAll", &M::rewardAll).field("TrewardSpin", &M::TrewardSpin)
        .field("rouletteSpin", &M::rouletteSpin).field("randomValue", &M::randomValue)
        .field("timeInterval", &M::timeInterval).field("coroutineAllowed", &M::coroutineAllowed)
        .field("finalAngle", &M::finalAngle).field("TadsSpin", &M::TadsSpin);
    t.method("PluckyspinShow", &M::PluckyspinShow);
    panelOp(t, "PluckyspinHide", &M::Pluckyspin, false);
    t.method("startSpin", &M::startSpin).method("PrewardSpinShow", &M::PrewardSpinShow);
    panelOp(t, "PrewardSpinHide", &M::PrewardSpin, false);
    panelOps(t, "PnotTicketShow", "PnotTicketHide", &M::PnotEnoughSpin);
    t.method("PadsShow", &M::PadsShow);
    panelOp(t, "PadsHide", &M::PwatchAdsSpin, false);
    t.method("watchAdsSpin", &M::watchAdsSpin);
}

int MenuSpin::roundHalfEven(float v) {
    float f = std::floor(v);
    float diff = v - f;
    auto whole = static_cast<int>(f);
    if (diff > 0.5f) return whole + 1;
    if (diff < 0.5f) return whole;
    return whole % 2 == 0 ? whole : whole + 1;
}

float MenuSpin::spinStepWait(int steps, int i) {
    if (i > roundHalfEven(static_cast<float>(steps) * kSlowestShare)) return kSlowestWait;
    if (i > roundHalfEven(static_cast<float>(steps) * kSlowShare)) return kSlowWait;
    return kFastWait;
}

int MenuSpin::spinFinalAngle(float startDeg, int steps) {
    float a = normalized(startDeg);
    for (int i = 0; i < steps; ++i) a = normalized(a + kStepDegrees);
    if (readAngle(a) % kSectorDegrees != 0) a = normalized(a + kStepDegrees);
    return readAngle(a);
}

void MenuSpin::PluckyspinShow() { clickPanel(Pluckyspin, true); }

void MenuSpin::startSpin() {
    soundManager::cue(&soundManager::btnClick);
    // One wheel at a time: a press while it turns would spend a ticket for no spin.
    if (!coroutineAllowed) {
        engine().log().info("spin already running");
        return;
    }
    if (Profile::ticketSpin < 1) {
        clickPanel(PnotEnoughSpin, true);
        soundManager::cue(&soundManager::errorPopAudio);
        engine().log().info("not enough ticket");
        return;
    }
    int steps = engine().random().range(kMinSteps, kMaxSteps);
    int angle = spinFinalAngle(rouletteSpin ? rouletteSpin->transform.localRotation : 0.0f, steps);
    // A ticket spent on a prize that stops at the limit would pay for less than it gives.
    if (angle % kSectorDegrees == 0 && !fitsWhole(*kPrizes[angle / kSectorDegrees].field, kPrizes[angle / kSectorDegrees].amount)) {
        engine().log().info("balance full: spin refused");
        menu().message().showMessage(MenuMessage::kBalanceFullMessage);
        return;
    }
    if (backSpin) backSpin->interactable = false;
    coroutineAllowed = false;
    randomValue = steps;
    finalAngle = angle;
    spend(engine().prefs(), Profile::ticketSpin, 1);
    gain(engine().prefs(), Profile::cekQuest[2], 1);
    int prize = grantSpinPrize();
    if (prize != kNoPrize) menu().prizes().holdPrize(kPrizes[prize].field, kPrizes[prize].amount);
    soundManager::cue(&soundManager::spinAudio);
    startRoutine(Spins(prize));
}

Routine MenuSpin::Spins(int prize) {
    for (int i = 0; i < randomValue; ++i) {
        turnWheel(kStepDegrees);
        timeInterval = spinStepWait(randomValue, i);
        co_await seconds(timeInterval);
    }
    if (wheelReading() % kSectorDegrees != 0) turnWheel(kStepDegrees);
    if (prize != kNoPrize) {
        const SpinPrize& p = kPrizes[prize];
        auto* wheel = rouletteSpin ? rouletteSpin->getComponent<RectTransform>() : nullptr;
        Sprite picture = p.picture < static_cast<int>(rewardAll.size()) ? rewardAll[p.picture] : Sprite{};
        if (wheel) menu().prizes().flyPrize(p.field, p.amount, picture, wheel->screenRect());
        else menu().prizes().releasePrize(p.field, p.amount);
        co_await seconds(kRewardDelay);
        showSpinPrize(prize);
    }
    if (backSpin) backSpin->interactable = true;
    coroutineAllowed = true;
}

void MenuSpin::turnWheel(float degrees) {
    if (rouletteSpin) rouletteSpin->transform.localRotation = normalized(rouletteSpin->transform.localRotation + degrees);
}

int MenuSpin::wheelReading() const { return rouletteSpin ? readAngle(rouletteSpin->transform.localRotation) : 0; }

int MenuSpin::grantSpinPrize() {
    if (finalAngle % kSectorDegrees != 0) {
        // The wheel rests between sectors (its scene angle is off the grid): no prize.
        engine().log().info("no prize at " + std::to_string(finalAngle));
        return kNoPrize;
    }
    int sector = finalAngle / kSectorDegrees;
    const SpinPrize& p = kPrizes[sector];
    gain(engine().prefs(), *p.field, p.amount);
    engine().log().info("no " + std::to_string(sector + 1));
    return sector;
}

void MenuSpin::showSpinPrize(int sector) {
    const SpinPrize& p = kPrizes[sector];
    if (rewardSpin && p.picture < static_cast<int>(rewardAll.size())) rewardSpin->sprite = rewardAll[p.picture];
    if (TrewardSpin) TrewardSpin->text = p.text;
    PrewardSpinShow();
}

void MenuSpin::PrewardSpinShow() {
    soundManager::cue(&soundManager::rewardPopAudio);
    if (backSpin) backSpin->interactable = true;
    show(PrewardSpin);
}

void MenuSpin::PadsShow() {
    setPhrase(TadsSpin, "MENU ADS OFFER");
    clickPanel(PwatchAdsSpin, true);
    soundManager::cue(&soundManager::notifPopAudio);
}

void MenuSpin::watchAdsSpin() {
    soundManager::cue(&soundManager::btnClick);
    adAsked_ = true;
    adTickets_ = Profile::ticketSpin;
    AdsSettings::dataReward = AdsSettings::kPurposeSpinTicket;
    AdsSettings::showRewardedVideoCombination();
    engine().log().info("loading ads...");
}

}  // namespace puka

namespace puka {

void MenuSpin::refresh() {
    // The video's reward hook adds the ticket; the offer, back on screen, says so.
    if (!adAsked_ || Profile::ticketSpin <= adTickets_) return;
    adAsked_ = false;
    setPhrase(TadsSpin, "MENU ADS EARNED");
    soundManager::cue(&soundManager::rewardPopAudio);
}

}  // namespace puka
