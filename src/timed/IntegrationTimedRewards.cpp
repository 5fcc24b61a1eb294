/*
 * Registers the timed gift listener, likewise with no loadable fields.
 */
#include "timed/IntegrationTimedRewards.h"

namespace puka {

PUKA_REGISTER(IntegrationTimedRewards) {}

}  // namespace puka
