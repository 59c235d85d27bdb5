// The signatures by which a host recognises the contents of a logical drive.
//
// Deleting a logical drive erases nothing, so one created in its place would show the old partitions again. Before a
// deletion their signatures are overwritten with marks that can be recognised and taken back.

#include "commands/bmic/controller_commands.h"
#include "commands/logical_io_command.h"
#include "common/byte_view.h"
#include "common/capacity.h"
#include "common/sync/signals_held_back.h"
#include "interface/vocabulary.h"
#include "schema/array/logical_drive.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Schema {
namespace {

using namespace Interface::Vocabulary;

constexpr std::size_t kSmallestBlock = 512;

constexpr std::uint64_t kMasterBootRecord = 0;
constexpr std::size_t kDiskSignatureOffset = 440;

constexpr std::uint64_t kPrimaryGPTHeader = 1;
constexpr std::size_t kAlternateHeaderOffset = 32;

struct Signature {
    std::size_t offset;
    std::string_view bytes;
};

constexpr Signature kBootSignature{510, "\x55\xAA"};
constexpr Signature kDisabledBootSignature{510, "\xDE\xAD"};
constexpr Signature kGPTSignature{0, "EFI PART"};
constexpr Signature kDisabledGPTSignature{0, "DEADDEAD"};

using Access = LogicalIOCommand::Access;

/// The block as the host reads it, if it can.
std::optional<Common::Bytes> readBlock(LogicalDrive& drive, std::uint64_t address)
{
    Common::Bytes block(drive.GetBlockSize());
    if (block.size() < kSmallestBlock ||
        !LogicalIOCommand(Access::Read, block, address, drive.GetBlockSize()).execute(drive))
        return std::nullopt;
    return block;
}

bool carries(Common::ByteView block, const Signature& signature)
{
    return block.rawText(signature.offset, signature.bytes.size()) == signature.bytes;
}

/// Writes `block` back with `to` in place of its signature; whether the write was reported done.
bool writeSignature(LogicalDrive& drive, std::uint64_t address, Common::Bytes& block, const Signature& to)
{
    Common::storeBytes(block, to.offset, Common::bytesOfText(to.bytes));
    Common::Synchronization::SignalsHeldFromFirstChange::aboutToChange();
    return LogicalIOCommand(Access::Write, block, address, drive.GetBlockSize()).execute(drive);
}

/// Overwrites `from` with `to` in the block, if the host can read it and it carries `from`, and gives the block. A
/// block that cannot be read leaves `disabled` not whole, and so does a write that reports a failure.
std::optional<Common::Bytes> replaceSignature(LogicalDrive& drive, std::uint64_t address, const Signature& from,
                                              const Signature& to, LogicalDrive::DisabledBlocks& disabled)
{
    // Nothing that a host recognises fits in a smaller block.
    if (drive.GetBlockSize() < kSmallestBlock)
        return std::nullopt;
    auto block = readBlock(drive, address);
    if (!block)
        disabled.isWhole = false;
    if (!block || !carries(*block, from))
        return std::nullopt;
    const bool isWritten = writeSignature(drive, address, *block, to);
    disabled.blocks.push_back(address);
    disabled.isWhole &= isWritten;
    return block;
}

/// Whether the block carries `original` again. A mark whose write failed never reached the drive and leaves nothing
/// to take off; a mark that is there goes only by a write reported done.
bool takeOffMark(LogicalDrive& drive, std::uint64_t address, const Signature& mark, const Signature& original)
{
    auto block = readBlock(drive, address);
    if (!block)
        return false;
    if (carries(*block, original))
        return true;
    return carries(*block, mark) && writeSignature(drive, address, *block, original);
}

/// Whether the block lies on the drive, as far as the drive's size is known. The controller states that size in
/// 512-byte sectors, and the address counts blocks of the drive's own size.
bool liesOnDrive(const LogicalDrive& drive, std::uint64_t address)
{
    if (!drive.HasAttribute(ATTR_NAME_USEABLE_BLOCKS))
        return true;
    const std::uint64_t sectorsPerBlock = std::max<std::uint64_t>(drive.GetBlockSize() / kBytesPerBlock, 1);
    return address < drive.GetNumber(ATTR_NAME_USEABLE_BLOCKS) / sectorsPerBlock;
}

} // namespace

bool LogicalDrive::WriteDiskSignature(BMICDevice& transport, std::uint16_t driveNumber, std::uint32_t signature)
{
    // The host has not seen the drive yet, so the block travels through the controller. A new drive that keeps
    // reporting a unit attention is not waited for: it is usable without a signature.
    SenseLogicalDriveCommand<ReadLogicalDriveTrait> read(driveNumber);
    read.setRetryCount(0);
    if (!read.execute(transport))
        return false;
    if (Common::ByteView(read.buffer().bytes()).le32(kDiskSignatureOffset) != 0)
        return true;

    SetLogicalDriveCommand<WriteLogicalDriveTrait> write(driveNumber, read.buffer());
    Common::storeBigEndian(write.buffer().bytes(), kDiskSignatureOffset, sizeof signature, signature);
    return write.execute(transport);
}

bool LogicalDrive::HasBootSignature()
{
    const auto block = readBlock(*this, kMasterBootRecord);
    return block && carries(*block, kBootSignature);
}

// A write that reports a failure may yet have happened, so a block counts as marked whether or not its write was
// reported done.

LogicalDrive::DisabledBlocks LogicalDrive::DisableBootSignature()
{
    DisabledBlocks disabled;
    static_cast<void>(replaceSignature(*this, kMasterBootRecord, kBootSignature, kDisabledBootSignature, disabled));
    return disabled;
}

bool LogicalDrive::RestoreBootSignature()
{
    return takeOffMark(*this, kMasterBootRecord, kDisabledBootSignature, kBootSignature);
}

LogicalDrive::DisabledBlocks LogicalDrive::DisableGPTHeaders()
{
    DisabledBlocks disabled;
    const auto primary = replaceSignature(*this, kPrimaryGPTHeader, kGPTSignature, kDisabledGPTSignature, disabled);
    if (!primary)
        return disabled;

    // The address comes from the disk: one past the drive's end belongs to a larger drive that was here before, and
    // the block there is none of this drive's.
    const std::uint64_t alternate = Common::ByteView(*primary).le64(kAlternateHeaderOffset);
    if (alternate != 0 && liesOnDrive(*this, alternate))
        static_cast<void>(replaceSignature(*this, alternate, kGPTSignature, kDisabledGPTSignature, disabled));
    return disabled;
}

bool LogicalDrive::RestoreGPTHeaders(const MarkedBlocks& headers)
{
    bool restored = true;
    for (const std::uint64_t address : headers)
        restored &= takeOffMark(*this, address, kDisabledGPTSignature, kGPTSignature);
    return restored;
}

} // namespace Schema
