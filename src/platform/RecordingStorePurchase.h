// Store-purchase double: records the products asked for and answers with a chosen outcome.
#pragma once
#include <string>
#include <vector>

#include "services/StorePurchase.h"

namespace puka {

class RecordingStorePurchase final : public StorePurchase {
public:
    PurchaseOutcome outcome = PurchaseOutcome::Confirmed;
    std::vector<std::string> requests;

    void purchase(const std::string& productId, std::function<void(PurchaseOutcome)> done) override {
        requests.push_back(productId);
        if (done) done(outcome);
    }
};

}  // namespace puka
