/*
 * Sends one recorded run to an online board and turns the answer into printed lines and an exit
 * code. The recording, the data folders and the install's identity are each checked in turn, and a
 * failure prints its reason and returns before the client is made. Results go to stdout and errors
 * to stderr, so scripts can read the former alone.
 */
#include "app/BoardSubmit.h"

// The browser build has no board client (no signing library there).
#ifndef __EMSCRIPTEN__

#include <fstream>
#include <iostream>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "platform/BoardClient.h"
#include "platform/DataDir.h"
#include "platform/SqlitePrefBackend.h"
#include "profile/Profile.h"
#include "replay/Recording.h"

namespace puka {

namespace {
constexpr double kVerdictWaitSeconds = 120;  // the board plays the run again first

/// The name the player gave in the game, when --name gives none.
std::string savedName(const std::string& dataDir) {
    Log log;
    std::vector<std::string> notices;
    auto backend = openProfileStore(dataDir, log, notices);
    // An unopened store yields an empty name, so the submission still goes ahead.
    if (!backend) return {};
    PrefStore prefs(std::move(*backend));
    return prefs.getString(keys::kPlayerName);
}
}  // namespace

int submitToBoard(const Options& o) {
    if (o.serverUrl.empty()) {
        std::cerr << "puka: --submit needs --server URL\n";
        return 2;
    }
    auto rec = readRecording(o.submitFile);
    if (!rec) {
        std::cerr << "puka: " << rec.error() << "\n";
        return 1;
    }
    // The parsed recording serves only as a check; the file's own bytes are sent, read in binary
    // mode so no newline translation alters them.
    std::ifstream in(o.submitFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto dirs = resolveDataDirs(o.dataDir);
    if (!dirs) {
        std::cerr << "puka: " << dirs.error() << "\n";
        return 1;
    }
    auto id = loadOrMakeIdentity(dirs->data);
    if (!id) {
        std::cerr << "puka: " << id.error() << "\n";
        return 1;
    }
    std::string name = o.playerName.empty() ? savedName(dirs->data) : o.playerName;
    BoardClient client(o.serverUrl, *id);
    SubmitOutcome out = client.submit(bytes, name);
    // Only "queued" waits, and the awaited outcome replaces the first one whole, id included.
    if (out.status == "queued") out = client.await(out.id, kVerdictWaitSeconds);
    std::cout << "submit.player = " << client.player() << "\n"
              << "submit.id = " << out.id << "\n"
              << "submit.status = " << out.status << "\n";
    if (out.rank) std::cout << "submit.rank = " << *out.rank << "\n";
    if (!out.reason.empty()) std::cout << "submit.reason = " << out.reason << "\n";
    // A run still "queued" after the wait exits with 1.
    return out.status == "verified" ? 0 : out.status == "rejected" ? 3 : 1;
}

}  // namespace puka

#endif  // __EMSCRIPTEN__
