// These tests use the machine's real semaphores, under names that hold the process number.

#include "script/locks/controller_locks.h"
#include "script/locks/global_lock.h"
#include "tests/script/stand_in_device.h"

#include <gtest/gtest.h>

#include <csignal>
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

} // namespace
