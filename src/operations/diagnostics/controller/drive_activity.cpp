// What the controller is doing with single drives: blinking, testing, monitoring and erasing them.

#include "operations/diagnostics/controller/structure_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/dump/drive_arrays.h"
#include "operations/diagnostics/dump/hex_text.h"
#include "schema/controller/array_controller.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

constexpr BitRow kMaintenanceFlags[] = {
    {0, ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING},
    {1, ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_A_RUNNING},
    {2, ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING},
};

void decodeMaintenance(const Node& drive, std::uint64_t flags)
{
    decodeBits(drive, flags, ATTR_NAME_MAINTENANCE_FLAGS, kMaintenanceFlags);
}

constexpr DriveArray kMaintenanceArrays[] = {
    {"pbMaintenanceFlags", kFixedMember, DriveKind::Physical, Entry::Byte, Select::NonZero, decodeMaintenance},
    {"bExtendedMaintenanceFlags", "wOffsetToExtendedMaintenanceFlags", DriveKind::Physical, Entry::Byte,
     Select::NonZero, decodeMaintenance},
};

void decodeErase(const Node& drive, std::uint64_t state)
{
    drive.annotate({ATTR_NAME_ERASE_STATUS, formatHexWord(state)});
}

struct EraseArray {
    DriveArray array;
    const char* count; ///< The member that says how many of its entries are looked at.
};

constexpr EraseArray kEraseArrays[] = {
    {{"wPhysicalDriveEraseState", "wOffsetToPhysicalDriveEraseState", DriveKind::Physical, Entry::Word, Select::NonZero,
      decodeErase},
     "wMaximumPhysicalDevicesSupported"},
    {{"wLogicalDriveEraseState", "wOffsetToLogicalDriveEraseState", DriveKind::Logical, Entry::Word, Select::NonZero,
      decodeErase},
     "wMaximumLogicalDevicesSupported"},
};

} // namespace

void dumpMaintenanceOperation(Schema::ArrayController& controller, const Node& parent)
{
    const auto maintenance =
        dumpCommand(SenseControllerCommand<SenseMaintenanceTrait>(), controller, "MAINTENANCE_OPERATION", parent);
    if (maintenance)
        dumpDriveArrays(*maintenance, kMaintenanceArrays, {controller});
}

void dumpMNPStatus(Schema::ArrayController& controller, const Node& parent)
{
    dumpCommand(SenseControllerCommand<SenseMNPStatusTrait>(), controller, "MNP_STATUS", parent);
}

void dumpEraseState(Schema::ArrayController& controller, const Node& parent)
{
    const auto erase =
        dumpCommand(SenseControllerCommand<SenseDriveEraseProgressTrait>(), controller, "ERASE_STATE", parent);
    if (!erase)
        return;

    // Unlike other extra members, these are shown even when they are empty.
    for (const auto& [array, count] : kEraseArrays) {
        const DriveEntries states = readDriveArray(*erase, array, controller);
        addDriveNodes(addExtraMember(*erase, array, states), array, states, {controller}, erase->valueOf(count));
    }
}

} // namespace Operations::Diagnostics
