/*
 * Answers a purchase on the spot from a setting, running the callback, if there is one, before
 * purchase returns.
 */
#include "platform/DesktopStorePurchase.h"

#include "engine/Engine.h"

namespace puka {

void DesktopStorePurchase::purchase(const std::string& productId, std::function<void(PurchaseOutcome)> done) {
    bool enabled = this->enabled();
    engine_.log().info("store: " + productId + (enabled ? " confirmed" : " unavailable"));
    if (done) done(enabled ? PurchaseOutcome::Confirmed : PurchaseOutcome::Unavailable);
}

// Asked afresh on each call; nothing is cached here.
bool DesktopStorePurchase::enabled() const { return engine_.settings().getBool("storePurchasesEnabled", false); }

}  // namespace puka
