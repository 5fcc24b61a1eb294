// The menu's plain show and hide operations: each opens or closes the panel its name says, the
// one its scene field names, with the click and nothing else.
#include "menu/MenuScene.h"

namespace puka::test {
namespace {

TEST(MenuPanels, EachShowOrHideOperationOpensOrClosesItsOwnPanelWithTheClick) {
    struct Case {
        const char* op;
        const char* panel;  // the MenuController field of the panel
        bool opens;
    };
    const Case cases[] = {
        {"PinventoryShow", "Pinventory", true},      {"PinventoryHide", "Pinventory", false},
        {"PskinShow", "Pskins", true},               {"PskinHide", "Pskins", false},
        {"PskinLockedHide", "PskinLocked", false},   {"PquestShow", "Pquest", true},
        {"PquestHide", "Pquest", false},             {"PsettingShow", "Psettings", true},
        {"PsettingHide", "Psettings", false},        {"PexitGameShow", "PexitGames", true},
        {"PexitGameHide", "PexitGames", false},      {"PnotTicketShow", "PnotEnoughSpin", true},
        {"PnotTicketHide", "PnotEnoughSpin", false}, {"PshopHide", "Pshop", false},
        {"PrewardShopHide", "PrewardShop", false},   {"PluckyboxHide", "PluckyBox", false},
        {"PnotLuckyHide", "PnotLuckybox", false},    {"PluckyspinHide", "Pluckyspin", false},
        {"PrewardSpinHide", "PrewardSpin", false},   {"PadsHide", "PwatchAdsSpin", false},
        {"PcomingsoonHide", "PComingSoon", false},   {"PmessageHide", "Pmessage", false},
    };
    MenuScene m;
    ASSERT_TRUE(m.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        auto* panel = std::get<GameObject*>(m.h.field(std::string("MenuController.") + c.panel));
        ASSERT_NE(panel, nullptr);
        panel->setActive(!c.opens);
        m.h.cues();
        ASSERT_TRUE(m.h.engine().callMethod(*m.menu, c.op, 0));
        EXPECT_EQ(panel->activeSelf(), c.opens);
        EXPECT_EQ(m.h.cues(), (std::vector<std::string>{"btnClick"}));
        panel->setActive(false);
    }
}

}  // namespace
}  // namespace puka::test
