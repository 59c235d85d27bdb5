// The settings of the controller, and what it knows of its own firmware.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;
using Schema::ArrayController;

constexpr BitRow kControllerFlags[] = {
    {2, ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED, None,
     ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_DISABLED},
    {3, ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED, None,
     ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED},
};

constexpr BitRow kDriveSlamming[] = {
    {0, ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED, Warning, ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED},
};

constexpr BitRow kDriveFlags[] = {
    {0, ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED, Warning,
     ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_DISABLED},
    {1, ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_PELVO_POST_PROMPT_DISABLED},
    {2, ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED, None,
     ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED},
    {3, ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED, None,
     ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED},
    {4, ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS},
    {5, ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE},
};

constexpr BitTable kBitTables[] = {
    {"bControllerConfigurationFlags", ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG, kControllerFlags},
    {"bAutomaticDriveSlamming", ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING, kDriveSlamming},
    {"bDriveConfigurationFlags", ATTR_NAME_DRIVE_CONFIGURATION_FLAG, kDriveFlags},
};

constexpr std::uint64_t kAutomatic = 0;
constexpr std::uint64_t kOtherAutomaticMode = 2;

std::optional<Meaning> transferMode(std::uint64_t code, const StructureView&)
{
    const bool isForced = code != kAutomatic && code != kOtherAutomaticMode;
    return Meaning{ArrayController::ToForcedTransferModeValue(code), isForced ? Informational : None};
}

std::optional<Meaning> transferWidth(std::uint64_t code, const StructureView&)
{
    return Meaning{ArrayController::ToForcedTransferWidthValue(code), code != kAutomatic ? Informational : None};
}

constexpr ValueRow kValues[] = {
    {"bForcedTransferMode", ATTR_NAME_FORCED_TRANSFER_MODE, transferMode},
    {"bForcedTransferWidth", ATTR_NAME_FORCED_TRANSFER_WIDTH, transferWidth},
    {"bDevicePathSelectionMethod", ATTR_NAME_DEVICE_PATH_SELECTION_METHOD,
     convertedBy<ArrayController::ToDevicePathSelectionMethodValue>},
};

std::optional<std::uint16_t> countLogicalDrives(ArrayController& controller)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!identify.execute(controller))
        return std::nullopt;
    return configuredLogicalDrives(identify.payload());
}

/// These settings read as their defaults while the controller has no logical drive.
void decodeVolumeSettings(const StructureView& parameters, std::uint16_t logicalDrives, bool hasRapidRebuild)
{
    const bool isUnsorted = logicalDrives != 0 && parameters.valueOf("bElevatorState") != 0;
    const std::string rebuildPriority =
        ArrayController::ToRebuildPriorityValue(hasRapidRebuild, logicalDrives, parameters.valueOf("bRebuildPriority"));
    const std::string expandPriority =
        ArrayController::ToExpandPriorityValue(logicalDrives, parameters.valueOf("bExpandPriority"));

    parameters.nodeOf("bElevatorState")
        .annotate({ATTR_NAME_ELEVATOR_SORT,
                   isUnsorted ? ATTR_VALUE_ELEVATOR_SORT_DISABLED : ATTR_VALUE_ELEVATOR_SORT_ENABLED});
    parameters.nodeOf("bRebuildPriority").annotate({ATTR_NAME_REBUILD_PRIORITY, rebuildPriority});
    parameters.nodeOf("bExpandPriority").annotate({ATTR_NAME_EXPAND_PRIORITY, expandPriority});
}

void decodeRevision(const StructureView& subsystem, const char* member, const char* metaName)
{
    subsystem.nodeOf(member).annotate({metaName, subsystem.bytesOf(member).text()});
}

} // namespace

void dumpControllerParameters(ArrayController& controller, const Node& parent)
{
    const auto logicalDrives = countLogicalDrives(controller);
    const auto parameters = dumpCommand(SenseControllerCommand<SenseControllerParametersTrait>(), controller,
                                        "CONTROLLER_PARAMETERS", parent);
    if (!parameters)
        return;

    decodeBits(*parameters, kBitTables);
    decodeValues(*parameters, kValues);
    if (logicalDrives)
        decodeVolumeSettings(*parameters, *logicalDrives,
                             controller.IsAttributeTrue(ATTR_NAME_RAPID_REBUILD_SUPPORTED));
}

void dumpSubsystemParameters(ArrayController& controller, const Node& parent)
{
    const auto subsystem = dumpCommand(SenseControllerCommand<SenseSubsystemInformationTrait>(), controller,
                                       "SUBSYSTEM_PARAMETERS", parent);
    if (!subsystem)
        return;

    decodeRevision(*subsystem, "sHBAFirmwareRev", ATTR_NAME_MERRADO_HBA_FIRMWARE_REV);
    decodeRevision(*subsystem, "sHBAModeOptionROMRev", ATTR_NAME_MERRADO_HBA_MODE_OPTION_ROM_REV);
}

} // namespace Operations::Diagnostics
