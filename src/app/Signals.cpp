#include "app/Signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace puka {
namespace {
volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void onQuitSignal(int sig) { gQuitSignal = sig; }
}  // namespace

void installQuitSignals() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a blocking wait (the suspended window's event wait) returns early.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void releaseQuitSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
}

int quitSignal() { return gQuitSignal; }

}  // namespace puka
