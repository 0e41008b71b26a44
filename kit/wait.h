// Waiting for a condition with a deadline: nothing in the kit sleeps and
// hopes.
#ifndef TESTS_KIT_WAIT_H
#define TESTS_KIT_WAIT_H

#include <chrono>
#include <functional>

namespace kit {

using Clock = std::chrono::steady_clock;

// Milliseconds since start.
int msSince(Clock::time_point start);

// Waits until done() holds, checking every few milliseconds; false when the
// deadline passed first.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace kit

#endif
