#pragma once

#include "commands/scsi/download_commands.h"
#include "common/sync/mutex.h"

/// Downloads firmware to an enclosure processor, repeating a transfer that meets a unit attention or a full queue.
class FlashSESFirmware : public SCSIWriteBuffer {
public:
    /// Keeps the chunks of downloads on several threads from overlapping. Whole images and S-records go without it.
    static Common::Synchronization::ProcessMutex flashMutex;

    FlashSESFirmware(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize, std::uint8_t bufferId);

    /// The INFORMATION field of the sense data with which a transfer was given up.
    std::uint32_t getSenseInformation() const { return m_senseInformation; }

private:
    bool send(SCSIDevice& device) override;
    bool downloadChunk(SCSIDevice& device) override;
    bool sendWithRetry(SCSIDevice& device);
    bool sendAlone(SCSIDevice& device);

    std::uint32_t m_downloadMode;
    Common::ByteView m_image;
    std::uint32_t m_chunkSize;
    std::uint32_t m_senseInformation = 0;
};
