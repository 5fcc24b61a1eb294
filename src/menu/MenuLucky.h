// The lucky box: one box buys a draw among ten prize bundles, settled in the frame of the
// press; the prize is shown a second later and flies to the counters, and a summary of what
// the boxes gave waits over the grid once the panel is idle again.
#pragma once
#include <array>
#include <vector>

#include "engine/Animator.h"
#include "menu/MenuFeature.h"

namespace puka {

class MenuLucky final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuLucky>& t);
    void refresh();

    GameObject* PluckyBox = nullptr;
    GameObject* PnotLuckybox = nullptr;
    GameObject* effectRewards = nullptr;
    Button* gachaPLay = nullptr;
    Button* backGacha = nullptr;
    std::vector<GameObject*> BoxItems;  // 18 prize pictures, order in MenuLucky.cpp
    float rewardChance1 = 90, rewardChance2 = 80, rewardChance3 = 70, rewardChance4 = 60, rewardChance5 = 50;
    float rewardChance6 = 40, rewardChance7 = 30, rewardChance8 = 20, rewardChance9 = 10, rewardChance10 = 0;
    Animator* animBox = nullptr;
    Text* TluckyCount = nullptr;  // boxes owned, shown on the lucky-box panel (optional)
    GameObject* luckyWon = nullptr;  // the summary of what the last boxes gave (optional)
    Text* TluckyWon = nullptr;       // its list

    void PluckyboxShow();
    void gachaLucky();
    void resetGacha();
    void PnotLuckyShow();
    void luckyBoxToShop();  // from the no-boxes notice: closes it and the box panel, opens the shop

    /// Prize 1..10 of a draw `r`, or 0: the first k whose threshold r exceeds.
    [[nodiscard]] static int luckyPrizeFor(float r, const std::array<float, 10>& thresholds);

private:
    void showPrize(int prize);
    void showLuckyWon();
    /// Totals of the prizes shown since the last box opened on an idle panel, by BoxItems index.
    std::array<int, 18> luckyWon_{};
    int luckyPending_ = 0;  // boxes opened whose prize (or blank) has not yet gone back to idle
};

}  // namespace puka
