/*
 * Draws a number at start and switches one of two groups on and the other off. Each group is
 * checked on its own, so when one is missing the other is still set and the gap is logged.
 */
#include "world/RandomCD.h"

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr int kDrawMin = 1;
constexpr int kDrawEnd = 5;        // excluded: draws 1..4
constexpr int kDiamondDraw = 3;    // the one draw of four that shows diamonds
}  // namespace

PUKA_REGISTER(RandomCD) {
    t.field("coins", &RandomCD::coins).field("diamonds", &RandomCD::diamonds).field("dataRan", &RandomCD::dataRan);
}

void RandomCD::start() {
    dataRan = engine().random().range(kDrawMin, kDrawEnd);
    // A draw of 3 shows the diamonds; 1, 2 and 4 show the coins.
    bool showDiamonds = dataRan == kDiamondDraw;
    if (coins) coins->setActive(!showDiamonds);
    if (diamonds) diamonds->setActive(showDiamonds);
    if (!coins || !diamonds) engine().log().error("RandomCD on \"" + gameObject().name + "\": a group is missing");
}

}  // namespace puka
