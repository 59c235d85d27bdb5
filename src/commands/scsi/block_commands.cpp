#include "commands/scsi/block_commands.h"

using namespace ScsiOpcode;

namespace {

constexpr std::uint8_t kReadCapacity16 = 0x10;
constexpr std::size_t kCapacity10Length = 8;
constexpr std::size_t kCapacity16Length = 32;
constexpr std::size_t kStandardBlockSize = 512;

Cdb blockCdb10(std::uint8_t opcode, std::uint32_t lba, std::size_t length)
{
    return Cdb(10, {opcode}).put(2, 4, lba).put(7, 2, length / kStandardBlockSize);
}

Cdb blockCdb16(std::uint8_t opcode, std::uint64_t lba, std::size_t length, std::uint16_t blockSize)
{
    Cdb cdb(16, {opcode});
    return blockSize == 0 ? cdb.spoil() : cdb.put(2, 8, lba).put(10, 4, length / blockSize);
}

} // namespace

SCSIReadCapacity10::SCSIReadCapacity10(std::uint32_t lba)
    : ScsiReadCommand(Cdb(10, {kReadCapacity10}).put(2, 4, lba), kCapacity10Length)
{}

bool SCSIReadCapacity10::interpretReply()
{
    convertField(0, 4);
    convertField(4, 4);
    return true;
}

SCSIReadCapacity16::SCSIReadCapacity16(std::uint64_t lba)
    : ScsiReadCommand(Cdb(16, {kServiceActionIn16, kReadCapacity16}).put(2, 8, lba).put(10, 4, kCapacity16Length),
                      kCapacity16Length)
{}

bool SCSIReadCapacity16::interpretReply()
{
    convertField(0, 8);
    convertField(8, 4);
    return true;
}

SCSIRead10::SCSIRead10(std::uint32_t lba, std::uint32_t length)
    : ScsiReadCommand(blockCdb10(kRead10, lba, length), length)
{}

SCSIWrite10::SCSIWrite10(std::uint32_t lba, Common::ByteView blocks)
    : ScsiWriteCommand(blockCdb10(kWrite10, lba, blocks.size()), blocks)
{}

SCSIRead16::SCSIRead16(std::uint64_t lba, std::uint32_t length, std::uint16_t blockSize)
    : ScsiReadCommand(blockCdb16(kRead16, lba, length, blockSize), length)
{}

SCSIWrite16::SCSIWrite16(std::uint64_t lba, Common::ByteView blocks, std::uint16_t blockSize)
    : ScsiWriteCommand(blockCdb16(kWrite16, lba, blocks.size(), blockSize), blocks)
{}
