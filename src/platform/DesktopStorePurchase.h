// Desktop store: there is no billing on a desktop build. The shipped setting
// storePurchasesEnabled is false, so purchases are unavailable; tests turn it on, and then a
// purchase is confirmed at once.
#pragma once
#include "services/StorePurchase.h"

namespace puka {

class Engine;

class DesktopStorePurchase final : public StorePurchase {
public:
    explicit DesktopStorePurchase(Engine& engine) : engine_(engine) {}
    void purchase(const std::string& productId, std::function<void(PurchaseOutcome)> done) override;
    [[nodiscard]] bool enabled() const override;

private:
    Engine& engine_;
};

}  // namespace puka
