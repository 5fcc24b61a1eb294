// The lucky spin: a ticket turns the wheel 20 to 29 half-sector steps and it snaps onto a
// sector; the ticket, the draw and the prize are settled in the frame of the press. A video
// offer earns a ticket.
#pragma once
#include <vector>

#include "engine/Sprites.h"
#include "menu/MenuFeature.h"

namespace puka {

class MenuSpin final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuSpin>& t);
    void start() { coroutineAllowed = true; }
    void refresh();

    GameObject* Pluckyspin = nullptr;
    GameObject* PnotEnoughSpin = nullptr;
    GameObject* PwatchAdsSpin = nullptr;
    Text* TadsSpin = nullptr;  // the offer's text; says "+1 ticket" once a video has earned it (optional)
    GameObject* PrewardSpin = nullptr;
    Button* backSpin = nullptr;
    Image* rewardSpin = nullptr;
    std::vector<Sprite> rewardAll;  // 0 coins, 1 diamonds, 2 energy, 3 hearts
    Text* TrewardSpin = nullptr;
    GameObject* rouletteSpin = nullptr;
    int randomValue = 0;      // 22.5-degree steps of the current spin
    float timeInterval = 0;   // s between steps
    bool coroutineAllowed = false;  // true while no spin runs
    int finalAngle = 0;       // degrees, where the last spin stopped

    void PluckyspinShow();
    void startSpin();
    void PrewardSpinShow();
    void PadsShow();
    void watchAdsSpin();

    /// Wait after step i of a spin of `steps` steps, in seconds.
    [[nodiscard]] static float spinStepWait(int steps, int i);
    /// Where a wheel resting at `startDeg` stops after `steps` half-sector steps and the snap.
    [[nodiscard]] static int spinFinalAngle(float startDeg, int steps);
    /// Rounds to the nearest integer, halves to the even neighbour.
    [[nodiscard]] static int roundHalfEven(float v);

private:
    /// Turns the wheel through the drawn steps, then shows `prize` (a sector, or -1 for none).
    Routine Spins(int prize);
    void turnWheel(float degrees);
    [[nodiscard]] int wheelReading() const;
    /// Credits the prize of the sector at `finalAngle`; returns the sector, or -1 for none.
    int grantSpinPrize();
    void showSpinPrize(int sector);
    bool adAsked_ = false;  // a video was asked for from the offer and has not paid yet
    int adTickets_ = 0;     // tickets when it was asked for
};

}  // namespace puka
