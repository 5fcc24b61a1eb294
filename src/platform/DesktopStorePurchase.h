// Desktop store: there is no billing on a desktop build, so a purchase is confirmed at once,
// unless the setting storePurchasesEnabled is false (then it is unavailable).
#pragma once
#include "services/StorePurchase.h"

namespace puka {

class Engine;

class DesktopStorePurchase final : public StorePurchase {
public:
    explicit DesktopStorePurchase(Engine& engine) : engine_(engine) {}
    void purchase(const std::string& productId, std::function<void(PurchaseOutcome)> done) override;

private:
    Engine& engine_;
};

}  // namespace puka
