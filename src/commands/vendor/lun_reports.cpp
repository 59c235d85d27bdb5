#include "commands/vendor/lun_reports.h"

namespace {

constexpr std::uint8_t kScanMessage = 0x02;
constexpr std::uint8_t kReportLogicalLuns = 0xC2;
constexpr std::uint8_t kReportPhysicalLuns = 0xC3;

constexpr std::uint8_t kPlainFormat = 0;
constexpr std::uint8_t kExtendedFormat = 1;
constexpr std::uint8_t kType2Format = 2;

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kFormatByte = 4;
constexpr std::size_t kAddressSize = 8;
constexpr std::size_t kExtendedEntrySize = 24;
constexpr std::size_t kMaxListLength = std::size_t{1024} * 1024;

} // namespace

CISSScan::CISSScan() : ScsiWriteCommand(Cdb(16, {kScanMessage}), {}, Direction::MessageOut) {}

bool LunReport::send(SCSIDevice& device)
{
    m_entries.clear();
    Common::Bytes reply(kHeaderSize);
    if (!read(device, reply))
        return abandon();

    const std::size_t listLength = Common::ByteView(reply).be32(0);
    if (reply[kFormatByte] != m_format || listLength > kMaxListLength)
        return abandon();

    reply.assign(kHeaderSize + listLength, 0);
    if (!read(device, reply))
        return abandon();

    const Common::ByteView list = Common::ByteView(reply).sub(kHeaderSize);
    const std::size_t entrySize = m_format == kPlainFormat ? kAddressSize : kExtendedEntrySize;
    for (std::size_t at = 0; list.has(at, entrySize); at += entrySize)
        addEntry(list.sub(at, m_keptBytes));
    return true;
}

bool LunReport::read(SCSIDevice& device, Common::Bytes& reply)
{
    return transfer(device, Cdb(12, {m_opcode, m_format}).put(6, 4, reply.size()), Direction::In, reply);
}

void LunReport::addEntry(Common::ByteView entry)
{
    m_entries.emplace_back(entry.begin(), entry.end());
}

ReportLogicalLuns::ReportLogicalLuns(std::uint8_t extendedFlag)
    : LunReport(kReportLogicalLuns, extendedFlag, kAddressSize)
{}

ReportLogicalLunsEx::ReportLogicalLunsEx() : LunReport(kReportLogicalLuns, kExtendedFormat, kExtendedEntrySize) {}

ReportPhysicalLunsType2::ReportPhysicalLunsType2() : LunReport(kReportPhysicalLuns, kType2Format, kExtendedEntrySize) {}
