#include "operations/flash/enclosure/firmware_gates.h"

#include "common/numbers.h"
#include "core/device_queries.h"
#include "operations/flash/background_activity.h"
#include "operations/registry/filters/controller_filters.h"

using namespace Interface::Vocabulary;

namespace Operations {
namespace {

/// Controllers whose attribute has this value pass from this firmware version on.
struct Gate {
    const char* attribute;
    const char* value;
    float version; // Not a double: the version "1.72" is read as a float, and must not fall short of 1.72.
};

constexpr Gate kCommonGates[] = {
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_LOMBRAK, 1.72F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_KRASTOL, 2.49F},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORX_DULVEK, 1.54F},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KALDREN, 0.02F},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAMBRELL, 0.01F},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK, 0.01F},
};

constexpr Gate kFlashGates[] = {
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VESKARIN, 1.94F},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORBISK, 1.54F},
};

constexpr Gate kResetGates[] = {
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_ROVENTA, 1.94F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_QUELMAR, 1.94F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_VELTRIM, 1.94F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_ARKOVAL, 1.94F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_TOLBRIC, 1.94F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_HOSVEN, 1.54F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_HALVISK, 1.54F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_BRIMMOT, 1.54F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_RASKOVE, 1.54F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_PELTRONE, 1.54F},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_SIBBLET, 1.54F},
};

bool passesAny(const Core::Device& controller, std::span<const Gate> gates)
{
    const float version = stringToFloat(controller.GetValueFor(ATTR_NAME_FIRMWARE_VERSION));
    return std::ranges::any_of(gates, [&](const Gate& gate) {
        return controller.HasAttributeValue(gate.attribute, gate.value) && version >= gate.version;
    });
}

Core::FilterReturn checkFirmware(Core::Device& device, std::span<const Gate> furtherGates)
{
    if (isBehindHostBusAdapter(device))
        return Core::available();

    const auto controller = Core::findAncestor(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    return Core::available().require(controller &&
                                         (passesAny(*controller, kCommonGates) || passesAny(*controller, furtherGates)),
                                     ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
}

} // namespace

Core::FilterReturn checkPathToSEP(Core::Device& device)
{
    if (isBehindHostBusAdapter(device))
        return isBehindCsmiAdapter(device) ? Core::available() : notApplicable();
    return FilterControllerStatus().Apply(device);
}

Core::FilterReturn checkFirmwareFlashesSEPs(Core::Device& device)
{
    return checkFirmware(device, kFlashGates);
}

Core::FilterReturn checkFirmwareResetsSEPs(Core::Device& device)
{
    return checkFirmware(device, kResetGates);
}

bool isBehindHostBusAdapter(const Core::Device& device)
{
    return Core::findAncestor(device, ATTR_VALUE_TYPE_HBA) != nullptr;
}

} // namespace Operations
