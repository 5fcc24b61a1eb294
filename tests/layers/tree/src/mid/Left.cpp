#include "mid/Left.h"
#include "mid/Right.h"
