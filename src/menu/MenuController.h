// MenuController: runs the "Menu" scene, the hub between runs. It loads the profile when the
// scene starts, refreshes every number and state on screen once per frame, and every button of
// the menu calls one of its operations. The implementation is split by feature:
// MenuController.cpp (frame, play, panels), MenuInventory.cpp, MenuSkins.cpp, MenuShop.cpp,
// MenuLucky.cpp, MenuSpin.cpp, MenuQuests.cpp, MenuSettings.cpp.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Sprites.h"
#include "engine/UI.h"
#include "profile/Balance.h"
#include "profile/Profile.h"

namespace puka {

// The scene wires the references by name. The few state fields (IdataItem, randomValue,
// finalAngle, questClaimed, cekCodeUsed, ...) are public only so scripts and tests can read
// them as CLASS.FIELD; nothing outside this class writes them.
class MenuController final : public Behaviour {
public:
    // ---- prizes flying to their counters (MenuPrizeFlight.cpp) ----
    std::vector<GameObject*> prizeFlyers;   // pictures that fly, free while hidden
    std::vector<GameObject*> prizeTargets;  // the bar's counters: 0 coins, 1 diamonds, 2 energy, 3 hearts

    // ---- frame, play, balances (MenuController.cpp) ----
    Text* Tcoins = nullptr;
    Text* Tdiamonds = nullptr;
    Text* Tenergy = nullptr;
    Text* Theart = nullptr;
    Text* Tticket = nullptr;
    Text* TshopCoin = nullptr;
    Text* TshopDiamond = nullptr;
    Text* TshopEnergy = nullptr;
    Text* TshopHeart = nullptr;
    Text* ITcoin = nullptr;
    Text* ITdiamond = nullptr;
    Text* ITenergy = nullptr;
    Text* ITheart = nullptr;
    Text* TskinCoin = nullptr;
    Text* TskinDiamond = nullptr;
    Text* TskinEnergy = nullptr;
    Text* TskinHeart = nullptr;
    Text* TquestCoin = nullptr;
    Text* TquestDiamond = nullptr;
    Text* TquestEnergy = nullptr;
    Text* TquestHeart = nullptr;
    GameObject* Ploading = nullptr;
    Animator* Aloading = nullptr;
    GameObject* Ploader = nullptr;
    GameObject* PnotEnoughEnergy = nullptr;
    Text* TnotEnoughEnergy = nullptr;  // names what is missing: energy, hearts or both (optional)
    GameObject* PComingSoon = nullptr;
    GameObject* Pmessage = nullptr;  // why a deal or a store purchase did not happen
    Text* Tmessage = nullptr;

    // ---- inventory (MenuInventory.cpp) ----
    GameObject* Pinventory = nullptr;
    std::vector<Text*> TshieldItems;  // element k: shield level k+1
    Text* TvalueLucky = nullptr;
    Text* TvalueTicket = nullptr;
    Text* TvalueMagnet = nullptr;
    Text* TvalueSupport = nullptr;
    Text* TvalueGun = nullptr;
    std::vector<GameObject*> ImageInfo;  // element n-1: picture of item n
    Text* nameItems = nullptr;
    Text* descItems = nullptr;
    Text* coolItems = nullptr;
    Text* attItems = nullptr;
    GameObject* PopupNotItems = nullptr;
    Text* InfoItems = nullptr;
    Text* TitleItems = nullptr;  // "Oops!" over a failure, "Done!" over a use or a sale
    int IdataItem = 0;  // selected item 1..15, 0 = none yet this visit
    Button* btnUseItem = nullptr;   // use and sell act on the selected item: usable once one is
    Button* btnSellItem = nullptr;  // chosen (optional)
    Text* TsellItem = nullptr;      // the sell button's label, with the selected item's price (optional)

    // ---- skins (MenuSkins.cpp) ----
    GameObject* Pskins = nullptr;
    SpriteRenderer* charInMenu = nullptr;
    std::vector<Sprite> charSkinMenu;
    std::vector<GameObject*> SkinProgress;
    std::vector<Image*> skinBar;
    std::vector<Text*> Tskin;
    std::vector<GameObject*> BtnSkin;
    std::vector<GameObject*> skinSelected;
    std::vector<GameObject*> btnSelected;
    std::vector<Button*> BtnSkinLocked;  // the card of each skin: a tap on a locked one says how to unlock it
    GameObject* PskinLocked = nullptr;   // that message
    Text* TskinLockedTitle = nullptr;
    Text* TskinLockedText = nullptr;
    Image* skinLockedCat = nullptr;

    // ---- shop (MenuShop.cpp) ----
    GameObject* Pshop = nullptr;
    GameObject* PrewardShop = nullptr;
    GameObject* PnotShopCoin = nullptr;
    GameObject* PnotShopDiamond = nullptr;
    Image* rewardShop = nullptr;
    std::vector<Sprite> rewardShopAll;  // 0 diamonds, 1 coins, 2 energy, 3 hearts, 4 boxes, 5 tickets
    Text* TrewardValue = nullptr;
    std::vector<Text*> storeOfferLabels;  // price tags of the offers sold through the store

    // ---- lucky box (MenuLucky.cpp) ----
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

    // ---- lucky spin (MenuSpin.cpp) ----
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

    // ---- quests (MenuQuests.cpp) ----
    GameObject* Pquest = nullptr;
    std::vector<Button*> questButton;  // 0..9 claim quest n+1, 10 claim-all
    std::vector<Text*> TquestProgress;  // "counter / target" per quest (optional)
    std::vector<Image*> questBar;       // progress bar per quest (optional)
    std::vector<Text*> questLabels;     // the claim buttons' labels, "Claimed" once claimed (optional)
    int questClaimed = 0;  // claims made since the scene was loaded

    // ---- redeem, rating, links, settings (MenuSettings.cpp) ----
    GameObject* Psettings = nullptr;
    GameObject* Planguage = nullptr;
    std::vector<GameObject*> languageMarks;  // the check on the current language's button: 0 en, 1 id
    GameObject* Pcredits = nullptr;
    GameObject* Predeems = nullptr;
    GameObject* PnotValidCode = nullptr;
    GameObject* PValidCode = nullptr;
    GameObject* PHaveCode = nullptr;
    GameObject* InputCode = nullptr;
    GameObject* BtnCode = nullptr;
    InputField* redeemInput = nullptr;
    Image* audioBTN = nullptr;      // the sound switch of the settings panel
    Image* audioBTNMenu = nullptr;  // the sound button of the main menu
    std::vector<Sprite> audioSwitch;  // 0 sound on, 1 muted
    GameObject* PexitGames = nullptr;
    GameObject* PrateMe = nullptr;
    int cekCodeUsed = 0;  // accepted redeem codes ("Mcode")

    void awake() override;
    void start() override;
    void update() override;

    // frame, play, panels
    void playEndless();
    void playPuzzle();
    void PcomingsoonHide();
    void PnotEnergyHide();
    void showPloader();
    void waitingPlay();
    void PloadingHide();
    void PmessageHide();
    /// Opens the message panel with the translation of `phraseKey` and the error cue.
    void showMessage(const char* phraseKey);

    // inventory
    void PinventoryShow();
    void PinventoryHide();
    void checkItems(int dataItem);
    void usedItems();
    void sellItems();
    void waitingPopupItems();

    // skins
    void PskinShow();
    void PskinHide();
    void PskinUseChar(int dataSkin);
    /// Says how a locked skin is unlocked (pieces missing, where they come from); nothing for
    /// an unlocked skin or an index outside the ten.
    void PskinLockedShow(int dataSkin);
    void PskinLockedHide();

    // shop
    void PshopShow();
    void PshopHide();
    void buyDiamonds(int dataDiamond);
    void buyCoins(int dataCoins);
    void buyEnergy(int dataEnergy);
    void buyheart(int dataHeart);
    void buylucky(int dataLucky);
    void buyTicket(int dataTicket);
    void PrewardShopShow();
    void PrewardShopHide();
    void PnotEnoughShopShow(int dataNot);
    void PnotEnoughShopHide(int dataNot);
    /// Offers without a price go through the store; the grant follows its confirmation.
    void storeBuyDiamonds(int dataDiamond);
    void storeBuyCoins(int dataCoins);

    // lucky box
    void PluckyboxShow();
    void PluckyboxHide();
    void gachaLucky();
    void gachaReward1();
    void gachaReward2();
    void gachaReward3();
    void gachaReward4();
    void gachaReward5();
    void gachaReward6();
    void gachaReward7();
    void gachaReward8();
    void gachaReward9();
    void gachaReward10();
    void resetGacha();
    void PnotLuckyShow();
    void PnotLuckyHide();
    void luckyBoxToShop();  // from the no-boxes notice: closes it and the box panel, opens the shop

    // lucky spin
    void PluckyspinShow();
    void PluckyspinHide();
    void startSpin();
    /// Turns the wheel through the drawn steps, then shows `prize` (a sector, or -1 for none).
    Routine Spins(int prize);
    void PrewardSpinShow();
    void PrewardSpinHide();
    void PnotTicketShow();
    void PnotTicketHide();
    void PadsShow();
    void PadsHide();
    void watchAdsSpin();

    // quests
    void PquestShow();
    void PquestHide();
    void questClaim(int dataQuest);

    // redeem, rating, links, settings
    void PsettingShow();
    void PsettingHide();
    void PLanguageShow();
    void PLanguageHide();
    void clickFlag();
    void languageEnglish();
    void languageIndonesian();
    void PcreditShow();
    void PcreditHide();
    void IGDorv();
    void IGBrenn();
    void PredeemShow();
    void PredeemHide();
    void reedemNow();
    void PValidHide();
    void PnotValidHide();
    void audioSettings();
    void PrateMeShow();
    void rateMaybe();
    void rateMeNow();
    void LrateMe();
    void LmoreGames();
    void LprivacyPolicy();
    void PexitGameShow();
    void PexitGameHide();
    void exitGame();
    void showAchievement();
    void showLeaderboard();

    // ---- rules without scene state, shared by the operations and their tests ----
    /// One shop offer: price (currency and amount, or none) and the goods it grants.
    struct Offer;
    /// Prize 1..10 of a lucky-box draw `r`, or 0: the first k whose threshold r exceeds.
    [[nodiscard]] static int luckyPrizeFor(float r, const std::array<float, 10>& thresholds);
    /// Wait after step i of a spin of `steps` steps, in seconds.
    [[nodiscard]] static float spinStepWait(int steps, int i);
    /// Where a wheel resting at `startDeg` stops after `steps` half-sector steps and the snap.
    [[nodiscard]] static int spinFinalAngle(float startDeg, int steps);
    /// Rounds to the nearest integer, halves to the even neighbour.
    [[nodiscard]] static int roundHalfEven(float v);
    /// Coins a sale of inventory item 1..15 pays: never more than the shop asks in coins for one
    /// of the same item, else the fixed price for items the shop does not sell for coins.
    [[nodiscard]] static int sellPrice(int item);
    /// Messages of the message panel (phrase keys).
    static constexpr const char* kBalanceFullMessage = "MENU BALANCE FULL";
    static constexpr const char* kStoreUnavailableMessage = "MENU STORE UNAVAILABLE";
    static constexpr const char* kStoreDeclinedMessage = "MENU STORE DECLINED";
    static constexpr const char* kStoreOfferUnavailable = "MENU NOT AVAILABLE";  // an offer's price tag
    /// The key under which the language choice is remembered.
    static constexpr const char* kLanguageKey = "language";
    /// Set once the claim-all quest bonus has been granted.
    static constexpr const char* kQuestBonusKey = "questbonus";

    // Per-feature halves of the field and method tables (called from the registration).
    static void describeFrame(TypeBuilder<MenuController>& t);
    static void describeInventory(TypeBuilder<MenuController>& t);
    static void describeSkins(TypeBuilder<MenuController>& t);
    static void describeShop(TypeBuilder<MenuController>& t);
    static void describeLucky(TypeBuilder<MenuController>& t);
    static void describeSpin(TypeBuilder<MenuController>& t);
    static void describeQuests(TypeBuilder<MenuController>& t);
    static void describeSettings(TypeBuilder<MenuController>& t);
    static void describePrizeFlight(TypeBuilder<MenuController>& t);

private:
    // per-frame refresh steps
    void refreshBalances();
    void refreshInventory();
    void refreshQuests();
    void refreshQuestLooks(int n);
    void reportClaimedQuests();
    void refreshSkins();
    void refreshRateMe();
    void refreshRedeem();
    void refreshSoundIcon();

    // inventory helpers
    void showItemMessage(const char* key, bool failed);
    [[nodiscard]] int* itemCount(int item);

    // shop helpers
    void purchase(const Offer& offer);
    void labelStoreOffers();

    // lucky box helpers
    void showPrize(int prize);
    void showLuckyWon();
    /// Totals of the prizes shown since the last box opened on an idle panel, by BoxItems index.
    std::array<int, 18> luckyWon_{};
    int luckyPending_ = 0;  // boxes opened whose prize (or blank) has not yet gone back to idle

    // spin helpers
    void turnWheel(float degrees);
    [[nodiscard]] int wheelReading() const;
    /// Credits the prize of the sector at `finalAngle`; returns the sector, or -1 for none.
    int grantSpinPrize();
    void showSpinPrize(int sector);

    // prize flight helpers
    /// Keeps `amount` of a balance already credited off the counters until it lands.
    void holdPrize(int* field, int amount);
    void releasePrize(int* field, int amount);
    /// A held prize's picture flies from `from` (screen) to its counter; it is shown there on landing.
    void flyPrize(int* field, int amount, const Sprite& picture, Rect from);
    Routine FlyPrize(GameObject* flyer, Vec2 from, Vec2 to, int* field, int amount);
    /// The balance the counters show: the stored one less what is still on its way.
    [[nodiscard]] int shown(const int& field) const;
    struct Held {
        int* field;
        int amount;
    };
    std::vector<Held> held_;  // credited, not yet landed

    // spin helpers, the video offer
    void refreshAdsOffer();
    bool adAsked_ = false;  // a video was asked for from the offer and has not paid yet
    int adTickets_ = 0;     // tickets when it was asked for

    // settings helpers
    void refreshLanguageMarks();
    void openOverSettings(GameObject* page);
    void closeOverSettings(GameObject* page);
    GameObject* settingsUnder_ = nullptr;  // the page that hid the settings and gives them back
    void openSetting(const char* key);
    void useLanguage(const char* lang);

    // small shared helpers
    void setText(Text* t, int value);
    /// Shows a text the code chose; a phrase the scene put there as a hint gives way to it.
    static void setLabel(Text* t, const std::string& text);
    /// Shows a phrase by its key, so it follows a later language switch.
    static void setPhrase(Text* t, const std::string& key);
    static void show(GameObject* panel);
    static void hide(GameObject* panel);

    bool runStarting_ = false;    // play pressed; the scene is about to change
    bool redeemPending_ = false;  // a code was accepted and its notice is still up
};

}  // namespace puka
