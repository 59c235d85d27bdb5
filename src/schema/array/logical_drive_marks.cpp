// The signatures by which a host recognises the contents of a logical drive.
//
// Deleting a logical drive erases nothing, so one created in its place would show the old partitions again. Before a
// deletion their signatures are overwritten with marks that can be recognised and taken back.

#include "commands/bmic/controller_commands.h"
#include "commands/logical_io_command.h"
#include "common/byte_view.h"
#include "schema/array/logical_drive.h"

#include <optional>

namespace Schema {
namespace {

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

/// The block, if the host can read it and it carries the signature.
std::optional<Common::Bytes> readSignedBlock(LogicalDrive& drive, std::uint64_t address, const Signature& signature)
{
    Common::Bytes block(drive.GetBlockSize());
    if (block.size() < kSmallestBlock ||
        !LogicalIOCommand(LogicalIOCommand::Access::Read, block, address).execute(drive))
        return std::nullopt;
    if (Common::ByteView(block).rawText(signature.offset, signature.bytes.size()) != signature.bytes)
        return std::nullopt;
    return block;
}

/// Yields the block if it carried `from`. A write that reports a failure may yet have happened, so it counts as well.
std::optional<Common::Bytes> replaceSignature(LogicalDrive& drive, std::uint64_t address, const Signature& from,
                                              const Signature& to)
{
    auto found = readSignedBlock(drive, address, from);
    if (found) {
        Common::Bytes& block = *found;
        Common::storeBytes(block, to.offset, Common::bytesOfText(to.bytes));
        static_cast<void>(LogicalIOCommand(LogicalIOCommand::Access::Write, block, address).execute(drive));
    }
    return found;
}

} // namespace

void LogicalDrive::WriteDiskSignature(BMICDevice& transport, std::uint16_t driveNumber, std::uint32_t signature)
{
    // The host has not seen the drive yet, so the block travels through the controller.
    SenseLogicalDriveCommand<ReadLogicalDriveTrait> read(driveNumber);
    if (!read.execute(transport) || Common::ByteView(read.buffer().bytes()).le32(kDiskSignatureOffset) != 0)
        return;

    SetLogicalDriveCommand<WriteLogicalDriveTrait> write(driveNumber, read.buffer());
    Common::storeBigEndian(write.buffer().bytes(), kDiskSignatureOffset, sizeof signature, signature);
    static_cast<void>(write.execute(transport)); // The drive is usable without a signature.
}

bool LogicalDrive::HasBootSignature()
{
    return readSignedBlock(*this, kMasterBootRecord, kBootSignature).has_value();
}

bool LogicalDrive::DisableBootSignature()
{
    return replaceSignature(*this, kMasterBootRecord, kBootSignature, kDisabledBootSignature).has_value();
}

void LogicalDrive::RestoreBootSignature()
{
    replaceSignature(*this, kMasterBootRecord, kDisabledBootSignature, kBootSignature);
}

LogicalDrive::MarkedBlocks LogicalDrive::DisableGPTHeaders()
{
    const auto primary = replaceSignature(*this, kPrimaryGPTHeader, kGPTSignature, kDisabledGPTSignature);
    if (!primary)
        return {};

    MarkedBlocks marked{kPrimaryGPTHeader};
    const std::uint64_t alternate = Common::ByteView(*primary).le64(kAlternateHeaderOffset);
    if (alternate != 0 && replaceSignature(*this, alternate, kGPTSignature, kDisabledGPTSignature))
        marked.push_back(alternate);
    return marked;
}

void LogicalDrive::RestoreGPTHeaders(const MarkedBlocks& headers)
{
    for (const std::uint64_t address : headers)
        replaceSignature(*this, address, kDisabledGPTSignature, kGPTSignature);
}

} // namespace Schema
