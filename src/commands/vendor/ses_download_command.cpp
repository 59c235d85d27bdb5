#include "commands/vendor/ses_download_command.h"

#include "common/debug_log.h"
#include "common/timing.h"

using namespace WriteBufferMode;

Common::Synchronization::ProcessMutex FlashSESFirmware::flashMutex;

namespace {

constexpr int kMaxUnitAttentions = 10;
constexpr int kMaxQueueFulls = 12000;
constexpr std::uint32_t kPauseMilliseconds = 50;

bool cutsBytes(std::uint32_t mode)
{
    return mode == kVendor || mode == kChunksAndSave || mode == kChunksDeferred;
}

FirmwareChunks planDownload(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize)
{
    if (mode == kWholeAndSave || mode == kActivate)
        return {FirmwareChunk{image}};
    if (mode == (kSRecords | kChunksAndSave) || mode == (kSRecords | kChunksDeferred))
        return cutIntoRecordBatches(image);
    return cutsBytes(mode) ? cutIntoChunks(image, chunkSize) : FirmwareChunks();
}

/// Counts the passing refusals of one transfer.
class Patience {
public:
    /// Whether the transfer that left this request is worth repeating; waits first where that helps.
    bool allowsRetry(const ScsiCommand::Request& request)
    {
        if (SenseData(request.sense).key() == SenseData::kUnitAttention) {
            Common::DebugLog::print("Unit Attention %d Retrying Command\n", ++m_unitAttentions);
            return m_unitAttentions <= kMaxUnitAttentions;
        }
        if (request.scsiStatus == SCSIStatus::kTaskSetFull) {
            Common::DebugLog::print("Queue Full %d Retrying Command\n", ++m_queueFulls);
            Common::sleepMilliseconds(kPauseMilliseconds);
            return m_queueFulls <= kMaxQueueFulls;
        }
        return false;
    }

private:
    int m_unitAttentions = 0;
    int m_queueFulls = 0;
};

} // namespace

FlashSESFirmware::FlashSESFirmware(std::uint32_t mode, Common::ByteView image, std::uint32_t chunkSize,
                                   std::uint8_t bufferId)
    : SCSIWriteBuffer(mode & 0xFF, image, bufferId), m_downloadMode(mode), m_image(image), m_chunkSize(chunkSize)
{}

bool FlashSESFirmware::send(SCSIDevice& device)
{
    return download(device, planDownload(m_downloadMode, m_image, m_chunkSize));
}

bool FlashSESFirmware::downloadChunk(SCSIDevice& device)
{
    if (!cutsBytes(m_downloadMode))
        return sendWithRetry(device);

    const bool sent = sendAlone(device);
    if (currentChunk().bytes.size() == m_chunkSize)
        Common::sleepMilliseconds(kPauseMilliseconds);
    return sent;
}

bool FlashSESFirmware::sendAlone(SCSIDevice& device)
{
    const Common::Synchronization::ScopedMutexLock lock(flashMutex);
    return sendWithRetry(device);
}

bool FlashSESFirmware::sendWithRetry(SCSIDevice& device)
{
    for (Patience patience; !transferChunk(device);) {
        if (!patience.allowsRetry(getRequest())) {
            m_senseInformation = SenseData(getRequest().sense).information();
            return false;
        }
    }
    return true;
}
