#include "common/sync/mutex.h"
#include "common/sync/named_semaphore.h"
#include "common/sync/signals_held_back.h"
#include "common/sync/thread.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <pthread.h>
#include <thread>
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

/// Posts until it is told to stop. It is never joined: the test waits for its exit instead.
struct Poster : Threadable {
    explicit Poster(std::string semaphore) : name(std::move(semaphore)) {}

    void operator()() override
    {
        while (!stop)
            postSemaphore(name);
    }

    void onExit() override { finished = true; }

    void halt()
    {
        stop = true;
        while (!finished)
            std::this_thread::yield();
    }

    std::string name;
    std::atomic<bool> stop = false;
    std::atomic<bool> finished = false;
};

TEST_F(NamedSemaphore, AWaitingMutexReturnsAtAPostFromAThreadOfItsOwn)
{
    Mutex mutex(name);
    ASSERT_TRUE(mutex.open());
    Poster poster(name);
    ASSERT_TRUE(Thread::spawn(poster));

    mutex.wait();
    poster.halt();
    EXPECT_TRUE(poster.finished);
}

TEST(LockFiles, TheKeyIsThatOfTheNameInTheDirectoryOfTheEnvironment)
{
    const std::string directory = testing::TempDir();
    const std::string name = "vxqdm-lock-" + std::to_string(getpid());
    ASSERT_EQ(setenv("VOZARI_LOCK_FILES_DIR", directory.c_str(), 1), 0);
    FILE* file = std::fopen((directory + name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    EXPECT_NE(makeLockFileIpcKey(name), -1);
    EXPECT_EQ(makeLockFileIpcKey(name), makeIpcKey(directory + name));
    EXPECT_EQ(makeLockFileIpcKey("no-such-lock-file"), -1);
    std::remove((directory + name).c_str());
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

bool interruptHeldBack()
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGINT) == 1;
}

TEST(SignalHolds, AStepHoldsSignalsBackFromItsFirstChangeUntilTheOutermostStepEnds)
{
    ASSERT_FALSE(interruptHeldBack());
    SignalsHeldFromFirstChange::aboutToChange();
    EXPECT_FALSE(interruptHeldBack()) << "a change outside a step";
    {
        const SignalsHeldFromFirstChange outer;
        EXPECT_FALSE(interruptHeldBack()) << "a step before its first change";
        {
            const SignalsHeldFromFirstChange inner;
            SignalsHeldFromFirstChange::aboutToChange();
            EXPECT_TRUE(interruptHeldBack()) << "the first change";
        }
        EXPECT_TRUE(interruptHeldBack()) << "the inner step ended";
        SignalsHeldFromFirstChange::aboutToChange();
    }
    EXPECT_FALSE(interruptHeldBack()) << "the outer step ended";

    const SignalsHeldFromFirstChange next;
    EXPECT_FALSE(interruptHeldBack()) << "a later step before its first change";
}

TEST(SignalHolds, AStepAndTheHoldThatItsChangeBeginsAreTheirThreadsOwn)
{
    const SignalsHeldFromFirstChange here;
    std::thread([] {
        SignalsHeldFromFirstChange::aboutToChange();
        EXPECT_FALSE(interruptHeldBack()) << "a change in a thread that began no step, while another thread has one";
        const SignalsHeldFromFirstChange there;
        SignalsHeldFromFirstChange::aboutToChange();
        EXPECT_TRUE(interruptHeldBack()) << "a change within this thread's own step";
    }).join();
    EXPECT_FALSE(interruptHeldBack()) << "a change within another thread's step";
    SignalsHeldFromFirstChange::aboutToChange();
    EXPECT_TRUE(interruptHeldBack()) << "a change within this thread's step";
}

std::atomic<pid_t> g_takenBy = 0;

void noteTaker(int /*signalNumber*/)
{
    g_takenBy = static_cast<pid_t>(::gettid());
}

/// Asks the process to end, as another process would, once it is told to.
struct AskingToEnd : Threadable {
    void operator()() override
    {
        while (!go)
            std::this_thread::yield();
        ::kill(::getpid(), SIGUSR2);
    }

    std::atomic<bool> go = false;
};

// A worker of the library leaves the signals that ask the process to end to the thread that started it, where the
// steps that hold them back run: the kernel hands a process's signal to a thread that takes it, and a worker that took
// it would end the run in the middle of such a step.
TEST(Threads, AWorkerLeavesTheProcessesSignalsToTheThreadThatHoldsThemBack)
{
    struct sigaction action = {};
    action.sa_handler = noteTaker;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGUSR2, &action, &before), 0);
    g_takenBy = 0;

    AskingToEnd work;
    Thread worker;
    ASSERT_TRUE(worker.start(work));
    {
        const SignalsHeldBack step;
        work.go = true;
        worker.join();
        EXPECT_EQ(g_takenBy, 0) << "the worker took the signal during the step";
    }
    EXPECT_EQ(g_takenBy, ::gettid()) << "the signal did not come when the step ended";
    ::sigaction(SIGUSR2, &before, nullptr);
}

} // namespace
