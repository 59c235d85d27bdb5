// The bus parameters: one box of drives, addressed by its port's connection number and its place on that port.
#include "commands/payloads/enclosure.h"
#include "sim/bmic/answer.h"
#include "sim/model/stored_state.h"

namespace Sim {
namespace {

constexpr std::uint8_t kEnclosureType = 0x0D;
constexpr std::uint16_t kExternalBox = 0x01;
constexpr std::size_t kMaxBoxesPerPort = 8;

struct BoxCondition {
    std::uint8_t validAlarms = 0x0B; ///< Fans, temperature and power supplies are all watched.
    std::uint8_t alarms = 0;
    std::uint8_t temperatureAlarms = 0;
    std::uint8_t backplaneFirmware = 0; ///< 0: the backplane has no processor.
    Bytes fans;                         ///< A status byte for each.
    Bytes powerSupplies;
    Bytes zonedInBays; ///< A bit for each bay.

    void describe(Keys& keys)
    {
        keys("validAlarms", validAlarms);
        keys("alarms", alarms);
        keys("temperatureAlarms", temperatureAlarms);
        keys("backplaneFirmware", backplaneFirmware);
        keys("fans", fans);
        keys("powerSupplies", powerSupplies);
        keys("zonedInBays", zonedInBays);
    }
};

std::vector<const Enclosure*> boxesOn(const Controller& controller, unsigned connection)
{
    std::vector<const Enclosure*> boxes;
    for (const Enclosure& box : controller.enclosures) {
        if (connection < controller.ports.size() && box.port == controller.ports[connection].name)
            boxes.push_back(&box);
    }
    boxes.resize(std::min(boxes.size(), kMaxBoxesPerPort));
    return boxes;
}

/// The area lies in the unused end of the structure, so that the answers for all boxes are equally long.
void putModules(const BoxCondition& box, SENSE_BUS_PARAMETERS& bus)
{
    constexpr std::size_t kCountsSize = 16;
    if (box.fans.empty() && box.powerSupplies.empty())
        return;
    bus.wOffsetToElementTypeModules = offsetof(SENSE_BUS_PARAMETERS, reserved1);
    bus.reserved1[0] = box.fans.size();
    bus.reserved1[1] = box.powerSupplies.size();
    putBytes(bus.reserved1, kCountsSize, box.fans);
    putBytes(bus.reserved1, kCountsSize + box.fans.size(), box.powerSupplies);
}

void putBox(const Enclosure& box, SENSE_BUS_PARAMETERS& bus)
{
    bus.bInquiryValid = 1;
    bus.boxInquiryData.bPeripheralType = kEnclosureType;
    setText(bus.boxInquiryData.sVendorID, box.vendor, ' ');
    setText(bus.boxInquiryData.sProductID, box.model, ' ');
    setText(bus.boxInquiryData.sProductRevision, box.firmware, ' ');
    setText(bus.sChassisSerialNumber, box.serial);
    setText(bus.sPhysicalPort, box.port);
    setText(bus.bLongConnectorName, box.port);
    bus.bPhysicalBox = box.box;
    bus.bBayCount = box.bays;

    const auto& condition = box.state<BoxCondition>();
    bus.alarmData.bValidAlarmBits = condition.validAlarms;
    bus.alarmData.bAlarmStatus = condition.alarms;
    bus.alarmData.bTempStatus = condition.temperatureAlarms;
    bus.jeskarBackplaneInfo.bApplicationFWVersion = condition.backplaneFirmware;
    putBytes(bus.pbZonedInEnclosureBayMap, 0, condition.zonedInBays);
    putModules(condition, bus);
}

void addToList(unsigned number, std::span<KV_WORD> list, std::uint8_t& count)
{
    if (count < list.size())
        list[count++] = number;
}

void putDevices(const Controller& controller, const Enclosure& box, Answer<SENSE_BUS_PARAMETERS>& answer)
{
    Numbers inBays, onPort;
    for (const Device& device : controller.devices) {
        if (device.port == box.port)
            onPort.push_back(device.number);
        if (!box.holds(device))
            continue;
        if (device.kind == DeviceKind::Sep)
            addToList(device.number, answer->wSEPDeviceNumbers, answer->bSEPCount);
        else if (device.kind == DeviceKind::Expander)
            addToList(device.number, answer->wExpanderDeviceNumbers, answer->bExpanderCount);
        else if (device.kind != DeviceKind::ExternalController)
            inBays.push_back(device.number);
    }
    answer.putDrives(inBays, answer->pbBigInstalledDriveMap, answer->wOffsetToExtendedInstalledDriveMap);
    answer.putDrives(onPort, answer->pbBigBusMap, answer->wOffsetToExtendedBusMap);
}

/// A place without a box is no error: the answer then describes none.
Outcome senseBus(BmicRequest& request)
{
    const Controller& controller = request.controller;
    const unsigned connection = request.parameter() & 0xFF;
    const unsigned place = request.parameter() >> 8;
    const auto boxes = boxesOn(controller, connection);

    Answer<SENSE_BUS_PARAMETERS> answer(controller);
    answer->dwFixedStructureLength = offsetof(SENSE_BUS_PARAMETERS, reserved1);
    answer->wMaximumPhysicalDevicesSupported = controller.maxPhysicalDrives;
    answer->bInstalledBoxMap = (1U << boxes.size()) - 1;
    if (place >= boxes.size()) {
        // The host learns the length from its first answer, so this one must be as long as any.
        putDevices(controller, Enclosure(), answer);
        return answer.deliver(request);
    }

    answer->bSCSITargetID = place;
    answer->wConnectionFlags = controller.ports[connection].isExternal() ? kExternalBox : 0;
    putBox(*boxes[place], *answer);
    putDevices(controller, *boxes[place], answer);
    return answer.deliver(request);
}

const StoredState<Enclosure, BoxCondition> kStored;
const BmicCommands kCommands{{0x65, Direction::In, senseBus}};

} // namespace
} // namespace Sim
