#include "os/cache/command_cache.h"
#include "os/iterators.h"

#include "tests/support/simulated_server.h"

using namespace Core::SysMod;
using namespace Interface::SysMod::Command;

namespace {

class CommandCache : public Testing::SimulatedServerTest {
protected:
    void SetUp() override
    {
        install(Testing::machineWithDrives(2));
        setCommandCacheEnabled(true);
        setDefaultCacheFlag(true);
        controller = StorageAdapterIterator().arrayControllers.at(0);
        drives = PhysicalDeviceIterator(controller).allDevices();
        clearCommands();
    }

    /// Whether an INQUIRY went to the device.
    bool reaches(const DeviceDescriptor& device, std::uint8_t length = 36, bool bypass = false, bool noUpdate = false)
    {
        const std::size_t before = commands().size();
        const std::uint8_t cdb[] = {0x12, 0, 0, 0, length, 0};
        data.assign(length, 0xEE);
        SCSIRequest request{.cdb = cdb, .buffer = data};
        EXPECT_TRUE(cachedSendSCSI(device, request, bypass, noUpdate));
        commandStatus = request.commandStatus;
        return commands().size() > before;
    }

    DeviceDescriptor controller;
    DescriptorList drives;
    Sim::Bytes data;
    std::uint16_t commandStatus = 0;
};

TEST_F(CommandCache, AnswersARepeatedOrShorterReadOfTheSameDevice)
{
    EXPECT_TRUE(reaches(drives[0]));
    const Sim::Bytes first = data;
    EXPECT_FALSE(reaches(drives[0]));
    EXPECT_EQ(data, first);

    EXPECT_FALSE(reaches(drives[0], 8));
    EXPECT_EQ(commandStatus, 3);
    EXPECT_TRUE(reaches(drives[0], 96));
    EXPECT_TRUE(reaches(drives[1]));
}

TEST_F(CommandCache, AtaPassThroughReadsWithOtherRegistersAreNotAnsweredByEachOther)
{
    // Where other commands keep their allocation length, these keep the taskfile: here the page of a log (LBA mid) or
    // the ATA command itself. Each read is answered by a page that names it.
    std::uint8_t nextPage = 0;
    Sim::Injection answer;
    answer.filter = {.protocol = Sim::Protocol::Scsi};
    answer.afterwards = [&nextPage](Sim::Request& request, Sim::Outcome& outcome) {
        std::ranges::fill(request.data, ++nextPage);
        request.answered = request.data.size();
        outcome = Sim::good();
    };
    server().inject(answer);

    const std::vector<std::uint8_t> cdbs[][2] = {
        {{0x85, 0x08, 0x0E, 0, 0, 0, 1, 0, 0x04, 0, 0x01, 0, 0, 0, 0x2F, 0},
         {0x85, 0x08, 0x0E, 0, 0, 0, 1, 0, 0x04, 0, 0x02, 0, 0, 0, 0x2F, 0}},
        {{0xA1, 0x08, 0x0E, 0, 1, 0, 0, 0, 0, 0xEC, 0, 0}, {0xA1, 0x08, 0x0E, 0, 1, 0, 0, 0, 0, 0x2F, 0, 0}},
    };
    const auto pageOf = [this](const std::vector<std::uint8_t>& cdb) {
        data.assign(512, 0);
        SCSIRequest read{.cdb = cdb, .buffer = data};
        EXPECT_TRUE(cachedSendSCSI(drives[0], read, false, false));
        return data[0];
    };
    for (const auto& [first, other] : cdbs) {
        const std::uint8_t firstPage = pageOf(first);
        EXPECT_EQ(pageOf(other), firstPage + 1) << "opcode " << +first[0];
        EXPECT_EQ(pageOf(first), firstPage) << "the same read is still answered from memory";
    }
}

TEST_F(CommandCache, StoresNeitherFailuresNorWhatItIsToldNotTo)
{
    fail(Testing::anyCommand(), Testing::nth(1), Sim::failed(Sim::kUnitAttention));
    EXPECT_TRUE(reaches(drives[0]));
    EXPECT_TRUE(reaches(drives[0], 36, true, false));
    EXPECT_TRUE(reaches(drives[0], 36, false, true));
    EXPECT_FALSE(hasCachedCommands(controller));

    EXPECT_TRUE(reaches(drives[0]));
    EXPECT_FALSE(reaches(drives[0], 36, false, true));
    EXPECT_TRUE(reaches(drives[0], 36, true, false));
}

TEST_F(CommandCache, AWriteToTheControllerForgetsTheAnswersOfItsDrives)
{
    EXPECT_TRUE(reaches(drives[0]));
    BMICRequest write{.direction = Direction::None, .opcode = 0xC2};
    EXPECT_TRUE(cachedSendBMIC(controller, write, false, false));
    EXPECT_TRUE(reaches(drives[0]));
}

TEST_F(CommandCache, ForgetsTheAnswersOfOneDeviceOrTheAdaptersWhenTold)
{
    EXPECT_TRUE(reaches(drives[0]));
    clearDeviceReadCaches("no such device");
    EXPECT_FALSE(reaches(drives[0]));
    clearDeviceReadCaches(drives[0]);
    EXPECT_TRUE(reaches(drives[0]));
    EXPECT_FALSE(reaches(drives[0]));

    clearCommands();
    resetAdapterCache();
    EXPECT_EQ(StorageAdapterIterator().arrayControllers.at(0), controller);
    EXPECT_FALSE(commands().empty()) << "the adapters are discovered anew";
}

TEST_F(CommandCache, DiscoversOnceUntilItIsSwitchedOff)
{
    EXPECT_EQ(StorageAdapterIterator().arrayControllers.at(0), controller);
    EXPECT_EQ(PhysicalDeviceIterator(controller).allDevices(), drives);
    EXPECT_TRUE(commands().empty());

    setCommandCacheEnabled(false);
    EXPECT_FALSE(isDeviceCached(controller) || getDefaultCacheFlag());
    EXPECT_TRUE(reaches(drives[0]) && reaches(drives[0]));
}

} // namespace
