// What the platform offers for work off the main thread. The browser build has no threads (a
// page with them needs cross-origin isolation headers that a plain static host does not send),
// so there the start-up rasteriser and the scene loader run on the one thread there is.
#pragma once
#include <algorithm>
#include <thread>

namespace puka {

#ifdef __EMSCRIPTEN__
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

/// How many threads may share a piece of work at once, the caller's included (at least 1).
inline unsigned workerThreads() {
    if constexpr (!kThreadsAvailable) return 1;
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace puka
