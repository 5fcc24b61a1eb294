#include "low/Base.h"
#include <box2d/box2d.h>
