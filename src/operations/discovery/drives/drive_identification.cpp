#include "operations/discovery/drives/drive_identification.h"

#include "commands/ata/ata_commands.h"
#include "commands/nvme_commands.h"
#include "commands/payloads/inquiry.h"
#include "commands/scsi/block_commands.h"
#include "commands/scsi/inquiry_commands.h"
#include "common/capacity.h"
#include "common/containers.h"
#include "common/hex.h"
#include "common/text.h"
#include "core/process_state.h"
#include "interface/vocabulary.h"
#include "operations/discovery/field_text.h"
#include "os/discovery/volumes/volume_geometry.h"
#include "schema/drive/non_korvane_physical_drive.h"

#include <cstdlib>

using namespace Interface::Vocabulary;
using Common::ByteView;

namespace Operations {
namespace {

using Drive = Schema::NonKorvanePhysicalDrive;

struct Field {
    std::size_t offset;
    std::size_t length;

    ByteView in(ByteView data) const { return data.sub(offset, length); }
    std::string textIn(ByteView data) const { return Trim(in(data).text()); }
};

constexpr std::uint16_t kSolidStateRotationRate = 1;

namespace Ata {
constexpr Field kSerialNumber{20, 20};
constexpr Field kFirmwareRevision{46, 8};
constexpr Field kModel{54, 40};
constexpr Field kWorldWideName{216, 8};
constexpr std::size_t kRotationRateOffset = 434;
} // namespace Ata

namespace Nvme {
constexpr Field kSerialNumber{4, 20};
constexpr Field kModel{24, 40};
constexpr Field kFirmwareRevision{64, 8};
} // namespace Nvme

namespace Vpd {
constexpr std::uint8_t kSupportedPages = 0x00;
constexpr std::uint8_t kSerialNumber = 0x80;
constexpr std::uint8_t kIdentification = 0x83;
constexpr std::uint8_t kCharacteristics = 0xB1;
constexpr std::uint32_t kTransferLength = 96;
constexpr std::size_t kLengthOffset = 3;
constexpr std::size_t kHeaderLength = 4;

// Code sets and types of designators
constexpr std::uint8_t kBinary = 1;
constexpr std::uint8_t kAscii = 2;
constexpr std::uint8_t kUtf8 = 3;
constexpr std::uint8_t kEui64 = 2;
constexpr std::uint8_t kNaa = 3;
constexpr std::uint8_t kNameString = 8;
} // namespace Vpd

/// What a SATA drive behind a SCSI translation reports as its vendor.
constexpr std::string_view kTranslatedVendor = "ATA";
constexpr std::uint32_t kCapacityOverflow = 0xFFFFFFFF;

/// The page without its header; empty when the command fails.
Common::Bytes readPage(Drive& drive, std::uint8_t pageCode)
{
    SCSIReadVPDPage page(pageCode, Vpd::kTransferLength);
    if (!page.execute(drive))
        return {};
    const ByteView contents = page.reply().sub(Vpd::kHeaderLength, page.reply()[Vpd::kLengthOffset]);
    return {contents.begin(), contents.end()};
}

std::string hexOf(const DEVICE_IDENTIFICATION& designator)
{
    return bytesToHex(Common::bytesOfText(designator.bIdentifier));
}

std::string otherName(const VPDPage83& designators)
{
    for (const DEVICE_IDENTIFICATION& designator : designators) {
        const bool isText = designator.bCodeSet == Vpd::kAscii || designator.bCodeSet == Vpd::kUtf8;
        if (designator.bIdentifierType == Vpd::kNameString && isText)
            return ByteView(Common::bytesOfText(designator.bIdentifier)).text();
        if (designator.bIdentifierType == Vpd::kEui64 && designator.bCodeSet == Vpd::kBinary)
            return hexOf(designator);
    }
    return {};
}

/// Of several NAA designators the second is taken: that of the port, which is the drive's SAS address.
std::string readWorldWideName(Drive& drive)
{
    VPDPage83 designators;
    if (!designators.execute(drive))
        return {};

    std::vector<std::string> names;
    for (const DEVICE_IDENTIFICATION& designator : designators) {
        if (designator.bIdentifierType == Vpd::kNaa && designator.bCodeSet == Vpd::kBinary)
            names.push_back(hexOf(designator));
    }
    if (names.empty())
        return otherName(designators);
    return names.size() > 1 ? names[1] : names[0];
}

std::optional<DriveIdentity::Capacity> readCapacity(Drive& drive)
{
    SCSIReadCapacity10 small;
    if (small.execute(drive) && small.lastLba() != kCapacityOverflow)
        return {{std::uint64_t{small.lastLba()} + 1, small.blockLength()}};
    SCSIReadCapacity16 large;
    if (large.execute(drive))
        return {{large.lastLba() + 1, large.blockLength()}};
    return std::nullopt;
}

std::optional<DriveIdentity::Capacity> measureBlockDevice(const Drive& drive)
{
    const auto geometry = Core::SysMod::getVolumeGeometry(drive.ConcreteSCSIDevice::getDescriptor());
    if (const auto blocks = geometry.sizeInBlocks())
        return {{*blocks, geometry.logicalBlockSize.value_or(kDefaultBlockSize)}};
    return std::nullopt;
}

const char* interfaceOf(bool isSata, std::uint16_t rotationRate)
{
    if (rotationRate == kSolidStateRotationRate)
        return isSata ? ATTR_VALUE_INTERFACE_SATA_SSD : ATTR_VALUE_INTERFACE_SAS_SSD;
    return isSata ? ATTR_VALUE_INTERFACE_SATA : ATTR_VALUE_INTERFACE_SAS;
}

/// Tells apart the drives that have neither a name nor a serial number.
std::string inventIdentifier()
{
    struct Counter {
        unsigned next = static_cast<unsigned>(std::rand());
    };
    return std::to_string(Core::processState<Counter>().next++);
}

std::string ataIdentifier(ByteView worldWideName, const std::string& serialNumber)
{
    if (!worldWideName.isAll(0))
        return bytesToHex(worldWideName.span());
    return serialNumber.empty() ? inventIdentifier() : serialNumber;
}

/// Some drivers offer an NVMe drive only through a SCSI translation. The serial number is joined on also when there is
/// no world-wide name, so that two such drives do not share one identifier.
std::optional<DriveIdentity> identifyTranslatedNvmeDrive(Drive& drive)
{
    std::optional<DriveIdentity> identity = identifyScsiDrive(drive);
    if (identity) {
        identity->interface = ATTR_VALUE_INTERFACE_NVME;
        identity->identifier += ":" + identity->serialNumber;
    }
    return identity;
}

} // namespace

std::optional<DriveIdentity> identifyScsiDrive(Drive& drive)
{
    ReportStandardInquiry inquiry;
    if (!inquiry.execute(drive))
        return std::nullopt;
    const auto standard = inquiry.reply().read<SCSI_STANDARD_INQUIRY_DATA>();

    const Common::Bytes pages = readPage(drive, Vpd::kSupportedPages);
    const auto readIfListed = [&](std::uint8_t page) {
        return Common::contains(pages, page) ? readPage(drive, page) : Common::Bytes();
    };
    const bool isSata = Trim(fieldText(standard.sVendorID)) == kTranslatedVendor;

    return DriveIdentity{
        .identifier = Common::contains(pages, Vpd::kIdentification) ? readWorldWideName(drive) : "",
        .interface = interfaceOf(isSata, ByteView(readIfListed(Vpd::kCharacteristics)).be16(0)),
        .model = Trim(fieldText(standard.sVendorID) + fieldText(standard.sProductID)),
        .serialNumber = Trim(ByteView(readIfListed(Vpd::kSerialNumber)).text()),
        .firmwareRevision = Trim(fieldText(standard.sProductRevisionLevel)),
        .capacity = readCapacity(drive),
    };
}

std::optional<DriveIdentity> identifyAtaDrive(Drive& drive)
{
    ATAIdentify identify;
    if (!identify.execute(drive))
        return std::nullopt;

    const ByteView data = identify.reply();
    const std::string serialNumber = Ata::kSerialNumber.textIn(data);
    return DriveIdentity{
        .identifier = ataIdentifier(Ata::kWorldWideName.in(data), serialNumber),
        .interface = interfaceOf(true, data.le16(Ata::kRotationRateOffset)),
        .model = Ata::kModel.textIn(data),
        .serialNumber = serialNumber,
        .firmwareRevision = Ata::kFirmwareRevision.textIn(data),
        .capacity = measureBlockDevice(drive),
    };
}

std::optional<DriveIdentity> identifyNvmeDrive(Drive& drive)
{
    NVMEIdentifyController identify;
    if (!identify.execute(drive))
        return identifyTranslatedNvmeDrive(drive);

    const ByteView data = identify.reply();
    const std::string serialNumber = Nvme::kSerialNumber.textIn(data);
    return DriveIdentity{
        .identifier = serialNumber,
        .interface = ATTR_VALUE_INTERFACE_NVME,
        .model = Nvme::kModel.textIn(data),
        .serialNumber = serialNumber,
        .firmwareRevision = Nvme::kFirmwareRevision.textIn(data),
        .capacity = measureBlockDevice(drive),
    };
}

} // namespace Operations
