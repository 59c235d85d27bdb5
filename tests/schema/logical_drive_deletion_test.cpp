#include "commands/bmic/controller_commands.h"
#include "common/byte_view.h"
#include "common/hex.h"
#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "os/discovery/logical_devices.h"
#include "os/iterators.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/controller/bus_rescan.h"
#include "schema/drive/physical_drive.h"
#include "schema/mod_root.h"
#include "sim/bmic/volume/ssd_cache.h"
#include "tests/support/simulated_server.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>

using namespace Interface::Vocabulary;
using namespace Schema;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::uint8_t kReadBlock = 0x20;
constexpr std::uint8_t kWriteBlock = 0x30;
constexpr std::uint8_t kSenseConfiguration = 0x50;
constexpr std::uint8_t kSetConfiguration = 0x51;
constexpr std::uint8_t kSetParameters = 0x63;
constexpr std::uint8_t kSetCache = 0xC0;

constexpr std::uint64_t kBlocks = 81600;
constexpr std::uint64_t kLastBlock = kBlocks - 1;

/// Four arrays of one drive each. The offsets sort differently as texts than as numbers.
constexpr struct {
    unsigned drive;
    std::uint64_t offset;
} kVolumes[] = {{0, 0}, {0, 1'024'000}, {0, 204'800}, {1, 512}, {2, 0}, {2, 102'400}, {3, 0}};

/// The tree is built by hand, with the attributes that the information reads would publish.
struct VolumesOnAController : SimulatedServerTest {
    VolumesOnAController()
    {
        Sim::Machine server = machineWithDrives(4);
        for (unsigned number = 0; const auto& [dataDrive, offset] : kVolumes) {
            Sim::LogicalDrive volume;
            volume.number = number++;
            volume.dataDrives = {dataDrive};
            volume.offset = offset;
            volume.blocks = kBlocks;
            server.controllers[0].addLogicalDrive(volume);
        }
        install(server);

        const std::string descriptor = StorageAdapterIterator().arrayControllers.at(0);
        controller = std::make_shared<ArrayController>(descriptor, 64, 256, "K");
        controller->SetFlag(ATTR_NAME_BOOT_VOLUME_SUPPORTED, true);
        root->AddDevice(controller);

        LogicalDeviceIterator hostDevices(descriptor);
        for (const Sim::LogicalDrive& volume : simController().logicalDrives)
            addToTree(volume, hostDevices.find(volume.number));
        clearCommands();
    }

    void addToTree(const Sim::LogicalDrive& volume, const std::string& descriptor)
    {
        Array::Description description(*controller);
        description.number = volume.dataDrives[0];
        description.dataDrives.set(volume.dataDrives[0]);
        controller->AddDevice(std::make_shared<Array>(description));

        const auto logicalDrive = std::make_shared<LogicalDrive>(volume.number, descriptor);
        logicalDrive->SetAttribute(ATTR_NAME_DATA_OFFSET, std::to_string(volume.offset));
        logicalDrive->SetAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHex(volume.identifier));
        array(description.number).AddDevice(logicalDrive);
    }

    Array& array(unsigned number) { return *Core::children<Array>(controller).at(number); }

    LogicalDrive& drive(unsigned number)
    {
        return *Core::descendant<LogicalDrive>(controller, {{ATTR_NAME_DRIVE_NUMBER, std::to_string(number)}});
    }

    Sim::BlockStore& contents(unsigned number) { return simController().findLogicalDrive(number)->contents; }

    /// Gives the volume blocks of `blockSize` bytes, as many as fill its extent, in the tree as on the controller.
    void useBlocksOf(unsigned number, unsigned blockSize)
    {
        Sim::LogicalDrive& volume = *simController().findLogicalDrive(number);
        volume.blockSize = blockSize;
        volume.blocks = kBlocks * 512 / blockSize;
        drive(number).SetAttribute(ATTR_NAME_BLOCK_SIZE, std::to_string(blockSize));
    }

    /// A protective master boot record, and GPT headers in block 1 and the last block that point at each other.
    void partition(unsigned number)
    {
        const Sim::LogicalDrive& volume = *simController().findLogicalDrive(number);
        const std::uint64_t lastBlock = volume.blocks - 1;
        Common::Bytes record(512);
        record[450] = 0xEE;
        Common::storeBigEndian(record, 510, 2, 0x55AA);
        contents(number).write(0, record);

        for (const auto& [own, other] : {std::pair<std::uint64_t, std::uint64_t>{1, lastBlock}, {lastBlock, 1}}) {
            Common::Bytes header(512);
            Common::storeBytes(header, 0, Common::bytesOfText("EFI PART"));
            Common::storeLittleEndian(header, 24, 8, own);
            Common::storeLittleEndian(header, 32, 8, other);
            contents(number).write(own * (volume.blockSize / 512), header);
        }
    }

    /// `address` counts sectors of 512 bytes.
    static std::string textAt(const Sim::BlockStore& store, std::uint64_t address, std::size_t offset,
                              std::size_t length)
    {
        Common::Bytes block(512);
        store.read(address, block);
        return Common::ByteView(block).rawText(offset, length);
    }

    /// The contents of the volume as the last command that reached it left them.
    Sim::BlockStore& watchContents(unsigned number)
    {
        server().onChange = [this, number](Sim::Machine& now, const auto&) {
            if (const auto* volume = now.controllers[0].findLogicalDrive(number))
                m_lastContents = volume->contents;
        };
        return m_lastContents;
    }

    /// The boot fields as the controller holds them: for each, the identifier of a volume.
    std::vector<std::string> bootVolumes()
    {
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        EXPECT_TRUE(sense.execute(*controller));
        return {bytesToHex(sense.payload().sPrimaryBootLUN), bytesToHex(sense.payload().sSecondaryBootLUN)};
    }

    void bootFrom(unsigned primary, unsigned secondary)
    {
        SenseControllerCommand<SenseControllerParametersTrait> sense;
        ASSERT_TRUE(sense.execute(*controller));
        SetControllerCommand<SetControllerParametersTrait> set(sense.buffer());
        std::ranges::copy(simController().findLogicalDrive(primary)->identifier, set.payload().sPrimaryBootLUN);
        std::ranges::copy(simController().findLogicalDrive(secondary)->identifier, set.payload().sSecondaryBootLUN);
        ASSERT_TRUE(set.execute(*controller));
        clearCommands();
    }

    std::vector<unsigned> deletions()
    {
        std::vector<unsigned> numbers;
        for (const Sim::CommandRecord& command : commands(bmic(kSetConfiguration)))
            numbers.push_back(command.cdb[1]);
        return numbers;
    }

    Core::DevicePtr root = std::make_shared<ModRoot>();
    std::shared_ptr<ArrayController> controller;
    Sim::BlockStore m_lastContents;
};

using Deletion = VolumesOnAController;

TEST_F(Deletion, MarksTheSignaturesAndClearsOnlyItsOwnBootField)
{
    partition(1);
    bootFrom(1, 0);
    const std::string otherVolume = bootVolumes()[1];
    const Sim::BlockStore& lastContents = watchContents(1);

    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(1), true).IsSuccess());
    server().onChange = nullptr;

    EXPECT_EQ(simController().findLogicalDrive(1), nullptr);
    EXPECT_EQ(simController().logicalDrives.size(), std::size(kVolumes) - 1);
    EXPECT_EQ(textAt(lastContents, 0, 510, 2), "\xDE\xAD");
    EXPECT_EQ(textAt(lastContents, 1, 0, 8), "DEADDEAD");
    EXPECT_EQ(textAt(lastContents, kLastBlock, 0, 8), "DEADDEAD");
    EXPECT_THAT(bootVolumes(), ElementsAre(std::string(32, '0'), otherVolume));
    EXPECT_EQ(server().rescanCount(), 1U);
}

TEST_F(Deletion, MarksTheSignaturesInBlocksOfTheVolumesOwnSize)
{
    useBlocksOf(1, 4096);
    partition(1);
    const std::uint64_t lastSector = (simController().findLogicalDrive(1)->blocks - 1) * 8;
    const Sim::BlockStore& lastContents = watchContents(1);

    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(1), true).IsSuccess());
    server().onChange = nullptr;

    EXPECT_EQ(simController().findLogicalDrive(1), nullptr);
    EXPECT_EQ(textAt(lastContents, 0, 510, 2), "\xDE\xAD");
    EXPECT_EQ(textAt(lastContents, 8, 0, 8), "DEADDEAD");
    EXPECT_EQ(textAt(lastContents, lastSector, 0, 8), "DEADDEAD");
    const auto isRejected = [](const Sim::CommandRecord& command) { return command.verdict == Sim::Verdict::Rejected; };
    EXPECT_THAT(commands({.where = isRejected}), IsEmpty());
}

/// Whichever step of the marking fails, the others are made and the drive goes: one bad block must not make a drive
/// impossible to delete.
struct AFailedMark {
    const char* name;
    std::uint8_t opcode;
    unsigned occurrence; ///< Block 0, block 1, then the last block.
    std::string_view bootRecord, firstHeader, lastHeader;
};

constexpr std::string_view kBoot = "\x55\xAA";
constexpr std::string_view kBootMarked = "\xDE\xAD";
constexpr std::string_view kHeader = "EFI PART";
constexpr std::string_view kHeaderMarked = "DEADDEAD";
constexpr std::uint8_t kRead16 = 0x88;
constexpr std::uint8_t kWrite16 = 0x8A;

class MarkFaults : public VolumesOnAController, public testing::WithParamInterface<AFailedMark> {};

TEST_P(MarkFaults, HoldUpNeitherTheOtherMarksNorTheDeletion)
{
    const AFailedMark& fault = GetParam();
    useBlocksOf(1, 4096);
    partition(1);
    const std::uint64_t lastSector = (simController().findLogicalDrive(1)->blocks - 1) * 8;
    const Sim::BlockStore& lastContents = watchContents(1);
    fail({.protocol = Sim::Protocol::Scsi, .opcode = fault.opcode, .unit = 1}, nth(fault.occurrence));

    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(1), true).IsSuccess());
    server().onChange = nullptr;

    EXPECT_EQ(simController().findLogicalDrive(1), nullptr);
    EXPECT_EQ(simController().logicalDrives.size(), std::size(kVolumes) - 1);
    EXPECT_EQ(textAt(lastContents, 0, 510, 2), fault.bootRecord);
    EXPECT_EQ(textAt(lastContents, 8, 0, 8), fault.firstHeader);
    EXPECT_EQ(textAt(lastContents, lastSector, 0, 8), fault.lastHeader);
}

const AFailedMark kMarkFaults[] = {
    {"BootRecordUnread", kRead16, 1, kBoot, kHeaderMarked, kHeaderMarked},
    {"BootRecordUnwritten", kWrite16, 1, kBoot, kHeaderMarked, kHeaderMarked},
    {"FirstHeaderUnread", kRead16, 2, kBootMarked, kHeader, kHeader},
    {"FirstHeaderUnwritten", kWrite16, 2, kBootMarked, kHeader, kHeaderMarked},
    {"LastHeaderUnread", kRead16, 3, kBootMarked, kHeaderMarked, kHeader},
    {"LastHeaderUnwritten", kWrite16, 3, kBootMarked, kHeaderMarked, kHeader},
};

INSTANTIATE_TEST_SUITE_P(EachStep, MarkFaults, testing::ValuesIn(kMarkFaults),
                         [](const auto& fault) { return std::string(fault.param.name); });

/// A block transfer that moved less than its blocks, or told of more than they hold, did not do its work, whatever
/// else it reports: a boot record read short of its signature is no drive without one, and a mark written short is
/// no mark. The drive still goes, and the result names it as one whose contents the host may still recognise.
struct AShortTransfer {
    const char* name;
    std::uint8_t opcode;
    std::optional<std::uint16_t> commandStatus; ///< Unset: the controller calls it a success.
    std::size_t moved;
};

class ShortTransfers : public VolumesOnAController, public testing::WithParamInterface<AShortTransfer> {};

TEST_P(ShortTransfers, LeaveTheContentsNamedAsPerhapsStillSeen)
{
    const AShortTransfer& transfer = GetParam();
    partition(1);
    Sim::Injection shortened;
    shortened.filter = {.protocol = Sim::Protocol::Scsi, .opcode = transfer.opcode, .unit = 1};
    shortened.occurrence = nth(1);
    shortened.afterwards = [transfer](Sim::Request& request, Sim::Outcome& outcome) {
        request.answered = std::min(request.answered, transfer.moved);
        outcome.transferred = transfer.moved;
        outcome.commandStatus = transfer.commandStatus;
    };
    server().inject(shortened);

    const Core::OperationReturn result = LogicalDrive::DeleteLogicalDrives(drive(1), true);

    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(simController().findLogicalDrive(1), nullptr);
    EXPECT_EQ(result.GetValueFor(ATTR_NAME_OPERATION_CONTENTS_LEFT), "1");
}

constexpr std::uint16_t kUnderrun = 2;
constexpr std::uint16_t kOverrun = 3;

const AShortTransfer kShortTransfers[] = {
    {"ReadUnderrun", kRead16, kUnderrun, 256},         {"ReadWithResidue", kRead16, std::nullopt, 256},
    {"ReadOverrun", kRead16, kOverrun, 512},           {"WriteUnderrun", kWrite16, kUnderrun, 256},
    {"WriteWithResidue", kWrite16, std::nullopt, 256},
};

INSTANTIATE_TEST_SUITE_P(EachKind, ShortTransfers, testing::ValuesIn(kShortTransfers),
                         [](const auto& transfer) { return std::string(transfer.param.name); });

/// A drive whose blocks the host cannot look at has no marks to disable, and goes as it is.
TEST_F(Deletion, ADriveWithoutBlocksToMarkIsDeletedAsItIs)
{
    const struct {
        const char* name;
        unsigned number;
        void (*prepare)(LogicalDrive& drive);
    } drives[] = {
        {"known only by its number", 6,
         [](LogicalDrive& drive) {
             Core::SysMod::LogicalDriveDescriptors byNumber;
             const std::string adapter = StorageAdapterIterator().arrayControllers.at(0);
             ASSERT_TRUE(Core::SysMod::DiscoverBMICLogicalDrive(adapter, drive.GetDriveNumber(), byNumber));
             drive.ConcreteLogicalIODevice::setDescriptor(byNumber.at(drive.GetDriveNumber()));
         }},
        {"of blocks too small for the marks", 5,
         [](LogicalDrive& drive) { drive.SetAttribute(ATTR_NAME_BLOCK_SIZE, "256"); }},
    };
    for (const auto& [name, number, prepare] : drives) {
        SCOPED_TRACE(name);
        partition(number);
        prepare(drive(number));
        clearCommands();

        EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(number), true).IsSuccess());
        EXPECT_EQ(simController().findLogicalDrive(number), nullptr);
        EXPECT_THAT(commands(scsi(kRead16)), IsEmpty());
    }
}

TEST_F(Deletion, ADriveThatSurvivesIsLeftAsItWas)
{
    partition(1);
    bootFrom(1, 1);
    const Sim::BlockStore before = contents(1);
    const auto bootBefore = bootVolumes();

    for (const std::uint8_t opcode : {kSenseConfiguration, kSetConfiguration}) {
        clearFaults();
        fail(bmicForVolume(opcode, 1));
        const auto result = LogicalDrive::DeleteLogicalDrives(array(0), true);
        EXPECT_EQ(result.GetStatus(), ATTR_VALUE_STATUS_FAILURE);
        EXPECT_TRUE(result.HasAttribute(ATTR_NAME_SCSI_SENSE_KEY));
        EXPECT_EQ(simController().logicalDrives.size(), std::size(kVolumes));
        EXPECT_EQ(contents(1), before);
        EXPECT_EQ(bootVolumes(), bootBefore);
    }
}

TEST_F(Deletion, AFailureDoesNotReviveMarksOfAnEarlierRun)
{
    partition(1);
    drive(1).DisableBootSignature();
    drive(1).DisableGPTHeaders();
    const Sim::BlockStore before = contents(1);

    fail(bmic(kSetConfiguration));
    EXPECT_FALSE(LogicalDrive::DeleteLogicalDrives(drive(1), true).IsSuccess());
    EXPECT_EQ(contents(1), before);
}

TEST_F(Deletion, GoesFromTheHighestOffsetDown)
{
    busRescanSwitches().afterWrite = false;
    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(array(0), true).IsSuccess());
    EXPECT_THAT(deletions(), ElementsAre(1, 2, 0));
    EXPECT_THAT(commands(bmic(kSetParameters)), IsEmpty());
    EXPECT_THAT(rejectedWrites(), IsEmpty());
    EXPECT_EQ(server().rescanCount(), 0U);
}

TEST_F(Deletion, LeavesTheBlocksOfAFailedDriveAlone)
{
    partition(3);
    drive(3).SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED);
    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(3), true).IsSuccess());
    EXPECT_THAT(opcodes(anyWrite()), ElementsAre(kSetConfiguration));
}

/// Array 2 is a cache array.
struct CachedDeletion : VolumesOnAController {
    CachedDeletion() { array(2).SetAttribute(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE); }

    void pair(unsigned primary, unsigned cache)
    {
        simController().findLogicalDrive(cache)->state<Sim::SsdCache>().primary = primary;
        drive(primary).SetAttribute(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
        drive(primary).SetAttribute(ATTR_NAME_CACHE_LUN, std::to_string(cache));
        drive(cache).SetAttribute(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
        drive(cache).SetAttribute(ATTR_NAME_PRIMARY_LUN, std::to_string(primary));
    }

    /// The mode in the upper half, the cache drive in the lower.
    std::vector<std::uint32_t> destroys()
    {
        std::vector<std::uint32_t> parameters;
        for (const Sim::CommandRecord& command : commands(bmic(kSetCache)))
            parameters.push_back(Common::ByteView(command.cdb).be32(2));
        return parameters;
    }
};

TEST_F(CachedDeletion, CachedDrivesGoFirstInTheOrderOfTheirCaches)
{
    pair(0, 5);
    pair(2, 4);
    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(array(0), false).IsSuccess());
    EXPECT_THAT(destroys(), ElementsAre(0x30005, 0x30004));
    EXPECT_THAT(deletions(), ElementsAre(5, 4, 0, 2, 1));
}

TEST_F(CachedDeletion, IsRefusedWhenAnotherArraysCacheLiesBehind)
{
    pair(0, 4);
    pair(3, 5);
    EXPECT_EQ(LogicalDrive::DeleteLogicalDrives(array(0), true).GetStatus(), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_THAT(commands(anyWrite()), IsEmpty());
}

TEST_F(CachedDeletion, ADriveWhoseCacheIsUnknownIsStillDeletedAndTakesNoOtherCache)
{
    pair(0, 5);
    pair(2, 4);
    drive(1).SetAttribute(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(array(0), true).IsSuccess());
    EXPECT_THAT(destroys(), ElementsAre(0x20005, 0x20004));
    EXPECT_THAT(deletions(), ElementsAre(5, 4, 0, 2, 1));
}

TEST_F(CachedDeletion, ACacheThatCannotBeFlushedStopsOnlyASafeDeletion)
{
    pair(3, 5);
    fail(bmic(kSetCache));
    EXPECT_FALSE(LogicalDrive::DeleteLogicalDrives(drive(3), false).IsSuccess());
    EXPECT_THAT(deletions(), IsEmpty());

    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(3), true).IsSuccess());
    EXPECT_THAT(deletions(), ElementsAre(5, 3));
}

/// No boot volume that the tool offers, a cache can still be named as one by its identifier.
TEST_F(CachedDeletion, ACacheThatGoesWithItsDriveLeavesTheBootFieldsThatNameIt)
{
    pair(3, 5);
    bootFrom(5, 0);
    const std::string otherVolume = bootVolumes()[1];
    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(drive(3), true).IsSuccess());
    EXPECT_THAT(deletions(), ElementsAre(5, 3));
    EXPECT_THAT(bootVolumes(), ElementsAre(std::string(32, '0'), otherVolume));
}

TEST_F(CachedDeletion, AControllerLosesEveryCacheArrayFirst)
{
    array(3).SetAttribute(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE);
    pair(0, 5);
    pair(3, 6);
    EXPECT_TRUE(LogicalDrive::DeleteLogicalDrives(*controller, true).IsSuccess());
    EXPECT_THAT(destroys(), ElementsAre(0x20005, 0x20006));
    EXPECT_THAT(deletions(), ElementsAre(5, 4, 6, 1, 2, 0, 3));
    EXPECT_THAT(simController().logicalDrives, IsEmpty());
    EXPECT_THAT(rejectedWrites(), IsEmpty());
}

TEST_F(CachedDeletion, AControllerWideRunStopsAtItsFirstFailure)
{
    fail(bmicForVolume(kSetConfiguration, 2));
    EXPECT_EQ(LogicalDrive::DeleteLogicalDrives(*controller, true).GetStatus(), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_THAT(deletions(), ElementsAre(5, 4, 1, 2));
}

using Signatures = VolumesOnAController;

TEST_F(Signatures, ADiskSignatureIsWrittenReversedAndOnlyOnce)
{
    EXPECT_TRUE(LogicalDrive::WriteDiskSignature(*controller, 3, 0x44332211));
    EXPECT_TRUE(LogicalDrive::WriteDiskSignature(*controller, 3, 0x01020304)); // It has one now.
    EXPECT_EQ(textAt(contents(3), 0, 440, 4), "\x44\x33\x22\x11");
    EXPECT_EQ(commands(bmic(kWriteBlock)).size(), 1U);
}

TEST_F(Signatures, ANewDriveThatKeepsReportingAUnitAttentionIsNotWaitedFor)
{
    fail(bmic(kReadBlock), kAlways, Sim::failed(Sim::kUnitAttention));
    EXPECT_FALSE(LogicalDrive::WriteDiskSignature(*controller, 3, 0x44332211));
    EXPECT_EQ(commands(bmic(kReadBlock)).size(), 1U);
    EXPECT_THAT(commands(bmic(kWriteBlock)), IsEmpty());
}

TEST_F(Signatures, ABlockThatCouldNotBeWrittenBackCarriesNone)
{
    fail(bmic(kWriteBlock));
    EXPECT_FALSE(LogicalDrive::WriteDiskSignature(*controller, 3, 0x44332211));
    EXPECT_EQ(textAt(contents(3), 0, 440, 4), std::string(4, '\0'));
}

TEST_F(Signatures, ADisabledBootSignatureCanBeRestored)
{
    partition(0);
    const Sim::BlockStore before = contents(0);
    EXPECT_TRUE(drive(0).HasBootSignature());
    const LogicalDrive::DisabledBlocks disabled = drive(0).DisableBootSignature();
    EXPECT_THAT(disabled.blocks, ElementsAre(0U));
    EXPECT_TRUE(disabled.isWhole);
    EXPECT_FALSE(drive(0).HasBootSignature());
    drive(0).RestoreBootSignature();
    EXPECT_EQ(contents(0), before);
}

TEST_F(Signatures, ABlockSizeTooSmallForThemTouchesNothing)
{
    partition(0);
    drive(0).SetAttribute(ATTR_NAME_BLOCK_SIZE, "256");
    EXPECT_FALSE(drive(0).HasBootSignature());
    const LogicalDrive::DisabledBlocks bootRecord = drive(0).DisableBootSignature();
    const LogicalDrive::DisabledBlocks gptHeaders = drive(0).DisableGPTHeaders();
    EXPECT_THAT(bootRecord.blocks, IsEmpty());
    EXPECT_THAT(gptHeaders.blocks, IsEmpty());
    // Nothing that a host could recognise fits in such a block, so nothing is left to hide.
    EXPECT_TRUE(bootRecord.isWhole && gptHeaders.isWhole);
    EXPECT_THAT(commands(), IsEmpty());
}

using DriveIdentity = VolumesOnAController;

TEST_F(DriveIdentity, IsReadThroughAnyDeviceOfTheControllerAndZeroedOnFailure)
{
    PhysicalDrive::Identity identity;
    ASSERT_TRUE(PhysicalDrive::IdentifyPhysicalDrive(drive(0), 1, identity).IsSuccess());
    EXPECT_EQ(PhysicalDrive::ToInterfaceTypeValue(identity), ATTR_VALUE_INTERFACE_SAS);

    fail(anyCommand());
    EXPECT_FALSE(PhysicalDrive::IdentifyPhysicalDrive(*controller, 0x0102, identity).IsSuccess());
    EXPECT_EQ(bytesToHex(commands().back().cdb), "260002000000150A0001");
    EXPECT_TRUE(Common::ByteView(identity.bytes()).isAll(0));
}

using TimeStamps = SimulatedServerTest;

TEST_F(TimeStamps, CountTheirMonthsDifferently)
{
    std::tm local{.tm_sec = 9, .tm_min = 5, .tm_hour = 13, .tm_mday = 7, .tm_mon = 3, .tm_year = 126, .tm_isdst = -1};
    host().time = std::mktime(&local);
    EXPECT_EQ(LogicalDrive::BackupTimestamp(), 2026U << 20 | 4 << 16 | 7 << 11 | 13 << 6 | 5);
    EXPECT_EQ(LogicalDrive::PackedTime(0x42), 2U << 26 | 3 << 22 | 7 << 17 | 13 << 12 | 5 << 6 | 9);
}

} // namespace
