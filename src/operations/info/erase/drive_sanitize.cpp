#include "operations/info/erase/drive_sanitize.h"

#include "commands/ata/ata_commands.h"
#include "commands/execute_and_report.h"
#include "commands/scsi/unit_commands.h"
#include "core/operation.h"
#include "interface/vocabulary.h"

using namespace Interface::Vocabulary;

namespace {

using Method = EraseWord::Method;

Method methodOf(EraseWord request)
{
    return request.isSanitize() ? request.method() : Method::Overwrite;
}

bool isUnrestricted(EraseWord request)
{
    return request.pattern() == EraseWord::Pattern::UnrestrictedSanitize;
}

/// `progress` counts 65536ths. A drive does not tell which method it is using.
EraseProgress running(std::uint16_t progress)
{
    constexpr unsigned kWhole = 0x10000;
    const std::uint16_t percent = (progress * 100U + kWhole / 2) / kWhole;
    return {ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_ERASE_STATUS_ERASING,
            ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN, percent};
}

/// A drive stays in the failed state after a sanitize that was started with restricted completion.
EraseProgress failed(bool staysFailed)
{
    return {ATTR_VALUE_STATUS_ERASE_FAILED,
            staysFailed ? ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED : ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED};
}

// ATA

// The registers that SANITIZE STATUS EXT returns. After an abort the LBA holds the reason, otherwise the progress.
constexpr std::uint16_t kCountCompleted = 0x8000;
constexpr std::uint16_t kCountInProgress = 0x4000;
constexpr std::uint16_t kNoProgress = 0xFFFF;
constexpr std::uint16_t kAbortReasonMask = 0x0011;
constexpr std::uint16_t kAbortReasonSanitizeFailed = 0x0001;

std::unique_ptr<ATACommand> makeAtaCommand(EraseWord request)
{
    switch (methodOf(request)) {
    case Method::CryptoScramble:
        return std::make_unique<ATASanitizeCryptoScramble>(isUnrestricted(request));
    case Method::BlockErase:
        return std::make_unique<ATASanitizeBlockErase>(isUnrestricted(request));
    default:
        return std::make_unique<ATASanitizeOverwrite>(isUnrestricted(request));
    }
}

bool refusesToClearFailure(ATADevice& drive)
{
    ATAClearFailedSanitize clear;
    (void)clear.execute(drive); // The registers tell a refusal from any other failure.
    return clear.isAborted();
}

// SCSI

struct SenseCode {
    std::uint8_t key;
    std::uint8_t asc;
    std::uint8_t ascq;

    bool operator==(const SenseCode&) const = default;
};

constexpr SenseCode kSanitizeInProgress{0x02, 0x04, 0x1B};
constexpr SenseCode kSanitizeFailed{0x03, 0x31, 0x03};
constexpr SenseCode kInvalidFieldInCdb{0x05, 0x24, 0x00};

// Sense data in the fixed format.
constexpr std::uint32_t kSenseSize = 32;
constexpr std::size_t kSenseKeyAt = 2;
constexpr std::uint8_t kSenseKeyMask = 0x0F;
constexpr std::size_t kAscAt = 12;
constexpr std::size_t kAscqAt = 13;
constexpr std::size_t kProgressAt = 16;

std::uint8_t serviceActionOf(EraseWord request)
{
    switch (methodOf(request)) {
    case Method::CryptoScramble:
        return SCSISanitize::kCryptographicErase;
    case Method::BlockErase:
        return SCSISanitize::kBlockErase;
    default:
        return SCSISanitize::kOverwrite;
    }
}

bool refusesToExitFailureMode(SCSIDevice& drive)
{
    SCSISanitize leave(SCSISanitize::kExitFailureMode, false);
    return !leave.execute(drive) &&
           SenseCode{leave.getSenseKey(), leave.getASC(), leave.getASCQ()} == kInvalidFieldInCdb;
}

} // namespace

Core::OperationReturn startAtaSanitize(Core::Device& drive, EraseWord request)
{
    if (!drive.HasOperation(OPERATION_SEND_ATA_COMMAND))
        return Core::notSupported();

    const std::unique_ptr<ATACommand> command = makeAtaCommand(request);
    return Core::performByName(drive, OPERATION_SEND_ATA_COMMAND,
                               {{ATTR_NAME_ATA_COMMAND, Core::AttributeValue::holding(command.get())}});
}

Core::OperationReturn startScsiSanitize(SCSIDevice& drive, EraseWord request)
{
    SCSISanitize sanitize(serviceActionOf(request), isUnrestricted(request));
    Core::OperationReturn result;
    executeAndReport(sanitize, drive, result);
    return result;
}

EraseProgress getAtaSanitizeStatus(ATADevice& drive)
{
    ATAGetSanitizeStatus status;
    (void)status.execute(drive); // The drive reports a failed sanitize by failing this command.
    const std::uint16_t lba = status.getReturnedLbaLow();

    if (status.isAborted())
        return failed((lba & kAbortReasonMask) == kAbortReasonSanitizeFailed && refusesToClearFailure(drive));
    if (status.isFixedFormatSense())
        return status.countUpperNonzero() && lba != kNoProgress ? running(lba) : EraseProgress{};
    if (status.getReturnedCount() & kCountCompleted)
        return {ATTR_VALUE_STATUS_OK, ATTR_VALUE_ERASE_STATUS_COMPLETED};
    if (status.getReturnedCount() & kCountInProgress)
        return running(lba);
    return {.eraseStatus = ATTR_VALUE_ERASE_STATUS_UNKNOWN};
}

EraseProgress getScsiSanitizeStatus(SCSIDevice& drive)
{
    SCSIRequestSense request(kSenseSize);
    if (!request.execute(drive))
        return {};

    const Common::ByteView sense = request.reply();
    const SenseCode code{static_cast<std::uint8_t>(sense[kSenseKeyAt] & kSenseKeyMask), sense[kAscAt], sense[kAscqAt]};
    if (code == kSanitizeInProgress)
        return running(sense.be16(kProgressAt));
    if (code == kSanitizeFailed)
        return failed(refusesToExitFailureMode(drive));
    return {};
}
