#include "script/support/device_attributes.h"

#include "core/device_queries.h"
#include "interface/vocabulary.h"
#include "schema/array/array.h"
#include "schema/controller/array_controller.h"
#include "script/support/numbers.h"
#include "strings/display_value.h"

#include <algorithm>

using namespace Interface::Vocabulary;

bool getDeviceAttribute(const Core::DevicePtr& device, std::string_view name, std::string& value)
{
    if (!device)
        return false;
    value = device->GetValueFor(name);
    return device->HasAttribute(name);
}

bool getDisplayAttribute(const Core::DevicePtr& device, std::string_view name, std::string& text)
{
    if (!getDeviceAttribute(device, name, text))
        return false;
    text = formatDisplayValue(name, text);
    return true;
}

int countLogicalDrives(const Core::DevicePtr& device)
{
    return static_cast<int>(Core::findChildren(device, ATTR_VALUE_TYPE_LOGICAL_DRIVE).size());
}

int getParentLogicalDriveCount(const Core::DevicePtr& device)
{
    const Core::DevicePtr parent = device ? device->GetParent() : nullptr;
    return parent ? Schema::shownLogicalDrives(*parent).value_or(0) : 0;
}

int getNextArrayNumber(const Core::DevicePtr& controller)
{
    return controller ? Schema::Array::NextNumberOn(*controller) : 0;
}

std::string getOperationFailureReason(const Core::OperationReturn& result)
{
    return result.GetFailureReason();
}

std::string getUnavailableReason(const Core::DevicePtr& device, std::string_view operationName)
{
    const auto refusal = device ? device->GetUnavailableOperation(operationName) : nullptr;
    return refusal ? refusal->GetValueFor(ATTR_NAME_UNAVAILABLE_REASON) : "";
}

std::string arraysKeptBackReason(const Core::DevicePtr& controller)
{
    return getUnavailableReason(controller, OPERATION_DISCOVER_ARRAYS);
}

std::optional<std::uint16_t> countedLogicalDrives(const Core::DevicePtr& controller)
{
    return controller ? Schema::countedLogicalDrives(*controller) : std::nullopt;
}

bool showsNoLogicalDrives(const Core::DevicePtr& controller)
{
    return controller && Schema::shownLogicalDrives(*controller) == 0;
}

bool hidesItsArrays(const Core::DevicePtr& controller)
{
    // A count that could not be read may stand for any number of logical drives.
    return !arraysKeptBackReason(controller).empty() && countedLogicalDrives(controller).value_or(1) != 0;
}
