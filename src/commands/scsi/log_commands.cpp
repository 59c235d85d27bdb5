#include "commands/scsi/log_commands.h"

using namespace ScsiOpcode;

namespace {

constexpr std::uint8_t kThresholdValues = 0;
constexpr std::uint8_t kCumulativeValues = 1;

constexpr std::uint8_t kSupportedPages = 0x00;
constexpr std::uint8_t kInformationalExceptions = 0x2F;
constexpr std::uint8_t kWearLevel = 0x36;

constexpr std::size_t kHeaderSize = 4;

std::uint8_t pageByte(std::uint8_t pageControl, std::uint8_t pageCode)
{
    return pageControl << 6 | (pageCode & 0x3F);
}

/// Some commands announce more room than they transfer.
Cdb logSenseCdb(std::uint8_t pageControl, std::uint8_t pageCode, std::uint16_t allocationLength,
                std::uint16_t firstParameter = 0)
{
    return Cdb(10, {kLogSense, 0, pageByte(pageControl, pageCode)})
        .put(5, 2, firstParameter)
        .put(7, 2, allocationLength);
}

Cdb logSelectCdb(const SCSILogSelect::Options& options, std::size_t length)
{
    const bool namesPage = options.pageCode != 0 || options.subpageCode != 0;
    return Cdb(10, {kLogSelect, 0, pageByte(options.pageControl, options.pageCode), options.subpageCode})
        .put(1, 1, options.parameterCodeReset << 1 | options.saveParameters)
        .put(7, 2, namesPage ? 0 : length);
}

} // namespace

SCSILogSelect::SCSILogSelect(Common::ByteView parameters, const Options& options)
    : ScsiWriteCommand(logSelectCdb(options, parameters.size()), parameters)
{}

bool LogPageList::interpretReply()
{
    m_bitmap.fill(0);
    for (const std::uint8_t pageCode : reply().sub(kHeaderSize, reply()[3]))
        m_bitmap[pageCode / 8] |= 1 << pageCode % 8;
    return true;
}

ReadSupportedLogPages::ReadSupportedLogPages() : LogPageList(logSenseCdb(kThresholdValues, kSupportedPages, 256), 260)
{}

ReadNVMESupportedLogPages::ReadNVMESupportedLogPages()
    : LogPageList(logSenseCdb(kCumulativeValues, kSupportedPages, 512), 512)
{}

ReadWLLPage::ReadWLLPage() : ScsiReadCommand(logSenseCdb(kCumulativeValues, kWearLevel, 4096), 260) {}

bool ReadWLLPage::interpretReply()
{
    convertField(21, 2);
    convertField(36, 8);
    convertField(44, 8);
    return true;
}

ReadWLLSmartPageParam0::ReadWLLSmartPageParam0()
    : ScsiReadCommand(logSenseCdb(kCumulativeValues, kInformationalExceptions, 16), 16)
{}

ReadWLLSmartPageParam4::ReadWLLSmartPageParam4()
    : ScsiReadCommand(logSenseCdb(kCumulativeValues, kInformationalExceptions, 256, 4), 12)
{}
