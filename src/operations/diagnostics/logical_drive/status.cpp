// The health of a logical drive, of its drives and of its spares.

#include "operations/diagnostics/logical_drive/volume_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/counted_arrays.h"
#include "operations/diagnostics/dump/decoding.h"
#include "schema/array/logical_drive.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

using enum Severity;

constexpr BitRow kSpareStatus[] = {
    {0, ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ASSIGNED},
    {1, ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING, Warning},
    {2, ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILT},
    {3, ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_FAILED, Critical},
    {4, ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ACTIVATED, Informational},
    {5, ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_INACTIVE},
};

constexpr BitRow kMediaExchanged[] = {
    {0, ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE, Informational, ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE},
};

constexpr BitRow kCacheFailure[] = {
    {0, ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_TRUE, Critical, ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_FALSE},
};

constexpr BitRow kUnitFlags[] = {
    {0, ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_READ_ERROR, Critical},
    {1, ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_WRITE_ERROR, Critical},
    {2, ATTR_VALUE_UNIT_FLAGS_FAILED_DURING_PREVIOUS_POWER_CYCLE, Warning},
    {3, ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_EXPANSION},
    {4, ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_REBUILD},
};

constexpr BitRow kEncryptionFlags[] = {
    {0, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED}, {1, ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_WAIT},
    {2, ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_REQUESTED},    {3, ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_RUNNING},
    {4, ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_REQUESTED},   {5, ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_RUNNING},
};

constexpr BitRow kCablingFlags[] = {
    {0, ATTR_VALUE_REDUNDANT_CABLING_FLAGS_FULLY_PATH_REDUNDANT},
    {1, ATTR_VALUE_REDUNDANT_CABLING_FLAGS_DEGRADED_PATH_REDUNDANCY, Warning},
    {2, ATTR_VALUE_REDUNDANT_CABLING_FLAGS_PATH_REDUNDANCY_CHECK_DISABLED, Warning},
};

constexpr BitTable kBitTables[] = {
    {"bSpareStatus", ATTR_NAME_SPARE_STATUS, kSpareStatus},
    {"bMediaExchanged", ATTR_NAME_MEDIA_EXCHANGE_READY, kMediaExchanged},
    {"bCacheFailure", ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS, kCacheFailure},
    {"bUnitFlags", ATTR_NAME_UNIT_FLAGS, kUnitFlags},
    {"bEncryptionFlags", ATTR_NAME_ENCRYPTION_FLAGS, kEncryptionFlags},
    {"bRedundantCablingFlags", ATTR_NAME_REDUNDANT_CABLING_FLAGS, kCablingFlags},
};

/// By unit status. Higher codes have none.
constexpr Severity kUnitSeverities[] = {
    None,     Critical, None,          Warning,       Warning,       Warning,  Warning,       Warning,
    Critical, Critical, Informational, Informational, Informational, Critical, Informational, Informational,
};

std::optional<Meaning> unitStatus(std::uint64_t code, const StructureView&)
{
    return Meaning{static_cast<std::uint8_t>(code), code < std::size(kUnitSeverities) ? kUnitSeverities[code] : None};
}

std::optional<Meaning> expandFailure(std::uint64_t code, const StructureView&)
{
    return Meaning{Schema::LogicalDrive::ToExpandFailureReasonValue(code), code != 0 ? Critical : None};
}

constexpr ValueRow kValues[] = {
    {"bUnitStatus", ATTR_NAME_STATUS, unitStatus},
    {"bExpandFailure", ATTR_NAME_EXPAND_FAILURE_REASON, expandFailure},
};

void tieRebuildingDrive(const StructureView& status)
{
    constexpr std::uint64_t kRecovering = 5;
    constexpr std::uint64_t kNoDrive = 0xFFFF;
    if (status.valueOf("bUnitStatus") != kRecovering)
        return;
    const auto tie = [&](const char* member) { status.nodeOf(member).annotate(tieToDevice(status.valueOf(member))); };
    const std::uint64_t fullNumber = status.valueOf("wExtendedDriveRebuilding");
    tie("bDriveRebuilding");
    if (fullNumber <= UINT8_MAX)
        tie("bBigDriveRebuilding");
    if (fullNumber != kNoDrive)
        tie("wExtendedDriveRebuilding");
}

constexpr DriveArray bitmap(const char* name, const char* position = kFixedMember)
{
    return {name, position, DriveKind::Physical, Entry::Bit, Select::NonZero, nullptr, SizeIn::Bytes};
}

/// The node of a spare refers to the drive that it stands in for, not to the spare.
constexpr DriveArray replacedDrives(Entry entry, const char* name, const char* position = kFixedMember)
{
    return {name,
            position,
            DriveKind::Physical,
            entry,
            Select::Present,
            [](const Node& spare, std::uint64_t replaced) { spare.annotate(tieToDevice(replaced)); }};
}

constexpr DriveArray remapCounts(const char* name, const char* position = kFixedMember)
{
    return {
        name, position, DriveKind::Physical, Entry::Word, Select::Present, [](const Node& drive, std::uint64_t count) {
            drive.annotate({.severity = count != 0 ? Warning : None});
        }};
}

constexpr DriveArray kActiveSpares = bitmap("dwActiveSpareMap");
constexpr DriveArray kBigActiveSpares = bitmap("pbBigActiveSpareMap");
constexpr DriveArray kExtendedActiveSpares = bitmap("bExtendedActiveSpareMap", "wOffsetToExtendedActiveSpareMap");

struct StatusArray {
    DriveArray array;
    const DriveArray* selectedBy = nullptr; ///< The bitmap that says which entries count; without one, the members'.
};

constexpr StatusArray kArrays[] = {
    {replacedDrives(Entry::Byte, "bSpareToReplaceMap"), &kActiveSpares},
    {bitmap("pbBigDriveFailureMap")},
    {remapCounts("pwBigRemapCount")},
    {bitmap("pbBigReplacementDriveMap")},
    {kBigActiveSpares},
    {replacedDrives(Entry::Byte, "pbBigSpareToReplaceMap"), &kBigActiveSpares},
    {bitmap("pbBigReplacedMarkedOKMap")},
    {bitmap("pbBigRedundantPathFailureMap")},
    {bitmap("bExtendedDriveFailureMap", "wOffsetToExtendedDriveFailureMap")},
    {bitmap("bExtendedReplacementDriveMap", "wOffsetToExtendedReplacementDriveMap")},
    {kExtendedActiveSpares},
    {bitmap("bExtendedReplacedMarkedOKMap", "wOffsetToExtendedReplacedMarkedOKMap")},
    {replacedDrives(Entry::Word, "wExtendedSpareToReplaceMap", "wOffsetToExtendedSpareToReplaceMap"),
     &kExtendedActiveSpares},
    {remapCounts("wExtendedRemapCount", "wOffsetToExtendedRemapCount")},
    {bitmap("bExtendedRedundantPathFailureMap", "wOffsetToExtendedRedundantPathFailureMap")},
};

} // namespace

void dumpLogicalDriveStatus(Schema::LogicalDrive& drive, const Node& parent, const DriveMap& members)
{
    const auto status = dumpCommand(SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>(drive.GetDriveNumber()),
                                    drive, "LOGICAL_DRIVE_STATUS", parent);
    if (!status)
        return;
    decodeBits(*status, kBitTables);
    decodeValues(*status, kValues);
    tieRebuildingDrive(*status);
    for (const auto& [array, selectedBy] : kArrays) {
        const DriveMap selected = selectedBy ? readDriveMap(*status, *selectedBy, drive) : members;
        dumpDriveArrays(*status, {&array, 1}, {.limits = drive, .physical = selected});
    }
}

} // namespace Operations::Diagnostics
