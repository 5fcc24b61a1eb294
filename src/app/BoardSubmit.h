// `puka --submit FILE --server URL [--name NAME]`: one recorded run sent to an online board
// with this install's key, waited for, and the verdict printed as submit.status and
// submit.rank (for scripts and tests).
#pragma once
#include "app/Options.h"

namespace puka {

/// Exit code: 0 verified, 3 rejected, 1 the board could not be reached or the file read.
int submitToBoard(const Options& o);

}  // namespace puka
