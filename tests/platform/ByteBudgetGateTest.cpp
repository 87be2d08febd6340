/*
 * Checks a gate that admits loads while their sum stays within a byte budget and lets other
 * callers wait. Entering yields a pass, and dropping the pass gives its bytes back, which can let
 * a waiting caller in. A load larger than the whole budget enters only when nothing else is
 * inside. The tests call enter on other threads and poll waiting() to learn that a caller is
 * blocked, and the last one runs eight threads at once to check the bound under contention.
 */
#include "platform/ByteBudgetGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace mirvak {
namespace {

using namespace std::chrono_literals;

// Waits (without a fixed sleep) until `count` callers block in the gate; false after 10 s.
bool waitForWaiting(const ByteBudgetGate &gate, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits for the exact number, so more waiting callers than expected also end in false.
    while (gate.waiting() != count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(ByteBudgetGateTest, AdmitsWhatFitsBesideWhatIsInside)
{
    struct Case {
        const char *name;
        std::vector<qint64> inside; // passes already held, in order
        qint64 asked;
        bool entersAtOnce;
    };
    // With a budget of 100, 60 + 40 = 100 enters and 60 + 41 = 101 waits. A load of 250 enters the
    // empty gate but then keeps out even a single byte, while 0 bytes enter a full gate.
    const Case cases[] = {
        {"empty gate, within budget", {}, 60, true},
        {"empty gate, larger than the whole budget", {}, 250, true},
        {"fits exactly", {60}, 40, true},
        {"one byte over", {60}, 41, false},
        {"nothing fits beside an oversized load", {250}, 1, false},
        {"nothing to hold fits anywhere", {100}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ByteBudgetGate gate(100);
        std::vector<ByteBudgetGate::Pass> held;
        // Runs on the test's own thread, so the loads in a row must fit without waiting; each row
        // has at most one, and it meets an empty gate.
        for (qint64 bytes : c.inside)
            held.push_back(*gate.enter(bytes));
        const qint64 before = gate.bytesInside();
        // On a thread of its own, because the call blocks in the rows that must wait.
        auto entering = std::async(std::launch::async, [&] { return gate.enter(c.asked); });
        if (c.entersAtOnce) {
            std::optional<ByteBudgetGate::Pass> pass = entering.get();
            ASSERT_TRUE(pass);
            EXPECT_EQ(gate.bytesInside(), before + c.asked);
            continue;
        }
        ASSERT_TRUE(waitForWaiting(gate, 1));
        EXPECT_EQ(gate.bytesInside(), before); // still outside
        held.clear();                          // everything inside leaves
        std::optional<ByteBudgetGate::Pass> pass = entering.get();
        ASSERT_TRUE(pass);
        EXPECT_EQ(gate.bytesInside(), c.asked);
        pass.reset();
        EXPECT_EQ(gate.bytesInside(), 0);
    }
}

TEST(ByteBudgetGateTest, AWaitThatIsCancelledGivesUpAndLeavesNothingInside)
{
    ByteBudgetGate gate(100);
    std::optional<ByteBudgetGate::Pass> full = gate.enter(100);
    std::atomic<bool> cancelled = false;
    auto entering =
        std::async(std::launch::async, [&] { return gate.enter(10, [&] { return cancelled.load(); }); });
    ASSERT_TRUE(waitForWaiting(gate, 1));
    // The full pass is still held, so no room opens up; only the cancel check can end this wait.
    cancelled = true;
    EXPECT_FALSE(entering.get());
    EXPECT_EQ(gate.waiting(), 0);
    full.reset();
    EXPECT_EQ(gate.bytesInside(), 0);
}

TEST(ByteBudgetGateTest, ManyThreadsNeverHoldMoreThanTheBudgetPlusOneLoad)
{
    constexpr qint64 budget = 1000;
    ByteBudgetGate gate(budget);
    const std::vector<qint64> sizes = {120, 700, 999, 1500, 40, 300, 2500, 650};
    const qint64 largest = *std::max_element(sizes.begin(), sizes.end());
    std::atomic<qint64> holding = 0;
    std::atomic<qint64> most = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 200; ++round) {
                // Each thread starts at a different size and moves on by one per round, so 200
                // rounds take every thread through the eight sizes 25 times.
                const qint64 bytes = sizes[size_t(thread + round) % sizes.size()];
                const std::optional<ByteBudgetGate::Pass> pass = gate.enter(bytes);
                // Added after entering and taken off before the pass is dropped at the end of the
                // round, so this count can lag behind what the gate holds but never exceed it.
                const qint64 now = holding += bytes;
                qint64 seen = most.load();
                // Raises the maximum without a lock. A failed exchange reloads seen, so the loop
                // ends once the value is stored or another thread has stored one at least as
                // large.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                holding -= bytes;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // The two bounds are 1000 + 2500 = 3500 and max(1000, 2500) = 2500; the second holds because
    // an oversized load is inside alone.
    EXPECT_LE(most.load(), budget + largest);
    EXPECT_LE(most.load(), std::max(budget, largest)); // the tighter bound the rule gives
    // Whether threads met inside at all is up to the scheduler (on a loaded machine they may not);
    // that loads which fit go in side by side is AdmitsWhatFitsBesideWhatIsInside's to show.
    EXPECT_EQ(gate.bytesInside(), 0);
}

} // namespace
} // namespace mirvak
