#include "common/sync/mutex.h"
#include "common/sync/named_semaphore.h"
#include "common/sync/thread.h"

#include <cerrno>
#include <gmock/gmock.h>
#include <unistd.h>

namespace {

using namespace Common::Synchronization;

struct Counter : Threadable {
    static constexpr int kRounds = 200;

    void operator()() override
    {
        for (int round = 0; round < kRounds; ++round) {
            mutex.unlock(); // Not held by this thread, so it must not release another's hold.
            const ScopedMutexLock outer(mutex);
            const int before = count;
            {
                const ScopedMutexLock inner(mutex);
            }
            std::this_thread::yield();
            count = before + 1;
        }
    }

    void onExit() override { ++exits; }

    RecursiveProcessMutex mutex;
    int count = 0;
    std::atomic<int> exits = 0;
};

TEST(Threads, ARecursiveMutexIsHeldUntilItsOwnersLastUnlock)
{
    Counter counter;
    ThreadGroup group;
    for (int index = 0; index < 3; ++index) {
        const auto thread = std::make_shared<Thread>(counter);
        group.add(thread);
        group.add(thread);
    }
    EXPECT_EQ(group.size(), 3u);
    group.joinAll();
    group.joinAll();

    EXPECT_EQ(counter.count, 3 * Counter::kRounds);
    EXPECT_EQ(counter.exits, 3);
}

struct NamedSemaphore : testing::Test {
    ~NamedSemaphore() override { removeSemaphore(name); }

    const std::string name = "vxqdm-test-" + std::to_string(getpid());
};

TEST_F(NamedSemaphore, OnlyItsCreatorHoldsAndRemovesALock)
{
    Mutex first(name);
    Mutex second("/" + name);
    EXPECT_TRUE(first.open());
    EXPECT_FALSE(second.open());
    EXPECT_FALSE(second.close());
    EXPECT_TRUE(semaphoreExists(name));

    EXPECT_TRUE(first.close());
    EXPECT_TRUE(second.open());
}

TEST_F(NamedSemaphore, AWaitConsumesOnePost)
{
    postSemaphore(name);
    waitSemaphore(name);

    bool existed = false;
    const Platform::Semaphore handle = openSemaphore(name, existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(Platform::current().tryWaitSemaphore(handle), EAGAIN);
    Platform::current().closeSemaphore(handle);
}

} // namespace
