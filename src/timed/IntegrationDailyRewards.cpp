/*
 * Registers the daily listener as a type with no loadable fields.
 */
#include "timed/IntegrationDailyRewards.h"

namespace puka {

PUKA_REGISTER(IntegrationDailyRewards) {}

}  // namespace puka
