#include "strings/controller_name.h"

#include "common/text.h"
#include "core/device.h"
#include "interface/vocabulary.h"
#include "strings/keys.h"

using namespace Interface::Vocabulary;
using Core::Device;
using VXZRTCOMMON::StringMapper;

namespace {

constexpr std::string_view kEmbeddedSlot = "0";
constexpr std::string_view kNoBladeBay = "0";

std::string modeSuffix(const Device& controller)
{
    const std::string mode = controller.GetValueFor(ATTR_NAME_CONTROLLER_MODE);
    if (mode == ATTR_VALUE_CONTROLLER_MODE_HBA)
        return " (HBA Mode)";

    const bool hasModes =
        controller.HasAttributeValue(ATTR_NAME_HBA_MODE_SUPPORTED, ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE) &&
        controller.HasAttributeValue(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_BRENNIC);
    if (!hasModes || mode == ATTR_VALUE_CONTROLLER_MODE_MIXED)
        return "";
    return mode == ATTR_VALUE_CONTROLLER_MODE_KORVANE ? " (RAID Mode)" : " (Unsupported Mode)";
}

/// The place in a server of several cabinets; nothing unless all of it is known.
std::string locationSuffix(const Device& controller)
{
    std::vector<std::string> coordinates;
    for (const char* name :
         {ATTR_NAME_CABINET, ATTR_NAME_CELL, ATTR_NAME_IO_CABINET, ATTR_NAME_IO_BAY, ATTR_NAME_IO_CHASSIS}) {
        if (!controller.HasAttribute(name))
            return "";
        coordinates.push_back(controller.GetValueFor(name));
    }
    return " (" + Common::join(coordinates, ",") + ")";
}

// Names from the catalogue's templates

std::string modelAndSlot(const Device& controller, const StringMapper& mapper)
{
    const std::string model = mapper.getString(controller.GetValueFor(ATTR_NAME_MARKETING_NAME));
    const std::string slot = controller.GetValueFor(ATTR_NAME_SLOT);
    if (slot == ATTR_VALUE_SLOT_UNKNOWN)
        return mapper.formatString(STR_CONTROLLER_NAME_UNKNOWN_SLOT, {model});

    const bool embedded = slot == kEmbeddedSlot;
    const std::string bay = controller.GetValueFor(ATTR_NAME_BLADE_SLOT);
    if (controller.HasAttribute(ATTR_NAME_BLADE_SLOT) && bay != kNoBladeBay)
        return mapper.formatString(embedded ? STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT : STR_CONTROLLER_NAME_BLADE_SLOT,
                                   {model, bay, slot});
    return mapper.formatString(embedded ? STR_CONTROLLER_NAME_EMBEDDED_SLOT : STR_CONTROLLER_NAME_SLOT, {model, slot});
}

std::string mappedControllerName(const Device& controller, const StringMapper& mapper)
{
    if (!controller.HasAttribute(ATTR_NAME_SLOT))
        return STR_UNKNOWN_CONTROLLER + modeSuffix(controller);
    return modelAndSlot(controller, mapper) + locationSuffix(controller) + modeSuffix(controller);
}

std::string mappedAdapterName(const Device& adapter, const StringMapper& mapper)
{
    const std::string model = adapter.GetValueFor(ATTR_NAME_MARKETING_NAME);
    return model.empty() ? mapper.getString(ATTR_VALUE_TYPE_HBA)
                         : mapper.formatString(STR_NON_KORVANE_CONTROLLER_NAME, {model});
}

/// The nearest device upwards that has a controller name, else the top of the tree. An adapter speaks for itself.
Core::DevicePtr nameBearer(Core::DevicePtr device)
{
    if (device->IsType(ATTR_VALUE_TYPE_HBA))
        return device;

    while (device->HasParent() && !device->HasAttribute(ATTR_NAME_CONTROLLER_NAME))
        device = device->GetParent();
    return device;
}

std::string mappedName(const Device& device, const StringMapper& mapper)
{
    if (device.IsType(ATTR_VALUE_TYPE_HBA))
        return mappedAdapterName(device, mapper);
    if (device.IsType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER) || device.IsType(ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER))
        return mappedControllerName(device, mapper);
    return STR_UNKNOWN_CONTROLLER;
}

// Names without a catalogue

std::string plainModel(const Device& controller)
{
    for (const char* name : {ATTR_NAME_MARKETING_NAME, ATTR_NAME_ADAPTER_TYPE}) {
        if (controller.HasAttribute(name))
            return controller.GetValueFor(name);
    }
    return STR_ARRAY_CONTROLLER;
}

std::string plainSlot(const std::string& slot)
{
    if (slot == ATTR_VALUE_SLOT_UNKNOWN)
        return " in Unknown Slot";
    return slot == kEmbeddedSlot ? " in Embedded Slot" : " in slot " + slot;
}

std::string plainName(const Device& device)
{
    if (device.IsType(ATTR_VALUE_TYPE_HBA)) {
        const std::string model = device.GetValueFor(ATTR_NAME_MARKETING_NAME);
        return STR_NON_ARRAY_CONTROLLER + (model.empty() ? "" : ": " + model);
    }

    std::string name = plainModel(device) + modeSuffix(device);
    if (device.HasAttribute(ATTR_NAME_SLOT))
        name += plainSlot(device.GetValueFor(ATTR_NAME_SLOT)) + locationSuffix(device);
    return name;
}

} // namespace

std::string controllerDisplayName(const Core::DevicePtr& device, const StringMapperPtr& mapper)
{
    return mapper ? mappedName(*nameBearer(device), *mapper) : plainName(*device);
}
