// `puka --export FILE` and `puka --import FILE`: the saved game to and from one file, with the
// data folder locked against a running game. Prints what happened; exit code 0, or 1 with the
// reason on standard error.
#pragma once
#include "app/Options.h"

namespace puka {

int transferSave(const Options& options);

}  // namespace puka
