// Built like a file of src/world: the folders the world is built on are on its include path.
// The build of its twin below must fail for the include alone, not for how probes are built.
#include "engine/Engine.h"
#include "profile/Profile.h"
#include "services/soundManager.h"
#include "world/coinMagnets.h"
