#include "sim/model/logical_drive.h"

#include "sim/model/keys.h"

#include <algorithm>

namespace Sim {
namespace {

// Of two spellings of one level, the later is written.
constexpr Spelling<RaidLevel> kLevels[] = {
    {RaidLevel::Raid1, "10"},      {RaidLevel::Raid1Adm, "10ADM"}, {RaidLevel::Raid0, "0"}, {RaidLevel::Raid1, "1"},
    {RaidLevel::Raid1Adm, "1ADM"}, {RaidLevel::Raid4, "4"},        {RaidLevel::Raid5, "5"}, {RaidLevel::Raid50, "50"},
    {RaidLevel::Raid6, "6"},       {RaidLevel::Raid60, "60"},
};

unsigned afterCopies(unsigned drives, unsigned copies)
{
    return drives % copies == 0 ? drives / copies : 0;
}

unsigned afterParity(unsigned drives, unsigned groups, unsigned parityPerGroup)
{
    const unsigned parity = groups * parityPerGroup;
    return groups != 0 && drives % groups == 0 && drives > parity ? drives - parity : 0;
}

/// Left out, it is that of the drives, which the controller settles when it completes the volume.
void describeBlockSize(Keys& keys, unsigned& blockSize)
{
    if (!keys.isReading())
        return keys("blockSize", blockSize);
    std::optional<unsigned> stated;
    keys("blockSize", stated);
    if (stated == LogicalDrive::kBlockSizeOfItsDrives)
        keys.refuse("blockSize must be a multiple of 512");
    blockSize = stated.value_or(LogicalDrive::kBlockSizeOfItsDrives);
}

} // namespace

unsigned LogicalDrive::dataDriveCount() const
{
    const auto drives = static_cast<unsigned>(dataDrives.size());
    switch (raid) {
    case RaidLevel::Raid0:
        return drives;
    case RaidLevel::Raid1:
        return afterCopies(drives, 2);
    case RaidLevel::Raid1Adm:
        return afterCopies(drives, 3);
    case RaidLevel::Raid4:
    case RaidLevel::Raid5:
        return afterParity(drives, 1, 1);
    case RaidLevel::Raid50:
        return afterParity(drives, parityGroups, 1);
    case RaidLevel::Raid6:
        return afterParity(drives, 1, 2);
    case RaidLevel::Raid60:
        return afterParity(drives, parityGroups, 2);
    }
    return 0;
}

std::uint64_t LogicalDrive::stripInBlocks() const
{
    const std::uint64_t sectors = sectorsPerBlock();
    return sectors != 0 ? stripBlocks / sectors : 0;
}

std::uint64_t LogicalDrive::neededBlocksPerDrive() const
{
    const std::uint64_t strip = stripInBlocks();
    const std::uint64_t stripe = strip * dataDriveCount();
    if (stripe == 0)
        return 0;

    // The first drive takes the start of an unfinished stripe, up to one whole strip.
    return blocks / stripe * strip + std::min(blocks % stripe, strip);
}

std::uint64_t LogicalDrive::inWholeCylinders(std::uint64_t size) const
{
    constexpr std::uint64_t kMaxCylinders = 65535;
    const std::uint64_t sectors = sectorsPerBlock();
    const std::uint64_t cylinderSectors = std::uint64_t{kHeads} * sectorsPerTrack;
    const std::uint64_t cylinders = cylinderSectors != 0 ? size * sectors / cylinderSectors : 0;
    return cylinders == 0 || cylinders > kMaxCylinders ? size : cylinders * cylinderSectors / sectors;
}

bool LogicalDrive::usesDataDrive(unsigned deviceNumber) const
{
    return std::find(dataDrives.begin(), dataDrives.end(), deviceNumber) != dataDrives.end();
}

bool LogicalDrive::usesSpareDrive(unsigned deviceNumber) const
{
    return std::find(spareDrives.begin(), spareDrives.end(), deviceNumber) != spareDrives.end();
}

void LogicalDrive::loseData()
{
    data.clear();
    contents.clear();
    host.partitions.clear();
}

void LogicalDrive::describe(Keys& keys)
{
    unsigned numberInScripts = number + 1;
    keys("number", numberInScripts, Presence::Required);
    if (numberInScripts == 0)
        keys.refuse("logical drives are numbered from 1");
    number = numberInScripts - 1;

    keys("mounted", host.mounted, Presence::Always);
    keys("data", data, Presence::Always);
    keys.choice("raid", raid, kLevels, Presence::Always);
    keys("parityGroups", parityGroups);
    keys("dataDrives", dataDrives, Presence::Required);
    keys("spareDrives", spareDrives);
    describeBlockSize(keys, blockSize);
    keys("blocks", blocks);
    keys("stripBlocks", stripBlocks);
    keys("sectorsPerTrack", sectorsPerTrack);
    keys("sizeMiB", sizeMiB);
    keys("offset", offset);
    keys("blocksPerDrive", blocksPerDrive);
    keys("status", status);
    keys("label", label);
    keys("identifier", identifier);
    keys("hidden", hidden);
    host.describe(keys);
    contents.describe(keys);
    describeStates(keys);
}

void RemoteVolume::describe(Keys& keys)
{
    keys("number", number, Presence::Required);
    keys("identifier", identifier);
}

} // namespace Sim
