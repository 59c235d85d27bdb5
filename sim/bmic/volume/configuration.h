// A logical drive in the form of its configuration payload, both ways.
#pragma once

#include "commands/payloads/logical_drive_config.h"
#include "sim/bmic/answer.h"

namespace Sim {

/// The state of a logical drive that holds the members which the firmware stores for the host, unchecked.
struct VolumeSettings {
    static constexpr std::string_view kKey = "config";
    static constexpr std::uint8_t kCacheVolume = 0x04; ///< In `property`.

    std::uint32_t signature = 0; ///< 0: one is made from the identifier.
    std::uint32_t otherSignature = 0;
    std::uint32_t backupTimestamp = 0;
    std::uint8_t unitFlags = 0; ///< Bit 0 roaming spares, bit 3 I/O bypass.
    std::uint8_t property = 0;  ///< Bit 1 split-mirror backup, bit 2 cache volume.
    std::uint8_t alignment = 0;
    std::uint8_t parityInitialization = 0;
    std::uint8_t parityDistribution = 0;
    std::uint8_t parityShift = 4;
    std::uint8_t surfaceAnalysisControl = 0;
    std::uint8_t configurationFlags = 0;
    std::uint8_t driveTypeMix = 0;
    std::uint8_t version = 7;
    bool bootDisabled = false;

    void describe(Keys& keys);
};

std::uint32_t signatureOf(const LogicalDrive& drive);

/// The fixed members, without the drive maps.
LOGICAL_DRIVE_CONFIG encodeConfiguration(const LogicalDrive& drive);

/// Answers with the configuration of `drive`, or with that of a free number when it is null.
Outcome answerConfiguration(BmicRequest& request, const LogicalDrive* drive);

/// Makes `drive` what the request's payload describes, and works out its size and blocks per drive. Its number,
/// identifier and data stay. Yields what is wrong with the payload, if anything; `drive` is then of no use.
[[nodiscard]] std::optional<std::string> decodeConfiguration(const BmicRequest& request, LogicalDrive& drive);

} // namespace Sim
