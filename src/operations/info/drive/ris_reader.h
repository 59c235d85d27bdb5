#pragma once

#include "common/byte_view.h"
#include "schema/visitors.h"

#include <functional>
#include <span>
#include <string>

namespace Operations {

/// The reserved information sector (RIS) of a drive: the area in which the controller that configured the drive keeps
/// its configuration.
class RISReader {
public:
    /// Asks the controller where the area lies, and reads it from the drive. A failure shows only in `isValid`.
    explicit RISReader(Schema::PhysicalDrive& drive);

    /// Whether the header and the checksum are right, and the area holds the drive's record. The other answers mean
    /// nothing otherwise.
    bool isValid() const;

    std::string creatingControllerSerialNumber() const;

    // How the creating controller knew the drive.
    std::uint8_t driveIndex() const;
    std::uint8_t driveBox() const;
    std::uint8_t driveBay() const;
    std::string driveRecordText() const; ///< 20 characters, zeros included.

private:
    void readArea(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::uint32_t blockCount);
    bool hasRightChecksum() const;
    Common::ByteView area() const { return m_area; }
    Common::ByteView driveRecord() const;

    Common::Bytes m_area;
};

/// Reads whole blocks of 512 bytes from the drive, with READ(16) where the first block lies beyond what READ(10) can
/// address. The reads neither use nor fill the read cache.
bool readReservedBlocks(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::span<std::uint8_t> target);

/// Reads `blockCount` blocks from `firstBlock` on as readReservedBlocks does: eight at a time where the count allows,
/// else one at a time. Each piece goes to `take` as it arrives, which may refuse it. Stops at the first read that fails
/// or piece that is refused; true when every piece arrived and was taken.
bool readReservedArea(Schema::PhysicalDrive& drive, std::uint64_t firstBlock, std::uint32_t blockCount,
                      const std::function<bool(std::span<const std::uint8_t>)>& take);

} // namespace Operations
