/*
 * Measures elapsed microseconds as the difference of two steady clock readings, computed live by
 * getTime() while running and stored by stop().
 */
#include "foundation/core/zuTimer.h"

#include <chrono>

ZU_IMPLEMENT_CLASS(zuTimer)

int64_t zuTimer::getClockTicks() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void zuTimer::start() {
    _startedAt = getClockTicks();
    _stoppedTime = 0;
    _running = true;
}

void zuTimer::stop() {
    // A repeated stop() keeps the first reading.
    if (!_running) return;
    _stoppedTime = getClockTicks() - _startedAt;
    _running = false;
}

void zuTimer::reset() {
    _startedAt = 0;
    _stoppedTime = 0;
    _running = false;
}

int64_t zuTimer::getTime() const { return _running ? getClockTicks() - _startedAt : _stoppedTime; }
