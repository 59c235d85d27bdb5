// The report on a logical drive.

#include "operations/diagnostics/device_dumps.h"

#include "commands/bmic/controller_commands.h"
#include "interface/vocabulary.h"
#include "operations/diagnostics/dump/decoding.h"
#include "operations/diagnostics/logical_drive/volume_dumps.h"
#include "operations/diagnostics/scsi/pages.h"
#include "schema/array/logical_drive.h"

using namespace Interface::Vocabulary;

namespace Operations::Diagnostics {
namespace {

constexpr BitRow kBootSupport[] = {
    {0, ATTR_VALUE_BOOT_SUPPORT_DISABLED, Severity::Informational, ATTR_VALUE_BOOT_SUPPORT_ENABLED},
};

void dumpIdentity(Schema::LogicalDrive& drive, const Node& parent)
{
    const auto identity = dumpCommand(SenseLogicalDriveCommand<IdentifyLogicalDriveTrait>(drive.GetDriveNumber()),
                                      drive, "IDENTIFY_LOGICAL_DRIVE", parent);
    if (identity)
        decodeBits(*identity, {"bBIOSDisableFlag", ATTR_NAME_BOOT_SUPPORT, kBootSupport});
}

} // namespace

void dumpLogicalDrive(Schema::LogicalDrive& drive, const Node& root)
{
    dumpIdentity(drive, root);
    const DriveMap members = dumpLogicalDriveConfig(drive, root);
    dumpLogicalDriveStatus(drive, root, members);
    dumpMirrorPairs(drive, root, members);
    dumpVPDPage80(drive, root);
    dumpVPDPage83(drive, root);
}

} // namespace Operations::Diagnostics
