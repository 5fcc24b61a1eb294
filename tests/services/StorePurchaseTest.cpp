// The desktop store confirms a purchase at once unless purchases are switched off.
#include <gtest/gtest.h>

#include "platform/DesktopStorePurchase.h"
#include "support/Harness.h"

namespace puka {
namespace {

TEST(DesktopStore, ConfirmsUnlessTurnedOff) {
    struct Case {
        bool enabled;
        PurchaseOutcome outcome;
    } cases[] = {{true, PurchaseOutcome::Confirmed}, {false, PurchaseOutcome::Unavailable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabled);
        test::Harness h;
        h.engine().settings().set("storePurchasesEnabled", c.enabled);
        DesktopStorePurchase store(h.engine());
        int calls = 0;
        PurchaseOutcome got = PurchaseOutcome::Declined;
        store.purchase(shopProductId("diamonds", 5), [&](PurchaseOutcome o) {
            ++calls;
            got = o;
        });
        EXPECT_EQ(calls, 1);  // answered exactly once, before the call returns
        EXPECT_EQ(got, c.outcome);
    }
}

}  // namespace
}  // namespace puka
