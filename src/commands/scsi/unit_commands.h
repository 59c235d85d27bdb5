#pragma once

// The state of a unit as a whole: readiness, pending sense data, the commands it knows, and sanitizing it.

#include "commands/scsi/scsi_command.h"

class TestUnitReady : public ScsiWriteCommand {
public:
    TestUnitReady();

protected:
    bool changesDevice() const override { return false; }
};

/// Asks up to `attempts` times and pauses after each refusal. Returns whether or not the unit became ready.
void waitUntilReady(SCSIDevice& device, unsigned attempts, std::uint32_t pauseMilliseconds);

class SCSIRequestSense : public ScsiReadCommand {
public:
    /// Only the low byte of `length` reaches the device as the allocation length.
    explicit SCSIRequestSense(std::uint32_t length);
};

class SCSIReportSupportedOpCodes : public ScsiReadCommand {
public:
    SCSIReportSupportedOpCodes(std::uint32_t length, std::uint8_t operationCode, std::uint8_t serviceAction,
                               std::uint8_t reportingOptions);
};

/// Returns at once; the drive goes on by itself.
class SCSISanitize : public ScsiWriteCommand {
public:
    /// The service actions. An overwrite makes one pass of zeros.
    static constexpr std::uint8_t kOverwrite = 0x01;
    static constexpr std::uint8_t kBlockErase = 0x02;
    static constexpr std::uint8_t kCryptographicErase = 0x03;
    static constexpr std::uint8_t kExitFailureMode = 0x1F;

    SCSISanitize(std::uint8_t serviceAction, bool allowUnrestrictedExit);
};
