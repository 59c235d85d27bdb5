// The codes of a logical drive's status and configuration, as attribute values.

#include "commands/payloads/logical_drive.h"
#include "core/choice.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

using namespace Interface::Vocabulary;
using Core::Choice;
using Core::valueFor;

namespace Schema {
namespace {

constexpr std::uint8_t kUnitFlagErasing = 0x80;

constexpr Choice kStatuses[] = {
    {0, ATTR_VALUE_STATUS_OK},
    {1, ATTR_VALUE_STATUS_FAILED},
    {2, ATTR_VALUE_STATUS_NOT_CONFIGURED},
    {3, ATTR_VALUE_STATUS_INTERIM_RECOVERY},
    {4, ATTR_VALUE_STATUS_READY_FOR_RECOVERY},
    {5, ATTR_VALUE_STATUS_RECOVERING},
    {6, ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED},
    {7, ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED},
    {8, ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING},
    {9, ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED},
    {10, ATTR_VALUE_STATUS_EXPANDING},
    {11, ATTR_VALUE_STATUS_NOT_YET_AVAILABLE},
    {12, ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION},
    {13, ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT},
    {14, ATTR_VALUE_STATUS_EJECTED},
    {15, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
    {18, ATTR_VALUE_STATUS_RPI_IN_PROGRESS},
    {19, ATTR_VALUE_STATUS_RPI_QUEUED},
    {20, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY},
    {21, ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE},
    {22, ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION},
    {23, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING},
    {24, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF},
    {25, ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED},
    {26, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED},
    {27, ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER},
};

constexpr Choice kDistributionModes[] = {
    {0, ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING},
    {1, ATTR_VALUE_DATA_DISTRIBUTION_MODE_DIRECT_MAPPING},
    {2, ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING},
    {3, ATTR_VALUE_DATA_DISTRIBUTION_MODE_BLOCK_INTERLEAVE_MAPPING},
    {4, ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING},
    {5, ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING},
    {6, ATTR_VALUE_DATA_DISTRIBUTION_MODE_MIXED_DRIVE_CAPACITY_MAPPING},
    {7, ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING},
    {10, ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING},
};

constexpr Choice kExpandFailureReasons[] = {
    {0, ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS},
    {0x81, ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING},
    {0x82, ATTR_VALUE_EXPAND_FAILURE_REASON_PROGRESS_DATA_INVALID},
    {0x83, ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR},
    {0x84, ATTR_VALUE_EXPAND_FAILURE_REASON_SET_CONFIG_ISSUED},
    {0x85, ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR},
};

constexpr Choice kTransformationCapabilities[] = {
    {0, ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK},
    {1, ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED},
    {2, ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_FAILED},
    {3, ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS},
};

} // namespace

std::string LogicalDrive::ToStatusValue(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& status)
{
    std::string value = valueFor(kStatuses, status->bUnitStatus, ATTR_VALUE_STATUS_UNKNOWN);
    if (value == ATTR_VALUE_STATUS_OK && (status->bUnitFlags & kUnitFlagErasing) != 0)
        return ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    return value;
}

std::string LogicalDrive::ToRAIDLevelValue(std::uint8_t faultTolerance, std::uint8_t distributionMode,
                                           std::uint16_t drivesForFaultTolerance)
{
    const bool oneGroup = distributionMode == kSingleGroupDistribution;
    switch (static_cast<FaultTolerance>(faultTolerance)) {
    case FaultTolerance::None:
        return ATTR_VALUE_RAID_0;
    case FaultTolerance::DedicatedParity:
        return ATTR_VALUE_RAID_4;
    case FaultTolerance::Mirror:
        return drivesForFaultTolerance == 1 ? ATTR_VALUE_RAID_1 : ATTR_VALUE_RAID_10;
    case FaultTolerance::Parity:
        return oneGroup ? ATTR_VALUE_RAID_5 : ATTR_VALUE_RAID_50;
    case FaultTolerance::MirroredParity:
        return ATTR_VALUE_RAID_51;
    case FaultTolerance::DualParity:
        return oneGroup ? ATTR_VALUE_RAID_6 : ATTR_VALUE_RAID_60;
    case FaultTolerance::TripleMirror:
        if (oneGroup)
            return drivesForFaultTolerance < 3 ? ATTR_VALUE_RAID_1ADM : ATTR_VALUE_RAID_10ADM;
        break;
    }
    return {};
}

std::string LogicalDrive::ToDataDistributionModeValue(std::uint8_t code)
{
    return valueFor(kDistributionModes, code, ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN);
}

std::string LogicalDrive::ToExpandFailureReasonValue(std::uint8_t code)
{
    return valueFor(kExpandFailureReasons, code, ATTR_VALUE_EXPAND_FAILURE_REASON_ANY);
}

std::string LogicalDrive::ToTransformationCapabilityStatusValue(std::uint8_t code)
{
    return valueFor(kTransformationCapabilities, code, ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK);
}

} // namespace Schema
