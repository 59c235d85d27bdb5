// The three ways to learn how a drive can sanitize itself. What a command fails to show counts as not supported.
#pragma once

#include <cstdint>

class ATADevice;
class SCSIDevice;
struct PHYSICAL_DRIVE_STATUS;

struct SanitizeSupport {
    bool isSupported = false;
    bool cryptoScramble = false;
    bool blockErase = false;
    bool overwrite = false;
    bool unrestricted = false;   ///< A sanitize that fails may be cleared without another.
    bool qualifiedDrive = false; ///< The drive has the maker's sanitize capability page.

    // In the unit in which they were reported; 0 when not known.
    std::uint16_t estimatedTime = 0; ///< Of a block erase on a solid-state drive, else of an overwrite.
    std::uint16_t cryptoScrambleEstimatedTime = 0;
};

SanitizeSupport readAtaSanitizeSupport(ATADevice& drive, bool isSolidState);
SanitizeSupport readScsiSanitizeSupport(SCSIDevice& drive, bool isSolidState);

/// The controller's view of the drive.
SanitizeSupport sanitizeSupportOf(const PHYSICAL_DRIVE_STATUS& identity);
