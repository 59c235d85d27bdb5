#include "operations/info/erase/sanitize_support.h"

#include "commands/ata/ata_log_directory.h"
#include "commands/payloads/physical_drive.h"
#include "commands/scsi/inquiry_commands.h"
#include "commands/scsi/unit_commands.h"
#include "common/containers.h"

#include <optional>

using Common::ByteView;

namespace {

// The capability page, which is the same as an ATA log and as vital product data.

constexpr std::uint8_t kCapabilityPage = 0xD0;
constexpr std::size_t kCapabilityPageSize = 60;
constexpr std::size_t kPageHeaderSize = 4;
constexpr std::size_t kPageLengthAt = 3;
constexpr std::size_t kMethodsAt = 42;

struct PageMethod {
    bool SanitizeSupport::*isSupported;
    std::uint16_t SanitizeSupport::*estimate;
    unsigned methodBit;
    std::size_t estimateAt;
    std::size_t unrestrictedAt;
};

constexpr PageMethod kOverwrite{&SanitizeSupport::overwrite, &SanitizeSupport::estimatedTime, 1, 28, 46};
constexpr PageMethod kBlockErase{&SanitizeSupport::blockErase, &SanitizeSupport::estimatedTime, 2, 30, 47};
constexpr PageMethod kCryptoScramble{&SanitizeSupport::cryptoScramble, &SanitizeSupport::cryptoScrambleEstimatedTime, 3,
                                     32, 48};

/// Whatever the page claims, a solid-state drive is not overwritten and a rotating one has no block erase.
std::optional<SanitizeSupport> parseCapabilityPage(ByteView page, bool isSolidState)
{
    if (page[kPageLengthAt] != kCapabilityPageSize - kPageHeaderSize)
        return std::nullopt;

    SanitizeSupport support{.qualifiedDrive = true};
    for (const PageMethod& method : {kCryptoScramble, isSolidState ? kBlockErase : kOverwrite}) {
        if (!page.bit(kMethodsAt, method.methodBit))
            continue;
        support.isSupported = true;
        support.*method.isSupported = true;
        support.*method.estimate = page.be16(method.estimateAt);
        support.unrestricted |= page.bit(method.unrestrictedAt, 0);
    }
    return support;
}

// ATA

std::optional<SanitizeSupport> readCapabilityLog(ATADevice& drive, bool isSolidState)
{
    ATAReadLogDirectory directory;
    if (!directory.execute(drive) || !directory.supports(kCapabilityPage))
        return std::nullopt;

    std::array<std::uint8_t, kCapabilityPageSize> page{};
    if (!ATAReadLogExt(kCapabilityPage, 0, 1, page).execute(drive))
        return std::nullopt;
    return parseCapabilityPage(page, isSolidState);
}

SanitizeSupport readIdentifiedMethods(ATADevice& drive)
{
    constexpr std::size_t kSanitizeWord = 59;
    enum : std::uint16_t { kHasCryptoScramble = 1 << 13, kHasOverwrite = 1 << 14, kHasBlockErase = 1 << 15 };

    ATAIdentify identify;
    const std::uint16_t methods = identify.execute(drive) ? identify.reply().le16(2 * kSanitizeWord) : 0;

    SanitizeSupport support;
    support.cryptoScramble = methods & kHasCryptoScramble;
    support.blockErase = methods & kHasBlockErase;
    support.overwrite = methods & kHasOverwrite;
    support.isSupported = support.cryptoScramble || support.blockErase || support.overwrite;
    support.unrestricted = support.isSupported;
    return support;
}

// SCSI

bool listsCapabilityPage(SCSIDevice& drive)
{
    constexpr std::uint8_t kSupportedPages = 0x00;
    constexpr std::uint32_t kListSize = 96;
    constexpr std::uint32_t kTimeoutSeconds = 15;

    SCSIReadVPDPage list(kSupportedPages, kListSize);
    list.setCacheBypass(true);
    list.setTimeout(kTimeoutSeconds);
    return list.execute(drive) &&
           Common::contains(list.reply().sub(kPageHeaderSize, list.reply().be16(2)), kCapabilityPage);
}

std::optional<SanitizeSupport> readCapabilityPage(SCSIDevice& drive, bool isSolidState)
{
    VPDPageD0 page;
    if (!listsCapabilityPage(drive) || !page.execute(drive))
        return std::nullopt;
    return parseCapabilityPage(page.reply(), isSolidState);
}

SanitizeSupport readSupportedServiceActions(SCSIDevice& drive)
{
    constexpr std::pair<std::uint8_t, bool SanitizeSupport::*> kServiceActions[] = {
        {SCSISanitize::kCryptographicErase, &SanitizeSupport::cryptoScramble},
        {SCSISanitize::kBlockErase, &SanitizeSupport::blockErase},
        {SCSISanitize::kOverwrite, &SanitizeSupport::overwrite},
    };
    constexpr std::uint32_t kReportSize = 512;
    constexpr std::uint8_t kOneServiceAction = 2;
    constexpr std::uint8_t kSupportMask = 0x07;
    constexpr std::uint8_t kSupportedAsStandardized = 3;
    constexpr std::size_t kUsageOfCdbByte1 = 5;
    constexpr unsigned kUnrestrictedExitBit = 5;

    SanitizeSupport support;
    for (const auto& [serviceAction, method] : kServiceActions) {
        SCSIReportSupportedOpCodes report(kReportSize, ScsiOpcode::kSanitize, serviceAction, kOneServiceAction);
        if (!report.execute(drive) || (report.reply()[1] & kSupportMask) != kSupportedAsStandardized)
            continue;
        support.isSupported = true;
        support.*method = true;
        support.unrestricted |= report.reply().bit(kUsageOfCdbByte1, kUnrestrictedExitBit);
    }
    return support;
}

} // namespace

SanitizeSupport readAtaSanitizeSupport(ATADevice& drive, bool isSolidState)
{
    const auto qualified = readCapabilityLog(drive, isSolidState);
    return qualified ? *qualified : readIdentifiedMethods(drive);
}

SanitizeSupport readScsiSanitizeSupport(SCSIDevice& drive, bool isSolidState)
{
    const auto qualified = readCapabilityPage(drive, isSolidState);
    return qualified ? *qualified : readSupportedServiceActions(drive);
}

SanitizeSupport sanitizeSupportOf(const PHYSICAL_DRIVE_STATUS& identity)
{
    enum : std::uint8_t {
        kHasOverwrite = 1 << 0,
        kHasBlockErase = 1 << 1,
        kHasCryptoScramble = 1 << 2,
        kUnrestricted = 1 << 4,
        kQualified = 1 << 5,
        kNotSupported = 1 << 7,
    };
    const std::uint8_t flags = identity.bSanitizeEraseSupport;

    SanitizeSupport support;
    support.isSupported = flags != 0 && !(flags & kNotSupported);
    support.cryptoScramble = flags & kHasCryptoScramble;
    support.blockErase = flags & kHasBlockErase;
    support.overwrite = flags & kHasOverwrite;
    support.unrestricted = flags & kUnrestricted;
    support.qualifiedDrive = flags & kQualified;
    support.estimatedTime = identity.wMaxOverwriteTime != 0 ? identity.wMaxOverwriteTime : identity.wMaxBlockEraseTime;
    support.cryptoScrambleEstimatedTime = identity.wMaxCryptoEraseTime;
    return support;
}
