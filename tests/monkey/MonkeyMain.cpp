// make monkey: many long seeded random sessions through the real binary, several at a time.
// Prints one line per seed, and for a failure its seed and the shortest script that
// reproduces it; exits 1 if any seed failed.
//   puka_monkey [--seeds N] [--first S] [--minutes M] [--jobs J]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Monkey.h"

int main(int argc, char** argv) {
    long seeds = 20, first = 1, jobs = 4;
    double minutes = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--seeds") seeds = std::atol(argv[i + 1]);
        else if (flag == "--first") first = std::atol(argv[i + 1]);
        else if (flag == "--minutes") minutes = std::atof(argv[i + 1]);
        else if (flag == "--jobs") jobs = std::atol(argv[i + 1]);
        else {
            std::cerr << "usage: puka_monkey [--seeds N] [--first S] [--minutes M] [--jobs J]\n";
            return 2;
        }
    }
    std::atomic<long> next{0};
    std::atomic<int> failed{0};
    std::mutex print;
    auto start = std::chrono::steady_clock::now();
    auto worker = [&] {
        for (long i; (i = next++) < seeds;) {
            auto seed = static_cast<std::uint64_t>(first + i);
            auto t0 = std::chrono::steady_clock::now();
            // A 30-minute session takes well under a minute; the limit only ends a hang.
            auto result = puka::test::runMonkey(seed, puka::test::monkeySteps(seed, minutes), 1800);
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::lock_guard lock(print);
            if (!result.passed) ++failed;
            std::cout << result.report();
            std::printf("monkey seed %llu: %.1f s of wall time\n", static_cast<unsigned long long>(seed), wall);
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (long j = 0; j < std::max(1L, jobs); ++j) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("monkey: %ld seeds x %.0f min of game time, %d failed, %.0f s of wall time\n", seeds, minutes,
                failed.load(), wall);
    return failed ? 1 : 0;
}
