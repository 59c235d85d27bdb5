#include "operations/flash/enclosure/sep_location.h"

#include "commands/payloads/physical_drive.h"
#include "common/numbers.h"
#include "interface/vocabulary.h"
#include "operations/discovery/field_text.h"
#include "os/discovery/physical_devices.h"
#include "schema/controller/array_controller.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/product_ids.h"
#include "schema/enclosure/sep.h"

using namespace Interface::Vocabulary;
using Schema::PhysicalDrive;

namespace Operations {
namespace {

using Place = SEPLocation::Place;

/// The address of a Welkarn rises at a reset up to this revision, and falls from the next one on.
constexpr float kLastRisingWelkarnRevision = 1.42F;
constexpr std::uint8_t kWelkarnAddressStep = 8;

Place makePlace(const std::string& port, std::uint8_t box)
{
    constexpr std::uint8_t kNoBox = 0xFF;
    return {port == "  " || port == "??" ? std::string() : port, box == kNoBox ? std::uint8_t{0} : box};
}

Place placeOf(const PHYSICAL_DRIVE_STATUS& identity)
{
    return makePlace(fieldText(identity.sPhysicalPort), identity.bPhysicalBox);
}

Place activePathOf(const PHYSICAL_DRIVE_STATUS& identity)
{
    constexpr unsigned kPathCount = 8;
    constexpr std::size_t kPortLength = sizeof identity.sMultiPathPort1;

    const unsigned path = identity.bActivePathNumber;
    if (path >= kPathCount || (identity.bRedundantPathPresentMap >> path & 1) == 0)
        return {};

    const Common::ByteView bytes(Common::bytesOf(identity));
    return makePlace(bytes.text(offsetof(PHYSICAL_DRIVE_STATUS, sMultiPathPort1) + path * kPortLength, kPortLength),
                     bytes[offsetof(PHYSICAL_DRIVE_STATUS, bMultiPathBox1) + path]);
}

std::uint64_t wwidOf(const PHYSICAL_DRIVE_STATUS& identity)
{
    return Common::ByteView(identity.bWWID).be64(0);
}

std::string productIdOf(const PHYSICAL_DRIVE_STATUS& identity)
{
    constexpr std::size_t kVendorLength = 8;
    constexpr std::size_t kProductLength = 16;
    return Common::ByteView(Common::bytesOf(identity.sDriveModel)).text(kVendorLength, kProductLength);
}

/// The step is added to the last byte alone, without a carry.
std::uint64_t raisedWelkarnAddress(std::uint64_t wwid)
{
    return (wwid & ~std::uint64_t{0xFF}) | static_cast<std::uint8_t>(wwid + kWelkarnAddressStep);
}

} // namespace

SEPLocation::SEPLocation(Schema::ArrayController& controller, const Schema::SEP& sep, std::string productId)
    : m_productId(std::move(productId))
{
    PhysicalDrive::Identity identity;
    if (!PhysicalDrive::IdentifyPhysicalDrive(controller, sep.GetDeviceNumber(), identity))
        return;

    m_wwid = wwidOf(*identity);
    m_firmwareRevision = stringToFloat(fieldText(identity->sDriveFirmwareRevision));
    m_place = placeOf(*identity);
    if (m_place.isKnown() && controller.IsAttributeTrue(ATTR_NAME_MULTI_PATH_SUPPORTED))
        m_activePath = activePathOf(*identity);
}

SEPLocation::SEPLocation(const Schema::SEP& sep)
    : m_place{sep.GetValueFor(ATTR_NAME_PORT), sep.GetNumber<std::uint8_t>(ATTR_NAME_BOX)}
{}

std::string SEPLocation::toString() const
{
    // The active path is known only together with the place, so it has nothing to add.
    return m_place.port + ":" + std::to_string(m_place.box);
}

bool SEPLocation::isPresentBehind(Schema::ArrayController& controller) const
{
    using namespace Core::SysMod;

    // Not through PhysicalDeviceIterator: with the cache on, that would give the list from before the reset.
    DevicesByType devices = DiscoverUnmaskedPhysicalDevices(controller.ConcreteSCSIDevice::getDescriptor());
    for (const DeviceDescriptor& candidate : devices[DeviceType::kSep]) {
        PhysicalDrive::Identity identity;
        if (!PhysicalDrive::IdentifyPhysicalDrive(controller, getDescriptorNumber(candidate), identity))
            return false;
        if (matchesByIdentity(*identity) || matchesByPlace(*identity))
            return true;
    }
    return false;
}

bool SEPLocation::matchesByIdentity(const PHYSICAL_DRIVE_STATUS& candidate) const
{
    const std::uint64_t wwid = wwidOf(candidate);
    const bool areBothKnown = wwid != 0 && m_wwid != 0;
    if (areBothKnown && wwid == m_wwid)
        return true;

    if (m_productId == PRODUCT_ID_UNDRASK || m_productId == PRODUCT_ID_DOLMERIN)
        return productIdOf(candidate) == m_productId;
    if (m_productId != PRODUCT_ID_WELKARN || !areBothKnown || m_firmwareRevision <= 0)
        return false;
    return m_firmwareRevision <= kLastRisingWelkarnRevision ? wwid == raisedWelkarnAddress(m_wwid)
                                                            : m_wwid == raisedWelkarnAddress(wwid);
}

bool SEPLocation::matchesByPlace(const PHYSICAL_DRIVE_STATUS& candidate) const
{
    if (productIdOf(candidate) != m_productId || !m_place.isKnown() || !placeOf(candidate).isKnown())
        return false;
    return m_activePath.isKnown() ? activePathOf(candidate) == m_activePath : placeOf(candidate) == m_place;
}

} // namespace Operations
