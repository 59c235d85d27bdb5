#pragma once

// Firmware downloads. The image stays the caller's and must outlive the execution.
//
// A download that could not be completed for a reason known beforehand is not begun: it fails unsent for an unknown
// mode, for an offset or length that the command block cannot hold, and, in a mode that cuts the image, for an empty
// image or a chunk size of 0.

#include "commands/scsi/firmware_chunks.h"
#include "commands/scsi/scsi_command.h"

/// A command that writes bytes to an offset in a buffer of the device.
class ChunkCommand : public ScsiCommand {
public:
    /// Chooses what the next transfer carries.
    void setChunk(Common::ByteView bytes, std::size_t offset) { m_chunk = {bytes, offset}; }

protected:
    explicit ChunkCommand(Common::ByteView bytes) : m_chunk{bytes} {}

    bool send(SCSIDevice& device) override { return transferChunk(device); }
    bool changesDevice() const override { return true; }

    /// Sends the chunks in order and stops at the first that fails.
    bool download(SCSIDevice& device, const FirmwareChunks& chunks);

    /// What `download` does with each chunk, once it is set.
    virtual bool downloadChunk(SCSIDevice& device) { return transferChunk(device); }

    virtual bool transferChunk(SCSIDevice& device);
    virtual Cdb cdbFor(const FirmwareChunk& chunk) const = 0;

    const FirmwareChunk& currentChunk() const { return m_chunk; }

private:
    FirmwareChunk m_chunk;
};

class SCSIWriteBuffer : public ChunkCommand {
public:
    SCSIWriteBuffer(std::uint8_t mode, Common::ByteView bytes, std::uint8_t bufferId)
        : ChunkCommand(bytes), m_mode(mode), m_bufferId(bufferId)
    {}

protected:
    bool transferChunk(SCSIDevice& device) override;
    Cdb cdbFor(const FirmwareChunk& chunk) const override;

private:
    std::uint8_t m_mode;
    std::uint8_t m_bufferId;
};

/// DOWNLOAD MICROCODE through ATA PASS-THROUGH. Offsets and lengths are in bytes, and must be multiples of 512.
class SCSIATADownloadMicrocode : public ChunkCommand {
public:
    SCSIATADownloadMicrocode(std::uint8_t subcommand, Common::ByteView bytes)
        : ChunkCommand(bytes), m_subcommand(subcommand)
    {}

private:
    Cdb cdbFor(const FirmwareChunk& chunk) const override;

    std::uint8_t m_subcommand;
};

/// The modes of WRITE BUFFER that download firmware.
namespace WriteBufferMode {
inline constexpr std::uint32_t kVendor = kVendorBufferMode;
inline constexpr std::uint32_t kWhole = 0x04;
inline constexpr std::uint32_t kWholeAndSave = 0x05;
inline constexpr std::uint32_t kChunks = 0x06;
inline constexpr std::uint32_t kChunksAndSave = 0x07;
inline constexpr std::uint32_t kChunksDeferred = 0x0E;
inline constexpr std::uint32_t kActivate = 0x0F;

/// Added to a mode of an enclosure processor: the image is a text of S-records. It does not reach the device.
inline constexpr std::uint32_t kSRecords = 0x100;
} // namespace WriteBufferMode

/// The subcommands of DOWNLOAD MICROCODE.
namespace MicrocodeMode {
inline constexpr std::uint32_t kChunksAndSave = 0x03;
inline constexpr std::uint32_t kWholeAndSave = 0x07;
inline constexpr std::uint32_t kChunksDeferred = 0x0E;
inline constexpr std::uint32_t kActivate = 0x0F;
} // namespace MicrocodeMode

class FlashPhysicalDriveFirmware : public SCSIWriteBuffer {
public:
    FlashPhysicalDriveFirmware(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize,
                               std::uint8_t bufferId);

private:
    bool send(SCSIDevice& device) override { return download(device, m_chunks); }

    FirmwareChunks m_chunks;
};

class FlashATAPhysicalDriveFirmware : public SCSIATADownloadMicrocode {
public:
    FlashATAPhysicalDriveFirmware(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize);
    FlashATAPhysicalDriveFirmware(Common::ByteView image, std::uint32_t chunkSize)
        : FlashATAPhysicalDriveFirmware(MicrocodeMode::kChunksAndSave, image, chunkSize)
    {}

private:
    bool send(SCSIDevice& device) override { return download(device, m_chunks); }

    FirmwareChunks m_chunks;
};
