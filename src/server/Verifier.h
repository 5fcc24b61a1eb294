// Plays a submitted recording again in a child process of its own, under limits: CPU time in
// proportion to the frames it declares, a memory ceiling, no network, and writes only in a
// temporary folder made for it and removed after. The child is this same program started with
// --verify-child; what it measured comes back as one line of JSON on a pipe.
#pragma once
#include <cstdint>
#include <string>

#include "server/BoardStore.h"

namespace puka::server {

struct VerifierLimits {
    double cpuBaseSeconds = 5;        // booting the game and loading the run's scene
    double cpuSecondsPerHour = 60;    // per hour of recorded frames (a replay plays ~100x faster)
    std::uint64_t memoryBytes = 2ull << 30;  // address space: the game's threads reserve more than they use
    std::uint64_t fileBytes = 64u << 20;     // the largest file it may write (its log, its store)
};

class Verifier {
public:
    /// `self`: this program; `assets`: the game's assets; `workDir`: where temporary folders go.
    Verifier(std::string self, std::string assets, std::string workDir, VerifierLimits limits = {});
    /// The verdict on a recording; a child that crashes, hangs or overruns its limits rejects the run.
    [[nodiscard]] Verdict verify(const std::string& recording, std::uint32_t frames) const;
    /// CPU seconds a run of `frames` frames may take.
    [[nodiscard]] int cpuSeconds(std::uint32_t frames) const;

private:
    /// Starts the child on the folder `dir` with its limits; its verdict goes to `answerFd`,
    /// what else it says to `logFd`. The child's pid, or -1.
    [[nodiscard]] int spawn(const std::string& dir, int cpu, int answerFd, int logFd) const;

    std::string self_, assets_, workDir_;
    VerifierLimits limits_;
};

/// The child's side (`puka-server --verify-child FILE --assets DIR`): plays FILE headless and
/// prints the verdict as JSON. Returns the exit code.
int verifyChild(const std::string& file, const std::string& assets);

}  // namespace puka::server
