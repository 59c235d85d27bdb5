#include "schema/controller/array_controller.h"

#include "commands/payloads/controller_identity.h"
#include "interface/vocabulary.h"
#include "schema/enclosure/storage_enclosure.h"

#include <algorithm>
#include <optional>
#include <tuple>

using namespace Interface::Vocabulary;

namespace Schema {
namespace {

// dwYetMoreControllerFlags
constexpr std::uint32_t kNoRaid5 = 0x01;

// pbFeaturesSupported
constexpr std::size_t kRaidLevelFeatures = 5;
constexpr std::uint8_t kTripleMirror = 0x02;

// bMoreControllerFlags
constexpr std::uint8_t kSplitMirror = 0x10;
constexpr std::uint8_t kExtendedInformation = 0x20;
constexpr std::uint8_t kExtendedDriveMap = 0x40;
constexpr std::uint8_t kLargeLogicalDrive = 0x80;

/// Of an enclosure, the way by which the survey of the ports, which takes them and their boxes in turn, finds it first.
std::optional<PortBox> firstWayTo(const Core::DevicePtr& device)
{
    const auto* enclosure = dynamic_cast<const StorageEnclosure*>(device.get());
    if (!enclosure || enclosure->GetPortBoxList().empty())
        return std::nullopt;
    return enclosure->GetPortBoxList().front();
}

} // namespace

ArrayController::ArrayController(const std::string& descriptor, std::uint16_t maxLogicalDrives,
                                 std::uint16_t maxPhysicalDrives, std::string key)
    : ConcreteBMICDevice(descriptor, maxLogicalDrives, maxPhysicalDrives), ConcreteSCSIDevice(descriptor),
      m_key(std::move(key))
{}

bool ArrayController::IsSame(const Core::Device* other) const
{
    const auto* that = dynamic_cast<const ArrayController*>(other);
    return that && that->m_key == m_key;
}

std::string ArrayController::BuildUniqueId() const
{
    return "AC:" + m_key;
}

void ArrayController::MergeFrom(const Core::Device& rediscovered)
{
    // The login status is the encryption service's, which no discovery reads: it lasts until the service changes it.
    std::optional<Core::AttributeValue> loginStatus;
    if (HasAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS))
        loginStatus = GetAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS);
    ClearAttributes();
    if (loginStatus)
        SetAttribute(ATTR_NAME_ENCRYPTION_LOGIN_STATUS, std::move(*loginStatus));
    if (const auto* that = dynamic_cast<const ArrayController*>(&rediscovered)) {
        m_features = that->m_features;
        m_expansionAbilities = that->m_expansionAbilities;
        m_expansionAbilityFlag = that->m_expansionAbilityFlag;
    }
}

bool ArrayController::AddChild(const Core::DevicePtr& child)
{
    auto place = isLogical(child) ? m_children.end() : std::ranges::find_if(m_children, isLogical);
    // A reading that misses a box leaves its enclosure out, and the next one that finds it adds it again: it stands
    // where a whole reading puts it, so that the drives come in the order of their boxes again.
    if (const std::optional<PortBox> own = firstWayTo(child)) {
        place = std::find_if(m_children.begin(), place, [&](const Core::DevicePtr& other) {
            const std::optional<PortBox> theirs = firstWayTo(other);
            return theirs && std::tie(own->port, own->box) < std::tie(theirs->port, theirs->box);
        });
    }
    m_children.insert(place, child);
    return true;
}

void ArrayController::UpdateIdentifyFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify,
                                          bool showsLogicalDrives)
{
    const std::uint8_t moreFlags = identify->bMoreControllerFlags;
    m_features = {
        .raid5 = (identify->dwYetMoreControllerFlags & kNoRaid5) == 0,
        .tripleMirror = (identify->pbFeaturesSupported[kRaidLevelFeatures] & kTripleMirror) != 0,
        .extendedDriveMap = (moreFlags & kExtendedDriveMap) != 0,
        .largeLogicalDrive = (moreFlags & kLargeLogicalDrive) != 0,
        .extendedInformation = (moreFlags & kExtendedInformation) != 0,
        .splitMirror = (moreFlags & kSplitMirror) != 0,
        .configuredLogicalDrives = configuredLogicalDrives(*identify),
        .showsLogicalDrives = showsLogicalDrives,
    };
}

void ArrayController::SetControllerState(const std::string& state)
{
    SetAttribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_OK);
    SetAttribute(ATTR_NAME_CONTROLLER_STATE, state);
}

bool ArrayController::IsKaldrenFirmwareFamily() const
{
    return HasAttributeValue(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN);
}

std::optional<std::uint16_t> countedLogicalDrives(const Core::Device& controller)
{
    const auto* arrayController = dynamic_cast<const ArrayController*>(&controller);
    return arrayController ? arrayController->ConfiguredLogicalDrives() : std::nullopt;
}

std::optional<std::uint16_t> shownLogicalDrives(const Core::Device& controller)
{
    const auto* arrayController = dynamic_cast<const ArrayController*>(&controller);
    return arrayController && arrayController->ShowsLogicalDrives() ? arrayController->ConfiguredLogicalDrives()
                                                                    : std::nullopt;
}

bool isLogical(const Core::DevicePtr& device)
{
    return device && device->IsType(ATTR_VALUE_TYPE_ARRAY);
}

} // namespace Schema
