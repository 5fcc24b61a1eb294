// Built like a file of src/world: the run is a layer above the world, so this must not compile.
#include "run/GameManager.h"
