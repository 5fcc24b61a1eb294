// The skins panel: each skin's progress (locked below 10 pieces), the selected skin's marker,
// choosing a skin and dressing the menu cat in it.
#include <string>

#include "engine/Engine.h"
#include "menu/MenuController.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr int kSkinCount = 10;
constexpr int kUnlockProgress = 10;  // pieces; a skin with 10 or more is unlocked

template <class T>
T* at(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : nullptr;
}
}  // namespace

void MenuController::describeSkins(TypeBuilder<MenuController>& t) {
    using M = MenuController;
    t.field("Pskins", &M::Pskins).field("charInMenu", &M::charInMenu).field("charSkinMenu", &M::charSkinMenu)
        .field("SkinProgress", &M::SkinProgress).field("skinBar", &M::skinBar).field("Tskin", &M::Tskin)
        .field("BtnSkin", &M::BtnSkin).field("skinSelected", &M::skinSelected).field("btnSelected", &M::btnSelected);
    t.method("PskinShow", &M::PskinShow).method("PskinHide", &M::PskinHide).method("PskinUseChar", &M::PskinUseChar);
}

void MenuController::PskinShow() {
    soundManager::cue(&soundManager::btnClick);
    show(Pskins);
}

void MenuController::PskinHide() {
    soundManager::cue(&soundManager::btnClick);
    hide(Pskins);
}

void MenuController::PskinUseChar(int dataSkin) {
    if (dataSkin < 0 || dataSkin >= kSkinCount) return;
    soundManager::cue(&soundManager::btnClick);
    skinValue = dataSkin;
    engine().prefs().setInt(keys::kSkins, skinValue);
}

void MenuController::refreshSkins() {
    for (int i = 0; i < kSkinCount; ++i) {
        int v = skinProValue[i];
        bool locked = v < kUnlockProgress;
        if (locked) show(at(SkinProgress, i));
        else hide(at(SkinProgress, i));
        if (Image* bar = at(skinBar, i)) bar->fillAmount = static_cast<float>(v) / kUnlockProgress;
        if (locked)
            if (Text* t = at(Tskin, i)) t->text = std::to_string(v) + " / " + std::to_string(kUnlockProgress);
        if (locked) hide(at(BtnSkin, i));
        else show(at(BtnSkin, i));
    }
    int k = skinValue;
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
