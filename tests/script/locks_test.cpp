// These tests use the machine's real semaphores, under names that hold the process number.

#include "common/sync/signals_held_back.h"
#include "script/locks/controller_locks.h"
#include "script/locks/global_lock.h"
#include "tests/script/stand_in_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" void cleanup(int signalNumber);

using namespace Interface::Vocabulary;
using namespace QDMCOMMON;

namespace {

struct Locks : testing::Test {
    ~Locks() override { releaseControllerLocks(); }

    bool nameExists() const { return GlobalLock(name).open(); }

    const std::string process = std::to_string(getpid());
    const std::string name = "/dedor.lock.testH3A" + process;
    const Core::DevicePtr controller =
        Testing::StandInDevice::make(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, {{ATTR_NAME_UNIQUE_ID, "test:" + process}});
};

TEST_F(Locks, ReservedCharactersAreEscapedInNames)
{
    EXPECT_EQ(escapeLockName("a b/c H20"), "aH20bH2FcH20H20");
    EXPECT_EQ(escapeLockName("\"%*:;<>?\\|"), "H22H25H2AH3AH3BH3CH3EH3FH5CH7C");
}

TEST_F(Locks, AControllerStaysLockedUntilItIsReleased)
{
    EXPECT_FALSE(lockController(nullptr));
    ASSERT_TRUE(lockController(controller));
    EXPECT_TRUE(lockController(controller));
    EXPECT_TRUE(nameExists());
    EXPECT_FALSE(isControllerLockedElsewhere(controller));

    releaseControllerLocks();
    EXPECT_FALSE(nameExists());

    ASSERT_TRUE(lockController(controller));
    unlockController(controller);
    EXPECT_FALSE(nameExists());
}

// A lock that cannot be made, here past a file size limit, says why, and not that another holds it.
TEST_F(Locks, ALockThatCannotBeMadeSaysWhy)
{
    GlobalLock other(name);
    ASSERT_TRUE(other.create(true));
    GlobalLock again(name);
    EXPECT_FALSE(again.create(true));
    EXPECT_EQ(again.creationError(), EEXIST);
    other.release(true);

    // A limit of none refuses the first byte of the semaphore's write, which says why; one that cuts the write short
    // takes part of it and says nothing, which must not pass for a lock made, whatever errno held before.
    struct Case {
        rlim_t limit;
        int error;
    };
    for (const Case& row : {Case{0, EFBIG}, Case{10, EIO}}) {
        SCOPED_TRACE(row.limit);
        int whyNot = 0;
        {
            // The kernel's SIGXFSZ for the write past the limit would end the test.
            const auto before = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
            const rlimit unlimited = limit;
            limit.rlim_cur = row.limit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            GlobalLock limited(name);
            errno = 0;
            EXPECT_FALSE(limited.create(true));
            EXPECT_EQ(limited.creationError(), row.error);
            errno = 0;
            EXPECT_FALSE(lockController(controller, &whyNot));
            setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, before);
        }
        EXPECT_EQ(whyNot, row.error);
        EXPECT_FALSE(nameExists());
    }
}

TEST_F(Locks, TheLockOfAnotherProgramIsNeverRemoved)
{
    GlobalLock other(name);
    ASSERT_TRUE(other.create(true));

    EXPECT_FALSE(lockController(controller));
    EXPECT_FALSE(holdsControllerLock(controller));
    EXPECT_TRUE(isControllerLockedElsewhere(controller));
    releaseControllerLocks();
    EXPECT_TRUE(nameExists());
}

TEST_F(Locks, TheUnitAndTheOwnershipCanBeHandedOver)
{
    GlobalLock first(name);
    GlobalLock second(name);
    ASSERT_TRUE(first.create(true));
    ASSERT_TRUE(second.open());
    EXPECT_TRUE(second.isLocked());
    EXPECT_FALSE(second.tryLock(true));

    first.unlock(true);
    EXPECT_FALSE(second.isLocked());
    EXPECT_TRUE(second.tryLock(true));

    first.release(false);
    EXPECT_TRUE(nameExists());
    second.release(false);
    EXPECT_FALSE(nameExists());
}

TEST_F(Locks, ASignalRemovesTheNamesAndBecomesTheExitStatus)
{
    const auto interruptWhileLocked = [&] {
        std::signal(SIGINT, cleanup);
        if (lockController(controller))
            std::raise(SIGINT);
    };
    EXPECT_EXIT(interruptWhileLocked(), testing::ExitedWithCode(SIGINT), "");
    EXPECT_FALSE(nameExists());
}

void readUnmappedPage()
{
    const auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    static_cast<void>(*page);
}

void readPastTheEndOfAFile()
{
    std::FILE* empty = std::tmpfile();
    const auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fileno(empty), 0));
    static_cast<void>(*page);
}

void trap()
{
    __builtin_trap();
}

struct Crash {
    const char* name;
    int signalNumber;
    void (*strike)();
};

constexpr Crash kCrashes[] = {
    {"Segfault", SIGSEGV, readUnmappedPage},
    {"BusError", SIGBUS, readPastTheEndOfAFile},
    {"Trap", SIGILL, trap},
    {"Abort", SIGABRT, std::abort},
};

struct CrashWhileSignalsAreHeldBack : Locks, testing::WithParamInterface<Crash> {};

TEST_P(CrashWhileSignalsAreHeldBack, StillRemovesTheNamesAndBecomesTheExitStatus)
{
    const auto crashWhileLocked = [&] {
        std::signal(GetParam().signalNumber, cleanup);
        if (!lockController(controller))
            return;
        const Common::Synchronization::SignalsHeldBack heldBack;
        GetParam().strike();
    };
    EXPECT_EXIT(crashWhileLocked(), testing::ExitedWithCode(GetParam().signalNumber), "");
    EXPECT_FALSE(nameExists());
}

std::string nameOf(const testing::TestParamInfo<Crash>& crash)
{
    return crash.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CrashWhileSignalsAreHeldBack, testing::ValuesIn(kCrashes), nameOf);

} // namespace
