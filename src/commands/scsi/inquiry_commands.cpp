#include "commands/scsi/inquiry_commands.h"

using ScsiOpcode::kInquiry;

namespace {

constexpr std::uint8_t kVitalProductData = 0x01;

constexpr std::uint8_t kIdentificationPage = 0x83;
constexpr std::uint32_t kIdentificationLength = 157;

/// The page and each of its designators begin with four bytes, the last of which counts those that follow.
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kLengthByte = 3;
constexpr std::size_t kShortestPage = 8;

constexpr std::uint8_t kVendorDesignator = 0;
constexpr std::uint8_t kNaaDesignator = 3;
constexpr std::uint8_t kNaaRegisteredExtended = 6;
constexpr std::size_t kNaaLength = 16;
constexpr std::size_t kVendorLength = 4;
constexpr std::size_t kShortestVolumePage = 2 * kHeaderSize + kNaaLength + kVendorLength;

DEVICE_IDENTIFICATION parseDesignator(Common::ByteView bytes)
{
    DEVICE_IDENTIFICATION designator;
    designator.bCodeSet = bytes[0] & 0x0F;
    designator.bIdentifierType = bytes[1] & 0x0F;
    designator.bAssociation = bytes[1] >> 4 & 0x03;
    designator.bIdentifierLength = bytes[kLengthByte];
    designator.bIdentifier = bytes.rawText(kHeaderSize, designator.bIdentifierLength);
    return designator;
}

} // namespace

SCSIIdentify::SCSIIdentify(std::uint32_t length) : ScsiReadCommand(Cdb(6, {kInquiry}).put(4, 1, length & 0xFF), length)
{}

SCSIReadVPDPage::SCSIReadVPDPage(std::uint8_t pageCode, std::uint32_t length)
    : ScsiReadCommand(Cdb(6, {kInquiry, kVitalProductData, pageCode}).put(4, 1, length & 0xFF), length)
{}

VPDPage83::VPDPage83() : SCSIReadVPDPage(kIdentificationPage, kIdentificationLength) {}

bool VPDPage83::send(SCSIDevice& device)
{
    m_designators.clear();
    return SCSIReadVPDPage::send(device);
}

bool VPDPage83::interpretReply()
{
    const Common::ByteView page = reply();
    if (page[1] != kIdentificationPage || page[kLengthByte] < kShortestPage)
        return true;

    for (std::size_t at = kHeaderSize; at < kHeaderSize + page[kLengthByte];) {
        const std::size_t size = kHeaderSize + page[at + kLengthByte];
        if (!page.has(at, size))
            break;
        m_designators.push_back(parseDesignator(page.sub(at, size)));
        at += size;
    }
    return true;
}

bool VolumeIdentification::send(SCSIDevice& device)
{
    m_identity.fill(0);
    if (VPDPage83::send(device) && reply()[kLengthByte] >= kShortestVolumePage)
        collectIdentity();
    return !Common::ByteView(m_identity).sub(0, kNaaLength).isAll(0) || abandon();
}

void VolumeIdentification::collectIdentity()
{
    for (const DEVICE_IDENTIFICATION& designator : *this) {
        const Common::ByteView value = Common::bytesOfText(designator.bIdentifier);
        if (designator.bIdentifierType == kNaaDesignator && value.size() == kNaaLength &&
            value[0] >> 4 == kNaaRegisteredExtended)
            Common::storeBytes(m_identity, 0, value);
        else if (designator.bIdentifierType == kVendorDesignator && value.size() == kVendorLength)
            Common::storeBytes(m_identity, kNaaLength, value);
    }
}
