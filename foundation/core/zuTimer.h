#pragma once
#include "foundation/core/zuReflect.h"

#include <cstdint>

// A stopwatch over the steady clock, counting microseconds (its ticks). start() begins a new
// measurement from zero, stop() freezes the reading, reset() puts the timer back to zero and stopped.
// getTime() is the number of ticks measured since start: still growing while the timer runs, fixed
// after stop. The state is kept out of scene files: a timer read back from a file starts stopped.
#define ZU_FIELDS_zuTimer(F)                                                                                 \
    F(int64_t, _startedAt, 0, .noWrite())                                                                    \
    F(int64_t, _stoppedTime, 0, .noWrite())                                                                  \
    F(bool, _running, false, .noWrite())

class ZU_CORE_API zuTimer : public zuObject {
    ZU_DECLARE_CLASS(zuTimer, zuObject)
public:
    static constexpr int64_t kTicksPerSecond = 1000000;

    void start();
    void stop();
    void reset();
    bool isRunning() const { return _running; }
    // Ticks since start(); 0 for a timer that was never started.
    int64_t getTime() const;

    // The steady clock itself, in ticks from an arbitrary origin fixed for the process.
    static int64_t getClockTicks();
};
