// The lucky box: one box buys a draw among ten prize bundles. The box, the quest-4 step, the draw
// and its prize are settled in the frame of the press, so a game closed during the opening
// loses nothing; the prize is shown a second later and flies to the counters, which count it on
// landing, and the panel returns to idle three seconds after that. Back at idle, a summary over the prize grid adds up what was won (every
// box opened before the panel went idle again); it stays until the next box is opened.
#include <array>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "menu/MenuFrame.h"
#include "menu/MenuLucky.h"
#include "menu/MenuPrizeFlight.h"
#include "menu/MenuShop.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kPrizeDelay = 1.0f;   // s from opening to the prize
constexpr float kResetDelay = 3.0f;   // s the prize stays on show
constexpr float kDrawTop = 100.1f;    // draws are uniform in 0..kDrawTop, both included
constexpr int kBoxItemCount = 18;

// Indexes into BoxItems, the order the scene keeps them in.
enum BoxItem { kCoins = 0, kDiamonds = 1, kEnergy = 2, kHearts = 3, kMagnets = 4, kSupports = 5, kGuns = 6,
               kShield1 = 7, kTickets = 17 };
constexpr int shieldPicture(int level) { return kShield1 + level - 1; }

/// What a prize adds to one balance: `field` is a profile value, `item` the BoxItems picture
/// of that balance.
struct Grant {
    int* field;
    int amount;
    int item;
};

struct Prize {
    std::array<int, 4> pictures;
    std::array<Grant, 4> grants;  // saved in this order
};

Grant coins(int n) { return {&Profile::coin, n, kCoins}; }
Grant diamonds(int n) { return {&Profile::diamond, n, kDiamonds}; }
Grant energy(int n) { return {&Profile::energy, n, kEnergy}; }
Grant hearts(int n) { return {&Profile::heart, n, kHearts}; }
Grant magnets(int n) { return {&Profile::magnetIvalue, n, kMagnets}; }
Grant supports(int n) { return {&Profile::supportIvalue, n, kSupports}; }
Grant guns(int n) { return {&Profile::gunIvalue, n, kGuns}; }
Grant tickets(int n) { return {&Profile::ticketSpin, n, kTickets}; }
Grant shields(int level, int n) { return {&Profile::shieldIvalue[level - 1], n, shieldPicture(level)}; }

const Prize& prize(int k) {
    static const Prize table[10] = {
        {{kCoins, kDiamonds, kEnergy, kHearts}, {coins(50), diamonds(10), energy(5), hearts(3)}},
        {{kCoins, kMagnets, kEnergy, kHearts}, {coins(50), magnets(3), energy(5), hearts(3)}},
        {{kHearts, kSupports, shieldPicture(1), kCoins}, {hearts(3), supports(3), shields(1, 3), coins(50)}},
        {{kDiamonds, kEnergy, shieldPicture(1), shieldPicture(2)}, {diamonds(10), energy(5), shields(1, 3), shields(2, 3)}},
        {{kDiamonds, kHearts, shieldPicture(3), kEnergy}, {diamonds(10), hearts(3), shields(3, 3), energy(5)}},
        {{shieldPicture(1), shieldPicture(2), shieldPicture(3), shieldPicture(4)},
         {shields(1, 3), shields(2, 3), shields(3, 3), shields(4, 3)}},
        {{kDiamonds, shieldPicture(5), shieldPicture(6), shieldPicture(7)},
         {diamonds(10), shields(5, 3), shields(6, 3), shields(7, 3)}},
        {{shieldPicture(8), shieldPicture(9), shieldPicture(10), kTickets},
         {shields(8, 3), shields(9, 3), shields(10, 3), tickets(3)}},
        {{kMagnets, kSupports, kGuns, kTickets}, {tickets(3), magnets(3), guns(3), supports(3)}},
        {{kDiamonds, kSupports, shieldPicture(10), kGuns}, {diamonds(10), shields(10, 3), guns(3), supports(3)}},
    };
    return table[k - 1];
}

bool prizeFits(int k) {
    for (const Grant& g : prize(k).grants)
        if (!fitsWhole(*g.field, g.amount)) return false;
    return true;
}

/// "50 coins, 10 diamonds, 9 shields (Lv 8, 9, 10)": shields of every level are one entry, and
/// each other balance has its own phrase ("LUCKY WON 0" coins … "LUCKY WON 17" tickets).
std::string wonText(const Localization& loc, const std::array<int, kBoxItemCount>& won) {
    std::vector<std::string> parts;
    auto add = [&](int item) {
        if (won[item] > 0) parts.push_back(Localization::filled(loc.get("LUCKY WON " + std::to_string(item)), "{n}", std::to_string(won[item])));
    };
    for (int item : {kCoins, kDiamonds, kEnergy, kHearts}) add(item);
    int shields = 0;
    std::string levels;
    for (int level = 1; level <= 10; ++level)
        if (int n = won[shieldPicture(level)]; n > 0) {
            shields += n;
            levels += (levels.empty() ? "" : ", ") + std::to_string(level);
        }
    if (shields > 0)
        parts.push_back(Localization::filled(Localization::filled(loc.get("LUCKY WON SHIELDS"), "{n}", std::to_string(shields)), "{levels}", levels));
    for (int item : {kMagnets, kGuns, kSupports, kTickets}) add(item);
    // An entry never breaks over two lines ("6 air" / "supports"): its spaces do not wrap.
    std::string list;
    for (auto p : parts) {
        for (auto at = p.find(' '); at != std::string::npos; at = p.find(' ', at)) p.replace(at, 1, "\u00a0");
        list += (list.empty() ? "" : ", ") + p;
    }
    return list;
}
}  // namespace

void MenuLucky::describe(MenuTable<MenuLucky>& t) {
    using M = MenuLucky;
    t.field("PluckyBox", &M::PluckyBox).field("PnotLuckybox", &M::PnotLuckybox).field("effectRewards", &M::effectRewards)
        .field("gachaPLay", &M::gachaPLay).field("backGacha", &M::backGacha).field("BoxItems", &M::BoxItems)
        .field("rewardChance1", &M::rewardChance1).field("rewardChance2", &M::rewardChance2)
        .field("rewardChance3", &M::rewardChance3).field("rewardChance4", &M::rewardChance4)
        .field("rewardChance5", &M::rewardChance5).field("rewardChance6", &M::rewardChance6)
        .field("rewardChance7", &M::rewardChance7).field("rewardChance8", &M::rewardChance8)
        .field("rewardChance9", &M::rewardChance9).field("rewardChance10", &M::rewardChance10)
        .field("animBox", &M::animBox).field("TluckyCount", &M::TluckyCount).field("luckyWon", &M::luckyWon)
        .field("TluckyWon", &M::TluckyWon);
    t.method("PluckyboxShow", &M::PluckyboxShow);
    panelOp(t, "PluckyboxHide", &M::PluckyBox, false);
    t.method("gachaLucky", &M::gachaLucky);
    // The delayed call that shows prize k a second after its box opened.
    for (int k = 1; k <= 10; ++k)
        t.methodOn(("gachaReward" + std::to_string(k)).c_str(), [k](M& box) { box.showPrize(k); });
    t.method("resetGacha", &M::resetGacha).method("PnotLuckyShow", &M::PnotLuckyShow);
    panelOp(t, "PnotLuckyHide", &M::PnotLuckybox, false);
    t.method("luckyBoxToShop", &M::luckyBoxToShop);
}

int MenuLucky::luckyPrizeFor(float r, const std::array<float, 10>& thresholds) {
    for (int k = 0; k < 10; ++k)
        if (r > thresholds[k]) return k + 1;
    return 0;
}

void MenuLucky::refresh() { setText(TluckyCount, menu().prizes().shown(Profile::lucky)); }

void MenuLucky::PluckyboxShow() {
    clickPanel(PluckyBox, true);
    showLuckyWon();  // in the language of now, should it have changed since
}

void MenuLucky::gachaLucky() {
    soundManager::cue(&soundManager::btnClick);
    if (Profile::lucky < 1) {
        PnotLuckyShow();
        soundManager::cue(&soundManager::errorPopAudio);
        return;
    }
    float r = engine().random().range(0.0f, kDrawTop);
    int k = luckyPrizeFor(r, {rewardChance1, rewardChance2, rewardChance3, rewardChance4, rewardChance5,
                              rewardChance6, rewardChance7, rewardChance8, rewardChance9, rewardChance10});
    // A box spent on a prize that stops at the limit would pay for less than it gives.
    if (k > 0 && !prizeFits(k)) {
        engine().log().info("balance full: box refused");
        menu().message().showMessage(MenuMessage::kBalanceFullMessage);
        return;
    }
    auto& prefs = engine().prefs();
    // A box opened on an idle panel starts a new summary; one opened while another is still
    // on its way adds to it.
    if (luckyPending_ == 0) luckyWon_.fill(0);
    ++luckyPending_;
    showLuckyWon();
    gain(prefs, Profile::cekQuest[3], 1);
    if (animBox) animBox->setBool("gacha", true);
    spend(prefs, Profile::lucky, 1);
    if (k > 0) {
        for (const Grant& g : prize(k).grants) {
            gain(prefs, *g.field, g.amount);
            menu().prizes().holdPrize(g.field, g.amount);
        }
        engine().log().info("reward " + std::to_string(k));
        invoke("gachaReward" + std::to_string(k), kPrizeDelay);
        return;
    }
    // A draw below every threshold is a blank: the box stays spent, but the panel must not
    // stay in its opening look until some later prize resets it.
    engine().log().info("no reward");
    invoke("resetGacha", kPrizeDelay);
}

void MenuLucky::showPrize(int k) {
    soundManager::cue(&soundManager::rewardPopAudio);
    for (int picture : prize(k).pictures)
        if (picture < static_cast<int>(BoxItems.size())) show(BoxItems[picture]);
    // Each picture flies from its place in the grid to its counter, which then counts it.
    for (const Grant& g : prize(k).grants) {
        GameObject* from = g.item < static_cast<int>(BoxItems.size()) ? BoxItems[g.item] : nullptr;
        // The prize's own icon flies, not the card it lies on.
        if (from)
            for (GameObject* c : from->children())
                if (c->getComponent<Image>()) {
                    from = c;
                    break;
                }
        auto* rect = from ? from->getComponent<RectTransform>() : nullptr;
        auto* image = from ? from->getComponent<Image>() : nullptr;
        if (rect && image) menu().prizes().flyPrize(g.field, g.amount, image->sprite, rect->screenRect());
        else menu().prizes().releasePrize(g.field, g.amount);
    }
    if (gachaPLay) gachaPLay->interactable = false;
    if (backGacha) backGacha->interactable = false;
    if (k != 1) show(effectRewards);
    invoke("resetGacha", kResetDelay);
    // The prize was credited at the press; the summary counts it once it has been shown.
    for (const Grant& g : prize(k).grants) luckyWon_[g.item] = addSaturating(luckyWon_[g.item], g.amount);
}

void MenuLucky::showLuckyWon() {
    bool any = false;
    for (int n : luckyWon_) any = any || n > 0;
    // Only an idle panel sums up: while a box is on its way the grid shows its prizes.
    bool shown = any && luckyPending_ == 0;
    if (shown) setLabel(TluckyWon, wonText(engine().localization(), luckyWon_));
    if (shown) show(luckyWon);
    else hide(luckyWon);
}

void MenuLucky::resetGacha() {
    for (int i = 0; i < kBoxItemCount && i < static_cast<int>(BoxItems.size()); ++i) hide(BoxItems[i]);
    if (gachaPLay) gachaPLay->interactable = true;
    if (backGacha) backGacha->interactable = true;
    hide(effectRewards);
    if (animBox) animBox->setBool("gacha", false);
    if (luckyPending_ > 0) --luckyPending_;
    showLuckyWon();
}

void MenuLucky::PnotLuckyShow() {
    // The notice says where boxes come from and offers the way there, so it waits to be closed.
    show(PnotLuckybox);
}

void MenuLucky::luckyBoxToShop() {
    hide(PnotLuckybox);
    hide(PluckyBox);
    menu().shop().PshopShow();
}

}  // namespace puka
