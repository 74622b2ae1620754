#include "platform/StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace quintor::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool IsIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Ends the program by `signal` itself: its default action, delivered to this thread.
[[noreturn]] void EndBy(int signal) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached: the default action of every stop signal ends the program
}

void WaitForStop(sigset_t signals, const std::function<void()>& cleanUp) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    cleanUp();
    EndBy(signal);
}

}  // namespace

namespace StopSignals {

void Install(std::function<void()> cleanUp) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kStopSignals) {
        if (!IsIgnored(signal)) {
            sigaddset(&signals, signal);
        }
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(WaitForStop, signals, std::move(cleanUp)).detach();
}

}  // namespace StopSignals

}  // namespace quintor::platform
