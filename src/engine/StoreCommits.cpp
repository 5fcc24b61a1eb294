#include "engine/StoreCommits.h"

#include "engine/Banners.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace puka {

namespace {
constexpr double kRetrySeconds = 1.0;  // real s between tries of a disk that refuses the profile
}

Status StoreCommits::commit(PrefStore& store, double now, bool force) {
    if (failing_ && !force && now < nextTry_) return Status::failure(lastError_);
    auto s = store.commit();
    // One log line per run of failures, and the player is told for as long as it lasts.
    if (!s) {
        if (!failing_) log_.error("saving the profile failed: " + s.error());
        banners_.setSaveNotice(phrases_.get("SAVE_FAILED"));
        lastError_ = s.error();
        nextTry_ = now + kRetrySeconds;
    } else if (failing_) {
        log_.info("saving the profile works again");
        banners_.setSaveNotice("");
    }
    failing_ = !s.ok();
    return s;
}

}  // namespace puka
