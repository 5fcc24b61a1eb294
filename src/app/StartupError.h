// A start-up that fails says why where the player looks: on the terminal that started the
// game, or in a message box when the desktop's launcher started it and no terminal is there.
#pragma once
#include <string>

#include "app/Options.h"

namespace puka {

/// Prints "puka: MESSAGE" to standard error and, for a windowed game whose standard error is
/// no terminal, shows the message in a box too (it returns once the player closes it).
void reportStartupError(const Options& options, const std::string& message);

}  // namespace puka
