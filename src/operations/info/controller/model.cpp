// What a controller's name tells of it.
#include "common/containers.h"
#include "interface/vocabulary.h"
#include "operations/info/controller/readers.h"
#include "os/catalogue/controller_catalogue.h"

using namespace Interface::Vocabulary;

namespace Operations::ControllerInfo {
namespace {

constexpr std::string_view kHostBusAdapters[] = {
    ATTR_VALUE_CONTROLLER_NAME_J34AR,
    ATTR_VALUE_CONTROLLER_NAME_J57BR,
    ATTR_VALUE_CONTROLLER_NAME_J34,
    ATTR_VALUE_CONTROLLER_NAME_J36,
    ATTR_VALUE_CONTROLLER_NAME_J38,
    ATTR_VALUE_CONTROLLER_NAME_J34NR,
    ATTR_VALUE_CONTROLLER_NAME_JORVELL_580,
    ATTR_VALUE_CONTROLLER_NAME_JORVELL_581,
    ATTR_VALUE_CONTROLLER_NAME_JORVELL_582,
    ATTR_VALUE_CONTROLLER_NAME_JORVELL_583,
    ATTR_VALUE_CONTROLLER_NAME_JORVELL_584,
    ATTR_VALUE_CONTROLLER_NAME_JORVELL_585,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_16E,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_16I,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_8E,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_8I,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_8I8E,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_1000_4I4E,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_OEM1,
    ATTR_VALUE_CONTROLLER_NAME_BRELLOK_OEM2,
};

const char* adapterType(std::string_view name, std::string_view family)
{
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN)
        return ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER;
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRELLIK && Common::contains(kHostBusAdapters, name))
        return ATTR_VALUE_ADAPTER_TYPE_BRENNIC;
    return ATTR_VALUE_ADAPTER_TYPE_KORVANE;
}

std::string_view lookupMarketingName(std::string_view name)
{
    const Core::SysMod::ControllerModel* model = Core::SysMod::findControllerModel(name);
    return model ? model->marketingName : std::string_view();
}

bool runsWithdrawnFirmware(const Controller& controller)
{
    return controller.HasAttributeValue(ATTR_NAME_FIRMWARE_VERSION, "2.04") &&
           controller.HasAnyAttributeValue(ATTR_NAME_CONTROLLER_NAME,
                                           {ATTR_VALUE_CONTROLLER_NAME_VELTRIM, ATTR_VALUE_CONTROLLER_NAME_TOLBRIC,
                                            ATTR_VALUE_CONTROLLER_NAME_QUELMAR});
}

} // namespace

void readModel(Controller& controller)
{
    const std::string name = controller.GetValueFor(ATTR_NAME_CONTROLLER_NAME);
    const std::string_view family = Core::SysMod::lookupFirmwareFamily(name);
    controller.SetAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
    controller.SetAttribute(ATTR_NAME_ADAPTER_TYPE, adapterType(name, family));
    controller.AddAttribute(ATTR_NAME_MARKETING_NAME, lookupMarketingName(name));

    if (runsWithdrawnFirmware(controller))
        controller.SetControllerState(ATTR_VALUE_CONTROLLER_STATE_VESKARIN_204_FIRMWARE_NEEDS_UPGRADE);
    else if (name == ATTR_VALUE_CONTROLLER_NAME_GENERIC)
        controller.SetControllerState(ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
}

} // namespace Operations::ControllerInfo
