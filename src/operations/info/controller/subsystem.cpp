// A controller's serial numbers, ports and temperatures.
#include "commands/payloads/subsystem.h"
#include "common/hex.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"
#include "operations/info/publishing.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

/// The temperatures that a firmware family measures besides that of the controller. The others measure none.
struct Sensors {
    const char* family;
    bool cacheModule;
    bool supercap;
};

constexpr Sensors kSensors[] = {
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, true, true},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO, false, false},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GUSTRO, false, false},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL, true, true},
    {ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK, true, false},
};

/// The whole field with its padding; empty when all before its last byte is padding.
std::string hostSerialNumber(const SUBSYSTEM_PARAMETERS& subsystem)
{
    constexpr std::string_view kPadding(" \0", 2);
    const std::string serial = Common::ByteView(Common::bytesOf(subsystem.sChassisSerialNumber)).rawText();
    return serial.find_first_not_of(kPadding) < serial.size() - 1 ? serial : "";
}

void publishPorts(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem)
{
    if (!Common::ByteView(subsystem.bPortName).isAll(0))
        controller.SetAttribute(ATTR_NAME_WWN_PORT, bytesToHex(subsystem.bPortName));
    controller.SetAttribute(ATTR_NAME_PORTS_INTERNAL, subsystem.bInternalPortCount);
    controller.SetAttribute(ATTR_NAME_PORTS_EXTERNAL, subsystem.bExternalPortCount);
    controller.SetAttribute(ATTR_NAME_PORTS,
                            static_cast<std::uint8_t>(subsystem.bInternalPortCount + subsystem.bExternalPortCount));
}

void publishTemperatures(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem, const Sensors& sensors)
{
    if (subsystem.bControllerTemperature != 0)
        controller.SetAttribute(ATTR_NAME_CONTROLLER_TEMPERATURE, subsystem.bControllerTemperature);
    if (sensors.cacheModule && subsystem.bCacheModuleTemperature != 0)
        controller.SetAttribute(ATTR_NAME_CACHE_MODULE_TEMPERATURE, subsystem.bCacheModuleTemperature);
    if (sensors.supercap && subsystem.bSupercapTemperature != 0)
        controller.SetAttribute(ATTR_NAME_SUPERCAP_TEMPERATURE, subsystem.bSupercapTemperature);
}

} // namespace

void readSubsystemParameters(Controller& controller, const SUBSYSTEM_PARAMETERS& subsystem)
{
    controller.AddAttribute(ATTR_NAME_HOST_SERIAL_NUMBER, hostSerialNumber(subsystem));
    controller.AddAttribute(ATTR_NAME_CONTROLLER_SERIAL_NUMBER, fieldText(subsystem.sControllerSerialNumber));
    controller.AddAttribute(ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, fieldText(subsystem.sCacheSerialNumber));

    const std::string family = controller.GetValueFor(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MERRADO) {
        controller.SetAttribute(ATTR_NAME_MERRADO_HBA_FIRMWARE_REV, fieldText(subsystem.sHBAFirmwareRev));
        controller.SetAttribute(ATTR_NAME_MERRADO_HBA_MODE_OPTION_ROM_REV, fieldText(subsystem.sHBAModeOptionROMRev));
    }

    if (!controller.IsMoreControllerFlagsBit5Set())
        return;
    publishPorts(controller, subsystem);
    for (const Sensors& sensors : kSensors) {
        if (family == sensors.family)
            publishTemperatures(controller, subsystem, sensors);
    }
}

} // namespace Operations::ControllerInfo
