#include "platform/StartupWarmup.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mirvak {
namespace {

// Each batch runs its steps in order, away from the caller, and wait() returns only once every
// step of every batch has run; the GUI thread goes on meanwhile.
TEST(StartupWarmupTest, BatchesRunInOrderOffTheCallersThreadAndWaitWaitsForAll)
{
    std::mutex mutex;
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    const auto step = [&](std::string name) {
        return [&, name] {
            const std::lock_guard lock(mutex);
            ran.push_back(name);
            threads.push_back(std::this_thread::get_id());
        };
    };
    // The first batch holds on its first step until the caller lets it go: the caller is not
    // held up by it.
    QSemaphore release;
    StartupWarmup warmup;
    warmup.start({[&] { release.acquire(); }, step("a1"), step("a2"), step("a3")});
    warmup.start({step("b1"), nullptr, step("b2")});
    release.release();
    warmup.wait();

    ASSERT_EQ(ran.size(), 5u);
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (const std::string &name : ran)
        (name[0] == 'a' ? first : second).push_back(name);
    EXPECT_EQ(first, (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(second, (std::vector<std::string>{"b1", "b2"}));
    for (const std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());

    // Waiting again, or with nothing started, returns at once; a later batch runs too.
    warmup.wait();
    warmup.start({step("c1")});
    warmup.wait();
    EXPECT_EQ(ran.back(), "c1");
}

TEST(StartupWarmupTest, TheDestructorWaitsForTheStepsStarted)
{
    std::atomic<int> ran{0};
    {
        StartupWarmup warmup;
        warmup.start({[&] { ++ran; }, [&] { ++ran; }});
    }
    EXPECT_EQ(ran.load(), 2);
}

} // namespace
} // namespace mirvak
