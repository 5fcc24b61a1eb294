#include "mid/Right.h"
#include "mid/Left.h"
#include "Left.h"
#include <SDL.h>
