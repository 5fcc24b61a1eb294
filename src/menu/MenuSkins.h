// The skins panel: each skin's progress (locked below 10 pieces), the selected skin's marker,
// choosing a skin and dressing the menu cat in it; a tap on a locked skin says how to unlock it.
#pragma once
#include <vector>

#include "engine/Sprites.h"
#include "menu/MenuFeature.h"

namespace puka {

class MenuSkins final : public MenuFeature {
public:
    using MenuFeature::MenuFeature;
    static void describe(MenuTable<MenuSkins>& t);
    void refresh();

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

    void PskinUseChar(int dataSkin);
    /// Says how a locked skin is unlocked (pieces missing, where they come from); nothing for
    /// an unlocked skin or an index outside the ten.
    void PskinLockedShow(int dataSkin);
};

}  // namespace puka
