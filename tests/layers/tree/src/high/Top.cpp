#include "high/Top.h"
#include <SDL.h>
#include <vector>
