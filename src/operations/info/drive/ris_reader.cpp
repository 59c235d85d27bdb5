#include "operations/info/drive/ris_reader.h"

#include "commands/payloads/physical_drive.h"
#include "commands/scsi/block_commands.h"
#include "common/capacity.h"
#include "common/checksum.h"
#include "schema/drive/physical_drive.h"

#include <limits>

namespace Operations {
namespace {

constexpr std::uint32_t kBlocksPerLongRead = 8;

/// 64 MiB. A controller that reports more is not believed.
constexpr std::uint32_t kMostBlocks = 128 * 1024;

// The area. Its numbers are big-endian.
constexpr std::size_t kDriveIndexAt = 0;
constexpr std::size_t kChecksumAt = 4;
constexpr std::size_t kMagicAt = 8; ///< The checksum covers everything from here up to the length.
constexpr std::size_t kVersionAt = 16;
constexpr std::size_t kLengthAt = 24;
constexpr std::size_t kSerialNumberAt = 0x1060;
constexpr std::size_t kDriveRecordsAt = 0x4020;

constexpr std::string_view kMagic = "VXKV_RIS";
constexpr std::uint16_t kLowestVersion = 9;
constexpr std::uint16_t kHighestVersion = 259;
constexpr std::size_t kSerialNumberLength = 16;

// A drive record.
constexpr std::size_t kRecordSize = 28;
constexpr std::size_t kRecordTextLength = 20;
constexpr std::size_t kBoxAt = 21;
constexpr std::size_t kBayAt = 22;

bool readUncached(ScsiReadCommand&& read, SCSIDevice& drive, std::span<std::uint8_t> target)
{
    read.setCacheBypass(true);
    read.setNoCacheUpdate(true);
    if (!read.execute(drive))
        return false;
    read.reply().copyTo(target);
    return true;
}

} // namespace

bool readReservedBlocks(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::span<std::uint8_t> target)
{
    if (firstBlock > std::numeric_limits<std::uint32_t>::max())
        return readUncached(SCSIRead16(firstBlock, target.size(), kBytesPerBlock), drive, target);
    return readUncached(SCSIRead10(firstBlock, target.size()), drive, target);
}

RISReader::RISReader(Schema::PhysicalDrive& drive)
{
    // A failed command leaves a size of 0, so its result adds nothing.
    Schema::PhysicalDrive::Identity identity;
    (void)Schema::PhysicalDrive::IdentifyPhysicalDrive(drive, drive.GetDeviceNumber(), identity);

    if (identity->dwRISSize <= kMostBlocks)
        readArea(drive, identity->qwRISStartingLBA, identity->dwRISSize);
}

bool readReservedArea(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::uint32_t blockCount,
                      const std::function<bool(std::span<const std::uint8_t>)>& take)
{
    const std::uint32_t blocksPerRead = blockCount % kBlocksPerLongRead == 0 ? kBlocksPerLongRead : 1;
    for (std::uint32_t done = 0; done < blockCount; done += blocksPerRead) {
        Common::Bytes piece(std::size_t{blocksPerRead} * kBytesPerBlock); // A short answer leaves zeros.
        if (!readReservedBlocks(drive, firstBlock + done, piece) || !take(piece))
            return false;
    }
    return true;
}

/// What follows a failed read stays zero: the part that the checksum covers may have arrived.
void RISReader::readArea(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::uint32_t blockCount)
{
    const auto append = [&](std::span<const std::uint8_t> piece) {
        m_area.insert(m_area.end(), piece.begin(), piece.end());
        return true;
    };
    static_cast<void>(readReservedArea(drive, firstBlock, blockCount, append)); // A short area fails its checks.
    m_area.resize(std::size_t{blockCount} * kBytesPerBlock);
}

bool RISReader::isValid() const
{
    const std::uint16_t version = area().be16(kVersionAt);
    return area().rawText(kMagicAt, kMagic.size()) == kMagic && version >= kLowestVersion &&
           version <= kHighestVersion && driveRecord().size() == kRecordSize && hasRightChecksum();
}

bool RISReader::hasRightChecksum() const
{
    const std::size_t length = area().be32(kLengthAt);
    return length >= kMagicAt && length <= area().size() &&
           Common::crc32Of(area().rawText(kMagicAt, length - kMagicAt)) == area().be32(kChecksumAt);
}

std::string RISReader::creatingControllerSerialNumber() const
{
    return area().text(kSerialNumberAt, kSerialNumberLength);
}

std::uint8_t RISReader::driveIndex() const
{
    return area()[kDriveIndexAt];
}

std::uint8_t RISReader::driveBox() const
{
    return driveRecord()[kBoxAt];
}

std::uint8_t RISReader::driveBay() const
{
    return driveRecord()[kBayAt];
}

std::string RISReader::driveRecordText() const
{
    return driveRecord().rawText(0, kRecordTextLength);
}

Common::ByteView RISReader::driveRecord() const
{
    return area().sub(kDriveRecordsAt + kRecordSize * driveIndex(), kRecordSize);
}

} // namespace Operations
