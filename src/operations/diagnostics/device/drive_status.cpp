#include "operations/diagnostics/device/drive_status.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/counted_arrays.h"
#include "operations/diagnostics/dump/decoding.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;
using Schema::PhysicalDrive;

constexpr std::uint8_t kDiskPresent = 0;
constexpr std::uint8_t kNonDiskPresent = 1;

constexpr BitRow kDeviceFlags[] = {
    {kDiskPresent, ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT},
    {kNonDiskPresent, ATTR_VALUE_DEVICE_FLAG_NON_DISK_DEVICE_PRESENT},
    {2, ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED},
    {3, ATTR_VALUE_DEVICE_FLAG_SYNCHRONOUS_TRANSFERS_ENABLED},
    {4, ATTR_VALUE_DEVICE_FLAG_NARROW_TRANSFERS_ENABLED},
    {5, ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI, Warning},
    {6, ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED},
    {7, ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED},
};

constexpr std::uint8_t kPredictsFailure = 0;
constexpr std::uint64_t kPredictionBits = 0x0E;
constexpr std::uint64_t kConnectorBit = 0x10;

constexpr BitRow kMoreDeviceFlags[] = {
    {kPredictsFailure, ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED, None,
     ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED},
    {1, ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES, Warning},
    {2, ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED, None,
     ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED, Informational},
    {3, ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES, Warning},
    {4, ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR, None,
     ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR},
    {5, ATTR_VALUE_DEVICE_FLAG_CONFIGURED_DATA_DRIVE},
    {6, ATTR_VALUE_DEVICE_FLAG_CONFIGURED_SPARE_DRIVE},
    {7, ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE, Informational},
};

constexpr std::uint8_t kDtClocking = 0;
constexpr std::uint8_t kHasBothClockings = 2;

constexpr BitRow kYetMoreDeviceFlags[] = {
    {kDtClocking, ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE, None, ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE},
    {1, ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING},
    {kHasBothClockings, ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING},
    {3, ATTR_VALUE_DEVICE_FLAG_U320_TRANSFERS_ENABLED},
    {4, ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI},
    {5, ATTR_VALUE_DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS, Warning},
    {6, ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE, Warning},
    {7, ATTR_VALUE_DEVICE_FLAG_DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE},
};

constexpr BitRow kEvenMoreDeviceFlags[] = {
    {0, ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED},
    {1, ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED},
    {2, ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS},
    {3, ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT, Critical},
    {4, ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED},
    {6, ATTR_VALUE_DEVICE_FLAG_NCQ_CAPABLE},
    {7, ATTR_VALUE_DEVICE_FLAG_NCQ_ENABLED},
};

constexpr BitRow kExtraDeviceFlags[] = {
    {0, ATTR_VALUE_DEVICE_FLAG_ZONED_DEVICE},
    {1, ATTR_VALUE_DEVICE_FLAG_OVERHEATED_AT_LEAST_ONCE},
    {10, ATTR_VALUE_DEVICE_FLAG_WEAR_GAUGE_SUPPORTED},
    {14, ATTR_VALUE_DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE},
};

constexpr BitRow kEncryptionFlags[] = {
    {0, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_KELTRIN_TO_RETREIVE_KEY},
    {1, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_HAS_KEY_FROM_KELTRIN},
    {2, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_IS_WRONG_VALUE},
    {3, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FOUND_IN_NVRAM},
    {4, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_GENERATED_AND_WAITING_FOR_KELTRIN},
    {5, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FROM_KELTRIN_COULD_NOT_BE_DECRYPTED},
    {6, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_FOUND_ON_KEY_MANAGER},
    {7, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES},
};

constexpr BitRow kMiscDriveFlags[] = {
    {0, ATTR_VALUE_MISC_DRIVE_FLAGS_POWER_CYCLED_FOR_ERROR_RECOVERY},
    {1, ATTR_VALUE_MISC_DRIVE_FLAGS_ENCRYPTED},
    {2, ATTR_VALUE_MISC_DRIVE_FLAGS_SPARE_REBUILDS_DISABLED},
    {3, ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_D},
    {4, ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_E},
    {5, ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_7},
    {6, ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_5},
    {7, ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS},
};

constexpr BitTable kBitTables[] = {
    {"bDeviceFlags", ATTR_NAME_DEVICE_FLAG, kDeviceFlags},
    {"bEvenMoreDeviceFlags", ATTR_NAME_DEVICE_FLAG, kEvenMoreDeviceFlags},
    {"wExtraDeviceFlags", ATTR_NAME_DEVICE_FLAG, kExtraDeviceFlags},
    {"bEncryptionFlags", ATTR_NAME_ENCRYPTION_FLAGS, kEncryptionFlags},
    {"dwMiscDriveFlags", ATTR_NAME_MISC_DRIVE_FLAGS, kMiscDriveFlags},
};

/// Predictions mean nothing of a device that makes none, nor does the connector of one that is not there.
void decodeMoreDeviceFlags(const StructureView& status)
{
    constexpr BitTable kTable{"bMoreDeviceFlags", ATTR_NAME_DEVICE_FLAG, kMoreDeviceFlags};
    std::uint64_t validBits = kAllBits;
    if (!status.isSet(kTable.member, kPredictsFailure))
        validBits &= ~kPredictionBits;
    if (!status.isSet("bDeviceFlags", kDiskPresent) && !status.isSet("bDeviceFlags", kNonDiskPresent))
        validBits &= ~kConnectorBit;
    decodeBits(status, kTable, validBits);
}

/// Single-transition clocking is worth a mention only where the device has a choice.
void decodeYetMoreDeviceFlags(const StructureView& status)
{
    constexpr BitTable kTable{"bYetMoreDeviceFlags", ATTR_NAME_DEVICE_FLAG, kYetMoreDeviceFlags};
    const bool showsMode = status.isSet(kTable.member, kDtClocking) || status.isSet(kTable.member, kHasBothClockings);
    decodeBits(status, kTable, showsMode ? kAllBits : ~(std::uint64_t{1} << kDtClocking));
}

std::optional<Meaning> stamping(std::uint64_t stamped, const StructureView&)
{
    return stamped ? Meaning{ATTR_VALUE_STAMPED_YES} : Meaning{ATTR_VALUE_STAMPED_NO, Warning};
}

std::optional<Meaning> roundedSpeed(std::uint64_t rpm, const StructureView&)
{
    constexpr std::uint32_t kStep = 100;
    return Meaning{(static_cast<std::uint32_t>(rpm) + kStep / 2) / kStep * kStep};
}

std::optional<Meaning> interfaceType(std::uint64_t, const StructureView& status)
{
    const PhysicalDrive::Identity identity(status.payload().read<PHYSICAL_DRIVE_STATUS>());
    return Meaning{PhysicalDrive::ToInterfaceTypeValue(identity)};
}

std::optional<Meaning> lackOfSupport(std::uint64_t code, const StructureView&)
{
    if (code == 0)
        return std::nullopt;
    return Meaning{Schema::ArrayController::ToORXSupportValue(code), Warning};
}

constexpr ValueRow kValues[] = {
    {"bZelmarDriveStamped", ATTR_NAME_STAMPED, stamping},
    {"bLastFailureReason", ATTR_NAME_LAST_FAILURE_REASON, convertedBy<PhysicalDrive::ToLastFailureReasonValue>},
    {"dwRPM", ATTR_NAME_ROTATIONAL_SPEED, roundedSpeed},
    {"bDeviceType", ATTR_NAME_INTERFACE, interfaceType},
    {"bORXSupport", ATTR_NAME_ORX_SUPPORT, lackOfSupport},
    {"bRedundantPathFailureMap", kNoMetaValue, criticalUnlessZero},
};

Annotation attachedInterface(std::uint64_t code)
{
    return {ATTR_NAME_INTERFACE, PhysicalDrive::ToInterfaceValue(code)};
}

Annotation linkRate(std::uint64_t code)
{
    return {ATTR_NAME_NEGOTIATED_LINK_RATE, PhysicalDrive::ToNegotiatedLinkRateValue(code)};
}

constexpr CountedArray kPhyArrays[] = {
    {"bPHYConnectedDeviceType", "wPHYCount", Entry::Byte, attachedInterface},
    {"wPHYToAttachedDeviceIndex", "wPHYCount", Entry::Word, tieToDevice},
    {"bNegotiatedLinkRate", "wPHYCount", Entry::Byte, linkRate},
};

} // namespace

void dumpPhysicalDriveStatus(BMICDevice& device, const Node& parent, std::uint16_t deviceNumber)
{
    const auto status = dumpCommand(SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait>(deviceNumber), device,
                                    "PHYSICAL_DRIVE_STATUS", parent);
    if (!status)
        return;
    decodeBits(*status, kBitTables);
    decodeMoreDeviceFlags(*status);
    decodeYetMoreDeviceFlags(*status);
    decodeValues(*status, kValues);
    decodeCountedArrays(*status, kPhyArrays);
}

} // namespace Operations::Diagnostics
