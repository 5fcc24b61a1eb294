#pragma once
#include "mid/Left.h"
#include "low/Base.h"
