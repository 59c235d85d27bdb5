#include "os/transport/logical_blocks.h"

#include "common/byte_view.h"
#include "os/ioctl/zciss_records.h"
#include "os/transport/bmic_cdb.h"
#include "os/transport/scsi_dispatch.h"
#include "os/transport/zciss.h"

#include <optional>

namespace Core::SysMod {
namespace {

constexpr std::uint32_t kTimeoutSeconds = 60;
constexpr std::uint8_t kScsiRead16 = 0x88;
constexpr std::uint8_t kScsiWrite16 = 0x8A;
constexpr std::uint8_t kBmicReadBlocks = 0x20;
constexpr std::uint8_t kBmicWriteBlocks = 0x30;

using BlockCdb = std::array<std::uint8_t, 16>;

/// The blocks in the request's buffer, if it holds a whole number of them.
std::optional<std::size_t> blocksOf(const LogicalIORequest& request)
{
    if (request.blockSize == 0 || request.buffer.size() % request.blockSize != 0)
        return std::nullopt;
    return request.buffer.size() / request.blockSize;
}

BlockCdb makeScsiBlockCdb(const LogicalIORequest& request, std::size_t blocks)
{
    BlockCdb cdb{request.direction == Direction::In ? kScsiRead16 : kScsiWrite16};
    Common::storeBigEndian(cdb, 2, 8, request.lba);
    Common::storeBigEndian(cdb, 11, 3, blocks);
    return cdb;
}

BlockCdb makeBmicBlockCdb(const LogicalIORequest& request, std::size_t blocks, const LunAddress& lun)
{
    const std::uint8_t opcode = request.direction == Direction::In ? kBmicReadBlocks : kBmicWriteBlocks;
    const std::uint16_t driveNumber = Common::ByteView(lun).le16(0);

    BlockCdb cdb = makeBmicCdb(request.direction, opcode, driveNumber, static_cast<std::uint32_t>(request.lba), blocks);
    Common::storeBigEndian(cdb, 10, 4, request.lba >> 32);
    cdb[15] = static_cast<std::uint8_t>(blocks >> 16);
    return cdb;
}

/// Whether the drive's route and address take block transfers: a drive known only by its number takes none.
bool carriesLogicalBlocks(const DescriptorFields& logicalDrive)
{
    // Without a LUN address the blocks would be those of logical drive 0.
    const Route route = logicalDrive.route();
    return (route == Route::Ciss || route == Route::Aacraid) && addressForm(logicalDrive.address) == AddressForm::Ciss;
}

} // namespace

bool transferLogicalBlocks(const NodeHandle& node, const DescriptorFields& logicalDrive, LogicalIORequest& request)
{
    request.lowLevelStatus = node.lastError();

    if (!carriesLogicalBlocks(logicalDrive))
        return false;
    const Route route = logicalDrive.route();
    const auto blocks = blocksOf(request);
    if (!blocks)
        return false;

    // An aacraid controller moves the blocks itself, on a BMIC command that names the drive.
    const bool throughController = route == Route::Aacraid;
    const BlockCdb cdb = throughController ? makeBmicBlockCdb(request, *blocks, parseLunAddress(logicalDrive.address))
                                           : makeScsiBlockCdb(request, *blocks);
    const std::string& target = throughController ? logicalDrive.attachedAddress : logicalDrive.address;

    SCSIRequest transfer{.direction = request.direction == Direction::In ? Direction::In : Direction::Out,
                         .timeout = kTimeoutSeconds,
                         .cdb = cdb,
                         .buffer = request.buffer};
    const bool delivered = sendCdb(node, route, target, logicalDrive.attachedAddress, transfer);
    request.lowLevelStatus = transfer.lowLevelStatus;
    // The command names the count of blocks, so a transfer that moved fewer bytes, or had more to move, did not do
    // what it was asked: an underrun or an overrun is no success here, nor a count of bytes left over.
    return delivered && transfer.scsiStatus == 0 && transfer.commandStatus == Zciss::kCommandSuccess &&
           transfer.residualCount == 0;
}

} // namespace Core::SysMod
