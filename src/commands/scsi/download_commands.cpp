#include "commands/scsi/download_commands.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kPioDataOut = 0x0A;
constexpr std::uint8_t kBlocksInCountToDevice = 0x06;
constexpr std::uint8_t kDownloadMicrocode = 0x92;
constexpr std::size_t kAtaBlockSize = 512;

FirmwareChunks planWriteBuffer(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize)
{
    using namespace WriteBufferMode;
    switch (mode) {
    case kWhole:
    case kWholeAndSave:
    case kActivate:
        return {FirmwareChunk{image}};
    case kVendor:
    case kChunks:
    case kChunksAndSave:
    case kChunksDeferred:
        return cutIntoChunks(image, chunkSize);
    default:
        return {};
    }
}

FirmwareChunks planMicrocode(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize)
{
    using namespace MicrocodeMode;
    switch (mode) {
    case kWholeAndSave:
    case kActivate:
        return {FirmwareChunk{image}};
    case kChunksAndSave:
    case kChunksDeferred:
        return cutIntoChunks(image, chunkSize);
    default:
        return {};
    }
}

} // namespace

bool ChunkCommand::download(SCSIDevice& device, const FirmwareChunks& chunks)
{
    const auto isOutOfReach = [this](const FirmwareChunk& chunk) { return cdbFor(chunk).isSpoilt(); };
    if (chunks.empty() || std::any_of(chunks.begin(), chunks.end(), isOutOfReach))
        return abandon();

    for (const FirmwareChunk& chunk : chunks) {
        setChunk(chunk.bytes, chunk.offset);
        if (!downloadChunk(device))
            return abandon();
    }
    return true;
}

bool ChunkCommand::transferChunk(SCSIDevice& device)
{
    return transferOut(device, cdbFor(m_chunk), m_chunk.bytes);
}

bool SCSIWriteBuffer::transferChunk(SCSIDevice& device)
{
    if (currentChunk().bytes.empty())
        return transfer(device, cdbFor(currentChunk()), Direction::None);
    return ChunkCommand::transferChunk(device);
}

Cdb SCSIWriteBuffer::cdbFor(const FirmwareChunk& chunk) const
{
    return bufferCdb(ScsiOpcode::kWriteBuffer, m_mode, m_bufferId, chunk.offset, chunk.bytes.size());
}

Cdb SCSIATADownloadMicrocode::cdbFor(const FirmwareChunk& chunk) const
{
    // Both numbers are split over two registers, low byte first: count and LBA low, then LBA mid and LBA high.
    const std::size_t blocks = chunk.bytes.size() / kAtaBlockSize;
    const std::size_t firstBlock = chunk.offset / kAtaBlockSize;
    return Cdb(16, {ScsiOpcode::kAtaPassThrough16, kPioDataOut, kBlocksInCountToDevice, 0, m_subcommand})
        .put(6, 1, blocks & 0xFF)
        .put(8, 1, blocks >> 8)
        .put(10, 1, firstBlock & 0xFF)
        .put(12, 1, firstBlock >> 8)
        .put(14, 1, kDownloadMicrocode);
}

FlashPhysicalDriveFirmware::FlashPhysicalDriveFirmware(std::uint32_t mode, Common::ByteView image,
                                                       std::uint32_t chunkSize, std::uint8_t bufferId)
    : SCSIWriteBuffer(mode & 0xFF, image, bufferId), m_chunks(planWriteBuffer(mode, image, chunkSize))
{}

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(std::uint32_t mode, Common::ByteView image,
                                                             std::uint32_t chunkSize)
    : SCSIATADownloadMicrocode(mode & 0xFF, image), m_chunks(planMicrocode(mode, image, chunkSize))
{}
