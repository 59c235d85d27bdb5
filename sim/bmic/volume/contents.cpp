// A logical drive as the host sees it: its identity, its label and its blocks.
#include "commands/payloads/logical_drive.h"
#include "sim/bmic/volume/configuration.h"
#include "sim/devices/medium.h"

namespace Sim {
namespace {

Outcome identifyVolume(BmicRequest& request)
{
    const LogicalDrive* drive = request.logicalDrive();
    if (!drive)
        return noSuchLogicalDrive();

    const LOGICAL_DRIVE_CONFIG config = encodeConfiguration(*drive);
    IDENTIFY_LOGICAL_DRIVE identity{};
    identity.wBlockSize = config.wBlockSize;
    identity.dwBlocksOnVolume = config.dwBlocksOnVolume;
    identity.qwBigBlocksInLogicalDrive = drive->blocks * drive->sectorsPerBlock();
    identity.logicalDriveParamTable = config.logicalDriveParamTable;
    identity.bFaultToleranceMode = config.wFaultToleranceMode;
    identity.bBIOSDisableFlag = config.bBIOSDisableFlag;
    identity.dwVolumeIdentifier = config.dwSignature;
    setText(identity.sVolumeLabel, drive->label);
    putBytes(identity.bPage83Identifier, 0, drive->identifier);
    return request.answerWith(identity);
}

Outcome setLabel(BmicRequest& request)
{
    LogicalDrive* drive = request.logicalDrive();
    if (!drive)
        return noSuchLogicalDrive();

    const auto sent = request.payload<LABEL_LOGICAL_DRIVE>();
    const std::string label(std::begin(sent.pbLogicalDriveLabel), std::ranges::find(sent.pbLogicalDriveLabel, 0));
    if (sent.dwLogicalDriveIdentifier != signatureOf(*drive))
        return rejected("the identifier is that of another logical drive");
    if (std::ranges::any_of(label, [](char character) { return character < ' ' || character > '~'; }))
        return rejected("the label is not printable");

    drive->label = label;
    return good();
}

/// The parameter is the first block, the extra value their number.
Outcome transferBlocks(BmicRequest& request)
{
    LogicalDrive* drive = request.logicalDrive();
    if (!drive)
        return noSuchLogicalDrive();

    // On a volume with larger blocks, hosts still move only the first sector of block 0.
    Medium medium(*drive);
    if (request.parameter() == 0 && request.data.size() == BlockStore::kSectorSize)
        medium.blockSize = BlockStore::kSectorSize;
    return medium.transfer(request, request.parameter(), request.extra());
}

const BmicCommands kCommands{
    {0x10, Direction::In, identifyVolume},
    {0x20, Direction::In, transferBlocks},
    {0x30, Direction::Out, transferBlocks},
    {0x57, Direction::Out, setLabel, sizeof(LABEL_LOGICAL_DRIVE)},
};

} // namespace
} // namespace Sim
