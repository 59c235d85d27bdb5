#pragma once

#include "commands/payloads/logical_drive_config.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "tests/support/library.h"

namespace Testing {

/// A test that builds and reshapes arrays. Drives and volumes count from 0.
class ArrayTest : public LibraryTest {
public:
    using Numbers = std::vector<unsigned>;

    static constexpr std::uint8_t kSet = 0x51;
    static constexpr std::uint8_t kChange = 0x54;

    /// A hundred cylinders; on three drives in RAID 5, 408064 blocks of each.
    static constexpr std::uint64_t kVolumeBlocks = 816000;

    /// Lays a volume behind the others of its drives. Its data is "volume <number>".
    static Sim::LogicalDrive& addVolume(Sim::Machine& machine, Sim::RaidLevel level, const Numbers& drives,
                                        unsigned parityGroups = 0)
    {
        auto& volumes = machine.controllers.front().logicalDrives;
        Sim::LogicalDrive added;
        added.number = volumes.size();
        added.data = "volume " + std::to_string(added.number);
        added.raid = level;
        added.parityGroups = parityGroups;
        added.dataDrives = drives;
        added.stripBlocks = 128;
        added.blocks = kVolumeBlocks;
        added.blocksPerDrive = added.neededBlocksPerDrive();
        for (const Sim::LogicalDrive& other : volumes) {
            if (other.dataDrives == drives)
                added.offset = other.offset + other.blocksPerDrive;
        }
        return volumes.emplace_back(std::move(added));
    }

    /// Two volumes in RAID 5 on the first drives, and the rest unassigned.
    static Sim::Machine twoVolumes(unsigned driveCount, const Numbers& drives = {0, 1, 2})
    {
        Sim::Machine machine = machineWithDrives(driveCount);
        addVolume(machine, Sim::RaidLevel::Raid5, drives);
        addVolume(machine, Sim::RaidLevel::Raid5, drives);
        return machine;
    }

    static Sim::Device& driveOf(Sim::Machine& machine, unsigned number)
    {
        return machine.controllers.front().devices.at(number);
    }

    Arguments naming(const Numbers& drives, Arguments others = {})
    {
        for (const unsigned number : drives)
            others.push_back({Interface::Vocabulary::ATTR_NAME_UNIQUE_ID, physicalDrive(number).GetUniqueId()});
        return others;
    }

    Sim::LogicalDrive& volume(unsigned number)
    {
        if (Sim::LogicalDrive* found = simController().findLogicalDrive(number))
            return *found;
        throw std::out_of_range("no volume " + std::to_string(number));
    }

    /// The data offsets of the transformations that were asked for, in their order.
    Numbers offsetsSent()
    {
        Numbers offsets;
        for (const Sim::CommandRecord& command : commands(bmic(kChange)))
            offsets.push_back(command.payload<LOGICAL_DRIVE_CONFIG>().dwDataOffset);
        return offsets;
    }

    /// The first `count` volumes have their data and their size, and the firmware found nothing wrong.
    void expectVolumesIntact(unsigned count)
    {
        EXPECT_THAT(rejectedWrites(), testing::IsEmpty());
        for (unsigned number = 0; number < count; ++number) {
            EXPECT_EQ(volume(number).data, "volume " + std::to_string(number));
            EXPECT_EQ(volume(number).blocks, kVolumeBlocks);
        }
    }

    void expectNothingWritten() { EXPECT_THAT(opcodes(anyWrite()), testing::IsEmpty()); }
};

} // namespace Testing
