// Quests: ten counters with targets, completed by the per-frame refresh and claimed once each
// for a reward and an achievement; once all ten are claimed, a one-time bonus.
#pragma once
#include <vector>

#include "menu/MenuFeature.h"

namespace puka {

class MenuQuests final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuQuests>& t);
    void refresh();
    /// Reports every claimed quest's achievement again (at each load).
    void reportClaimedQuests();

    GameObject* Pquest = nullptr;
    std::vector<Button*> questButton;  // 0..9 claim quest n+1, 10 claim-all
    std::vector<Text*> TquestProgress;  // "counter / target" per quest (optional)
    std::vector<Image*> questBar;       // progress bar per quest (optional)
    std::vector<Text*> questLabels;     // the claim buttons' labels, "Claimed" once claimed (optional)
    int questClaimed = 0;  // claims made since the scene was loaded

    void questClaim(int dataQuest);

    /// Set once the claim-all quest bonus has been granted.
    static constexpr const char* kQuestBonusKey = "questbonus";

private:
    void refreshQuestLooks(int n);
};

}  // namespace puka
