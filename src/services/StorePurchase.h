// The store-purchase port: what stands between the touch on a priceless shop offer and the
// grant. Desktop confirms at once unless the setting storePurchasesEnabled is false
// (platform/DesktopStorePurchase); an Android port puts real billing behind the same call.
#pragma once
#include <functional>
#include <string>

namespace puka {

enum class PurchaseOutcome {
    Confirmed,  ///< the store took the purchase: grant the goods
    Declined,   ///< cancelled by the player or refused by the store: grant nothing
    Unavailable ///< no store on this device or purchases are off: grant nothing
};

class StorePurchase {
public:
    virtual ~StorePurchase() = default;
    /// Asks the store to buy `productId`. `done` runs exactly once on the main thread, possibly
    /// before this returns and possibly after the asking scene is gone: capture a Weak<> of the
    /// behaviour, never a raw pointer.
    virtual void purchase(const std::string& productId, std::function<void(PurchaseOutcome)> done) = 0;
    /// Whether purchases can be made at all; the shop labels its store offers unavailable otherwise.
    [[nodiscard]] virtual bool enabled() const { return true; }
};

/// Product identifier of a priceless shop offer: "diamonds1".."diamonds6", "coins1".
[[nodiscard]] inline std::string shopProductId(const std::string& kind, int offer) {
    return kind + std::to_string(offer);
}

}  // namespace puka
