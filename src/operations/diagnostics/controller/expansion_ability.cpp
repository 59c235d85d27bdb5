// The transformations that the controller, and each of its logical drives, can undergo.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "schema/array/logical_drive.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;

constexpr BitRow kSupportFlags[] = {
    {0, ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_SUPPORTED, None,
     ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_NOT_SUPPORTED, Informational},
    {1, ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_SUPPORTED, None,
     ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_NOT_SUPPORTED, Informational},
    {2, ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_SUPPORTED, None,
     ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_NOT_SUPPORTED, Informational},
    {3, ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_SUPPORTED, None,
     ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_NOT_SUPPORTED, Informational},
    {4, ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_APPLICABLE, None,
     ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_NOT_APPLICABLE},
};

void decodeCapability(const Node& drive, std::uint64_t code)
{
    constexpr std::uint64_t kNotConfigured = 1; // Every code above it names an obstacle.

    drive.annotate({ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS,
                    Schema::LogicalDrive::ToTransformationCapabilityStatusValue(code),
                    code > kNotConfigured ? Informational : None});
}

constexpr DriveArray kCapabilities[] = {
    {"pbTransformationCapabilityStatus", kFixedMember, DriveKind::Logical, Entry::Byte, Select::Present,
     decodeCapability},
    {"bExtendedTransformationCapabilityStatus", "wOffsetToExtendedTransformationCapabilityStatus", DriveKind::Logical,
     Entry::Byte, Select::Present, decodeCapability},
};

bool holdsExtendedArray(const StructureView& ability)
{
    const std::uint64_t end = ability.valueOf("wOffsetToExtendedTransformationCapabilityStatus") +
                              ability.valueOf("wMaximumLogicalDevicesSupported");
    return end <= ability.valueOf("dwTotalStructureLength");
}

} // namespace

void dumpExpansionAbility(Schema::ArrayController& controller, const Node& parent)
{
    const auto ability = dumpCommand(SenseControllerCommand<SenseExpansionAbilityTrait>(), controller,
                                     "SENSE_EXPANSION_ABILITY", parent);
    if (!ability)
        return;

    decodeBits(*ability, {"dwSupportFlags", ATTR_NAME_SUPPORT_FLAG, kSupportFlags});

    const std::span<const DriveArray> arrays = kCapabilities;
    dumpDriveArrays(*ability, holdsExtendedArray(*ability) ? arrays : arrays.first(1),
                    presentDrives(controller, controller));
}

} // namespace Operations::Diagnostics
