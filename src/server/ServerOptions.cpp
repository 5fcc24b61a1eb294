/*
 * Turns the command line, with defaults taken partly from the environment and the program's own
 * location, into a ServerOptions. Defaults are set first and arguments then overwrite them from
 * left to right, so the last of a repeated option wins. The first bad argument ends the parse with
 * a message for the user.
 */
#include "server/ServerOptions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace puka::server {

namespace {

/// The game's assets beside an installed program (PREFIX/share/puka), else the source tree's.
std::string defaultAssets() {
    // The variable wins over every other place and is not checked for existence.
    if (const char* env = std::getenv("PUKA_ASSETS")) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A program at /opt/puka/bin/puka-server looks in /opt/puka/share/puka. The folder counts
        // only if it holds "scenes"; otherwise the search goes on.
        auto dir = exe.parent_path().parent_path() / "share" / "puka";
        if (std::filesystem::exists(dir / "scenes", ec)) return dir.string();
    }
#ifdef PUKA_DEFAULT_ASSETS
    if (std::filesystem::exists(PUKA_DEFAULT_ASSETS, ec)) return PUKA_DEFAULT_ASSETS;
#endif
    return "assets";
}

// Accepts v only if strtod consumes all of it: "80x" stops at the x and fails. The empty test is
// needed because "" would otherwise read as 0, which the port range allows. NaN fails both
// comparisons.
bool number(const std::string& v, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    return !v.empty() && *end == 0 && out >= lo && out <= hi;
}

}  // namespace

// The defaults and burst fractions here are plain text, so a change to ApiLimits or to the
// divisors in parseServerOptions has to be repeated here.
const char* serverUsage() {
    return "usage: puka-server [--listen HOST:PORT] [--db FILE | --postgres URI] [--workers N] [--verify-only]\n"
           "                   [--assets DIR] [--work-dir DIR] [--http-threads N] [--lease S] [--client-timeout S]\n"
           "                   [--behind-proxy]\n"
           "                   [--address-limit N] [--player-limit N] [--read-limit N] [--help]\n"
           "\n"
           "  --listen HOST:PORT   where to take requests (port 0: any free port, printed); 127.0.0.1:8080\n"
           "  --db FILE            the board in one SQLite file (made when new); puka-board.sqlite\n"
           "  --postgres URI       the board on PostgreSQL, shared by any number of servers and workers\n"
           "  --workers N          runs verified at once by this process (one child process each); 1\n"
           "  --verify-only        no HTTP: verify the runs other servers queued\n"
           "  --assets DIR         the game's assets (the replays need them)\n"
           "  --work-dir DIR       where each verification gets its temporary folder; $TMPDIR or /tmp\n"
           "  --lease S            a run claimed by a worker that is gone goes back to the queue after S s; 2700\n"
           "  --behind-proxy       count the limits by the address a proxy adds last to X-Forwarded-For\n"
           "  --client-timeout S   drop a client that sends or reads nothing for S seconds; 10\n"
           "  --address-limit N    submissions a minute from one address; 30 (bursts of a third)\n"
           "  --player-limit N     submissions a minute from one player; 10 (bursts of half)\n"
           "  --read-limit N       board and run reads a minute from one address; 600 (bursts of a fifth)\n";
}

Result<ServerOptions> parseServerOptions(int argc, char** argv) {
    ServerOptions o;
    o.assets = defaultAssets();
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    o.workDir = tmp && *tmp ? tmp : "/tmp";
    auto fail = [](const std::string& m) { return Result<ServerOptions>::failure(m); };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. False when the option came last.
        auto value = [&] {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        double n = 0;
        // Parsing goes on after --help, so a bad argument later on still fails.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--verify-only") o.verifyOnly = true;
        else if (a == "--sandbox-check") o.sandboxCheck = true;
        else if (a == "--behind-proxy") o.limits.forwardedFor = true;
        else if (a == "--listen") {
            if (!value()) return fail("--listen needs HOST:PORT");
            // Splitting at the last colon lets the host contain colons: "[::1]:8080" gives host
            // "[::1]" and port 8080. An empty host, as in ":8080", is refused.
            auto colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0 || !number(v.substr(colon + 1), 0, 65535, n))
                return fail("--listen: \"" + v + "\" is not HOST:PORT");
            o.host = v.substr(0, colon);
            o.port = static_cast<int>(n);
        } else if (a == "--db") {
            if (!value()) return fail("--db needs a file");
            o.db = v;
        } else if (a == "--postgres") {
            if (!value()) return fail("--postgres needs a connection URI");
            o.postgres = v;
        } else if (a == "--assets") {
            if (!value()) return fail("--assets needs a folder");
            o.assets = v;
        } else if (a == "--work-dir") {
            if (!value()) return fail("--work-dir needs a folder");
            o.workDir = v;
        } else if (a == "--verify-child") {
            if (!value()) return fail("--verify-child needs a file");
            o.verifyChild = v;
        } else if (a == "--workers" || a == "--http-threads") {
            // value() must run first, since it fills v for number(). A fraction is cut off: 2.5
            // becomes 2.
            if (!value() || !number(v, 1, 256, n)) return fail(a + " needs a number from 1 to 256");
            (a == "--workers" ? o.workers : o.httpThreads) = static_cast<int>(n);
        } else if (a == "--lease") {
            if (!value() || !number(v, 1, 86400, n)) return fail("--lease needs seconds from 1 to 86400");
            o.leaseSeconds = n;
        } else if (a == "--client-timeout") {
            if (!value() || !number(v, 1, 3600, n)) return fail("--client-timeout needs seconds from 1 to 3600");
            o.limits.clientTimeoutSeconds = static_cast<int>(n);
        } else if (a == "--address-limit" || a == "--player-limit" || a == "--read-limit") {
            if (!value() || !number(v, 1, 1e9, n)) return fail(a + " needs a number of requests a minute");
            // The burst follows the rate, so 30 a minute allows 10 at once. The floor of 1 matters
            // for small rates: 2 / 3 would make a bucket that can never hold the whole token a
            // request costs.
            if (a == "--address-limit") o.limits.submitsPerMinutePerAddress = n, o.limits.submitBurstPerAddress = std::max(1.0, n / 3);
            else if (a == "--player-limit") o.limits.submitsPerMinutePerPlayer = n, o.limits.submitBurstPerPlayer = std::max(1.0, n / 2);
            else o.limits.readsPerMinutePerAddress = n, o.limits.readBurstPerAddress = std::max(1.0, n / 5);
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    // Looks for --db among the arguments themselves, so this does not depend on what o.db holds
    // when the option was not given.
    if (!o.postgres.empty() && std::find(argv, argv + argc, std::string("--db")) != argv + argc)
        return fail("--db and --postgres name two boards; give one");
    return o;
}

}  // namespace puka::server
