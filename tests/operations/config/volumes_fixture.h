#pragma once

#include "commands/payloads/logical_drive_config.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"
#include "tests/support/library.h"

namespace Testing {

/// For tests that create and delete logical drives.
struct VolumesTest : LibraryTest {
    static constexpr std::uint8_t kSetConfiguration = 0x51;
    static constexpr std::uint8_t kChangeConfiguration = 0x54;
    static constexpr std::uint64_t kBlocks = 816000;         ///< 100 cylinders.
    static constexpr std::uint64_t kBlocksPerDrive = 408064; ///< Of those, under RAID 5 on three drives.

    /// RAID 5 on the first three of four drives, with one volume for each number, in that order from offset 0.
    static Sim::Machine raid5With(std::initializer_list<unsigned> numbers)
    {
        Sim::Machine server = machineWithDrives(4);
        std::uint64_t offset = 0;
        for (const unsigned number : numbers) {
            Sim::LogicalDrive volume;
            volume.number = number;
            volume.raid = Sim::RaidLevel::Raid5;
            volume.dataDrives = {0, 1, 2};
            volume.stripBlocks = 128;
            volume.blocks = kBlocks;
            volume.offset = offset;
            volume.data = "volume " + std::to_string(number);
            server.controllers[0].addLogicalDrive(volume);
            offset += kBlocksPerDrive;
        }
        return server;
    }

    /// An array without logical drives, on consecutive drives.
    Schema::Array& planArray(unsigned firstDrive, unsigned driveCount, std::optional<unsigned> spare = {})
    {
        Schema::Array::Description description(controller());
        description.number = all<Schema::Array>().size();
        for (unsigned drive = firstDrive; drive < firstDrive + driveCount; ++drive)
            description.dataDrives.set(drive);
        if (spare)
            description.spareDrives.set(*spare);
        controller().AddDevice(std::make_shared<Schema::Array>(description));
        reenumerate();
        clearCommands();
        return array(description.number);
    }

    /// RAID 5 of kBlocks with a stripe of 128, unless `arguments` say otherwise.
    Core::OperationReturn create(Schema::Array& target, Arguments arguments = {})
    {
        using namespace Interface::Vocabulary;
        arguments.push_back({ATTR_NAME_RAID, ATTR_VALUE_RAID_5});
        arguments.push_back({ATTR_NAME_STRIPE_SIZE, "128"});
        arguments.push_back({ATTR_NAME_USEABLE_BLOCKS, std::to_string(kBlocks)});
        return perform(target, OPERATION_WRITE_CREATE_LOGICAL_DRIVE, arguments);
    }

    Sim::LogicalDrive& volume(unsigned number)
    {
        Sim::LogicalDrive* found = simController().findLogicalDrive(number);
        return found ? *found : throw std::runtime_error("no volume " + std::to_string(number));
    }

    /// Ascending.
    std::vector<unsigned> volumeNumbers()
    {
        std::vector<unsigned> numbers;
        for (const Sim::LogicalDrive& drive : simController().logicalDrives)
            numbers.push_back(drive.number);
        std::ranges::sort(numbers);
        return numbers;
    }

    LOGICAL_DRIVE_CONFIG sentConfiguration(std::size_t index = 0)
    {
        return commands(bmic(kSetConfiguration)).at(index).payload<LOGICAL_DRIVE_CONFIG>();
    }
};

} // namespace Testing
