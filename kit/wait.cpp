/*
 * Polls a condition on the steady clock until it holds or the time is up, sleeping briefly between
 * checks.
 */
#include "kit/wait.h"

#include <thread>

namespace kit {

namespace {
const int pollIntervalMs = 10;
}

int msSince(Clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    Clock::time_point start = Clock::now();
    for (;;) {
        if (done())
            return true;
        // Asked after done(), so even a timeout of 0 checks once.
        if (msSince(start) >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs));
    }
}

}  // namespace kit
