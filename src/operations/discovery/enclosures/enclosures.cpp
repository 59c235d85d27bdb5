#include "operations/discovery/enclosures/enclosures.h"

#include "commands/bmic/controller_commands.h"
#include "commands/drive_maps.h"
#include "common/text.h"
#include "core/device_queries.h"
#include "interface/more/display.h"
#include "operations/discovery/field_text.h"
#include "operations/discovery/location.h"
#include "operations/registry/filters/controller_filters.h"
#include "os/iterators.h"
#include "schema/drive/physical_drive.h"
#include "schema/enclosure/drive_cage.h"
#include "schema/enclosure/sep.h"

#include <algorithm>

using namespace Interface::Vocabulary;
using Schema::PortBox;
using Schema::StorageEnclosure;

namespace Operations {
namespace {

constexpr std::uint8_t kBoxesPerPort = 8;
constexpr std::uint16_t kExternalBox = 0x01; // In wConnectionFlags

// In bValidAlarmBits and bAlarmStatus
constexpr std::uint8_t kFanAlarm = 0x01;
constexpr std::uint8_t kTemperatureAlarm = 0x02;
constexpr std::uint8_t kPowerSupplyAlarm = 0x08;
constexpr std::uint8_t kFanDegraded = 0x10;

// In bTempStatus
constexpr std::uint8_t kTemperatureWarning = 0x01;
constexpr std::uint8_t kTemperatureCritical = 0x02;

struct SenseBox : SenseControllerCommand<SenseBusParametersTrait> {
    explicit SenseBox(PortBox way) : SenseControllerCommand(way.box << 8 | way.port) {}
};

const char* fanStatus(const ALARM_STRUCTURE& alarms)
{
    if (!(alarms.bValidAlarmBits & kFanAlarm))
        return "";
    if (alarms.bAlarmStatus & kFanDegraded)
        return ATTR_VALUE_FAN_STATUS_DEGRADED;
    return alarms.bAlarmStatus & kFanAlarm ? ATTR_VALUE_FAN_STATUS_FAILURE : ATTR_VALUE_FAN_STATUS_OK;
}

const char* powerSupplyStatus(const ALARM_STRUCTURE& alarms)
{
    if (!(alarms.bValidAlarmBits & kPowerSupplyAlarm))
        return ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT;
    return alarms.bAlarmStatus & kPowerSupplyAlarm ? ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED
                                                   : ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT;
}

const char* temperatureStatus(const ALARM_STRUCTURE& alarms)
{
    if (!(alarms.bValidAlarmBits & kTemperatureAlarm))
        return "";
    if (alarms.bTempStatus & kTemperatureWarning)
        return ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION;
    return alarms.bTempStatus & kTemperatureCritical ? ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION
                                                     : ATTR_VALUE_TEMPERATURE_STATUS_OK;
}

void publishCondition(StorageEnclosure& enclosure, const SENSE_BUS_PARAMETERS& box)
{
    enclosure.SetAttribute(ATTR_NAME_FAN_STATUS, fanStatus(box.alarmData));
    enclosure.SetAttribute(ATTR_NAME_POWER_SUPPLY_STATUS, powerSupplyStatus(box.alarmData));
    enclosure.SetAttribute(ATTR_NAME_TEMPERATURE_STATUS, temperatureStatus(box.alarmData));
    enclosure.SetAttribute(ATTR_NAME_LOCATION, box.wConnectionFlags & kExternalBox ? ATTR_VALUE_LOCATION_EXTERNAL
                                                                                   : ATTR_VALUE_LOCATION_INTERNAL);
}

/// The backplane's microcontroller is addressed by the box index, and so is of no use without it.
void publishBackplane(StorageEnclosure& enclosure, const JESKAR_BACKPLANE_INFO& backplane,
                      std::optional<std::uint8_t> boxIndex)
{
    if (boxIndex)
        enclosure.SetAttribute(ATTR_NAME_BOX_INDEX, std::to_string(*boxIndex));

    const bool isPresent = boxIndex && (backplane.bApplicationFWVersion != 0 || backplane.bBootloaderFWVersion != 0);
    enclosure.SetFlag(ATTR_NAME_BACKPLANE_PIC_PRESENT, isPresent);
    if (isPresent)
        enclosure.SetAttribute(ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION,
                               std::to_string(backplane.bApplicationFWVersion));
}

bool describesBox(const SENSE_BUS_PARAMETERS& box)
{
    return box.bInquiryValid != 0 || box.bBayCount != 0 || box.bExpanderCount != 0;
}

template <typename Number, std::size_t Size>
std::span<const Number> firstOf(const Number (&numbers)[Size], std::size_t count)
{
    return std::span(numbers).first(std::min(count, Size));
}

/// Collects the enclosures of one controller.
class BoxSurvey {
public:
    explicit BoxSurvey(Schema::ArrayController& controller) : m_controller(controller) {}

    const Core::Devices<StorageEnclosure>& enclosures() const { return m_enclosures; }

    /// Whether a box did not answer: the survey goes on, but what it found is not the whole.
    bool missedBox() const { return m_missedBox; }

    /// A box that does not answer is missed; the controller then takes its drives.
    void examinePort(std::uint8_t port)
    {
        const std::uint8_t installedBoxes = examine({port, 0});
        for (std::uint8_t box = 1; box < kBoxesPerPort; ++box) {
            if (installedBoxes & 1 << box)
                examine({port, box});
        }
    }

private:
    /// Yields the map of the port's boxes.
    std::uint8_t examine(PortBox way)
    {
        SenseBox sense(way);
        if (!sense.execute(m_controller)) {
            m_missedBox = true;
            return 0;
        }
        if (describesBox(sense.payload()))
            record(way, sense.payload(), InstalledDriveMap(m_controller, sense.buffer()).drives());
        return sense.payload().bInstalledBoxMap;
    }

    void record(PortBox way, const SENSE_BUS_PARAMETERS& box, const std::vector<std::uint16_t>& drives)
    {
        const std::string key = identityKey(way, box);
        const auto known = std::find_if(m_enclosures.begin(), m_enclosures.end(),
                                        [&](const auto& enclosure) { return enclosure->GetIdentityKey() == key; });
        StorageEnclosure& enclosure = known != m_enclosures.end() ? **known : create(key, way, box, drives);

        enclosure.AddPortBox(way);
        for (const std::uint16_t number : drives)
            enclosure.AddOccupant(number);
        for (const std::uint16_t number : firstOf(box.wSEPDeviceNumbers, box.bSEPCount))
            enclosure.AddOccupant(number);
        for (const std::uint16_t number : firstOf(box.wExpanderDeviceNumbers, box.bExpanderCount))
            enclosure.AddOccupant(number);
    }

    std::string identityKey(PortBox way, const SENSE_BUS_PARAMETERS& box) const
    {
        const std::string serialNumber = Trim(fieldText(box.sChassisSerialNumber));
        return (serialNumber.empty() ? m_controller.GetUniqueId() : serialNumber) + std::to_string(way.port) +
               std::to_string(way.box);
    }

    StorageEnclosure& create(const std::string& key, PortBox way, const SENSE_BUS_PARAMETERS& box,
                             const std::vector<std::uint16_t>& drives)
    {
        const auto location = static_cast<std::uint8_t>((way.port + 1) << 4 | box.bSCSITargetID);
        StorageEnclosure& enclosure = *m_enclosures.emplace_back(
            std::make_shared<StorageEnclosure>(box.bPhysicalBox, fieldText(box.sChassisSerialNumber), key, location));
        publishCondition(enclosure, box);
        publishBackplane(enclosure, box.jeskarBackplaneInfo, senseBoxIndex(box, drives));
        return enclosure;
    }

    /// Only the identity of a device in the box tells the index.
    std::optional<std::uint8_t> senseBoxIndex(const SENSE_BUS_PARAMETERS& box, const std::vector<std::uint16_t>& drives)
    {
        if (box.bSEPCount == 0 && drives.empty())
            return std::nullopt;
        const std::uint16_t witness = box.bSEPCount != 0 ? box.wSEPDeviceNumbers[0].value() : drives.front();
        Schema::PhysicalDrive::Identity identity;
        if (!Schema::PhysicalDrive::IdentifyPhysicalDrive(m_controller, witness, identity))
            return std::nullopt;
        return identity->bBoxIndex;
    }

    Schema::ArrayController& m_controller;
    Core::Devices<StorageEnclosure> m_enclosures;
    bool m_missedBox = false;
};

std::uint8_t portsToExamine(Schema::ArrayController& controller)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    const std::uint8_t enclosures = identify.execute(controller) ? identify.payload().bEnclosureCount : 0;
    return std::max(controller.GetNumber<std::uint8_t>(ATTR_NAME_PORTS), enclosures);
}

/// A drive goes with the processor that hangs on the same expander, failing that with the first.
const std::string& processorOf(const std::string& drive, const Core::SysMod::DescriptorList& processors)
{
    const std::string expander = Core::SysMod::getAttachedSASAddress(drive);
    const auto neighbour = std::find_if(processors.begin(), processors.end(), [&](const std::string& processor) {
        return Core::SysMod::getAttachedSASAddress(processor) == expander;
    });
    return neighbour != processors.end() ? *neighbour : processors.front();
}

std::shared_ptr<Schema::DriveCage> makeCage(const Core::Device& controller, PortBox way,
                                            const SENSE_BUS_PARAMETERS& box, const DriveMap& drives)
{
    const std::string port =
        connectorName(controller, Common::bytesOf(box.bLongConnectorName), Common::bytesOf(box.sPhysicalPort));
    auto cage = std::make_shared<Schema::DriveCage>(way.port, way.box, port, PhysicalDriveMap(drives));
    cage->AddAttribute(ATTR_NAME_VENDOR_ID, fieldText(box.boxInquiryData.sVendorID));
    cage->AddAttribute(ATTR_NAME_PRODUCT_ID, fieldText(box.boxInquiryData.sProductID));
    cage->AddAttribute(ATTR_NAME_FIRMWARE_REVISION, fieldText(box.boxInquiryData.sProductRevision));
    cage->AddAttribute(ATTR_NAME_DRIVE_BAYS, std::to_string(box.bBayCount));
    return cage;
}

} // namespace

bool missedBoxMap(const Core::Device& controller, const Core::ResultList& results)
{
    return controller.IsAttributeTrue(ATTR_NAME_ENCLOSURES_PARTLY_READ) ||
           std::ranges::any_of(results, [](const Core::OperationReturn& result) {
               return !result && result.HasAttributeValue(ATTR_NAME_OPERATION_NAME, OPERATION_DISCOVER_DRIVE_CAGES);
           });
}

Core::FilterReturn DiscoverStorageEnclosure::availability(Schema::ArrayController& controller) const
{
    return FilterControllerStatusNoEncryptionLockoutCheck().Apply(controller);
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController& controller)
{
    BoxSurvey survey(controller);
    for (std::uint8_t port = 0, ports = portsToExamine(controller); port < ports; ++port)
        survey.examinePort(port);
    for (const auto& enclosure : survey.enclosures())
        controller.AddDevice(enclosure);
    // The drives of a box that was missed are the controller's own, and come in another order. A capture must know;
    // the configuration, which does not hang on the boxes, goes on.
    controller.SetOrRemove(ATTR_NAME_ENCLOSURES_PARTLY_READ, survey.missedBox(),
                           ATTR_VALUE_ENCLOSURES_PARTLY_READ_TRUE);
    return Core::success();
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter& adapter)
{
    // The SAS topology is read with CSMI requests. An NVMe controller's node belongs to the NVMe driver, whose
    // requests are its own, so it is not sent them. Every other adapter is asked: the driver of one that was not found
    // as a CSMI adapter may still answer them through its own node.
    if (adapter.HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_NVME))
        return Core::success();
    const PhysicalDeviceIterator devices(adapter.getDescriptor());
    const auto& processors = devices.ofType(Core::SysMod::DeviceType::kSep);
    for (const std::string& processor : processors) {
        std::vector<std::string> drives = devices.ofType(Core::SysMod::DeviceType::kPhysicalDrive);
        std::erase_if(drives, [&](const std::string& drive) { return processorOf(drive, processors) != processor; });

        const auto enclosure = std::make_shared<StorageEnclosure>(0, "", Core::SysMod::getAddressText(processor), 0);
        enclosure->SetContents(std::make_shared<Schema::SEP>(processor), std::move(drives));
        adapter.AddDevice(enclosure);
    }
    return Core::success();
}

Core::OperationReturn DiscoverDriveCage::visit(StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    for (const PortBox way : enclosure.GetPortBoxList()) {
        // Each cage is asked on its own: one that does not answer must not empty the cages after it.
        SenseBox sense(way);
        Core::OperationReturn sensed;
        const bool answered = executeAndReport(sense, enclosure, sensed);
        if (!answered && result)
            result = sensed;

        // The controller has left the enclosure's drives to its cages, so one that cannot be described must still
        // exist.
        enclosure.AddDevice(
            answered
                ? makeCage(*enclosure.GetParent(), way, sense.payload(), InstalledDriveMap(enclosure, sense.buffer()))
                : std::make_shared<Schema::DriveCage>(way.port, way.box, "", PhysicalDriveMap(enclosure)));
    }
    return result;
}

} // namespace Operations
