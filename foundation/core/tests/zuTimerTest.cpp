/*
 * Checks that a timer counts microseconds from start, keeps its reading after stop and returns to
 * zero on reset.
 */
#include "foundation/core/zuTimer.h"
#include "foundation/core/zuCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Timer, CountsMicrosecondsFromStartAndFreezesAtStop) {
    zuCore_arkRegister();
    zuSmartPointer<zuTimer> t = zuCreate<zuTimer>();
    EXPECT_FALSE(t->isRunning());
    EXPECT_EQ(t->getTime(), 0);
    static_assert(zuTimer::kTicksPerSecond == 1000000);

    auto before = std::chrono::steady_clock::now();
    t->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t running = t->getTime();
    t->stop();
    auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
    int64_t stopped = t->getTime();
    EXPECT_GE(running, 20000);
    EXPECT_GE(stopped, running);
    // The clock was read before start and again after stop, so its span encloses the timer's and
    // bounds the reading from above.
    EXPECT_LE(stopped, elapsed.count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t->getTime(), stopped) << "a stopped timer keeps its reading";
    t->stop();
    EXPECT_EQ(t->getTime(), stopped);

    t->start();
    // Read right after start, when far less than the first run's 20 ms should have passed.
    EXPECT_LT(t->getTime(), stopped) << "start measures from zero again";
    t->reset();
    EXPECT_FALSE(t->isRunning());
    EXPECT_EQ(t->getTime(), 0);
}

} // namespace
