// The skins panel: each skin's progress (locked below 10 pieces), the selected skin's marker,
// choosing a skin and dressing the menu cat in it. A tap on a locked skin's card says how many
// pieces it still needs and where they come from.
#include <string>

#include "engine/Engine.h"
#include "menu/MenuSkins.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {
// Draws the skins panel from two profile values: the piece count of each skin and the index of the
// chosen one. The press handlers only change or read those values; refreshSkins then sets bars,
// labels, buttons, markers and the menu cat from them, so a choice becomes visible at its next
// run. Skins are indexed from 0 here, while phrase keys count from 1.
constexpr int kSkinCount = 10;
constexpr int kUnlockProgress = 10;  // pieces; a skin with 10 or more is unlocked

// Gives null for an index outside the list, so loops over all ten skins never read past a shorter
// scene list.
template <class T>
T* at(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}
}  // namespace

void MenuSkins::describe(MenuTable<MenuSkins>& t) {
    using M = MenuSkins;
    t.field("Pskins", &M::Pskins).field("charInMenu", &M::charInMenu).field("charSkinMenu", &M::charSkinMenu)
        .field("SkinProgress", &M::SkinProgress).field("skinBar", &M::skinBar).field("Tskin", &M::Tskin)
        .field("BtnSkin", &M::BtnSkin).field("skinSelected", &M::skinSelected).field("btnSelected", &M::btnSelected)
        .field("BtnSkinLocked", &M::BtnSkinLocked).field("PskinLocked", &M::PskinLocked)
        .field("TskinLockedTitle", &M::TskinLockedTitle).field("TskinLockedText", &M::TskinLockedText)
        .field("skinLockedCat", &M::skinLockedCat);
    panelOps(t, "PskinShow", "PskinHide", &M::Pskins);
    t.method("PskinUseChar", &M::PskinUseChar).method("PskinLockedShow", &M::PskinLockedShow);
    panelOp(t, "PskinLockedHide", &M::PskinLocked, false);
}

void MenuSkins::PskinUseChar(int dataSkin) {
    if (dataSkin < 0 || dataSkin >= kSkinCount) return;
    soundManager::cue(&soundManager::btnClick);
    put(engine().prefs(), Profile::skinValue, dataSkin);
}

void MenuSkins::PskinLockedShow(int dataSkin) {
    if (dataSkin < 0 || dataSkin >= kSkinCount || Profile::skinProValue[dataSkin] >= kUnlockProgress) return;
    soundManager::cue(&soundManager::btnClick);
    const Localization& loc = engine().localization();
    std::string name = loc.get("SKIN NAME " + std::to_string(dataSkin + 1));
    int missing = kUnlockProgress - Profile::skinProValue[dataSkin];
    std::string need = Localization::filled(loc.get(missing == 1 ? "SKIN NEEDS ONE" : "SKIN NEEDS"), "{n}", std::to_string(missing));
    setLabel(TskinLockedTitle, Localization::filled(loc.get("SKIN LOCKED TITLE"), "{name}", name));
    setLabel(TskinLockedText, Localization::filled(need, "{name}", name) + "\n" + loc.get("SKIN SOURCES " + std::to_string(dataSkin + 1)));
    if (skinLockedCat && dataSkin < static_cast<int>(charSkinMenu.size())) skinLockedCat->sprite = charSkinMenu[dataSkin];
    show(PskinLocked);
}

void MenuSkins::refresh() {
    for (int i = 0; i < kSkinCount; ++i) {
        int v = Profile::skinProValue[i];
        bool locked = v < kUnlockProgress;
        if (locked) show(at(SkinProgress, i));
        else hide(at(SkinProgress, i));
        if (Image* bar = at(skinBar, i)) bar->fillAmount = static_cast<float>(v) / kUnlockProgress;
        if (locked)
            if (Text* t = at(Tskin, i)) t->text = std::to_string(v) + " / " + std::to_string(kUnlockProgress);
        if (locked) hide(at(BtnSkin, i));
        else show(at(BtnSkin, i));
        // An unlocked card takes no tap of its own (only its select control does), as before.
        if (Button* card = at(BtnSkinLocked, i)) card->enabled = locked;
    }
    int k = Profile::skinValue;
    if (k < 0 || k >= kSkinCount) return;
    for (int i = 0; i < kSkinCount; ++i) {
        if (i == k) show(at(skinSelected, i));
        else hide(at(skinSelected, i));
    }
    for (int i = 0; i < kSkinCount; ++i) {
        if (i == k) hide(at(btnSelected, i));
        else show(at(btnSelected, i));
    }
    if (charInMenu && k < static_cast<int>(charSkinMenu.size())) charInMenu->sprite = charSkinMenu[k];
}

}  // namespace puka
