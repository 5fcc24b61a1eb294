#pragma once
#include "high/Top.h"
#include <box2d/box2d.h>
