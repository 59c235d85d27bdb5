#include "commands/vendor/host_access_commands.h"

#include "common/debug_log.h"

using Common::ByteView;

namespace {

constexpr std::uint8_t kReportAcl = 0x00;
constexpr std::uint8_t kHostModes = 0x18;
constexpr std::uint8_t kHostAttributes = 0x19;

constexpr std::size_t kKeySize = 8;
constexpr std::size_t kCdbKeyOffset = 2;

// A report: a length that counts from the generation on, the generation, then the entries.
constexpr std::size_t kReportHeaderSize = 8;
constexpr std::size_t kGenerationOffset = 4;

constexpr std::size_t kMaxHosts = 127;
constexpr std::size_t kHostEntrySize = 40;
constexpr std::size_t kShortFieldOffset = 8;
constexpr std::size_t kLongFieldOffset = 16;
constexpr std::size_t kTrailerOffset = 32;
constexpr std::uint8_t kHostFlag = 0x80;

constexpr std::size_t kMaxModes = 129;
constexpr std::size_t kModeEntrySize = 20;
constexpr std::size_t kModeNameOffset = 4;

constexpr std::size_t kMaxAclEntries = 64;
constexpr std::size_t kAclEntrySize = 40;
constexpr std::size_t kAclCountOffset = 2;
constexpr std::size_t kAclFirstFieldOffset = 32;
constexpr std::size_t kAclSecondFieldOffset = 24;

// The parameter list of an update.
constexpr std::size_t kListKeyOffset = 4;
constexpr std::size_t kListSecondKeyOffset = 12;
constexpr std::size_t kListGenerationOffset = 24;
constexpr std::size_t kListHeaderSize = 28;

std::vector<ByteView> wholeEntries(ByteView list, std::size_t entrySize)
{
    std::vector<ByteView> entries;
    for (std::size_t at = 0; list.has(at, entrySize); at += entrySize)
        entries.push_back(list.sub(at, entrySize));
    return entries;
}

std::vector<ByteView> reportedEntries(ByteView report, std::size_t entrySize)
{
    const ByteView counted = report.sub(kGenerationOffset, report.be32(0));
    return wholeEntries(counted.sub(kReportHeaderSize - kGenerationOffset), entrySize);
}

std::size_t updateSize(std::size_t records)
{
    return kListHeaderSize + records * kHostEntrySize;
}

void storeHost(std::span<std::uint8_t> entry, const HostAttributeRecord& record)
{
    entry[0] = record.firstByte;
    entry[1] = record.flag ? kHostFlag : 0;
    Common::storeBytes(entry, kShortFieldOffset, record.shortField);
    Common::storeBytes(entry, kLongFieldOffset, record.longField);
}

} // namespace

AccessControlReport::AccessControlReport(std::uint8_t serviceAction, std::size_t length)
    : ScsiReadCommand(Cdb(16, {ScsiOpcode::kAccessControlIn, serviceAction}).put(10, 4, length), length)
{}

void AccessControlReport::setManagementKey(std::string_view key)
{
    Common::storeText(cdb().bytes().subspan(kCdbKeyOffset, kKeySize), key);
}

ReportHostAttributes::ReportHostAttributes()
    : AccessControlReport(kHostAttributes, kReportHeaderSize + kMaxHosts * kHostEntrySize)
{}

std::uint32_t ReportHostAttributes::generation() const
{
    return reply().be32(kGenerationOffset);
}

std::vector<HostAttributeRecord> ReportHostAttributes::records() const
{
    std::vector<HostAttributeRecord> hosts;
    for (const ByteView entry : reportedEntries(reply(), kHostEntrySize)) {
        HostAttributeRecord& host = hosts.emplace_back(HostAttributeRecord{entry[0], entry[1]});
        entry.sub(kShortFieldOffset).copyTo(host.shortField);
        entry.sub(kLongFieldOffset).copyTo(host.longField);
        entry.sub(kTrailerOffset).copyTo(host.trailer);
    }
    return hosts;
}

ReportHostModes::ReportHostModes() : AccessControlReport(kHostModes, kReportHeaderSize + kMaxModes * kModeEntrySize) {}

std::uint32_t ReportHostModes::generation() const
{
    return reply().be32(kGenerationOffset);
}

std::map<std::uint8_t, std::string> ReportHostModes::modes() const
{
    std::map<std::uint8_t, std::string> names;
    for (const ByteView entry : reportedEntries(reply(), kModeEntrySize))
        names[entry[0]] = entry.text(kModeNameOffset);
    return names;
}

SSP1ReportACL::SSP1ReportACL() : AccessControlReport(kReportAcl, kReportHeaderSize + kMaxAclEntries * kAclEntrySize) {}

bool SSP1ReportACL::interpretReply()
{
    Common::DebugLog::print("Data Buffer: ");
    return true;
}

std::vector<AccessControlRecord> SSP1ReportACL::records() const
{
    const ByteView list = reply().sub(kReportHeaderSize, reply().be16(kAclCountOffset) * kAclEntrySize);
    std::vector<AccessControlRecord> rights;
    for (const ByteView entry : wholeEntries(list, kAclEntrySize)) {
        AccessControlRecord& right = rights.emplace_back();
        entry.sub(kAclFirstFieldOffset).copyTo(right.firstField);
        entry.sub(kAclSecondFieldOffset).copyTo(right.secondField);
    }
    return rights;
}

MaintainHostAttributes::MaintainHostAttributes(const std::vector<HostAttributeRecord>& records,
                                               std::string_view secondKey, std::uint32_t generation)
    : ScsiWriteCommand(Cdb(16, {ScsiOpcode::kAccessControlOut, kHostAttributes}).put(10, 4, updateSize(records.size())),
                       Common::Bytes(updateSize(records.size())))
{
    Common::storeText(data().subspan(kListSecondKeyOffset, kKeySize), secondKey);
    Common::storeBigEndian(data(), kListGenerationOffset, 4, generation);
    for (std::size_t index = 0; index < std::min(records.size(), kMaxHosts); ++index)
        storeHost(data().subspan(updateSize(index), kHostEntrySize), records[index]);
}

void MaintainHostAttributes::setManagementKey(std::string_view key)
{
    Common::storeText(data().subspan(kListKeyOffset, kKeySize), key);
}
