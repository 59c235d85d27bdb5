#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

#include <cerrno>

#include <unistd.h>

using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

struct SimulatedHost : SimulatedServerTest {
    void addVolume(unsigned number, unsigned drive)
    {
        Sim::LogicalDrive volume;
        volume.number = number;
        volume.dataDrives = {drive};
        volume.blocks = 1000 + number;
        simController().addLogicalDrive(volume);
    }

    std::string read(const std::string& path) { return server().readFile(path).value; }
};

TEST_F(SimulatedHost, LinksBehaveAsOnARealFileSystem)
{
    host().files["/a/b/file"] = "text";
    host().links = {{"/a/up", "../a/./b"}, {"/a/dangling", "nowhere"}, {"/a/loop", "/a/loop"}};

    EXPECT_EQ(server().realPath("/a/up//file").value, "/a/b/file");
    EXPECT_EQ(server().realPath("/a/up/..").value, "/a");
    EXPECT_EQ(server().linkStatus("/a/up").value.type, Platform::FileType::SymbolicLink);
    EXPECT_EQ(server().linkStatus("/a/up/").value.type, Platform::FileType::Directory);
    EXPECT_EQ(server().readLink("/a/dangling").value, "nowhere");
    EXPECT_FALSE(server().pathExists("/a/dangling"));
    EXPECT_EQ(server().realPath("/a/loop").error, ELOOP);
    EXPECT_EQ(server().realPath("/a/b/file/x").error, ENOTDIR);
}

TEST_F(SimulatedHost, ADiskFollowsItsVolumeThroughRenumberingAndDeletion)
{
    install(machineWithDrives(3));
    addVolume(0, 0);
    addVolume(1, 1);
    EXPECT_EQ(read("/sys/block/sdb/size"), "1001\n");

    simController().findLogicalDrive(1)->host.mounted = true;
    simController().removeLogicalDrive(0);
    simController().findLogicalDrive(1)->number = 0;
    EXPECT_THAT(server().listDirectory("/sys/block").value, ElementsAre("sdb"));
    EXPECT_THAT(read("/etc/mtab"), HasSubstr("/dev/sdb /mnt/sdb "));

    addVolume(5, 2);
    EXPECT_EQ(read("/sys/block/sda/size"), "1005\n");
    EXPECT_NE(read("/sys/block/sda/device/unique_id"), read("/sys/block/sdb/device/unique_id"));
}

TEST_F(SimulatedHost, OnlyANodeWithTheRightNumbersLeadsToAnAacraidController)
{
    install(R"({"controllers": [{"slot": 1, "driver": "aacraid"}]})");
    const unsigned aacMajor = 247;
    ASSERT_THAT(read("/proc/devices"), HasSubstr("247 aac\n"));

    ASSERT_EQ(server().makeCharacterDevice("/dev/aac0", {aacMajor, 1}), 0);
    EXPECT_EQ(server().openNode("/dev/aac0", Platform::NodeAccess::ReadWrite).error, ENXIO);
    EXPECT_EQ(server().makeCharacterDevice("/dev/aac0", {aacMajor, 0}), EEXIST);

    ASSERT_EQ(server().removeFile("/dev/aac0"), 0);
    ASSERT_EQ(server().makeCharacterDevice("/dev/aac0", {aacMajor, 0}), 0);
    EXPECT_TRUE(server().openNode("/dev/aac0", Platform::NodeAccess::ReadWrite));
}

TEST_F(SimulatedHost, SleepingMovesTheClockWithoutWaiting)
{
    host().time = 1000;
    server().sleepMicroseconds(3'600'000'000);
    EXPECT_EQ(server().time(), 4600);
    EXPECT_THAT(server().sleeps(), ElementsAre(3'600'000'000));
}

TEST_F(SimulatedHost, ServersWithOtherLockPrefixesDoNotShareSemaphores)
{
    install(R"({"host": {"semaphores": ["/held"]}})");
    const auto exclusive = Platform::SemaphoreMode::CreateExclusive;
    EXPECT_EQ(server().openSemaphore("/held", exclusive, 1).error, EEXIST);

    Sim::Server other({}, "other." + std::to_string(::getpid()));
    const auto opened = other.openSemaphore("/held", exclusive, 1);
    EXPECT_TRUE(opened);
    other.closeSemaphore(opened.value);
    other.removeSemaphores();
}

} // namespace
